// The session clipboard: text and a registered format between two processes, exclusive
// opening, bitmaps, enumeration, and damaged stores; the memory blocks it carries.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include "kr/paths.h"
#include "kr/test/child_test.h"
#include "kr_test_support.h"
#include "win/winbase.h"
#include "win/wingdi.h"
#include "win/winuser.h"

#ifndef ERROR_CLIPBOARD_NOT_OPEN
#define ERROR_CLIPBOARD_NOT_OPEN 1418L
#endif

namespace {

// The block holds exactly the given bytes and no terminator, so callers that want one put it in
// the string. A successful SetClipboardData takes the block over; after a refused one the caller
// still has to free it.
HGLOBAL Block(const std::string& bytes) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  std::memcpy(GlobalLock(h), bytes.data(), bytes.size());
  GlobalUnlock(h);
  return h;
}

std::string Read(HANDLE h) {
  if (!h) return "<none>";
  const char* p = (const char*)GlobalLock(h);
  std::string s(p, GlobalSize(h));
  GlobalUnlock(h);
  return s;
}

// Two digits a byte let zeros and non-ASCII bytes cross the child's line-based output: the bytes
// 01 FF become "01FF". The loop variable is unsigned because a negative char would print as
// FFFFFFFF and be cut to fit b.
std::string Hex(const std::string& s) {
  std::string out;
  char b[4];
  for (unsigned char c : s) {
    std::snprintf(b, sizeof b, "%02X", c);
    out += b;
  }
  return out;
}

// The length is given because the first byte is zero and would otherwise end the string. Eight is
// four escaped bytes plus two characters of two bytes each.
const std::string kBinary("\x00\x01\xFF\x80" "行情", 8);

}  // namespace

