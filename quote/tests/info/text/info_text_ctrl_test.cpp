// The information text view: which answers it shows, the automatic scroll ending at the
// end and at line 0, the margins kept in the profile and drawn in print preview, the
// context menu's states, find and find next, the help pointer's click, dropped files, the
// keys for the page and the frame.
#include <gtest/gtest.h>

#include <afxwin.h>

#include <cstring>
#include <string>
#include <vector>

#include <afxdlgs.h>

#include "KqBase.h"
#include "KqFilePath.h"
#include "PublicData.h"
#include "SysbenchMessages.h"
#include "info/text/InfoTextCtrl.h"
#include "info/text/info_text_res.h"
#include "kr/display.h"
#include "kr/ui_internal.h"
#include "kr/ui_testinput.h"
#include "kr/test/captures.h"
#include "net/CommDispatch.h"
#include "frame/ChildFrame.h"
#include "pages/StandInViews.h"
#include "pages/base/KqBaseView.h"

namespace {

// Lays out an answer by hand: type at byte 0, packet at 2, key at 4, text length at 416, then the
// text from 420 without a terminator. The vector starts zeroed, so the header bytes in between
// read as 0.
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

// The view lives on the heap and is deleted with its window. A test that destroys it early has to
// set the pointer to null, or TearDown would use a deleted object.
class InfoTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The app borrows the CString's buffer. Members are destroyed in reverse order, so the string
    // is gone before the app's destructor runs; TearDown therefore takes the pointer out again.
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
  // Delivers the bytes as a network notification. Total and received are both the real byte count,
  // even when the answer's own length field says otherwise. SendMessage returns after the view has
  // handled it, so the bytes live long enough. Kind 4 marks a complete answer here, kind 3 one
  // still coming in.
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

// A 0x0503 text is taken when its key is 0 and its packet is the current one, 0x0502 needs the key
// 0x0502, and 0x0504 is shown for a key that fits nobody. The text is reset before each case, so a
// refused answer shows as "before".
TEST_F(InfoTextTest, AnswersWithoutAnOwnerView) {
  Make();
  // The cast of now + 1 in the table keeps the wrong packet within a byte: 255 gives 0, which
  // still differs from now.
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
  // The header promises 1000 bytes, but the answer is 423 long, and 423 - 420 leaves 3. Going by
  // the header alone would read past the vector.
  uint32_t big = 1000;
  std::memcpy(&cut[416], &big, 4);
  Notify(cut);
  EXPECT_EQ(Shown(*view), "abc");
}

// With a CViewInfo as parent, the owner's own text control receives the owner's texts and the view
// keeps the named ones. For 0x0503 the owner's key now decides; key 0, accepted by a view without
// owner, is refused.
TEST_F(InfoTextTest, AnswersWithAnOwnerViewGoToItOrToTheTextView) {
  auto* owner = new CViewInfo;
  ASSERT_TRUE(owner->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 320, 200), &host, 101, nullptr));
  view = new CInfoTextCtrl;
  ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE, CRect(0, 0, 320, 200),
                           owner, 100, nullptr));
  const uint8_t now = GetPacketIndex(0);
  const uint32_t mine = owner->GetInfoKey();
  ASSERT_NE(owner->GetInfoText(), nullptr);
  CInfoTextCtrl& ownerText = *owner->GetInfoText();
  enum Where { kNowhere, kOwnerText, kTextView };
  struct Case {
    uint16_t type;
    uint8_t packet;
    uint32_t key;
    Where where;
  } cases[] = {
      {0x0503, now, mine, kOwnerText},              // the owner's text request
      {0x0503, now, 0, kNowhere},                   // a text for a view without owner
      {0x0503, now, mine + 8, kNowhere},            // another view's
      {0x0503, (uint8_t)(now + 1), mine, kNowhere},  // an older request's
      {0x0502, now, 0x0502, kOwnerText},            // the information menu's text
      {0x0502, now, 7, kNowhere},                   // an index answer: the page takes it itself
      {0x0504, now, 99, kTextView},                 // a named text: the view shows it itself
      {0x0501, now, mine, kNowhere},
  };
  int n = 0;
  for (const auto& c : cases) {
    view->SetText("before");
    ownerText.SetText("owner's");
    std::string text = "股本结构 " + std::to_string(n++);
    Notify(Answer(c.type, c.packet, c.key, text));
    // The owner's text is looked at first, so an answer that reached both controls would count as
    // the owner's.
    const Where got = Shown(ownerText) != "owner's" ? kOwnerText : Shown(*view) != "before" ? kTextView : kNowhere;
    EXPECT_EQ(got, c.where) << std::hex << c.type << " key " << c.key;
    if (got == kOwnerText) { EXPECT_EQ(Shown(ownerText), text); }
    if (got == kTextView) { EXPECT_EQ(Shown(*view), text); }
  }
  // The view is a child of the owner, so it goes first and its pointer is cleared; destroying the
  // owner first would take the view along and leave TearDown a dangling pointer.
  view->DestroyWindow();
  view = nullptr;
  owner->DestroyWindow();
}

