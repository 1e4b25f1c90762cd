// The thread's popup tracking state: what CMenu::TrackPopupMenu records while a popup is
// open, and how a frame uses it for a popup that one of its views tracks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "afxwin.h"
#include "kr/uiscript.h"

namespace {

// Checks which window and menu the thread state names while CMenu::TrackPopupMenu has a popup
// open, and what a frame does for a popup tracked by its view. The first test starts a second
// tracking call from inside the first one's WM_INITMENUPOPUP handler and takes a snapshot with Now
// at each stage. The second lets a view track a popup, then reads the item states and the status
// bar prompts the frame left behind. Tracking returns only once the popup is closed, so the
// script's answers are queued beforehand.
constexpr UINT ID_OUTER_PICK = 42001;
constexpr UINT ID_INNER_PICK = 42002;
constexpr UINT ID_VIEW_CHECKED = 42011;  // the view checks it
constexpr UINT ID_VIEW_HANDLED = 42012;  // the view carries it out
constexpr UINT ID_NOBODY = 42013;        // no handler anywhere: left as it is
constexpr UINT ID_FRAME_DISABLED = 42014;  // the frame's update handler disables it
constexpr UINT kTemplateId = 7781;       // no resources: a frame without menu

struct Seen {
  HWND wnd;
  HMENU menu;
};
// Copies both handles, so a snapshot keeps its values when tracking moves on. Both are null while
// nothing is tracked.
Seen Now() { return {AfxGetThreadState()->m_hTrackingWindow, AfxGetThreadState()->m_hTrackingMenu}; }

// A window that, when the outer popup opens, tracks an inner one from its handler.
class CNestingWnd : public CWnd {
 public:
  CMenu* m_inner = nullptr;
  CWnd* m_innerOwner = nullptr;
  std::vector<Seen> m_seen;  // at the outer popup, at the inner popup, after the inner one
  // Starts at a value that is no command id used here, so an inner popup that was never tracked
  // shows up in the check.
  UINT m_innerResult = 99;

 protected:
  afx_msg void OnInitMenuPopup(CMenu* pPopupMenu, UINT, BOOL) {
    m_seen.push_back(Now());
    // Only the outer popup starts the nested call; without the comparison, an inner popup
    // reporting to this window would track itself again.
    if (m_inner && pPopupMenu->m_hMenu != m_inner->m_hMenu) {
      // Blocks until the inner popup closes, so the next snapshot shows what was put back.
      // TPM_RETURNCMD makes the result the chosen id.
      m_innerResult = (UINT)m_inner->TrackPopupMenu(TPM_RETURNCMD, 0, 0, m_innerOwner);
      m_seen.push_back(Now());
    }
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CNestingWnd, CWnd)
  ON_WM_INITMENUPOPUP()
END_MESSAGE_MAP()

class CInnerOwner : public CWnd {
 public:
  std::vector<Seen> m_seen;

