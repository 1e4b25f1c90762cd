// The framework's MDI frame on the window core's MDI: bars around the "MDIClient", child
// frames per document, the maximised child's menu, and a look at the whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "kr/test/captures.h"
#include "afxwin.h"
#include "data/app_res.h"
#include "kr/display.h"
#include "kr/test/pump.h"
#include "kr_test_support.h"

namespace {

// Builds a small MDI application and checks what its frame makes of bars, child frames, menus,
// titles, focus and icons. A test constructs MdiApp, which supplies the menu and the document
// template, opens documents through a template and reaches their child frames through FrameOf.
// Window rectangles are compared in the parent's client coordinates, which InParent works out.
// CNoteDoc counts its live instances, so that closing a child frame can be seen to delete its
// document.
constexpr UINT kTemplateId = 7779;  // no resources of this id: frames without menus
constexpr UINT ID_WINDOW_MENU_ANCHOR = ID_WINDOW_CASCADE;

class CNoteDoc : public CDocument {
  DECLARE_DYNCREATE(CNoteDoc)
 public:
  // The count is absolute and shared by the whole process: a test comparing it with 1 or 0 needs
  // the documents of earlier tests to be gone.
  static int s_alive;
  CNoteDoc() { ++s_alive; }
  ~CNoteDoc() override { --s_alive; }
};
int CNoteDoc::s_alive = 0;
IMPLEMENT_DYNCREATE(CNoteDoc, CDocument)

class CNoteView : public CView {
  DECLARE_DYNCREATE(CNoteView)
 public:
  void OnDraw(CDC* pDC) override {
    CRect rc;
    GetClientRect(&rc);
    pDC->FillSolidRect(&rc, RGB(255, 255, 255));
    pDC->SetBkMode(TRANSPARENT);
    pDC->TextOut(8, 8, GetDocument()->GetTitle());
  }
};
IMPLEMENT_DYNCREATE(CNoteView, CView)

class CMainFrame : public CMDIFrameWnd {
  DECLARE_DYNCREATE(CMainFrame)
 public:
  CToolBar m_tools;
  CStatusBar m_status;

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpcs) {
    // The base class goes first. A -1 from any step here refuses WM_CREATE, so the window is not
    // made and LoadFrame fails.
    if (CMDIFrameWnd::OnCreate(lpcs) == -1) return -1;
    static const UINT buttons[] = {ID_WINDOW_CASCADE, ID_SEPARATOR, ID_WINDOW_TILE_HORZ};
    // The count includes the separator: two buttons and one gap make 3.
    if (!m_tools.Create(this) || !m_tools.SetButtons(buttons, 3)) return -1;
    static const UINT indicators[] = {ID_SEPARATOR};
    if (!m_status.Create(this) || !m_status.SetIndicators(indicators, 1)) return -1;
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CMainFrame, CMDIFrameWnd)
BEGIN_MESSAGE_MAP(CMainFrame, CMDIFrameWnd)
  ON_WM_CREATE()
END_MESSAGE_MAP()

class CNoteApp : public CWinApp {
 public:
  CNoteApp() : CWinApp("NoteApp") {}
};

// GetWindowRect answers in screen coordinates, and ScreenToClient moves both corners. With the
// parent's client origin at (100, 130), a child whose corner is at (110, 150) comes out at (10,
// 20).
CRect InParent(CWnd* parent, HWND child) {
  CRect rc;
  ::GetWindowRect(child, &rc);
  parent->ScreenToClient(&rc);
  return rc;
}

// Goes by the document's first view, so the document must already have one; the position is passed
// on unchecked.
CFrameWnd* FrameOf(CDocument* doc) {
  POSITION pos = doc->GetFirstViewPosition();
  return doc->GetNextView(pos)->GetParentFrame();
}

struct MdiApp {
  CNoteApp app;
  CMainFrame* main = nullptr;
  CMultiDocTemplate* tmpl = nullptr;
  HMENU menu = nullptr;

