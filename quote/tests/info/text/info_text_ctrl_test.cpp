// The information text view: which answers it shows, the automatic scroll ending at the
// end and at line 0, the margins kept in the profile, the context menu's states.
#include <gtest/gtest.h>

#include <afxwin.h>

#include <cstring>
#include <string>
#include <vector>

#include "KqBase.h"
#include "KqFilePath.h"
#include "SysbenchMessages.h"
#include "info/text/InfoTextCtrl.h"
#include "info/text/info_text_res.h"
#include "kr/display.h"
#include "kr/test/captures.h"
#include "net/CommDispatch.h"

namespace {

std::vector<BYTE> Answer(uint16_t type, uint8_t packet, uint32_t key, const std::string& text) {
  std::vector<BYTE> a(420 + text.size());
  std::memcpy(&a[0], &type, 2);
  a[2] = packet;
  std::memcpy(&a[4], &key, 4);
  uint32_t n = (uint32_t)text.size();
  std::memcpy(&a[416], &n, 4);
  std::memcpy(&a[420], text.data(), text.size());
  return a;
}

std::string Shown(CInfoTextCtrl& v) {
  CString s;
  v.GetWindowText(s);
  return (LPCTSTR)s;
}

class InfoTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app.m_pszProfileName = profile;
    ASSERT_EQ(AfxGetApp(), &app);
    ::DeleteFileA(profile);
    ASSERT_TRUE(host.CreateEx(0, nullptr, "info", WS_POPUP | WS_VISIBLE, 0, 0, 320, 200, nullptr, nullptr));
  }
  void TearDown() override {
    if (view) view->DestroyWindow();  // a view deletes itself with its window
    host.DestroyWindow();
    app.m_pszProfileName = nullptr;
  }
  CInfoTextCtrl* Make() {
    view = new CInfoTextCtrl;
    EXPECT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE, CRect(0, 0, 320, 200),
                             &host, 100, nullptr));
    return view;
  }
  void Notify(const std::vector<BYTE>& bytes, DWORD kind = 4) {
    CNI_ReceiveData n{};
    n.m_nSize = sizeof n;
    n.m_lKind = kind;
    n.m_nTotal = n.m_nReceived = (DWORD)bytes.size();
    n.m_pData = bytes.data();
    view->SendMessage(g_nNotifyMessage, 0, (LPARAM)&n);
  }
  CWinApp app{"info_text_test"};
  CString profile = CKqFilePath::GetPath(4) + "Orchidra.ini";
  CWnd host;
  CInfoTextCtrl* view = nullptr;
};

TEST_F(InfoTextTest, AnswersWithoutAnOwnerView) {
  Make();
  const uint8_t now = GetPacketIndex(0);
  struct Case {
    uint16_t type;
    uint8_t packet;
    uint32_t key;
    DWORD kind;
    bool shown;
  } cases[] = {
      {0x0503, now, 0, 4, true},             // a text for a view without owner
      {0x0503, now, 1234, 4, false},         // someone else's
      {0x0503, (uint8_t)(now + 1), 0, 4, false},  // an older request's
      {0x0503, now, 0, 3, false},            // not complete yet
      {0x0502, now, 0x0502, 4, true},        // the information menu's text
      {0x0502, now, 7, 4, false},            // an index answer: the owner's, and there is none
      {0x0504, now, 99, 4, true},            // a named text, whoever asked
      {0x0501, now, 0, 4, false},
  };
  int n = 0;
  for (const auto& c : cases) {
    view->SetText("before");
    std::string text = "公司概况 " + std::to_string(n++);
    Notify(Answer(c.type, c.packet, c.key, text), c.kind);
    EXPECT_EQ(Shown(*view), c.shown ? text : "before") << std::hex << c.type << " key " << c.key;
  }
  // A length past the bytes received reads only what is there.
  std::vector<BYTE> cut = Answer(0x0504, now, 0, "abc");
  uint32_t big = 1000;
  std::memcpy(&cut[416], &big, 4);
  Notify(cut);
  EXPECT_EQ(Shown(*view), "abc");
}