// A parent that counts the keys it is sent.
class KeyParent : public CWnd {
 public:
  std::vector<UINT> keys;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_KEYDOWN) keys.push_back((UINT)wParam);
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

TEST_F(InfoTextTest, EnterGoesToTheParentAndOtherKeysStayInTheText) {
  KeyParent parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, "keys", WS_CHILD | WS_VISIBLE, 0, 0, 320, 200, host.m_hWnd, nullptr));
  view = new CInfoTextCtrl;
  ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE, CRect(0, 0, 320, 200),
                           &parent, 100, nullptr));
  view->SetText("第一行\r\n第二行");
  view->SendMessage(WM_KEYDOWN, VK_RETURN, 0);
  ASSERT_EQ(parent.keys.size(), 1u);
  EXPECT_EQ(parent.keys[0], (UINT)VK_RETURN);
  // Without a child frame the page keys have nowhere to go: the text keeps them.
  view->SendMessage(WM_KEYDOWN, VK_F12, 0);
  view->SendMessage(WM_KEYDOWN, VK_F3, 0);
  view->SendMessage(WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(parent.keys.size(), 1u);
  EXPECT_EQ(Shown(*view), "第一行\r\n第二行") << "read-only: keys change nothing";
  // The parent is a local object, so its window has to be gone before it leaves scope, and the
  // view inside that window before it.
  view->DestroyWindow();
  view = nullptr;
  parent.DestroyWindow();
}

// A page frame and a page view that keep what they are sent.
class RecordingFrame : public CChildFrame {
 public:
  std::vector<UINT> commands;
  std::vector<std::pair<UINT, LPARAM>> chars;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_COMMAND) commands.push_back(LOWORD(wParam));
    if (message == WM_CHAR) chars.emplace_back((UINT)wParam, lParam);
    return CChildFrame::WindowProc(message, wParam, lParam);
  }
};

class RecordingPage : public CKqBaseView {
 public:
  std::vector<UINT> keys;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // Keys end here instead of going on to the base class, so the test sees which ones arrive
    // without the page acting on them.
    if (message == WM_KEYDOWN) {
      keys.push_back((UINT)wParam);
      return 0;
    }
    return CKqBaseView::WindowProc(message, wParam, lParam);
  }
};

