// The HTML editor as a view in a real window: made in a placeholder's place
// with its own ids and timer, its first page an empty one, its notices on
// loading, on a new page and on a change of view, the source view's round trip,
// and the right click swallowed only while the page is edited.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "afxwin.h"
#include "htmleditor/CHtmlEditor.h"
#include "kr/clock.h"
#include "kr/display.h"
#include "kr/html_view.h"
#include "kr/test/captures.h"
#include "kr/test/pump.h"
#include "mshtmcid.h"

namespace {

constexpr UINT kNotify = 0x0363;

class NotifySink : public CWnd {
 public:
  std::vector<WPARAM> codes;
  LRESULT WindowProc(UINT message, WPARAM w, LPARAM l) override {
    if (message == kNotify) {
      codes.push_back(w);
      return 0;
    }
    return CWnd::WindowProc(message, w, l);
  }
  // The codes with each run of one code read as one: the browser's updates
  // (5001) come as often as it redraws.
  std::vector<WPARAM> Runs() const {
    std::vector<WPARAM> runs;
    for (WPARAM c : codes)
      if (runs.empty() || runs.back() != c) runs.push_back(c);
    return runs;
  }
  bool Has(WPARAM code) const {
    for (WPARAM c : codes)
      if (c == code) return true;
    return false;
  }
};

// An editor that is a member of the test, not a frame's view that deletes
// itself.
class StackEditor : public CHtmlEditor {
 public:
  int menus = 0;
  HRESULT OnShowContextMenu(DWORD id, LPPOINT at, IUnknown *target, LPDISPATCH reserved) override {
    ++menus;
    return CHtmlEditor::OnShowContextMenu(id, at, target, reserved);
  }
  void PostNcDestroy() override {}
};

class HtmlEditorView : public ::testing::Test {
 protected:
  void SetUp() override {
    kr::SetProcessClock(&clock);
    kr::web::InstallHtmlView();
    ASSERT_TRUE(
        host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 640, 400, nullptr, nullptr));
    ASSERT_TRUE(sink.CreateEx(0, "STATIC", "", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    ASSERT_TRUE(place.CreateEx(0, "STATIC", "", WS_CHILD | WS_VISIBLE, CRect(10, 10, 630, 390), &host, 700));
  }
  void TearDown() override {
    for (CHtmlEditor *e : {static_cast<CHtmlEditor *>(&editor), static_cast<CHtmlEditor *>(&other)})
      if (e->GetSafeHwnd()) e->DestroyWindow();
    host.DestroyWindow();
    sink.DestroyWindow();
    kr::SetProcessClock(nullptr);
  }
  // Lets the load timer come round until the editor is loaded and idle.
  void Load(CHtmlEditor &e) {
    ASSERT_TRUE(kr::test::WaitUntil([&] { return e.IsReady() && sink.Has(5004); },
                                    [&] {
                                      kr::test::PumpPending();
                                      clock.Advance(100);
                                      kr::NotifyClockListeners();
                                      kr::test::PumpPending();
                                    }));
  }
  // Lets the timer come round once more, posted notices included.
  void Settle() {
    for (int i = 0; i < 3; ++i) {
      kr::test::PumpPending();
      clock.Advance(100);
      kr::NotifyClockListeners();
    }
    kr::test::PumpPending();
  }

  kr::ManualClock clock;
  CWnd host, place, place2;
  NotifySink sink;
  StackEditor editor, other;
};

TEST_F(HtmlEditorView, TakesThePlaceholdersPlaceWithItsOwnIdsAndOpensOnAnEmptyPage) {
  ASSERT_TRUE(editor.Create(&place, &sink, &host, TRUE, FALSE, TRUE));
  const UINT n = editor.GetInstance();
  EXPECT_FALSE(place.IsWindowVisible());
  EXPECT_EQ(editor.GetDlgCtrlID(), (int)(n + 55554));
  EXPECT_EQ(editor.GetSourceWindow().GetDlgCtrlID(), (int)(n + 55553));
  EXPECT_EQ(editor.GetParent(), &host);
  CRect r;
  editor.GetWindowRect(&r);
  host.ScreenToClient(&r);
  EXPECT_EQ(r, CRect(10, 10, 630, 390));

  Load(editor);
  // Loaded: told once with the page, then of the first page's clean-up, then that it is
  // idle (the browser's own updates, 5001, come between as they will).
  std::vector<WPARAM> load;
  for (WPARAM c : sink.codes)
    if (c != 5001) load.push_back(c);
  EXPECT_EQ(load, (std::vector<WPARAM>{5000, 5003, 5003, 5004}));
  EXPECT_EQ(editor.GetMode(), (UINT)IDM_EDITMODE);
  EXPECT_EQ(editor.GetCommandState(IDM_EDITMODE), (DWORD)OLECMDF_LATCHED);
  EXPECT_EQ(editor.GetCommandState(IDM_BROWSEMODE), 0u);
  CString body = editor.GetDocument().GetBodyElement(true).GetInnerHtml();
  body.MakeUpper();
  // One empty paragraph, in the editor's look.
  EXPECT_EQ(body.Left(3), CString("<P "));
  EXPECT_EQ(body.Right(5), CString("></P>"));
  EXPECT_NE(body.Find("TEXT-INDENT: 20"), -1);
  EXPECT_EQ(body.Find("<P", 1), -1);

  // A second editor counts on from the first: its windows and its timer do not
  // meet the first's.
  ASSERT_TRUE(place2.CreateEx(0, "STATIC", "", WS_CHILD | WS_VISIBLE, CRect(10, 10, 300, 200), &host, 701));
  ASSERT_TRUE(other.Create(&place2, &sink, &host, FALSE, TRUE, FALSE));
  EXPECT_EQ(other.GetInstance(), n + 1);
  EXPECT_EQ(other.GetDlgCtrlID(), (int)(n + 55555));
  EXPECT_EQ(other.GetSourceWindow().GetDlgCtrlID(), (int)(n + 55554));
  // Its first page in, its load timer runs under its own id (the clock has not moved, so
  // it has not come round yet).
  ASSERT_TRUE(kr::test::PumpUntil([&] { return other.GetDocument().Valid(); }));
  EXPECT_FALSE(::KillTimer(other.m_hWnd, n + 5006));
  EXPECT_TRUE(::KillTimer(other.m_hWnd, n + 5007));
  other.StartLoadTimer();
  sink.codes.clear();
  Load(other);
  EXPECT_EQ(other.GetMode(), (UINT)IDM_BROWSEMODE);
  EXPECT_EQ(other.GetCommandState(IDM_BROWSEMODE), (DWORD)OLECMDF_LATCHED);
  EXPECT_EQ(other.GetCommandState(IDM_BOLD), 0u) << "no editing commands while browsing";
}

TEST_F(HtmlEditorView, TellsOfANewPageAndOfEachChangeOfView) {
  ASSERT_TRUE(editor.Create(&place, &sink, &host, TRUE, FALSE, TRUE));
  Load(editor);
  sink.codes.clear();
  ASSERT_TRUE(editor.GetDocument().SetHtml("<html><body><p>next</p></body></html>"));
  Settle();
  std::vector<WPARAM> page;
  for (WPARAM c : sink.codes)
    if (c != 5001) page.push_back(c);
  EXPECT_EQ(page, (std::vector<WPARAM>{5003, 5004})) << "a new page; loaded only once";

  sink.codes.clear();
  editor.SetViewMode(TRUE, TRUE);
  Settle();
  // Going to the source cleans the page first.
  EXPECT_EQ(sink.Runs(), (std::vector<WPARAM>{5003, 5001}));
  EXPECT_EQ(editor.GetMode(), (UINT)IDM_VIEWSOURCE);
  EXPECT_TRUE(editor.GetSourceWindow().IsWindowVisible());
  EXPECT_FALSE(editor.IsWindowVisible());

  sink.codes.clear();
  editor.SetViewMode(FALSE, TRUE);
  Settle();
  // Coming back, the page typed there is cleaned too.
  EXPECT_EQ(sink.Runs(), (std::vector<WPARAM>{5003, 5001}));
  EXPECT_EQ(editor.GetMode(), (UINT)IDM_EDITMODE);
  EXPECT_FALSE(editor.GetSourceWindow().IsWindowVisible());
  EXPECT_TRUE(editor.IsWindowVisible());
}

TEST_F(HtmlEditorView, TheSourceViewGivesBackThePageItShowed) {
  ASSERT_TRUE(editor.Create(&place, &sink, &host, TRUE, FALSE, TRUE));
  Load(editor);
  ASSERT_TRUE(editor.GetDocument().GetBodyElement(true).SetInnerHtml("A<BR>B 中文"));
  // Twice over, the same both ways: the line break before <BR> is the view's
  // own, and text past ASCII stays as character references.
  for (int round = 0; round < 2; ++round) {
    editor.SetViewMode(TRUE, TRUE);
    CString shown = editor.GetSourceWindow().GetText();
    shown.MakeUpper();
    EXPECT_EQ(shown, CString("A\r\n<BR>B &#X4E2D;&#X6587;")) << "round " << round;
    editor.SetViewMode(FALSE, TRUE);
    CString back = editor.GetDocument().GetBodyElement(true).GetInnerHtml();
    back.MakeUpper();
    EXPECT_EQ(back, CString("A<BR>B &#X4E2D;&#X6587;")) << "round " << round;
  }
  // What is typed in the source view is the page once the HTML view is back, in
  // the editor's look.
  editor.SetViewMode(TRUE, TRUE);
  editor.GetSourceWindow().SetText("<P>typed</P>");
  editor.SetViewMode(FALSE, TRUE);
  CString typed = editor.GetDocument().GetBodyElement(true).GetInnerHtml();
  typed.MakeLower();
  EXPECT_EQ(typed.Left(3), CString("<p "));
  EXPECT_EQ(typed.Right(10), CString(">typed</p>"));
}

// The whole page in the source view is read with its characters, not their references;
// the page keeps them as references.
TEST_F(HtmlEditorView, TheWholePageShowsItsChineseInTheSource) {
  ASSERT_TRUE(editor.Create(&place, &sink, &host, FALSE, FALSE, TRUE));
  Load(editor);
  ASSERT_TRUE(editor.GetDocument().SetHtml("<html><body><p>中文</p></body></html>"));
  Settle();
  editor.SetViewMode(TRUE, TRUE);
  EXPECT_NE(editor.GetSourceWindow().GetText().Find("中文"), -1);
  editor.SetViewMode(FALSE, TRUE);
  Settle();
  CString body = editor.GetDocument().GetBodyElement(true).GetInnerHtml();
  body.MakeUpper();
  EXPECT_NE(body.Find("&#X4E2D;&#X6587;"), -1);
  EXPECT_NE(editor.GetDocument().GetDocumentHtml().Find("中文"), -1);
}

TEST_F(HtmlEditorView, MovesOnlyOnceLoadedAndSwallowsTheRightClickOnlyWhileEditing) {
  ASSERT_TRUE(editor.Create(&place, &sink, &host, TRUE, FALSE, TRUE));
  editor.MoveEditor(0, 0, 100, 100, 0);
  CRect r;
  editor.GetWindowRect(&r);
  host.ScreenToClient(&r);
  EXPECT_EQ(r, CRect(10, 10, 630, 390)) << "not loaded yet: stays";
  Load(editor);
  editor.MoveEditor(20, 30, 400, 300, 0);
  editor.GetWindowRect(&r);
  host.ScreenToClient(&r);
  EXPECT_EQ(r, CRect(20, 30, 420, 330));
  editor.GetSourceWindow().GetWindowRect(&r);
  host.ScreenToClient(&r);
  EXPECT_EQ(r, CRect(20, 30, 420, 330));

  // The page's window: a context menu is swallowed while editing, passed on
  // while browsing.
  HWND embedding = ::FindWindowExA(editor.m_hWnd, nullptr, "Shell Embedding", nullptr);
  HWND view = embedding ? ::FindWindowExA(embedding, nullptr, "Shell DocObject View", nullptr) : nullptr;
  HWND server = view ? ::FindWindowExA(view, nullptr, "Internet Explorer_Server", nullptr) : nullptr;
  ASSERT_NE(server, nullptr);
  EXPECT_EQ(CWnd::FromHandlePermanent(server) != nullptr, true) << "the editor hooks it";
  ::SendMessageA(server, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5));
  ::SendMessageA(server, WM_RBUTTONUP, 0, MAKELPARAM(5, 5));
  kr::test::PumpPending();
  EXPECT_EQ(editor.menus, 0) << "editing: no menu";
  ASSERT_TRUE(place2.CreateEx(0, "STATIC", "", WS_CHILD | WS_VISIBLE, CRect(10, 10, 300, 200), &host, 701));
  ASSERT_TRUE(other.Create(&place2, &sink, &host, TRUE, FALSE, FALSE));
  Load(other);
  HWND otherServer = ::FindWindowExA(::FindWindowExA(::FindWindowExA(other.m_hWnd, nullptr, "Shell Embedding", nullptr),
                                                     nullptr, "Shell DocObject View", nullptr),
                                     nullptr, "Internet Explorer_Server", nullptr);
  ASSERT_NE(otherServer, nullptr);
  ::SendMessageA(otherServer, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5));
  ::SendMessageA(otherServer, WM_RBUTTONUP, 0, MAKELPARAM(5, 5));
  kr::test::PumpPending();
  EXPECT_EQ(other.menus, 1) << "browsing: the browser's menu";