  MdiApp() {
    main = new CMainFrame;
    // EXPECT rather than ASSERT, since a fatal assertion returns from its function and cannot be
    // used in a constructor.
    EXPECT_TRUE(main->LoadFrame(kTemplateId));
    // Must be set before a document is opened: new child frames find their MDI frame through the
    // application's main window.
    app.m_pMainWnd = main;
    CMenu bar, file, window;
    bar.CreateMenu();
    file.CreatePopupMenu();
    window.CreatePopupMenu();
    file.AppendMenu(MF_STRING, 41010, "&New");
    window.AppendMenu(MF_STRING, ID_WINDOW_MENU_ANCHOR, "&Cascade");
    window.AppendMenu(MF_STRING, ID_WINDOW_TILE_HORZ, "&Tile");
    // Detach hands the popups to the bar. Still attached, they would be destroyed with the local
    // CMenu objects while the bar goes on using them.
    bar.AppendMenu(MF_POPUP, (UINT_PTR)file.Detach(), "&File");
    bar.AppendMenu(MF_POPUP, (UINT_PTR)window.Detach(), "&Window");
    // Detached for the same reason; the raw handle stays in the struct so that tests can count the
    // items.
    menu = bar.Detach();
    main->MDISetMenu(CMenu::FromHandle(menu), nullptr);
    // Shown at the size it was made with: its first WM_SIZE comes with the show.
    main->ShowWindow(SW_SHOW);
    tmpl = new CMultiDocTemplate(kTemplateId, RUNTIME_CLASS(CNoteDoc), RUNTIME_CLASS(CMDIChildWnd),
                                 RUNTIME_CLASS(CNoteView));
    // From here on the application owns the template and deletes it.
    app.AddDocTemplate(tmpl);
  }
  // Members are destroyed after this body, so the windows go and the pending messages are handled
  // while the application and its templates still exist.
  ~MdiApp() {
    if (::IsWindow(main->m_hWnd)) main->DestroyWindow();
    kr::test::PumpPending();
  }
};

TEST(AfxMdi, BarsTakeTheirPlaceAndTheMdiClientTheRest) {
  MdiApp t;
  CMainFrame* main = t.main;
  char cls[32] = {};
  ::GetClassNameA(main->m_hWndMDIClient, cls, sizeof cls);
  EXPECT_STREQ(cls, "MDIClient");
  CRect client, tools, status, mdi;
  main->GetClientRect(&client);
  tools = InParent(main, main->m_tools.m_hWnd);
  status = InParent(main, main->m_status.m_hWnd);
  mdi = InParent(main, main->m_hWndMDIClient);
  EXPECT_GT(status.Height(), 0);
  // The status bar spans the full width at the bottom: in a client area 600 high, a bar of 20 runs
  // from 580 to 600.
  EXPECT_EQ(status, CRect(0, client.bottom - status.Height(), client.right, client.bottom));
  EXPECT_GT(tools.Height(), 0);
  EXPECT_EQ(tools.top, 0);
  // The MDI client gets exactly what is left, with neither gap nor overlap: between a toolbar
  // ending at 26 and a status bar starting at 580 it is 554 high.
  EXPECT_EQ(mdi, CRect(0, tools.bottom, client.right, status.top));
  // A later size of the frame keeps the layout.
  main->SetWindowPos(nullptr, 0, 0, 700, 500, SWP_NOZORDER | SWP_NOMOVE);
  // Nothing is pumped first: SetWindowPos sends WM_SIZE before it returns, so the new layout must
  // already be in place.
  main->GetClientRect(&client);
  status = InParent(main, main->m_status.m_hWnd);
  mdi = InParent(main, main->m_hWndMDIClient);
  EXPECT_EQ(status.bottom, client.bottom);
  EXPECT_EQ(status.right, client.right);
  EXPECT_EQ(mdi.bottom, status.top);
}

TEST(AfxMdi, ChildFramesActivateMaximiseAndCloseThroughTheFrame) {
  MdiApp t;
  CMainFrame* main = t.main;
  // Set before the documents are opened, since the captions checked below are composed from it.
  main->m_strTitle = "Notes";
  CDocument* a = t.tmpl->OpenDocumentFile(nullptr);
  // Opened last, so this one is the active child in the checks that follow.
  CDocument* b = t.tmpl->OpenDocumentFile(nullptr);
  ASSERT_TRUE(a && b);
  CFrameWnd* fa = FrameOf(a);
  CFrameWnd* fb = FrameOf(b);
  EXPECT_EQ(::GetParent(fb->m_hWnd), main->m_hWndMDIClient);
  EXPECT_TRUE(fb->GetExStyle() & WS_EX_MDICHILD);
  // WS_CAPTION consists of two bits, one of them WS_BORDER, so the whole mask is compared; a mere
  // border would pass a non-zero test.
  EXPECT_TRUE((fb->GetStyle() & WS_CAPTION) == WS_CAPTION) << "a child frame has a caption of its own";
  EXPECT_EQ(main->MDIGetActive(), fb);
  EXPECT_EQ(main->GetActiveFrame(), fb);
  EXPECT_EQ(main->GetActiveDocument(), b);
  auto title = [&] {
    CString s;
    main->GetWindowText(s);
    return std::string((LPCTSTR)s);
  };
  const std::string ta = (LPCTSTR)a->GetTitle(), tb = (LPCTSTR)b->GetTitle();
  EXPECT_EQ(title(), "Notes - " + tb);

  const int plain = ::GetMenuItemCount(t.menu);
  main->MDIMaximize(fb);
  BOOL maximized = FALSE;
  EXPECT_EQ(main->MDIGetActive(&maximized), fb);
  EXPECT_TRUE(maximized);
  // Maximising puts the child's system menu in front and three buttons at the end. The bar's own
  // two popups move to 1 and 2, the buttons take 3 to 5, and close is thus at plain + 3 = 5.
  EXPECT_EQ(::GetMenuItemCount(t.menu), plain + 4);
  EXPECT_EQ(::GetSubMenu(t.menu, 0), ::GetSystemMenu(fb->m_hWnd, FALSE));
  EXPECT_EQ(::GetMenuItemID(t.menu, plain + 3), (UINT)SC_CLOSE);
  EXPECT_EQ(title(), "Notes - [" + tb + "]");

  // The menu bar's close button: the child frame closes, and with it its document.
  main->SendMessage(WM_COMMAND, SC_CLOSE);
  // SendMessage returns only after the close is done, so no pumping is needed; the one document
  // left is the first.
  EXPECT_EQ(CNoteDoc::s_alive, 1);
  EXPECT_EQ(main->MDIGetActive(&maximized), fa);
  EXPECT_TRUE(maximized) << "the next child comes forward maximised";
  EXPECT_EQ(title(), "Notes - [" + ta + "]");
  main->MDIRestore(fa);
  EXPECT_EQ(::GetMenuItemCount(t.menu), plain);
  EXPECT_EQ(title(), "Notes - " + ta);
  fa->SendMessage(WM_CLOSE);
  EXPECT_EQ(title(), "Notes") << "no child left";
  EXPECT_EQ(CNoteDoc::s_alive, 0);
}

// A child frame brought forward again passes the focus to its view, which takes the keys.
TEST(AfxMdi, AChildActivatedAgainGivesTheFocusToItsView) {
  MdiApp t;
  CDocument* a = t.tmpl->OpenDocumentFile(nullptr);
  CDocument* b = t.tmpl->OpenDocumentFile(nullptr);
  ASSERT_TRUE(a && b);
  CFrameWnd* fa = FrameOf(a);
  CFrameWnd* fb = FrameOf(b);
  ASSERT_TRUE(fa->GetActiveView() && fb->GetActiveView());
  t.main->MDIActivate(fa);
  kr::test::PumpPending();
  EXPECT_EQ(t.main->MDIGetActive(), fa);
  EXPECT_EQ(::GetFocus(), fa->GetActiveView()->m_hWnd);
  // The second frame is not the active child at this point, yet focus given to it must still end
  // up in its view.
  fb->SetFocus();
  EXPECT_EQ(::GetFocus(), fb->GetActiveView()->m_hWnd) << "a frame's focus is its view's";
}

TEST(AfxMdi, FrameWithTwoChildrenIsCaptured) {
  MdiApp t;
  CDocument* a = t.tmpl->OpenDocumentFile(nullptr);
  CDocument* b = t.tmpl->OpenDocumentFile(nullptr);
  ASSERT_TRUE(a && b);
  t.main->MDICascade();
  t.main->m_status.SetPaneText(0, "Ready");
  // RDW_FRAME and RDW_ALLCHILDREN bring in the captions and the children too; the pump after it
  // lets the paint messages run before the capture.
  t.main->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
  kr::test::PumpPending();
  // Cascaded: the second child lies one step down and right of the first, in front of it.
  CWnd* client = CWnd::FromHandle(t.main->m_hWndMDIClient);
  // Measured against the MDI client and not the main frame, so the toolbar's height does not shift
  // the expected origin.
  CRect ra = InParent(client, FrameOf(a)->m_hWnd), rb = InParent(client, FrameOf(b)->m_hWnd);
  EXPECT_EQ(ra.TopLeft(), CPoint(0, 0));
  EXPECT_GT(rb.left, ra.left);
  EXPECT_GT(rb.top, ra.top);
  // The display shows what was drawn once a DC of the window is released.
  ::ReleaseDC(t.main->m_hWnd, ::GetWindowDC(t.main->m_hWnd));
  std::string dir = kr::test::CaptureDir("mdi");
  EXPECT_TRUE(kr::display::CaptureWindow(t.main->m_hWnd, (dir + "/mdi_frame_two_children.png").c_str()));
}

// A child frame of a template with an icon shows it (the test icon is all red) in its
// caption, and on the frame's menu bar once maximised.
TEST(AfxMdi, ChildFramesShowTheirTemplatesIcon) {
  MdiApp t;
  // The template's resource id also names the icon its child frames take.
  auto* dotted = new CMultiDocTemplate(IDI_DOT, RUNTIME_CLASS(CNoteDoc), RUNTIME_CLASS(CMDIChildWnd),
                                       RUNTIME_CLASS(CNoteView));
  t.app.AddDocTemplate(dotted);
  CDocument* doc = dotted->OpenDocumentFile(nullptr);
  ASSERT_NE(doc, nullptr);
  CFrameWnd* child = FrameOf(doc);
  kr::test::PumpPending();
  // Reads a screen point from the main window's surface, four bytes a pixel in the order blue,
  // green, red. With the window at (100, 50), point (120, 60) is x = 20, y = 10, so 80 bytes into
  // row 10. A point outside, or a window without bits, gives CLR_INVALID, which never equals red.
  auto pixel = [&](POINT screen) {
    CRect top;
    ::GetWindowRect(t.main->m_hWnd, &top);
    kr::display::Surface s = kr::display::Current().GetSurface(t.main->m_hWnd);
    int x = screen.x - top.left, y = screen.y - top.top;
    if (!s.bits || x < 0 || y < 0 || x >= s.width || y >= s.height) return CLR_INVALID;
    const uint8_t* p = s.bits + y * s.stride + x * 4;
    return RGB(p[2], p[1], p[0]);
  };
  const COLORREF red = RGB(255, 0, 0);
  CRect rc;
  ::GetWindowRect(child->m_hWnd, &rc);
  int f = ::GetSystemMetrics(SM_CXFRAME);
  // Samples 10 pixels inside the left frame edge, halfway down the caption: a frame of 4 and a
  // caption of 18 give left + 14, top + 13.
  EXPECT_EQ(pixel(POINT{rc.left + f + 2 + 8, rc.top + f + ::GetSystemMetrics(SM_CYCAPTION) / 2}), red) << "caption icon";

  t.main->MDIMaximize(child);
  kr::test::PumpPending();
  CRect item;
  // Item 0 is the child's system menu now, drawn as its icon. The rectangle comes in screen
  // coordinates, as pixel expects.
  ASSERT_TRUE(::GetMenuItemRect(t.main->m_hWnd, ::GetMenu(t.main->m_hWnd), 0, &item));
  EXPECT_EQ(pixel(item.CenterPoint()), red) << "menu-bar icon of the maximised child";
}

}  // namespace