// The page frame holds a page on the left and the text view on the right. Where a key goes depends
// on the frame's current view, so the text view is tried first as the current one and then beside
// the current page.
TEST_F(InfoTextTest, PageKeysGoToTheCurrentPageAndTypingToTheFrame) {
  auto* main = new CFrameWnd;  // a frame deletes itself with its window
  ASSERT_TRUE(main->Create(nullptr, "main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 100, 100)));
  // Registered for the length of the test and taken out before the frame is destroyed: MFC posts a
  // quit message when the registered main window goes, and the pointer would dangle.
  app.m_pMainWnd = main;
  auto* frame = new RecordingFrame;  // the page frame created last is the active one here
  ASSERT_TRUE(frame->CreateEx(0, AfxRegisterWndClass(0), "page", WS_POPUP, CRect(0, 0, 400, 300), nullptr, 0));
  ASSERT_EQ(GetActiveChildFrame(), frame);
  auto* page = new RecordingPage;
  ASSERT_TRUE(page->Create(nullptr, "page", WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 300), frame, AFX_IDW_PANE_FIRST));
  view = new CInfoTextCtrl;
  ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE, CRect(200, 0, 400, 300),
                           frame, 101, nullptr));
  view->SetText("公司概况");

  // While the text view is the current one the keys stay in it.
  frame->SetCurrentView(view);
  view->SendMessage(WM_KEYDOWN, VK_F3, 0);
  EXPECT_TRUE(page->keys.empty());

  frame->SetCurrentView(page);
  for (UINT vk : {VK_F1, VK_F2, VK_F3, VK_F4, VK_F5, VK_F6}) view->SendMessage(WM_KEYDOWN, vk, 0);
  // F5 gives the page the stock (here none) and no key; the others reach it as keys.
  const std::vector<UINT> reached{VK_F1, VK_F2, VK_F3, VK_F4, VK_F6};
  EXPECT_EQ(page->keys, reached);

  const size_t before = frame->commands.size();  // the text's own notifications come first
  view->SendMessage(WM_KEYDOWN, VK_F12, 0);
  ASSERT_EQ(frame->commands.size(), before + 1);
  EXPECT_EQ(frame->commands.back(), 28905u) << "the keyboard finder";

  view->SendMessage(WM_CHAR, '6', 0);
  ASSERT_EQ(frame->chars.size(), 1u);
  EXPECT_EQ(frame->chars[0].first, (UINT)'6');
  // The message was sent with an lParam of 0, so this value is the view's own: high word all ones,
  // low word 0.
  EXPECT_EQ(frame->chars[0].second, (LPARAM)0xFFFF0000);
  EXPECT_EQ(Shown(*view), "公司概况") << "read-only: the typing changes nothing";

  view->DestroyWindow();
  view = nullptr;
  frame->DestroyWindow();
  app.m_pMainWnd = nullptr;
  main->DestroyWindow();
}

// Scrolls to the end and back to the top, with the timer messages sent by hand so that the test
// need not wait. IsScrollEnd(TRUE) asks about the top, IsScrollEnd(FALSE) about the bottom.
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
  // The view's address serves as the timer id. The view sets its step back to 0 at the end of the
  // text; the cap of 100 turns a scroll that does not stop into a failed check instead of a hang.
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
  EXPECT_TRUE(popup->GetMenuState(ID_INFO_TEXT_MEMO, MF_BYCOMMAND) & MF_GRAYED) << "no page view, no stock";
  view->SendMessage(WM_COMMAND, ID_INFO_TEXT_SELECT_ALL);
  // The item states follow the position and selection at the time of the call, so the menu is
  // prepared again after a change.
  view->PrepareMenu(popup);
  EXPECT_FALSE(popup->GetMenuState(ID_INFO_TEXT_COPY, MF_BYCOMMAND) & MF_GRAYED);

  view->SendMessage(WM_COMMAND, ID_INFO_TEXT_LINE_UP);
  // A line command steps by 1, a page command by more than 5, hence the larger cap on the ticks in
  // the loop below.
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
  // No timer message comes between the two commands, so the step is 0 because of the stop and not
  // because an end was reached.
  view->SendMessage(WM_COMMAND, ID_INFO_TEXT_LINE_DOWN);
  view->SendMessage(WM_COMMAND, ID_INFO_TEXT_STOP);
  EXPECT_EQ(view->GetScrollStep(), 0);
}

// The constructor reads the margins and the destructor writes them back. The stored sizes are 0,
// 16, 12 and 20 bytes; 16 is accepted, the others give the defaults.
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
      // The block ends the object's life, which is what writes the margins; a read inside it would
      // still find the old entry.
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
  // A text form of odd length is no binary entry: the defaults, even with 16 bytes' worth.
  ::DeleteFileA(profile);
  AfxGetApp()->WriteProfileString(CInfoTextCtrl::kMarginSection, CInfoTextCtrl::kMarginEntry,
                                  "BAAAAAAACAAAAAAADAAAAAAAEAAAAAAAA");
  CInfoTextCtrl odd;
  EXPECT_EQ(odd.m_rectMargin, CRect(612, 1440, 1179, 1440));
}

