// Window styles, schemes and the font zoom chosen from the menus: the style list and its
// error line, the current style chosen again, the zoom's steps and limits, the current
// colour scheme without a wait window, a font scheme back at zoom 1.
#include <gtest/gtest.h>

#include <WindowStyle.h>
#include <afxwin.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "KqFilePath.h"
#include "PublicData.h"
#include "WriteReadStandardConfig.h"
#include "frame/styles/DlgWaitForDelete.h"
#include "frame/styles/WindowStyles.h"
#include "kr/paths.h"
#include "kr/test/pump.h"
#include "../mainframe_fixture.h"

namespace {

using kr::quote::test::MainFrameTest;

// Turns a path as the program writes it into one the standard streams can open. WriteSetting and
// Contents both go through it, so they touch the same files that the code under test reads and
// writes.
std::string Native(const CString& path) {
  std::string native;
  kr::ResolvePath(path, &native);
  return native;
}
// Each call replaces the whole file, and binary mode keeps the bytes and line ends as given. The
// stream is a temporary that closes at the end of the statement, so the text is on disk before the
// next line of a test reads it.
void WriteSetting(const char* name, const std::string& text) {
  std::ofstream(Native(CKqFilePath::GetPath(4) + name), std::ios::binary | std::ios::trunc) << text;
}
std::string Contents(const CString& path) {
  std::ifstream in(Native(path), std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}
// Reads the style named in the ini file, not the one held in memory. Tests compare it with
// GetStyleName() to tell a choice that was only written from one that was taken.
CString Current() {
  CString name;
  CWriteReadStandardConfig::ReadConfigString("页面风格", "当前风格", name, CKqFilePath::GetPath(4) + "WindowStyle.ini");
  return name;
}

TEST(FontZoom, StepsStopJustPastTheLimitsEitherWay) {
  struct Case {
    int step;
    // The zoom expected after each of three steps in one direction. Upwards it goes 1.1, 1.2 and
    // stays at 1.2, because the third step is refused and ApplyFontZoom returns 0.
    float zooms[3];
  } cases[] = {{1, {1.1f, 1.2f, 1.2f}}, {-1, {0.9f, 0.8f, 0.8f}}};
  CKqChildFrame frame;
  CPublicData* pub = GetZetPublicData();
  for (const Case& c : cases) {
    // After 0 the steps count from zoom 1, so each direction starts afresh. Without it the
    // downward case would begin at the 1.2 left by the upward one.
    pub->SetFontZoom(0);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(frame.ApplyFontZoom(c.step), i < 2 ? 1 : 0) << c.step << " step " << i;
      EXPECT_NEAR(pub->GetFontZoom(), c.zooms[i], 1e-6) << c.step << " step " << i;
    }
    EXPECT_FALSE(kr::quote::FontZoomStepAllowed(pub->GetFontZoom(), c.step));
    // At a limit only the way outwards is closed; the step back has to stay open or the zoom would
    // be stuck there.
    EXPECT_TRUE(kr::quote::FontZoomStepAllowed(pub->GetFontZoom(), -c.step));
  }
  // Step 0 is a reset, not a move: the zoom stands at 0.8 after the last case and goes straight to
  // 1.
  EXPECT_EQ(frame.ApplyFontZoom(0), 1) << "back to 1";
  EXPECT_FLOAT_EQ(pub->GetFontZoom(), 1.0f);
}

class Styles : public MainFrameTest {
 protected:
  void SetUp() override {
    MainFrameTest::SetUp();
    // A failed ASSERT in the base SetUp returns only from that function, so it has to be asked for
    // here before the frame is used.
    if (HasFatalFailure()) return;
    app.m_pMainWnd = frame;
    // Three styles follow the section that names the current one. 无号 has no 风格ID on purpose: it is
    // listed but cannot be taken.
    WriteSetting("WindowStyle.ini", "[页面风格]\n当前风格=A\n[A]\n风格ID=1\n[B]\n风格ID=2\n[无号]\n默认页面=动态显示牌\n");
    // Has to follow the write, since this is what brings the new file into the shared public data.
    GetZetPublicData()->ReReadWindowStyle();
  }
  void TearDown() override {
    app.m_pMainWnd = nullptr;
    MainFrameTest::TearDown();
  }
  CWinApp app{"Styles"};
};

TEST_F(Styles, TheListIsTheSectionsAfterTheCurrentStyleAndTheCurrentOneClosesNothing) {
  const CStringArray* names = GetZetPublicData()->GetAllSytleNames();
  // The menu commands run in list order from 40613: 40613 is A, 40614 is B, 40615 is 无号, and 40616
  // is one past the three names.
  ASSERT_EQ(names->GetSize(), 3);
  EXPECT_STREQ((*names)[0], "A");
  EXPECT_STREQ((*names)[1], "B");
  auto* first = AddChild();
  auto* second = AddChild();
  ASSERT_TRUE(first && second);
  // The handle is kept, not the pointer, because ::IsWindow can still be asked about a handle
  // after its window is gone.
  const HWND other = first->GetSafeHwnd();

  // A again: written back, reread as no change, no page closed.
  second->ChooseWindowStyle(40613);
  // Lets posted messages run first; a page closed by a posted message would otherwise still pass
  // the check below.
  kr::test::PumpPending();
  EXPECT_STREQ(Current(), "A");
  EXPECT_TRUE(::IsWindow(other));
  // A style without its number is never taken.
  second->ChooseWindowStyle(40615);
  // The ini file already names 无号 while the style in use stays A, so writing the choice and taking
  // it are separate steps.
  EXPECT_STREQ(Current(), "无号");
  EXPECT_STREQ(GetZetPublicData()->GetStyleName(), "A");
  EXPECT_TRUE(::IsWindow(other));

  // Past the list: the run log says so and nothing is written.
  second->ChooseWindowStyle(40616);
  EXPECT_STREQ(Current(), "无号");
  EXPECT_NE(Contents(CKqFilePath::GetPath(4) + "runlog.dat").find("风格切换出错了"), std::string::npos);
}

TEST_F(Styles, TheCurrentColourSchemeShowsNoWaitWindowAndAFontSchemeResetsTheZoom) {
  // The two schemes differ only in the last number of entry 4, 4210752 against 0, so the colour
  // read later tells which one is in force. In menu order 28872 is 默认, 28873 is 夜色 and 28874 is
  // past the list.
  WriteSetting("ColorTempl.cfg", "[默认]\n背景-4=1;4;0;1;0\n[夜色]\n背景-4=1;4;0;1;4210752\n");
  WriteSetting("FontTempl.cfg", "[标准]\nk=2;2003;-16;0;0;0;400;0;0;0;134;0;0;0;2;宋体\n[大字]\nk=2;2003;-20;0;0;0;400;0;0;0;134;0;0;0;2;宋体\n");
  CPublicData* pub = GetZetPublicData();
  pub->Init();
  // Makes 夜色 and 标准 the current pair, so choosing 28873 below is a choice of the scheme already in
  // use.
  pub->SaveColorAndKeyTemp("夜色", "标准", "");
  auto* child = AddChild();
  ASSERT_NE(child, nullptr);
  int waits = 0;
  CDlgWaitForDelete::ShownHook() = [&](CDlgWaitForDelete*) { ++waits; };
  child->ChooseColourTemplate(28873);
  EXPECT_EQ(waits, 0) << "夜色 is the current scheme";
  child->ChooseColourTemplate(28874);
  EXPECT_EQ(waits, 0) << "past the list: nothing";
  child->ChooseColourTemplate(28872);
  EXPECT_EQ(waits, 1);
  EXPECT_EQ(pub->GetColorProperty((short)4)->m_lColor, 0u);
  // The hook holds a reference to the local counter, so it must be cleared before the test
  // returns.
  CDlgWaitForDelete::ShownHook() = nullptr;

  // Starts well away from 1, so both the reset and the unscaled height of -20 from the 大字 entry
  // can be seen.
  pub->SetFontZoom(2);
  child->ChooseFontTemplate(28884);
  EXPECT_FLOAT_EQ(pub->GetFontZoom(), 1.0f) << "the scheme's sizes are meant at zoom 1";
  LOGFONT lf{};
  ASSERT_TRUE(pub->GetFontProperty((short)2003)->m_pFont->GetLogFont(&lf));
  EXPECT_EQ(lf.lfHeight, -20);
  CString colour, font, key;
  pub->GetColorAndKeyTemp(colour, font, key);
  EXPECT_STREQ(font, "大字");
}

// The style's default stock is a whole code record or none: 7 bytes are ignored, 8 kept.
TEST_F(Styles, ADefaultStockOfTheWrongSizeIsIgnored) {
  CKqWindowStyleConfig* config = CKqWindowStyleConfig::GetWindowStyleObj();
  ASSERT_NE(config, nullptr);
  struct Case {
    UINT size;
    const char* code;
  } cases[] = {{7, ""}, {8, "600000"}};
  for (const Case& c : cases) {
    // Two bytes of market type and six of code fill the record, leaving no room for a terminator.
    // A size of 7 therefore cuts off the last digit of the code.
    CodeInfo code{};
    code.m_marketType = 0x1101;
    std::memcpy(code.m_code, "600000", 6);
    config->ZetWriteProfileBinary("B", "默认股票", reinterpret_cast<const BYTE*>(&code), c.size);
    WindowStyleItem item;
    // Returns 1 for both sizes: a stock that is ignored does not make the style itself unreadable.
    ASSERT_EQ(config->GetWindowStyleItem("B", item), 1);
    EXPECT_STREQ(item.m_defaultCode.GetCode(), c.code) << c.size << " bytes";
  }
}

}  // namespace