 protected:
  afx_msg void OnInitMenuPopup(CMenu*, UINT, BOOL) { m_seen.push_back(Now()); }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CInnerOwner, CWnd)
  ON_WM_INITMENUPOPUP()
END_MESSAGE_MAP()

TEST(AfxMenuTracking, TrackingIsRecordedForItsDurationAndNestedTrackingRestoresTheOuterOne) {
  CNestingWnd outerOwner;
  CInnerOwner innerOwner;
  ASSERT_TRUE(outerOwner.CreateEx(0, "STATIC", "outer", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
  ASSERT_TRUE(innerOwner.CreateEx(0, "STATIC", "inner", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
  CMenu outer, inner;
  outer.CreatePopupMenu();
  outer.AppendMenu(MF_STRING, ID_OUTER_PICK, "outer");
  inner.CreatePopupMenu();
  inner.AppendMenu(MF_STRING, ID_INNER_PICK, "inner");
  outerOwner.m_inner = &inner;
  outerOwner.m_innerOwner = &innerOwner;

  kr::UiScript script;
  // Queued in the order the popups open, outer before inner, although the inner call is the first
  // to return.
  script.PopupMenu(ID_OUTER_PICK).PopupMenu(ID_INNER_PICK);
  EXPECT_EQ(outer.TrackPopupMenu(TPM_RETURNCMD, 5, 5, &outerOwner), (BOOL)ID_OUTER_PICK);
  EXPECT_EQ(outerOwner.m_innerResult, ID_INNER_PICK);

  // Two entries: one from the outer popup's opening, one after the nested call. The size is
  // asserted because both are indexed below.
  ASSERT_EQ(outerOwner.m_seen.size(), 2u);
  EXPECT_EQ(outerOwner.m_seen[0].wnd, outerOwner.m_hWnd);
  EXPECT_EQ(outerOwner.m_seen[0].menu, outer.m_hMenu);
  ASSERT_EQ(innerOwner.m_seen.size(), 1u);
  // While the inner popup is open, its own window and menu stand in the thread state in place of
  // the outer pair.
  EXPECT_EQ(innerOwner.m_seen[0].wnd, innerOwner.m_hWnd);
  EXPECT_EQ(innerOwner.m_seen[0].menu, inner.m_hMenu);
  EXPECT_EQ(outerOwner.m_seen[1].wnd, outerOwner.m_hWnd) << "the outer tracking is back";
  EXPECT_EQ(outerOwner.m_seen[1].menu, outer.m_hMenu);
  EXPECT_EQ(Now().wnd, nullptr);
  EXPECT_EQ(Now().menu, nullptr);

  outerOwner.DestroyWindow();
  innerOwner.DestroyWindow();
}

// Global because the framework creates the frame that fills it; the test clears it before each
// tracking call.
std::vector<std::string> g_prompts;  // the status bar's text at each menu selection

class CTrackDoc : public CDocument {
  DECLARE_DYNCREATE(CTrackDoc)
};
IMPLEMENT_DYNCREATE(CTrackDoc, CDocument)

class CTrackView : public CView {
  DECLARE_DYNCREATE(CTrackView)
 public:
  // Empty but required, since CView leaves OnDraw pure virtual.
  void OnDraw(CDC*) override {}

 protected:
  // Does nothing: the test tracks with TPM_RETURNCMD, so the choice comes back as a return value
  // and not as WM_COMMAND.
  void OnHandled() {}
  void OnUpdateChecked(CCmdUI* ui) { ui->SetCheck(1); }
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CTrackView, CView)
BEGIN_MESSAGE_MAP(CTrackView, CView)
  ON_COMMAND(ID_VIEW_HANDLED, &CTrackView::OnHandled)
  ON_UPDATE_COMMAND_UI(ID_VIEW_CHECKED, &CTrackView::OnUpdateChecked)
END_MESSAGE_MAP()

class CTrackFrame : public CFrameWnd {
  DECLARE_DYNCREATE(CTrackFrame)
 public:
  CStatusBar m_status;
  // Puts the id into the text, so a recorded prompt tells which item was selected: 42012 gives
  // "prompt 42012", and the idle message gives "ready".
  void GetMessageString(UINT nID, CString& rMessage) const override {
    rMessage = nID == AFX_IDS_IDLEMESSAGE ? CString("ready") : CString("prompt ") + std::to_string(nID).c_str();
  }

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpcs) {
    if (CFrameWnd::OnCreate(lpcs) == -1) return -1;
    static const UINT indicators[] = {ID_SEPARATOR};
    // The single indicator makes one pane, index 0, which OnMenuSelect reads back.
    if (!m_status.Create(this) || !m_status.SetIndicators(indicators, 1)) return -1;
    return 0;
  }
  void OnUpdateDisabled(CCmdUI* ui) { ui->Enable(FALSE); }
  afx_msg void OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu) {
    // Must run before the pane is read: it is the base class that changes the text, and read
    // earlier the pane would still hold the previous prompt.
    CFrameWnd::OnMenuSelect(nItemID, nFlags, hSysMenu);
    g_prompts.push_back((LPCTSTR)m_status.GetPaneText(0));
  }
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CTrackFrame, CFrameWnd)
BEGIN_MESSAGE_MAP(CTrackFrame, CFrameWnd)
  ON_WM_CREATE()
  ON_WM_MENUSELECT()
  ON_UPDATE_COMMAND_UI(ID_FRAME_DISABLED, &CTrackFrame::OnUpdateDisabled)
END_MESSAGE_MAP()

class CTrackApp : public CWinApp {
 public:
  CTrackApp() : CWinApp("TrackApp") {}
};

TEST(AfxMenuTracking, FrameUpdatesAndPromptsThePopupItsViewTracks) {
  CTrackApp app;
  app.AddDocTemplate(new CSingleDocTemplate(kTemplateId, RUNTIME_CLASS(CTrackDoc), RUNTIME_CLASS(CTrackFrame),
                                            RUNTIME_CLASS(CTrackView)));
  // Creates document, frame and view from the template and makes the frame the main window, from
  // where the test picks it up.
  app.OnFileNew();
  auto* frame = dynamic_cast<CTrackFrame*>(app.m_pMainWnd);
  ASSERT_NE(frame, nullptr);
  CView* view = frame->GetActiveView();
  ASSERT_NE(view, nullptr);

  CMenu popup;
  popup.CreatePopupMenu();
  popup.AppendMenu(MF_STRING, ID_VIEW_CHECKED, "checked");
  popup.AppendMenu(MF_STRING, ID_VIEW_HANDLED, "handled");
  popup.AppendMenu(MF_STRING, ID_NOBODY, "nobody");
  popup.AppendMenu(MF_STRING, ID_FRAME_DISABLED, "frame");
  g_prompts.clear();
  kr::UiScript script;
  script.PopupMenuPath({"handled"});
  EXPECT_EQ(popup.TrackPopupMenu(TPM_RETURNCMD, 10, 10, view), (BOOL)ID_VIEW_HANDLED);

  // The states stay on the menu after it closes. The check comes from the view's update handler
  // and the graying from the frame's, so both were asked; the item without a handler is not
  // grayed.
  EXPECT_TRUE(popup.GetMenuState(ID_VIEW_CHECKED, MF_BYCOMMAND) & MF_CHECKED);
  EXPECT_FALSE(popup.GetMenuState(ID_VIEW_HANDLED, MF_BYCOMMAND) & MF_GRAYED);
  EXPECT_FALSE(popup.GetMenuState(ID_NOBODY, MF_BYCOMMAND) & MF_GRAYED);
  EXPECT_TRUE(popup.GetMenuState(ID_FRAME_DISABLED, MF_BYCOMMAND) & MF_GRAYED);
  // Two selections are reported: the chosen item, then the closing of the menu, which brings the
  // idle text back.
  EXPECT_EQ(g_prompts, (std::vector<std::string>{"prompt " + std::to_string(ID_VIEW_HANDLED), "ready"}));

  // The same popup tracked by plain system call: the view is not the tracking window, and
  // the frame hears nothing of it.
  g_prompts.clear();
  ::CheckMenuItem(popup.m_hMenu, ID_VIEW_CHECKED, MF_BYCOMMAND | MF_UNCHECKED);
  ::EnableMenuItem(popup.m_hMenu, ID_FRAME_DISABLED, MF_BYCOMMAND | MF_ENABLED);
  script.PopupMenuPath({"handled"});
  ::TrackPopupMenu(popup.m_hMenu, TPM_RETURNCMD, 10, 10, 0, view->m_hWnd, nullptr);
  // Both bits were reset before this call, so either one found set would mean the frame had
  // updated the items.
  EXPECT_FALSE(popup.GetMenuState(ID_VIEW_CHECKED, MF_BYCOMMAND) & MF_CHECKED);
  EXPECT_FALSE(popup.GetMenuState(ID_FRAME_DISABLED, MF_BYCOMMAND) & MF_GRAYED);
  EXPECT_TRUE(g_prompts.empty());

  frame->DestroyWindow();
  MSG m;
  // Destroying the main window posts WM_QUIT; it is taken out here, or the next message loop on
  // this thread would end at once.
  while (PeekMessageA(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
  }
  // Temporary CWnd wrappers are normally freed in idle processing, which no message loop does
  // here.
  CWnd::DeleteTempMap();
}

}  // namespace