// Draws a preview page into a bitmap and counts ink along the four margin lines. Margins and paper
// are in twips, 1440 to the inch. At 96 dpi the sheet is 793 by 1122 pixels; the first case's left
// margin of 612 gives column 612 * 96 / 1440 = 40, its right margin of 1179 column 793 - 78 = 715.
TEST_F(InfoTextTest, PrintPreviewDrawsTheMarginsAsDottedLines) {
  Make();
  view->SetText("第一行\r\n第二行");
  GetZetPublicData()->Init();
  const COLORREF ink = GetZetPublicData()->GetColorEntry(84)->m_lColor;
  struct Case {
    CRect margins;  // twips
  } cases[] = {{CRect(612, 1440, 1179, 1440)}, {CRect(16, 16, 16, 16)}, {CRect(1440, 720, 2880, 2160)}};
  for (const Case& c : cases) {
    view->m_rectMargin = c.margins;
    view->m_sizePaper = CSize(11906, 16838);
    CClientDC screen(view);
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(&screen));
    const int dpi = dc.GetDeviceCaps(LOGPIXELSX);
    const int w = 11906 * dpi / 1440, h = 16838 * dpi / 1440;
    CBitmap bmp;
    ASSERT_TRUE(bmp.CreateCompatibleBitmap(&screen, w + 1, h + 1));
    CBitmap* old = dc.SelectObject(&bmp);
    // The ground has to differ from the ink, or the count would take the bare sheet for lines;
    // with white ink it becomes black.
    dc.FillSolidRect(0, 0, w + 1, h + 1, ink == RGB(255, 255, 255) ? RGB(0, 0, 0) : RGB(255, 255, 255));
    CPrintInfo info;
    info.m_bPreview = TRUE;
    info.m_rectDraw.SetRect(0, 0, w, h);
    view->OnBeginPrinting(&dc, &info);
    view->OnPrint(&dc, &info);
    const int left = c.margins.left * dpi / 1440, top = c.margins.top * dpi / 1440;
    const int right = w - c.margins.right * dpi / 1440, bottom = h - c.margins.bottom * dpi / 1440;
    auto count = [&](bool vertical, int at) {
      int n = 0;
      for (int i = 0; i < (vertical ? h : w); i += 1) n += dc.GetPixel(vertical ? at : i, vertical ? i : at) == ink;
      return n;
    };
    // Dotted: a good part of each line's pixels, not all of them.
    for (auto [vertical, at] : {std::pair{true, left}, {true, right}, {false, top}, {false, bottom}}) {
      // At 96 dpi a column of 1122 pixels needs 281 to 1008 of them in ink. Fewer means a missing
      // or misplaced line, more a solid one.
      const int n = count(vertical, at), len = vertical ? h : w;
      EXPECT_GT(n, len / 4) << c.margins.left << " line at " << at;
      EXPECT_LT(n, len * 9 / 10) << c.margins.left << " line at " << at;
    }
    // Up to a tenth of the neighbouring column may be ink, which leaves room for the horizontal
    // lines that cross it.
    EXPECT_LT(count(true, left + 3 < right ? left + 3 : left - 3), h / 10) << "nothing beside the line";
    view->OnEndPrinting(&dc, &info);
    // The bitmap must leave the context before it is destroyed, and bmp, declared after dc, is
    // destroyed first.
    dc.SelectObject(old);
  }
}