TEST_F(InfoTextTest, AutoScrollStopsAtTheEndAndAtTheTop) {
  Make();
  std::string text;
  for (int i = 0; i < 60; ++i) text += "第" + std::to_string(i) + "行\r\n";
  view->SetText(text.c_str());
  CRichEditCtrl& edit = view->GetRichEditCtrl();
  EXPECT_TRUE(view->IsScrollEnd(TRUE));
  EXPECT_FALSE(view->IsScrollEnd(FALSE));
  host.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  {
    std::string d = kr::test::CaptureDir("../quote/info");
    if (!d.empty()) kr::display::CaptureWindow(host.m_hWnd, (d + "/info_text_top.png").c_str());
  }

  view->SendMessage(WM_COMMAND, ID_INFO_TEXT_PAGE_DOWN);
  int step = view->GetScrollStep();
  EXPECT_GT(step, 5);
  int ticks = 0;
  while (view->GetScrollStep() != 0 && ticks < 100) {
    view->SendMessage(WM_TIMER, (WPARAM)(UINT_PTR)view);
    ++ticks;
  }
  EXPECT_LT(ticks, 100);
  EXPECT_TRUE(view->IsScrollEnd(FALSE));
  EXPECT_GT(edit.GetFirstVisibleLine(), 30);
  EXPECT_LT(edit.GetFirstVisibleLine(), 55) << "the last lines stay in view";

  host.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  std::string dir = kr::test::CaptureDir("../quote/info");
  if (!dir.empty()) kr::display::CaptureWindow(host.m_hWnd, (dir + "/info_text_end.png").c_str());

  // The menu at the end: down is greyed, up is not, copy is greyed without a selection.
  CMenu menu;
  ASSERT_TRUE(menu.LoadMenu(IDR_INFO_TEXT_MENU));
  CMenu* popup = menu.GetSubMenu(0);
  view->PrepareMenu(popup);
  EXPECT_TRUE(popup->GetMenuState(ID_INFO_TEXT_LINE_DOWN, MF_BYCOMMAND) & MF_GRAYED);
  EXPECT_TRUE(popup->GetMenuState(ID_INFO_TEXT_PAGE_DOWN, MF_BYCOMMAND) & MF_GRAYED);
  EXPECT_FALSE(popup->GetMenuState(ID_INFO_TEXT_LINE_UP, MF_BYCOMMAND) & MF_GRAYED);
  EXPECT_TRUE(popup->GetMenuState(ID_INFO_TEXT_COPY, MF_BYCOMMAND) & MF_GRAYED);
  view->SendMessage(WM_COMMAND, ID_INFO_TEXT_SELECT_ALL);
  view->PrepareMenu(popup);
  EXPECT_FALSE(popup->GetMenuState(ID_INFO_TEXT_COPY, MF_BYCOMMAND) & MF_GRAYED);

  view->SendMessage(WM_COMMAND, ID_INFO_TEXT_LINE_UP);
  EXPECT_EQ(view->GetScrollStep(), -1);
  EXPECT_EQ(view->GetScrollInterval(), 1000u);
  ticks = 0;
  while (view->GetScrollStep() != 0 && ticks < 200) {
    view->SendMessage(WM_TIMER, (WPARAM)(UINT_PTR)view);
    ++ticks;
  }
  EXPECT_EQ(edit.GetFirstVisibleLine(), 0);
  view->PrepareMenu(popup);
  EXPECT_TRUE(popup->GetMenuState(ID_INFO_TEXT_LINE_UP, MF_BYCOMMAND) & MF_GRAYED);
  view->SendMessage(WM_COMMAND, ID_INFO_TEXT_LINE_DOWN);
  view->SendMessage(WM_COMMAND, ID_INFO_TEXT_STOP);
  EXPECT_EQ(view->GetScrollStep(), 0);
}

TEST_F(InfoTextTest, MarginsComeFromTheProfileOnlyWhenSixteenBytes) {
  struct Case {
    std::vector<int32_t> stored;
    CRect want;
  } cases[] = {
      {{}, CRect(612, 1440, 1179, 1440)},
      {{100, 200, 300, 400}, CRect(100, 200, 300, 400)},
      {{100, 200, 300}, CRect(612, 1440, 1179, 1440)},
      {{1, 2, 3, 4, 5}, CRect(612, 1440, 1179, 1440)},
  };
  for (const auto& c : cases) {
    ::DeleteFileA(profile);
    if (!c.stored.empty())
      AfxGetApp()->WriteProfileBinary(CInfoTextCtrl::kMarginSection, CInfoTextCtrl::kMarginEntry,
                                      (LPBYTE)c.stored.data(), (UINT)(c.stored.size() * 4));
    {
      CInfoTextCtrl v;
      EXPECT_EQ(v.m_rectMargin, c.want) << c.stored.size();
      v.m_rectMargin.left = 700;
    }
    LPBYTE data = nullptr;
    UINT bytes = 0;
    ASSERT_TRUE(AfxGetApp()->GetProfileBinary(CInfoTextCtrl::kMarginSection, CInfoTextCtrl::kMarginEntry, &data, &bytes));
    EXPECT_EQ(bytes, 16u) << "written back whole";
    int32_t left;
    std::memcpy(&left, data, 4);
    EXPECT_EQ(left, 700);
    delete[] data;
  }
}

}  // namespace