  // Focus leaving the page tells the owner at once.
  sink.codes.clear();
  ::SendMessageA(server, WM_KILLFOCUS, 0, 0);
  EXPECT_TRUE(sink.Has(5002));
}

TEST_F(HtmlEditorView, CapturesBothViews) {
  ASSERT_TRUE(editor.Create(&place, &sink, &host, FALSE, FALSE, TRUE));
  Load(editor);
  ASSERT_TRUE(
      editor.GetDocument().SetHtml("<html><body><p><b>Bold</b> and <i>italic</i></p><ul><li>one</li><li>two "
                                   "中文</li></ul>"
                                   "<table border=1><tr><td>a</td><td>b</td></tr></table></body></html>"));
  Settle();
  host.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  kr::test::PumpPending();
  const std::string dir = kr::test::CaptureDir("../quote");
  ASSERT_FALSE(dir.empty());
  EXPECT_TRUE(kr::display::CaptureWindow(host.m_hWnd, (dir + "/html_editor_view.png").c_str()));
  editor.SetViewMode(TRUE, TRUE);
  Settle();
  host.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  kr::test::PumpPending();
  EXPECT_TRUE(kr::display::CaptureWindow(host.m_hWnd, (dir + "/html_editor_source.png").c_str()));
}

}  // namespace
