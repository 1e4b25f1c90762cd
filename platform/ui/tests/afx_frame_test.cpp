/*
 * Checks how frames, documents, views and bars work together: command routing, layout, and what
 * ends when a window closes. Document templates create the objects from their runtime classes, so
 * an application object has to exist first to hold the templates and the main window. Handlers
 * append a word to g_route, so a test clears it, sends a command and reads who answered.
 * CRouteDoc::s_alive counts live documents and shows that a document ends with its last view.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "afxwin.h"
#include "ctl_look_support.h"

namespace {

constexpr UINT ID_CMD_VIEW = 41001;
constexpr UINT ID_CMD_DOC = 41002;
constexpr UINT ID_CMD_FRAME = 41003;
constexpr UINT ID_CMD_APP = 41004;
// Both the view and the document handle this one, which shows who is asked first.
constexpr UINT ID_CMD_ALL = 41005;
constexpr UINT kTemplateId = 7777;  // no resources: a frame without menu

// Shared by the tests and not reset between them, so it must be cleared before each command that
// is checked.
std::vector<std::string> g_route;

class CRouteDoc : public CDocument {
  DECLARE_DYNCREATE(CRouteDoc)
 public:
  // Goes up in the constructor and down in the destructor. The tests compare it with absolute
  // numbers, so each one has to close its documents or the next starts from a wrong count.
  static int s_alive;
  CRouteDoc() { ++s_alive; }
  ~CRouteDoc() override { --s_alive; }

 protected:
  void OnDoc() { g_route.push_back("doc"); }
  // Would show up in g_route only if the view let the command pass.
  void OnAllDoc() { g_route.push_back("all:doc"); }
  DECLARE_MESSAGE_MAP()
};
int CRouteDoc::s_alive = 0;
IMPLEMENT_DYNCREATE(CRouteDoc, CDocument)
BEGIN_MESSAGE_MAP(CRouteDoc, CDocument)
  ON_COMMAND(ID_CMD_DOC, &CRouteDoc::OnDoc)
  ON_COMMAND(ID_CMD_ALL, &CRouteDoc::OnAllDoc)
END_MESSAGE_MAP()

class CRouteView : public CView {
  // The template creates the view through its runtime class, which needs this macro pair and a
  // default constructor.
  DECLARE_DYNCREATE(CRouteView)
 public:
  int m_initial = 0;
  // CView leaves OnDraw pure virtual, so a body is needed even though nothing is drawn.
  void OnDraw(CDC*) override {}
  void OnInitialUpdate() override {
    ++m_initial;
    CView::OnInitialUpdate();
  }

 protected:
  void OnView() { g_route.push_back("view"); }
  void OnAllView() { g_route.push_back("all:view"); }
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CRouteView, CView)
BEGIN_MESSAGE_MAP(CRouteView, CView)
  ON_COMMAND(ID_CMD_VIEW, &CRouteView::OnView)
  ON_COMMAND(ID_CMD_ALL, &CRouteView::OnAllView)
END_MESSAGE_MAP()

class CRouteFrame : public CFrameWnd {
  DECLARE_DYNCREATE(CRouteFrame)
 public:
  CStatusBar m_status;
  // Read by OnUpdateFrame whenever the state of ID_CMD_FRAME is asked for, so a test can switch
  // the command off by setting it.
  BOOL m_frameEnabled = TRUE;

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpcs) {
    // The base class goes first because it creates the frame's client. Returning -1 from here or
    // below makes the creation of the window fail.
    if (CFrameWnd::OnCreate(lpcs) == -1) return -1;
    static const UINT indicators[] = {ID_SEPARATOR, 41900};
    if (!m_status.Create(this) || !m_status.SetIndicators(indicators, 2)) return -1;
    return 0;
  }
  void OnFrame() { g_route.push_back("frame"); }
  void OnUpdateFrame(CCmdUI* ui) { ui->Enable(m_frameEnabled); }
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CRouteFrame, CFrameWnd)
BEGIN_MESSAGE_MAP(CRouteFrame, CFrameWnd)
  ON_WM_CREATE()
  ON_COMMAND(ID_CMD_FRAME, &CRouteFrame::OnFrame)
  ON_UPDATE_COMMAND_UI(ID_CMD_FRAME, &CRouteFrame::OnUpdateFrame)
END_MESSAGE_MAP()

class CRouteApp : public CWinApp {
 public:
  CRouteApp() : CWinApp("RouteApp") {}

 protected:
  void OnApp() { g_route.push_back("app"); }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CRouteApp, CWinApp)
  ON_COMMAND(ID_CMD_APP, &CRouteApp::OnApp)
END_MESSAGE_MAP()

// Main frames that close end the thread's loop with WM_QUIT; the tests have no loop to end.
class AfxFrame : public ::testing::Test {
 protected:
  void TearDown() override {
    MSG m;
    // Both filter bounds are WM_QUIT, so other queued messages stay where they are. A quit left
    // behind would end the next message loop run on this thread.
    while (PeekMessageA(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    CWnd::DeleteTempMap();
  }
};

TEST_F(AfxFrame, CommandsRouteThroughViewDocumentFrameAndApplication) {
  CRouteApp app;
  // The application takes ownership of the template, so the test does not delete it.
  app.AddDocTemplate(new CSingleDocTemplate(kTemplateId, RUNTIME_CLASS(CRouteDoc), RUNTIME_CLASS(CRouteFrame),
                                            RUNTIME_CLASS(CRouteView)));
  // With a single template registered, a new document opens without asking which kind to use.
  app.OnFileNew();
  auto* frame = dynamic_cast<CRouteFrame*>(app.m_pMainWnd);
  ASSERT_NE(frame, nullptr);
  auto* view = dynamic_cast<CRouteView*>(frame->GetActiveView());
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->m_initial, 1);
  ASSERT_NE(view->GetDocument(), nullptr);
  EXPECT_EQ(CRouteDoc::s_alive, 1);

  struct Case {
    UINT id;
    const char* reached;
  };
  const Case cases[] = {{ID_CMD_VIEW, "view"}, {ID_CMD_DOC, "doc"}, {ID_CMD_FRAME, "frame"},
                        {ID_CMD_APP, "app"},   {ID_CMD_ALL, "all:view"}};
  for (const Case& c : cases) {
    g_route.clear();
    frame->SendMessage(WM_COMMAND, c.id, 0);
    // Comparing the whole vector also proves that nobody else ran: ID_CMD_ALL stops at the view
    // and does not reach the document.
    EXPECT_EQ(g_route, std::vector<std::string>{c.reached}) << c.id;
  }
  // A command whose UI is disabled does not run; the menu shows it grayed.
  frame->m_frameEnabled = FALSE;
  g_route.clear();
  // The update handler is consulted before the command handler, and Enable(FALSE) there keeps
  // OnFrame from running.
  frame->SendMessage(WM_COMMAND, ID_CMD_FRAME, 0);
  EXPECT_TRUE(g_route.empty());
  CMenu popup;
  popup.CreatePopupMenu();
  popup.AppendMenu(MF_STRING, ID_CMD_FRAME, "frame");
  popup.AppendMenu(MF_STRING, ID_CMD_DOC, "doc");
  popup.AppendMenu(MF_STRING, 41999, "nobody");
  // This message makes the frame set the state of every item in the menu. The document has a
  // command handler but no update handler, which is enough to enable its item; 41999 has neither
  // and is grayed.
  frame->SendMessage(WM_INITMENUPOPUP, (WPARAM)popup.m_hMenu, 0);
  EXPECT_TRUE(popup.GetMenuState(ID_CMD_FRAME, MF_BYCOMMAND) & MF_GRAYED);
  EXPECT_FALSE(popup.GetMenuState(ID_CMD_DOC, MF_BYCOMMAND) & MF_GRAYED) << "handled by the document";
  EXPECT_TRUE(popup.GetMenuState(41999, MF_BYCOMMAND) & MF_GRAYED);

  // Closing the frame ends the view, the last view ends the document.
  HWND h = frame->m_hWnd;
  // The frame object frees itself with its window, so after this only the saved handle may be
  // used, not frame.
  frame->SendMessage(WM_CLOSE);
  EXPECT_FALSE(IsWindow(h));
  EXPECT_EQ(CRouteDoc::s_alive, 0);
  EXPECT_EQ(app.m_pMainWnd, nullptr);
}

TEST_F(AfxFrame, StatusBarAndViewShareTheClientArea) {
  CRouteApp app;
  app.AddDocTemplate(new CSingleDocTemplate(kTemplateId, RUNTIME_CLASS(CRouteDoc), RUNTIME_CLASS(CRouteFrame),
                                            RUNTIME_CLASS(CRouteView)));
  app.OnFileNew();
  auto* frame = dynamic_cast<CRouteFrame*>(app.m_pMainWnd);
  ASSERT_NE(frame, nullptr);
  frame->MoveWindow(0, 0, 500, 300);
  CRect client, bar, view;
  frame->GetClientRect(&client);
  frame->m_status.GetWindowRect(&bar);
  // GetWindowRect gives screen coordinates; they have to be converted before they can be compared
  // with the client rectangle.
  frame->ScreenToClient(&bar);
  frame->GetActiveView()->GetWindowRect(&view);
  frame->ScreenToClient(&view);
  EXPECT_GT(bar.Height(), 0);
  EXPECT_EQ(bar.bottom, client.bottom);
  EXPECT_EQ(bar.left, 0);
  EXPECT_EQ(bar.right, client.right);
  EXPECT_EQ(view, CRect(0, 0, client.right, bar.top)) << "the view takes what the bar leaves";

  // Pane texts; the first pane stretches, the second keeps its width.
  EXPECT_TRUE(frame->m_status.SetPaneText(0, "ready"));
  EXPECT_EQ(frame->m_status.GetPaneText(0), "ready");
  // The bar has two panes, so index 5 is refused.
  EXPECT_FALSE(frame->m_status.SetPaneText(5, "x"));
  EXPECT_EQ(frame->m_status.CommandToIndex(41900), 1);
  CRect p0, p1;
  frame->m_status.GetItemRect(0, &p0);
  frame->m_status.GetItemRect(1, &p1);
  EXPECT_LT(p0.right, p1.left);
  frame->MoveWindow(0, 0, 700, 300);
  CRect q0, q1;
  frame->m_status.GetItemRect(0, &q0);
  frame->m_status.GetItemRect(1, &q1);
  // The frame grew from 500 to 700, and pane 0 takes all of the 200 pixels.
  EXPECT_EQ(q0.Width() - p0.Width(), 200);
  EXPECT_EQ(q1.Width(), p1.Width());

  // The frame can be sized, so the bar has the grip in its corner, clear of the last pane;
  // maximised there is nothing to size.
  EXPECT_TRUE(frame->m_status.GetStyle() & SBARS_SIZEGRIP);
  frame->m_status.GetClientRect(&bar);
  EXPECT_LE(q1.right, bar.right - GetSystemMetrics(SM_CXVSCROLL));
  // The bar has to be painted before a pixel is read from it. A highlight pixel near the corner
  // stands for the grip, and plain button face for its absence.
  frame->m_status.RedrawWindow();
  EXPECT_EQ(looktest::Pixel(frame->m_status.m_hWnd, bar.right - 2, bar.bottom - 3), GetSysColor(COLOR_BTNHIGHLIGHT));
  CPoint corner(bar.right - 3, bar.bottom - 3), middle(bar.right / 2, bar.bottom / 2);
  // WM_NCHITTEST carries screen coordinates, so both points are converted first.
  frame->m_status.ClientToScreen(&corner);
  frame->m_status.ClientToScreen(&middle);
  EXPECT_EQ(frame->m_status.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(corner.x, corner.y)), HTBOTTOMRIGHT);
  EXPECT_EQ(frame->m_status.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(middle.x, middle.y)), HTCLIENT);
  frame->ShowWindow(SW_MAXIMIZE);
  // Maximising moved the corner, so the rectangle is read again before the pixel and the hit test
  // are repeated there.
  frame->m_status.GetClientRect(&bar);
  frame->m_status.RedrawWindow();
  EXPECT_EQ(looktest::Pixel(frame->m_status.m_hWnd, bar.right - 2, bar.bottom - 3), GetSysColor(COLOR_BTNFACE));
  corner = CPoint(bar.right - 3, bar.bottom - 3);
  frame->m_status.ClientToScreen(&corner);
  EXPECT_EQ(frame->m_status.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(corner.x, corner.y)), HTCLIENT);
  frame->DestroyWindow();
  EXPECT_EQ(CRouteDoc::s_alive, 0);
}

TEST_F(AfxFrame, MultiDocTemplateKeepsOneDocumentPerFrame) {
  CRouteApp app;
  // Unlike the single-document template, this one keeps the earlier document and gives each new
  // one a frame of its own.
  auto* tmpl = new CMultiDocTemplate(kTemplateId, RUNTIME_CLASS(CRouteDoc), RUNTIME_CLASS(CRouteFrame),
                                     RUNTIME_CLASS(CRouteView));
  app.AddDocTemplate(tmpl);
  CDocument* a = tmpl->OpenDocumentFile(nullptr);
  CDocument* b = tmpl->OpenDocumentFile(nullptr);
  ASSERT_TRUE(a && b);
  EXPECT_NE(a, b);
  EXPECT_EQ(CRouteDoc::s_alive, 2);
  EXPECT_NE(a->GetTitle(), b->GetTitle());
  // A POSITION is a cursor: GetNextView returns the view there and moves pos on.
  POSITION pos = b->GetFirstViewPosition();
  CView* bView = b->GetNextView(pos);
  ASSERT_NE(bView, nullptr);
  // This frame holds the only view of b, so b is deleted here and must not be used afterwards.
  bView->GetParentFrame()->DestroyWindow();
  EXPECT_EQ(CRouteDoc::s_alive, 1);
  pos = tmpl->GetFirstDocPosition();
  EXPECT_EQ(tmpl->GetNextDoc(pos), a);
  // A null position after one step proves that a is the only document left in the template's list.
  EXPECT_EQ(pos, nullptr);
  app.CloseAllDocuments(FALSE);
  EXPECT_EQ(CRouteDoc::s_alive, 0);
}

// A frame whose client is a 2x2 static splitter of views.
class CSplitFrame : public CFrameWnd {
  DECLARE_DYNCREATE(CSplitFrame)
 public:
  CSplitterWnd m_split;

 protected:
  // The base version is not called, so the splitter stands in place of the frame's usual single
  // view. Passing pContext on to CreateView is what attaches each pane to the document; returning
  // FALSE makes the creation of the frame fail.
  BOOL OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) override {
    if (!m_split.CreateStatic(this, 2, 2)) return FALSE;
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 2; ++c)
        if (!m_split.CreateView(r, c, RUNTIME_CLASS(CRouteView), CSize(150, 100), pContext)) return FALSE;
    return TRUE;
  }
};
IMPLEMENT_DYNCREATE(CSplitFrame, CFrameWnd)

CRect PaneRect(CSplitterWnd& s, int r, int c) {
  // Returns the pane's rectangle in the splitter's client coordinates, so it can be compared with
  // the row and column sizes.
  CRect rc;
  s.GetPane(r, c)->GetWindowRect(&rc);
  s.ScreenToClient(&rc);
  return rc;
}

TEST_F(AfxFrame, StaticSplitterLaysOutItsRowAndColumnInfo) {
  CRouteApp app;
  auto* tmpl = new CSingleDocTemplate(kTemplateId, RUNTIME_CLASS(CRouteDoc), RUNTIME_CLASS(CSplitFrame),
                                      RUNTIME_CLASS(CRouteView));
  app.AddDocTemplate(tmpl);
  CDocument* doc = tmpl->OpenDocumentFile(nullptr);
  ASSERT_NE(doc, nullptr);
  auto* frame = dynamic_cast<CSplitFrame*>(app.m_pMainWnd);
  ASSERT_NE(frame, nullptr);
  CSplitterWnd& s = frame->m_split;
  int views = 0;
  // GetNextView is called in the step only to move pos on; its result is not used.
  for (POSITION pos = doc->GetFirstViewPosition(); pos; doc->GetNextView(pos)) ++views;
  EXPECT_EQ(views, 4) << "every pane is a view of the document";

  frame->MoveWindow(0, 0, 600, 400);
  CRect client;
  s.GetClientRect(&client);
  CRect frameClient;
  frame->GetClientRect(&frameClient);
  EXPECT_EQ(client.Size(), frameClient.Size()) << "the splitter fills the frame";
  const int bar = s.m_cxSplitter;
  // The first row and column keep the 150 by 100 given to CreateView. The last ones take what
  // remains after the bar.
  EXPECT_EQ(PaneRect(s, 0, 0), CRect(0, 0, 150, 100));
  EXPECT_EQ(PaneRect(s, 0, 1), CRect(150 + bar, 0, client.right, 100));
  EXPECT_EQ(PaneRect(s, 1, 0), CRect(0, 100 + bar, 150, client.bottom));
  int cur = 0, mn = 0;
  s.GetColumnInfo(1, cur, mn);
  EXPECT_EQ(cur, client.right - 150 - bar);

  // New info, then a resize: the first column keeps its ideal width, the last takes the rest.
  s.SetColumnInfo(0, 220, 10);
  // The new sizes are only stored at this point; the MoveWindow that follows lays the panes out by
  // them.
  s.SetRowInfo(0, 50, 0);
  frame->MoveWindow(0, 0, 800, 500);
  s.GetClientRect(&client);
  EXPECT_EQ(PaneRect(s, 1, 1), CRect(220 + bar, 50 + bar, client.right, client.bottom));
  // A column squeezed below its minimum is hidden.
  s.SetColumnInfo(1, 0, 400);
  // At 500 wide, 220 for the first column leaves at most 280 for the second, below its minimum of
  // 400. At 800 there is room again, and the pane comes back.
  frame->MoveWindow(0, 0, 500, 500);
  EXPECT_FALSE(s.GetPane(0, 1)->IsWindowVisible());
  frame->MoveWindow(0, 0, 800, 500);
  EXPECT_TRUE(s.GetPane(0, 1)->IsWindowVisible());

  // Dragging the column bar moves the boundary to where it is dropped.
  s.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(220 + bar / 2, 10));
  // The boundary ends up at the drop position, 300, although the bar was grabbed bar / 2 to the
  // right of its edge. The frame is 800 wide here, so the second column stays above its minimum of
  // 400.
  s.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(300, 10));
  EXPECT_EQ(PaneRect(s, 0, 0).right, 300);
  EXPECT_EQ(PaneRect(s, 0, 1).left, 300 + bar);
  // A press away from the bars moves nothing.
  s.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 10));
  s.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(30, 10));
  EXPECT_EQ(PaneRect(s, 0, 0).right, 300);
  frame->DestroyWindow();
  EXPECT_EQ(CRouteDoc::s_alive, 0);
}

class CBarFrame : public CFrameWnd {
  DECLARE_DYNCREATE(CBarFrame)
 public:
  CToolBar m_tools;
  CStatusBar m_status;
  // Read by OnUpdateFrame, so a change shows on the button only after the next idle pass.
  BOOL m_checked = TRUE;

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpcs) {
    if (CFrameWnd::OnCreate(lpcs) == -1) return -1;
    static const UINT buttons[] = {ID_CMD_VIEW, ID_SEPARATOR, ID_CMD_FRAME, 41999};
    // Both bars are created after the base call and before OnCreate returns. Any failure gives up
    // the whole frame.
    if (!m_tools.Create(this) || !m_tools.SetButtons(buttons, 4)) return -1;
    static const UINT indicators[] = {ID_SEPARATOR};
    if (!m_status.Create(this) || !m_status.SetIndicators(indicators, 1)) return -1;
    return 0;
  }
  // Empty, but needed: a command without a handler would have its button disabled.
  void OnFrame() {}
  void OnUpdateFrame(CCmdUI* ui) { ui->SetCheck(m_checked); }
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CBarFrame, CFrameWnd)
BEGIN_MESSAGE_MAP(CBarFrame, CFrameWnd)
  ON_WM_CREATE()
  ON_COMMAND(ID_CMD_FRAME, &CBarFrame::OnFrame)
  ON_UPDATE_COMMAND_UI(ID_CMD_FRAME, &CBarFrame::OnUpdateFrame)
END_MESSAGE_MAP()

TEST_F(AfxFrame, ToolBarButtonsFollowCommandStatesAtIdleAndSendCommands) {
  CRouteApp app;
  app.AddDocTemplate(new CSingleDocTemplate(kTemplateId, RUNTIME_CLASS(CRouteDoc), RUNTIME_CLASS(CBarFrame),
                                            RUNTIME_CLASS(CRouteView)));
  app.OnFileNew();
  auto* frame = dynamic_cast<CBarFrame*>(app.m_pMainWnd);
  ASSERT_NE(frame, nullptr);
  frame->MoveWindow(0, 0, 400, 300);
  CRect client, tools, status, view;
  frame->GetClientRect(&client);
  frame->m_tools.GetWindowRect(&tools);
  frame->ScreenToClient(&tools);
  frame->m_status.GetWindowRect(&status);
  frame->ScreenToClient(&status);
  frame->GetActiveView()->GetWindowRect(&view);
  frame->ScreenToClient(&view);
  EXPECT_EQ(tools.top, 0);
  EXPECT_EQ(status.bottom, client.bottom);
  // The view gets exactly the strip between the bottom of the tool bar and the top of the status
  // bar.
  EXPECT_EQ(view, CRect(0, tools.bottom, client.right, status.top));

  // The idle pass the application loop makes.
  EXPECT_TRUE(kr::afx::DefaultIdle(&app, 0));
  CToolBar& tb = frame->m_tools;
  EXPECT_FALSE(tb.GetButtonStyle(tb.CommandToIndex(ID_CMD_VIEW)) & TBBS_DISABLED) << "the view handles it";
  EXPECT_TRUE(tb.GetButtonStyle(tb.CommandToIndex(ID_CMD_FRAME)) & TBBS_CHECKED);
  EXPECT_TRUE(tb.GetButtonStyle(tb.CommandToIndex(41999)) & TBBS_DISABLED) << "no handler anywhere";
  frame->m_checked = FALSE;
  kr::afx::DefaultIdle(&app, 0);
  EXPECT_FALSE(tb.GetButtonStyle(tb.CommandToIndex(ID_CMD_FRAME)) & TBBS_CHECKED);

  // A click on a button sends its command through the frame to the view.
  CRect r;
  // GetItemRect gives coordinates in the tool bar's client area, which is what mouse messages
  // carry, so no conversion is needed.
  tb.GetItemRect(tb.CommandToIndex(ID_CMD_VIEW), &r);
  g_route.clear();
  tb.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(r.CenterPoint().x, r.CenterPoint().y));
  tb.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(r.CenterPoint().x, r.CenterPoint().y));
  // One entry only: a press and release on the same button send the command once.
  EXPECT_EQ(g_route, std::vector<std::string>{"view"});
  // A disabled button does nothing.
  tb.GetItemRect(tb.CommandToIndex(41999), &r);
  g_route.clear();
  tb.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(r.CenterPoint().x, r.CenterPoint().y));
  tb.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(r.CenterPoint().x, r.CenterPoint().y));
  EXPECT_TRUE(g_route.empty());
  frame->DestroyWindow();
}

TEST_F(AfxFrame, MdiFrameHoldsOneChildPerDocumentAndRoutesToTheActiveOne) {
  CRouteApp app;
  auto* main = new CMDIFrameWnd;
  ASSERT_TRUE(main->LoadFrame(kTemplateId));
  // Has to be set before a document is opened, because an MDI child looks for its parent frame
  // through the application's main window.
  app.m_pMainWnd = main;
  main->MoveWindow(0, 0, 640, 480);
  ASSERT_NE(main->m_hWndMDIClient, nullptr);
  auto* tmpl = new CMultiDocTemplate(kTemplateId, RUNTIME_CLASS(CRouteDoc), RUNTIME_CLASS(CMDIChildWnd),
                                     RUNTIME_CLASS(CRouteView));
  app.AddDocTemplate(tmpl);
  CDocument* a = tmpl->OpenDocumentFile(nullptr);
  CDocument* b = tmpl->OpenDocumentFile(nullptr);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(CRouteDoc::s_alive, 2);
  CMDIChildWnd* active = main->MDIGetActive();
  ASSERT_NE(active, nullptr);
  // The child's parent is the MDI client window inside the main frame, not the frame itself.
  EXPECT_EQ(::GetParent(active->m_hWnd), main->m_hWndMDIClient);
  EXPECT_EQ(active->GetActiveDocument(), b) << "the newest child is active";
  EXPECT_EQ(main->GetActiveDocument(), b);

  g_route.clear();
  // Sent to the main frame, which offers it to the active child first; that is how it reaches a
  // document. ID_CMD_APP finds no handler on the way and ends at the application.
  main->SendMessage(WM_COMMAND, ID_CMD_DOC, 0);
  main->SendMessage(WM_COMMAND, ID_CMD_APP, 0);
  EXPECT_EQ(g_route, (std::vector<std::string>{"doc", "app"}));
  // With two children, one step goes from b to a and the next comes back to b.
  main->MDINext();
  EXPECT_EQ(main->MDIGetActive()->GetActiveDocument(), a);
  main->MDINext();
  EXPECT_EQ(main->MDIGetActive()->GetActiveDocument(), b);

  // Closing the child of b ends b; a's child becomes active.
  main->MDIGetActive()->SendMessage(WM_CLOSE);
  EXPECT_EQ(CRouteDoc::s_alive, 1);
  ASSERT_NE(main->MDIGetActive(), nullptr);
  EXPECT_EQ(main->MDIGetActive()->GetActiveDocument(), a);
  EXPECT_TRUE(::IsWindow(main->m_hWnd)) << "the main frame stays";
  main->DestroyWindow();
  // Destroying the main frame takes the last child with it, and so document a as well.
  EXPECT_EQ(CRouteDoc::s_alive, 0);
}

}  // namespace
