/*
 * These tests drive the window style settings through real ini files. A helper writes the starting
 * text to one shared path, a config object is opened on that path, and styles are then read and
 * written through it. Because the helper overwrites the same file, a test has to build its file
 * before its config and cannot rely on what another test stored. The later tests go below the
 * style items, to the letter coding of binary values and to the shared instance with its default
 * file.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

#include "KqFilePath.h"
#include "WindowStyle.h"
#include "kr/paths.h"
#include "kr_test_support.h"

namespace {

// Opening the stream truncates the file, so leftovers of an earlier test vanish. The stream needs
// the native path, while the config is given the unresolved one.
CString StyleFile(const char* text) {
  CString path = CKqFilePath::GetPath(4) + "ws_test.ini";
  std::string native;
  kr::ResolvePath(path, &native);
  std::ofstream(native, std::ios::binary) << text;
  return path;
}

// The zeroed struct supplies the bytes after the code, since memcpy copies no terminator. The code
// must fit m_code; nothing here checks its length.
CodeInfo Code(short market, const char* code) {
  CodeInfo c{};
  c.m_marketType = market;
  memcpy(c.m_code, code, strlen(code));
  return c;
}

TEST(WindowStyle, UnknownStyleReadsDefaultsAndKeepsTheInstrument) {
  CKqWindowStyleConfig cfg(StyleFile(""));
  WindowStyleItem item;
  // Set before the read, because a style without a stored instrument must leave the caller's one
  // alone while the other fields take defaults.
  item.m_defaultCode = Code(0x1101, "600000");
  EXPECT_EQ(cfg.GetWindowStyleItem("无此风格", item), 1);
  EXPECT_STREQ(item.m_strStyleName, "无此风格");
  EXPECT_STREQ(item.m_strDefaultPage, "动态显示牌");
  EXPECT_EQ(item.m_nIndexBar, 4096);
  EXPECT_TRUE(item.m_strColorTemplate.IsEmpty());
  EXPECT_TRUE(item.m_strShortcutTemplate.IsEmpty());
  EXPECT_EQ(memcmp(item.m_defaultCode.m_code, "600000", 6), 0);
  EXPECT_EQ(cfg.GetWindowStyleItem("", item), 0);
  EXPECT_STREQ(cfg.GetCurWindowStyleName(), "");
}

TEST(WindowStyle, ItemsRoundTripAndShareOneColourTemplate) {
  // The current style is named in the file itself, so GetCurWindowStyleItem below finds the item
  // stored under that name.
  CKqWindowStyleConfig cfg(StyleFile("[页面风格]\r\n当前风格=经典\r\n"));
  WindowStyleItem a;
  a.m_strColorTemplate = "黑底";
  a.m_strShortcutTemplate = "默认快键";
  a.m_strDefaultPage = "分时走势";
  a.m_defaultCode = Code((short)0x8100, "USDJPY");  // bytes above 127 in the market word
  a.m_nIndexBar = 12;
  EXPECT_EQ(cfg.SetWindowStyleItem("经典", &a), 1);
  // The cast picks the overload: a bare nullptr would fit the CodeInfo pointer as well.
  EXPECT_EQ(cfg.SetWindowStyleItem("经典", (const WindowStyleItem*)nullptr), 0);
  EXPECT_EQ(cfg.SetWindowStyleItem("", &a), 0);

  WindowStyleItem b;
  ASSERT_EQ(cfg.GetCurWindowStyleItem(b), 1);
  EXPECT_STREQ(b.m_strShortcutTemplate, "默认快键");
  EXPECT_STREQ(b.m_strDefaultPage, "分时走势");
  EXPECT_EQ(b.m_nIndexBar, 12);
  EXPECT_EQ(memcmp(&b.m_defaultCode, &a.m_defaultCode, sizeof(CodeInfo)), 0);

  // One colour template for all styles.
  EXPECT_EQ(cfg.SetWindowStyle("简洁", "白底", 0), 1);
  WindowStyleItem c;
  cfg.GetWindowStyleItem("经典", c);
  EXPECT_STREQ(c.m_strColorTemplate, "白底");

  EXPECT_EQ(cfg.SetWindowStyle("经典", "报价", 2), 1);
  EXPECT_EQ(cfg.SetWindowStyle("经典", "x", 3), 0);
  CodeInfo hk = Code(0x2000, "00700");
  EXPECT_EQ(cfg.SetWindowStyle("经典", &hk), 1);
  EXPECT_EQ(cfg.SetWindowStyle("经典", (const CodeInfo*)nullptr), 0);
  // The cast to short selects the overload that stores the index bar.
  EXPECT_EQ(cfg.SetWindowStyleItem("经典", (short)8), 1);
  cfg.GetWindowStyleItem("经典", c);
  EXPECT_STREQ(c.m_strDefaultPage, "报价");
  EXPECT_EQ(c.m_nIndexBar, 8);
  EXPECT_EQ(c.m_defaultCode.m_marketType, 0x2000);
}

TEST(WindowStyle, EmptyPageFailsAndShortInstrumentIsIgnored) {
  // "AAAAAAAAAAAAAB" decodes to 7 bytes.
  CKqWindowStyleConfig cfg(StyleFile("[空页]\r\n默认页面=\r\n[短码]\r\n默认股票=AAAAAAAAAAAAAB\r\n"));
  WindowStyleItem item;
  EXPECT_EQ(cfg.GetWindowStyleItem("空页", item), 0);
  EXPECT_EQ(cfg.SetWindowStyle("空页", "x", 1), 0);
  item.m_defaultCode = Code(0x1101, "000001");
  EXPECT_EQ(cfg.GetWindowStyleItem("短码", item), 1);
  EXPECT_EQ(memcmp(item.m_defaultCode.m_code, "000001", 6), 0);
}

TEST(WindowStyle, BinaryReaderTakesBothWriterForms) {
  // A byte is two letters, low half first. The 81 is 17 * 'A' (1105) less 1024, which drops out
  // when the result is cut to a byte: 80 + 16 * 72 - 81 = 1151, or 0x47F, leaving 0x7F.
  CKqWindowStyleConfig cfg(StyleFile("[b]\r\nv=PHAI@@P\r\n"));
  // 'P'+16*'H'-81 = 0x7F; 'A'+16*'I'-81 = 0x80 written unsigned; '@'+16*'@'-81 = 0xEF (signed
  // writer's form of -17: 'A'-1, 'A'-1); a trailing odd character is ignored.
  BYTE* data = nullptr;
  UINT n = 0;
  ASSERT_EQ(cfg.ZetGetProfileBinary("b", "v", &data, &n), 1);
  ASSERT_EQ(n, 3u);
  EXPECT_EQ(data[0], 0x7F);
  EXPECT_EQ(data[1], 0x80);
  EXPECT_EQ(data[2], 0xEF);
  // The reader allocates the buffer with new[] and the caller owns it.
  delete[] data;
  const BYTE bytes[] = {0x00, 0xFF, 0x5A};
  cfg.ZetWriteProfileBinary("b", "w", bytes, 3);
  // 0x5A has the low half 10, written 'K', and the high half 5, written 'F'.
  EXPECT_STREQ(cfg.ZetGetProfileString("b", "w", ""), "AAPPKF");
}

TEST(WindowStyle, SharedInstanceUsesTheDefaultFile) {
  CKqWindowStyleConfig* a = CKqWindowStyleConfig::GetWindowStyleObj();
  EXPECT_EQ(a, CKqWindowStyleConfig::GetWindowStyleObj());
  EXPECT_EQ(a, CKqWindowStyleConfig::s_pWindowStyleConfig);
  EXPECT_STREQ(a->GetProfileName(), CKqFilePath::GetPath(4) + "windowstyle.ini");
}

}  // namespace