// The word stands once in each of the three lines. The first find comes from the dialog's button,
// the later ones from the repeat command, and the fourth has to wrap round.
TEST_F(InfoTextTest, FindAndFindNextSelectTheWordsFound) {
  Make();
  view->SetText("浦发银行公告\r\n本行董事会公告如下\r\n公告结束");
  view->SendMessage(WM_COMMAND, ID_INFO_TEXT_FIND);
  CFindReplaceDialog* dlg = view->GetFindDialog();
  ASSERT_NE(dlg, nullptr) << "the find command opens the find dialog";
  ::SetDlgItemTextA(dlg->m_hWnd, edt1, "公告");
  CRichEditCtrl& edit = view->GetRichEditCtrl();
  std::vector<long> starts;
  auto start = [&] {
    long a = 0, b = 0;
    edit.GetSel(a, b);
    return a;
  };
  ::SendMessageA(dlg->m_hWnd, WM_COMMAND, IDOK, 0);
  starts.push_back(start());
  // Checks the hit made before, then moves on: three rounds verify three hits and add three starts
  // to the first, four in all.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(std::string((LPCTSTR)edit.GetSelText()), "公告");
    view->SendMessage(WM_COMMAND, ID_EDIT_REPEAT);  // find next
    starts.push_back(start());
  }
  ASSERT_EQ(starts.size(), 4u);
  EXPECT_GT(starts[0], 0);
  EXPECT_GT(starts[1], starts[0]);
  EXPECT_GT(starts[2], starts[1]);
  EXPECT_EQ(starts[3], starts[0]) << "round to the first again";
  ::SendMessageA(dlg->m_hWnd, WM_COMMAND, IDCANCEL, 0);
  EXPECT_EQ(view->GetFindDialog(), nullptr);
}

// Bit 0x10000000 in the public data is the help mode. While it is set a click asks for help,
// leaves the caret alone and clears the bit; the second click then reaches the text as usual.
TEST_F(InfoTextTest, TheHelpPointersClickShowsHelpOnceAndTheNextActs) {
  Make();
  view->SetText("第一行文字\r\n第二行文字");
  CPublicData* data = GetZetPublicData();
  CRichEditCtrl& edit = view->GetRichEditCtrl();
  edit.SetSel(0, 0);
  data->AddStyle(0x10000000);
  POINT spot = kr::ui::testinput::ClientPoint(view->m_hWnd, 40, 20);
  kr::ui::testinput::Click(spot);
  kr::ui::PumpPending();
  long a = 0, b = 0;
  edit.GetSel(a, b);
  EXPECT_EQ(a, 0) << "the help click moved nothing";
  EXPECT_FALSE(data->IsStyle(0x10000000)) << "and ended the mode";
  // Closes the tip of the first click, so that it cannot stand in the way of the second.
  CPublicData::CloseTip();
  kr::ui::PumpPending();
  // Away from the first click, so the two make no double click.
  spot = kr::ui::testinput::ClientPoint(view->m_hWnd, 60, 20);
  kr::ui::testinput::Click(spot);
  kr::ui::PumpPending();
  edit.GetSel(a, b);
  EXPECT_GT(a, 0) << "the next click sets the caret";
}

TEST_F(InfoTextTest, DroppedFilesAreTakenAndLeaveTheText) {
  Make();
  view->SetText("资讯正文");
  EXPECT_TRUE(view->GetExStyle() & WS_EX_ACCEPTFILES);
  // The result tells whether the drop was taken; the unchanged text is checked apart from it, once
  // the pending messages are handled.
  EXPECT_TRUE(kr::ui::testinput::DropFiles(kr::ui::testinput::ClientPoint(view->m_hWnd, 10, 10), {"/tmp/公告.txt"}));
  kr::ui::PumpPending();
  EXPECT_EQ(Shown(*view), "资讯正文");
}

// A paste is refused by the view itself, not only by the control being read-only.
TEST_F(InfoTextTest, PastesAreRefusedEvenWhenTheTextCouldChange) {
  Make();
  view->SetText("资讯正文");
  ASSERT_TRUE(::OpenClipboard(view->m_hWnd));
  ::EmptyClipboard();
  // Two double-byte characters and the terminator make 5 bytes; CF_TEXT needs that final zero.
  // After SetClipboardData the memory belongs to the clipboard, so it is not freed here.
  HGLOBAL mem = ::GlobalAlloc(GMEM_MOVEABLE, 5);
  std::memcpy(::GlobalLock(mem), "粘贴", 5);
  ::GlobalUnlock(mem);
  ::SetClipboardData(CF_TEXT, mem);
  ::CloseClipboard();
  view->GetRichEditCtrl().SetReadOnly(FALSE);
  view->SendMessage(WM_PASTE);
  // The key combination also arrives as a character, a second way in beside WM_PASTE, so both are
  // tried.
  view->SendMessage(WM_CHAR, 0x16, 0);  // Ctrl+V
  EXPECT_EQ(Shown(*view), "资讯正文");
}

}  // namespace