// The other process: finds the clipboard held by the parent, waits for it, reads what the
// parent left and answers with a text of its own.
TEST(ClipboardChild, DISABLED_ReadAndReply) {
  // Registering the same name gives the same format number in both processes, so the parent need
  // not pass it on.
  UINT fmt = RegisterClipboardFormat("KR Clipboard Test");
  // The first try is reported before any waiting, because the parent keeps the clipboard open
  // until it has read this line.
  BOOL first = OpenClipboard(nullptr);
  printf("first %s\n", first ? "open" : "busy");
  fflush(stdout);
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // If the first try succeeded the loop is skipped, so the clipboard is not opened twice.
  // Otherwise it retries every 5 ms and gives up after 20 seconds.
  while (!first && !OpenClipboard(nullptr) && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  printf("text %s\n", Hex(Read(GetClipboardData(CF_TEXT))).c_str());
  printf("custom %s\n", Hex(Read(GetClipboardData(fmt))).c_str());
  // The data and the owner are printed before EmptyClipboard, which discards the formats and
  // changes the owner.
  printf("owner %08X\n", (unsigned)(uintptr_t)GetClipboardOwner());
  EmptyClipboard();
  SetClipboardData(CF_TEXT, Block(std::string("子进程回复", 10) + '\0'));
  CloseClipboard();
  printf("done\n");
  fflush(stdout);
}

// The parent fills the clipboard and keeps it open while the child starts, closes it once the
// child has reported it busy, then checks what the child read and what it left in return.
TEST(Clipboard, TextAndRegisteredFormatsTravelBetweenProcesses) {
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "ClipTestOwner";
  RegisterClass(&wc);
  HWND owner = CreateWindow("ClipTestOwner", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  UINT fmt = RegisterClipboardFormat("KR Clipboard Test");
  // Fifteen bytes are seven ASCII characters and four Chinese ones of two bytes each; the
  // terminator is added by hand and travels with the text.
  const std::string text = std::string("600036 招商银行", 15) + '\0';

  ASSERT_TRUE(OpenClipboard(owner));
  ASSERT_TRUE(EmptyClipboard());
  HGLOBAL given = Block(text);
  // Success returns the same handle. From then on the block belongs to the clipboard, so it is not
  // freed here.
  EXPECT_EQ(SetClipboardData(CF_TEXT, given), given);
  EXPECT_NE(SetClipboardData(fmt, Block(kBinary)), nullptr);
  EXPECT_EQ(GetClipboardOwner(), owner);

  // The child finds the clipboard open here and gets it once it is closed.
  kr::test::ChildTest child("ClipboardChild.DISABLED_ReadAndReply");
  ASSERT_TRUE(child.Started());
  // Closing before this line has arrived would let the child's first try succeed now and then, and
  // the test would depend on timing.
  EXPECT_EQ(child.WaitFor("first "), "first busy\n");
  EXPECT_TRUE(CloseClipboard());
  std::string out = child.Rest();
  EXPECT_EQ(child.Close(), 0);
  EXPECT_NE(out.find("text " + Hex(text) + "\n"), std::string::npos) << out;
  EXPECT_NE(out.find("custom " + Hex(kBinary) + "\n"), std::string::npos) << out;
  char ownerLine[32];
  // Both sides cut the handle to 32 bits and print it with the same format, so the lines can be
  // compared as text.
  std::snprintf(ownerLine, sizeof ownerLine, "owner %08X\n", (unsigned)(uintptr_t)owner);
  EXPECT_NE(out.find(ownerLine), std::string::npos) << out;
  ASSERT_NE(out.find("done"), std::string::npos) << out;

  // The child's reply replaced everything, and it owns the clipboard now.
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_FALSE(IsClipboardFormatAvailable(fmt));
  // The child opened the clipboard with no window, so emptying it left no owner window to report.
  EXPECT_EQ(GetClipboardOwner(), nullptr);
  ASSERT_TRUE(OpenClipboard(owner));
  EXPECT_EQ(Read(GetClipboardData(CF_TEXT)), std::string("子进程回复", 10) + '\0');
  CloseClipboard();
  DestroyWindow(owner);
}

TEST(Clipboard, CallsNeedTheClipboardOpenOnThisThread) {
  // The error is cleared first, so the code read below must come from GetClipboardData.
  SetLastError(0);
  EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_CLIPBOARD_NOT_OPEN);
  HGLOBAL h = Block("x");
  EXPECT_EQ(SetClipboardData(CF_TEXT, h), nullptr);
  EXPECT_FALSE(EmptyClipboard());
  EXPECT_FALSE(CloseClipboard());
  GlobalFree(h);

  ASSERT_TRUE(OpenClipboard(nullptr));
  BOOL otherThread = TRUE;
  // Ownership goes by thread: the second one is refused even though both pass a null window. The
  // join comes before otherThread is read, so the two threads do not race on it.
  std::thread([&] { otherThread = OpenClipboard(nullptr); }).join();
  EXPECT_FALSE(otherThread);
  EXPECT_TRUE(CloseClipboard());
  std::thread([&] {
    otherThread = OpenClipboard(nullptr);
    // The thread that opened the clipboard closes it itself, which leaves it free for the tests
    // that follow.
    CloseClipboard();
  }).join();
  EXPECT_TRUE(otherThread);
}

TEST(Clipboard, BitmapsEnumerationAndEmptying) {
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = 3;
  // A negative height makes the rows run from the top down, so the pixel at (x, y) is bits[y * 3 +
  // x] and (2, 1) is index 5.
  bi.bmiHeader.biHeight = -2;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bmp = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(bmp, nullptr);
  auto* px = (uint32_t*)bits;
  // The multiplication carries between channels. For i = 5 blue is 0x30 * 6 = 0x120, which leaves
  // 0x20 and carries 1, so green is 0x20 * 6 + 1 = 0xC1.
  for (int i = 0; i < 6; ++i) px[i] = 0x00102030u * (uint32_t)(i + 1);

  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  EXPECT_EQ(SetClipboardData(CF_BITMAP, bmp), bmp);
  SetClipboardData(CF_TEXT, Block(std::string("a\0", 2)));
  UINT reg = RegisterClipboardFormat("KR Clipboard Enum");
  SetClipboardData(reg, Block("r"));
  EXPECT_EQ(SetClipboardData(CF_DIB, nullptr), nullptr);  // no rendering on request

  EXPECT_EQ(CountClipboardFormats(), 3);
  std::vector<UINT> order;
  // Zero starts the walk, each format found is passed back to get the next, and zero ends it. The
  // formats come in the order they were placed.
  for (UINT f = EnumClipboardFormats(0); f; f = EnumClipboardFormats(f)) order.push_back(f);
  EXPECT_EQ(order, (std::vector<UINT>{CF_BITMAP, CF_TEXT, reg}));

  HBITMAP got = (HBITMAP)GetClipboardData(CF_BITMAP);
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(GetClipboardData(CF_BITMAP), got);  // the same handle until the clipboard changes
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, got);
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0x10, 0x20, 0x30));
  COLORREF c = GetPixel(dc, 2, 1);  // pixel 5: 0x00102030 * 6 = 0x0060C120 (B=0x20, G=0xC1, R=0x60)
  EXPECT_EQ(c, RGB(0x60, 0xC1, 0x20));
  // The bitmap is taken out of the device context before that is deleted. It is not deleted here,
  // since the handle belongs to the clipboard.
  SelectObject(dc, old);
  DeleteDC(dc);

  EXPECT_TRUE(EmptyClipboard());
  EXPECT_EQ(CountClipboardFormats(), 0);
  EXPECT_EQ(EnumClipboardFormats(0), 0u);
  CloseClipboard();
}

TEST(Clipboard, DamagedStoreReadsAsEmptyAndIsReplacedWhole) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  SetClipboardData(CF_TEXT, Block(std::string(1000, 'q')));
  CloseClipboard();
  std::string path = kr::RuntimeFolder();
  if (path.back() != '/') path += '/';
  path += "clipboard.dat";
  std::string whole;
  {
    std::ifstream in(path, std::ios::binary);
    whole.assign((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  // The store must hold the 1000 bytes of text; this shows the right file was read before damaged
  // copies are made from it.
  ASSERT_GT(whole.size(), 1000u);
  // The damage is a file cut in half, a few letters, 64 bytes of FF, and the true first 16 bytes
  // followed by FF FF FF 7F.
  const std::string damaged[] = {whole.substr(0, whole.size() / 2), "garbage", std::string(64, '\xFF'),
                                 whole.substr(0, 16) + std::string("\xFF\xFF\xFF\x7F", 4)};
  for (const std::string& bytes : damaged) {
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before the next call reads it.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    EXPECT_EQ(CountClipboardFormats(), 0);
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
    CloseClipboard();
  }
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  SetClipboardData(CF_TEXT, Block("ok"));
  EXPECT_EQ(Read(GetClipboardData(CF_TEXT)), "ok");
  CloseClipboard();
}

TEST(GlobalMemory, MoveableBlocksKeepTheirHandleAndFixedOnesArePointers) {
  HGLOBAL m = GlobalAlloc(GHND, 8);
  ASSERT_NE(m, nullptr);
  char* p = (char*)GlobalLock(m);
  EXPECT_EQ(std::string(p, 8), std::string(8, '\0'));  // zero-initialised
  // Eight bytes take the terminator along, which the string comparison after the growth relies on.
  std::memcpy(p, "abcdefg", 8);
  EXPECT_EQ(GlobalFlags(m) & GMEM_LOCKCOUNT, 1u);
  // GlobalUnlock returns FALSE when the lock count reaches zero, so FALSE is the good result here.
  EXPECT_FALSE(GlobalUnlock(m));  // unlocked now
  EXPECT_EQ(GlobalHandle(p), m);
  // Growing an unlocked block keeps the handle and the bytes.
  EXPECT_EQ(GlobalReAlloc(m, 4096, GMEM_ZEROINIT), m);
  EXPECT_EQ(GlobalSize(m), 4096u);
  p = (char*)GlobalLock(m);
  EXPECT_STREQ(p, "abcdefg");
  EXPECT_EQ(p[4095], 0);
  GlobalUnlock(m);
  EXPECT_EQ(GlobalFree(m), nullptr);
  EXPECT_EQ(GlobalLock(m), nullptr);  // stale
  // GlobalFree returns null on success and the handle itself on failure, so freeing the block a
  // second time gives m back.
  EXPECT_EQ(GlobalFree(m), m);

  // LPTR asks for a fixed, zeroed block, whose handle is its address; locking it returns the same
  // value.
  HLOCAL f = LocalAlloc(LPTR, 16);
  EXPECT_EQ(LocalLock(f), (void*)f);
  EXPECT_EQ(LocalSize(f), 16u);
  EXPECT_EQ(GlobalHandle(f), f);
  EXPECT_EQ(LocalFree(f), nullptr);
}
