/*
 * Runs the framework's document and view windows as an application would: a rich edit view, a
 * scroll view, a form view, a dynamic splitter and the MDI window menu. Each test builds a
 * CViewsApp, gives it a document template made of runtime classes and opens documents through it;
 * opening creates the frame and view, which the test reaches through the main window or the
 * document's view list. Input goes in by direct calls and SendMessage, whose handlers finish
 * before the next check, so no test pumps messages. Each test ends by destroying the main frame,
 * and the fixture then clears what is left on the thread.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "afxwin.h"
#include "data/app_res.h"
#include "kr_test_support.h"

namespace {

constexpr UINT kTemplateId = 7778;  // no resources of this id: frames without menus

class CViewsApp : public CWinApp {
 public:
  CViewsApp() : CWinApp("ViewsApp") {}
};

class AfxViews : public ::testing::Test {
 protected:
  // Destroying an application's main window posts WM_QUIT. Left in the thread's queue it would end
  // the message loop of a later test, so it is taken out here, along with the temporary wrappers
  // that CWnd::FromHandle makes.
  void TearDown() override {
    MSG m;
    while (PeekMessageA(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    CWnd::DeleteTempMap();
  }
};

// Binary mode keeps "\r\n" as two bytes, so contents compare exactly. A file that cannot be opened
// reads as an empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}
// Binary again, or each "\n" would gain a second "\r" on Windows. The stream closes on return, so
// the file is complete before anyone opens it.
void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary);
  f << bytes;
}

// The pane's outer rectangle, borders included, moved from screen coordinates into the parent's
// client area.
CRect PaneRect(CWnd* parent, CWnd* pane) {
  CRect rc;
  pane->GetWindowRect(&rc);
  parent->ScreenToClient(&rc);
  return rc;
}

// The frame around the document's first view. The document must have at least one view, since the
// position is not checked.
CFrameWnd* FrameOf(CDocument* doc) {
  POSITION pos = doc->GetFirstViewPosition();
  return doc->GetNextView(pos)->GetParentFrame();
}

int ViewCount(CDocument* doc) {
  int n = 0;
  // GetNextView moves pos on by itself and sets it to null after the last view, so calling it is
  // the loop's whole step.
  for (POSITION pos = doc->GetFirstViewPosition(); pos; doc->GetNextView(pos)) ++n;
  return n;
}

// ---- rich edit view -------------------------------------------------------------------------

class CTextDoc : public CRichEditDoc {
  // The template creates its objects from runtime classes, so a class handed to it needs this
  // macro and its IMPLEMENT_DYNCREATE partner.
  DECLARE_DYNCREATE(CTextDoc)
};
IMPLEMENT_DYNCREATE(CTextDoc, CRichEditDoc)

class CTextView : public CRichEditView {
  DECLARE_DYNCREATE(CTextView)
};
IMPLEMENT_DYNCREATE(CTextView, CRichEditView)

TEST_F(AfxViews, RichEditViewLoadsAndSavesItsDocumentAsTextAndRtf) {
  CViewsApp app;
  auto* tmpl = new CSingleDocTemplate(kTemplateId, RUNTIME_CLASS(CTextDoc), RUNTIME_CLASS(CFrameWnd),
                                      RUNTIME_CLASS(CTextView));
  app.AddDocTemplate(tmpl);
  const std::string in = kr::test::TestRoot() + "/in.txt";
  const std::string text = "第一行 公式\r\nsecond line";
  WriteFile(in, text);
  auto* doc = dynamic_cast<CTextDoc*>(tmpl->OpenDocumentFile(in.c_str()));
  ASSERT_NE(doc, nullptr);
  CRichEditView* view = doc->GetView();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(app.m_pMainWnd->GetDlgItem(AFX_IDW_PANE_FIRST), view);
  CRichEditCtrl& ctl = view->GetRichEditCtrl();
  EXPECT_EQ(ctl.GetLineCount(), 2);
  // FindText selects what it finds, which is why the match can be read back as the selection.
  EXPECT_TRUE(view->FindText("second", TRUE, TRUE, TRUE));
  EXPECT_EQ(ctl.GetSelText(), CString("second"));

  // Plain text out: what came in plus the edit.
  ctl.SetSel(1 << 20, 1 << 20);  // past the end: the caret goes to the end
  ctl.ReplaceSel("!");
  const std::string out = kr::test::TestRoot() + "/out.txt";
  ASSERT_TRUE(doc->OnSaveDocument(out.c_str()));
  EXPECT_EQ(ReadFile(out), text + "!");

  // RTF keeps the colour of a range through a save and a load.
  doc->m_bRTF = TRUE;
  // Colour and bold apply to the current selection, so the range is selected first. m_bRTF stays
  // set from here on, as the load below has to read the file as RTF too.
  ctl.SetSel(0, 3);
  view->OnColorPick(RGB(200, 0, 0));
  view->OnCharEffect(CFM_BOLD, CFE_BOLD);
  const std::string rtf = kr::test::TestRoot() + "/out.rtf";
  ASSERT_TRUE(doc->OnSaveDocument(rtf.c_str()));
  // A search backwards from position 0 can match nowhere but at 0, so this asks whether the file
  // starts with the RTF signature.
  EXPECT_EQ(ReadFile(rtf).rfind("{\\rtf", 0), 0u);
  // Replaces the control's text with a single line, so the two lines and the formatting found
  // afterwards must have come from the file.
  ctl.SetWindowText("gone");
  ASSERT_TRUE(doc->OnOpenDocument(rtf.c_str()));
  EXPECT_EQ(ctl.GetLineCount(), 2);
  ctl.SetSel(0, 3);
  CHARFORMAT2& cf = view->GetCharFormatSelection();
  EXPECT_EQ(cf.crTextColor, RGB(200, 0, 0));
  EXPECT_TRUE(cf.dwEffects & CFE_BOLD);
  // Characters 4 to 6 lie outside the formatted 0 to 3, so bold here would mean that the format
  // had spread. The format is fetched anew because it describes the selection at the time of the
  // call.
  ctl.SetSel(4, 6);
  EXPECT_FALSE(view->GetCharFormatSelection().dwEffects & CFE_BOLD);
  // The effect toggles off where it is on everywhere.
  ctl.SetSel(0, 3);
  view->OnCharEffect(CFM_BOLD, CFE_BOLD);
  EXPECT_FALSE(view->GetCharFormatSelection().dwEffects & CFE_BOLD);
  app.m_pMainWnd->DestroyWindow();
}

// ---- scroll view ----------------------------------------------------------------------------

class CPaperView : public CScrollView {
  DECLARE_DYNCREATE(CPaperView)
 public:
  void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNCREATE(CPaperView, CScrollView)

class CPlainDoc : public CDocument {
  DECLARE_DYNCREATE(CPlainDoc)
};
IMPLEMENT_DYNCREATE(CPlainDoc, CDocument)

TEST_F(AfxViews, ScrollViewPutsTheScrolledToPointAtTheWindowsCorner) {
  CViewsApp app;
  auto* tmpl = new CSingleDocTemplate(kTemplateId, RUNTIME_CLASS(CPlainDoc), RUNTIME_CLASS(CFrameWnd),
                                      RUNTIME_CLASS(CPaperView));
  app.AddDocTemplate(tmpl);
  ASSERT_NE(tmpl->OpenDocumentFile(nullptr), nullptr);
  auto* view = dynamic_cast<CPaperView*>(static_cast<CFrameWnd*>(app.m_pMainWnd)->GetActiveView());
  ASSERT_NE(view, nullptr);
  app.m_pMainWnd->MoveWindow(0, 0, 400, 300);

  struct Case {
    int mode;
    CSize total;
    CPoint to;
    int tolerance;  // one device pixel in logical units
  };
  // In MM_TEXT y grows downwards; in the metric and English modes it grows upwards, so scrolling
  // down means a negative y. At 96 dots per inch a pixel is 254 / 96 = 2.6 units in MM_LOMETRIC
  // and 1000 / 96 = 10.4 in MM_HIENGLISH, which rounds up to the tolerances 3 and 11.
  const Case cases[] = {
      {MM_TEXT, {2000, 3000}, {100, 200}, 0},
      {MM_LOMETRIC, {2000, 3000}, {300, -500}, 3},
      {MM_HIENGLISH, {8000, 10000}, {1000, -2000}, 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    view->SetScrollSizes(c.mode, c.total);
    EXPECT_TRUE(view->GetStyle() & WS_VSCROLL) << "a total larger than the window shows the bars";
    view->ScrollToPosition(c.to);
    CPoint pos = view->GetScrollPosition();
    EXPECT_NEAR(pos.x, c.to.x, c.tolerance);
    EXPECT_NEAR(pos.y, c.to.y, c.tolerance);
    {
      // OnPrepareDC sets the mapping mode and the origin for the scrolled position, as it does
      // before a paint. The logical point scrolled to must then come out at device (0, 0), give or
      // take a pixel of rounding.
      CClientDC dc(view);
      view->OnPrepareDC(&dc);
      CPoint p = c.to;
      dc.LPtoDP(&p);
      EXPECT_NEAR(p.x, 0, 1);
      EXPECT_NEAR(p.y, 0, 1);
    }
    // Far past the end stops with the total's far corner at the window's far corner.
    int ySign = c.mode == MM_TEXT ? 1 : -1;
    // Five times the total is out of reach in both directions; for MM_LOMETRIC the request is
    // (10000, -15000) against a total of 2000 by 3000, and the view has to clamp it.
    view->ScrollToPosition(CPoint(c.total.cx * 5, ySign * c.total.cy * 5));
    // Measured with the scroll bars showing, so right and bottom are the edges of the area that is
    // left for the content.
    CRect client;
    view->GetClientRect(&client);
    {
      CClientDC dc(view);
      view->OnPrepareDC(&dc);
      CPoint corner(c.total.cx, ySign * c.total.cy);
      dc.LPtoDP(&corner);
      EXPECT_NEAR(corner.x, client.right, 1);
      EXPECT_NEAR(corner.y, client.bottom, 1);
    }
    // The point lies before the origin in every mode, since ySign turns y into -50 for MM_TEXT and
    // +50 for the others. The device position is compared because it needs no rounding allowance.
    view->ScrollToPosition(CPoint(-50, ySign * -50));
    EXPECT_EQ(view->GetDeviceScrollPosition(), CPoint(0, 0));
  }

  // A small total hides the bars and keeps the origin at the top left, unless the view asks
  // to be centred; scale-to-fit maps the total onto the window.
  view->SetScrollSizes(MM_TEXT, CSize(100, 50));
  EXPECT_FALSE(view->GetStyle() & (WS_HSCROLL | WS_VSCROLL));
  CRect client;
  // Read again because hiding the scroll bars has enlarged the client area.
  view->GetClientRect(&client);
  {
    CClientDC dc(view);
    view->OnPrepareDC(&dc);
    EXPECT_EQ(dc.GetViewportOrg(), CPoint(0, 0));
  }
  // Setting the flag is enough, as OnPrepareDC works out the origin afresh on each call. Half of
  // the unused space goes on each side of the 100 by 50 total.
  view->m_bCenter = TRUE;
  {
    CClientDC dc(view);
    view->OnPrepareDC(&dc);
    EXPECT_EQ(dc.GetViewportOrg(), CPoint((client.Width() - 100) / 2, (client.Height() - 50) / 2));
  }
  view->m_bCenter = FALSE;
  view->SetScaleToFitSize(CSize(1000, 1000));
  {
    CClientDC dc(view);
    view->OnPrepareDC(&dc);
    CPoint corner(1000, 1000);
    dc.LPtoDP(&corner);
    EXPECT_EQ(corner, CPoint(client.right, client.bottom));
  }
  // Scroll messages move by lines and pages and stop at the ends.
  view->SetScrollSizes(MM_TEXT, CSize(2000, 3000), CSize(100, 100), CSize(10, 10));
  // The sizes just set are 100 to a page and 10 to a line, so a line down gives 10 and a page more
  // gives 110. Naming a mapping mode again also ends scale-to-fit.
  view->SendMessage(WM_VSCROLL, SB_LINEDOWN);
  EXPECT_EQ(view->GetScrollPosition(), CPoint(0, 10));
  view->SendMessage(WM_VSCROLL, SB_PAGEDOWN);
  EXPECT_EQ(view->GetScrollPosition(), CPoint(0, 110));
  view->SendMessage(WM_VSCROLL, SB_TOP);
  EXPECT_EQ(view->GetScrollPosition(), CPoint(0, 0));
  // A thumb message carries its position in the high word of wParam; in MM_TEXT those 300 pixels
  // are 300 logical units.
  view->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 300));
  EXPECT_EQ(view->GetScrollPosition(), CPoint(300, 0));
  app.m_pMainWnd->DestroyWindow();
}

// ---- form view ------------------------------------------------------------------------------

class CLoginForm : public CFormView {
  DECLARE_DYNCREATE(CLoginForm)
 public:
  CLoginForm() : CFormView(IDD_LOGIN) {}
  // Starting values that differ from an empty edit box and a cleared check box, so finding them in
  // the controls proves that the exchange ran.
  CString m_user = "张三";
  int m_remember = 1;
  // Serves both directions: pDX says whether the DDX calls copy from the members to the controls
  // or back.
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Text(pDX, IDC_USER, m_user);
    DDX_Check(pDX, IDC_REMEMBER, m_remember);
  }
};
IMPLEMENT_DYNCREATE(CLoginForm, CFormView)

TEST_F(AfxViews, FormViewIsAChildPaneFromItsTemplateAndExchangesData) {
  CViewsApp app;
  auto* tmpl = new CSingleDocTemplate(kTemplateId, RUNTIME_CLASS(CPlainDoc), RUNTIME_CLASS(CFrameWnd),
                                      RUNTIME_CLASS(CLoginForm));
  app.AddDocTemplate(tmpl);
  CDocument* doc = tmpl->OpenDocumentFile(nullptr);
  ASSERT_NE(doc, nullptr);
  auto* frame = static_cast<CFrameWnd*>(app.m_pMainWnd);
  auto* form = dynamic_cast<CLoginForm*>(frame->GetActiveView());
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->GetDocument(), doc);
  EXPECT_TRUE(form->GetStyle() & WS_CHILD) << "the pop-up template became a pane";
  EXPECT_FALSE(form->GetStyle() & (WS_POPUP | WS_DLGFRAME | WS_SYSMENU));
  EXPECT_EQ(form->GetParent(), frame);
  EXPECT_EQ(form->GetDlgCtrlID(), AFX_IDW_PANE_FIRST);
  EXPECT_GT(form->GetTotalSize().cx, 0);

  // The first update fills the controls from the members; UpdateData reads them back.
  CString user;
  form->GetDlgItemText(IDC_USER, user);
  EXPECT_EQ(user, CString("张三"));
  EXPECT_EQ(form->IsDlgButtonChecked(IDC_REMEMBER), 1u);
  // These calls change the controls alone; the members keep their old values until
  // UpdateData(TRUE) copies them over.
  form->SetDlgItemText(IDC_USER, "李四");
  form->CheckDlgButton(IDC_REMEMBER, 0);
  ASSERT_TRUE(form->UpdateData(TRUE));
  EXPECT_EQ(form->m_user, CString("李四"));
  EXPECT_EQ(form->m_remember, 0);
  frame->DestroyWindow();
}

// ---- dynamic splitter -----------------------------------------------------------------------

class CPaneView : public CView {
  DECLARE_DYNCREATE(CPaneView)
 public:
  // Static because the framework creates the panes itself and the test holds no object to count
  // on. A test that reads it must reset it before opening its document, as that already makes the
  // first pane.
  static int s_initial;
  void OnDraw(CDC*) override {}
  void OnInitialUpdate() override {
    ++s_initial;
    CView::OnInitialUpdate();
  }
};
int CPaneView::s_initial = 0;
IMPLEMENT_DYNCREATE(CPaneView, CView)

class CDynFrame : public CFrameWnd {
  DECLARE_DYNCREATE(CDynFrame)
 public:
  CSplitterWnd m_split;

 protected:
  BOOL OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) override {
    // Allows at most two rows and two columns, with panes of at least 20 by 20 pixels. The
    // splitter takes the place of the frame's single view, and the context tells it which view
    // class and document to use for its first pane.
    return m_split.Create(this, 2, 2, CSize(20, 20), pContext);
  }
};
IMPLEMENT_DYNCREATE(CDynFrame, CFrameWnd)

TEST_F(AfxViews, DynamicSplitterSplitsIntoViewsOfTheDocumentAndJoinsBack) {
  CViewsApp app;
  auto* tmpl = new CSingleDocTemplate(kTemplateId, RUNTIME_CLASS(CPlainDoc), RUNTIME_CLASS(CDynFrame),
                                      RUNTIME_CLASS(CPaneView));
  app.AddDocTemplate(tmpl);
  CPaneView::s_initial = 0;
  CDocument* doc = tmpl->OpenDocumentFile(nullptr);
  ASSERT_NE(doc, nullptr);
  auto* frame = dynamic_cast<CDynFrame*>(app.m_pMainWnd);
  ASSERT_NE(frame, nullptr);
  frame->MoveWindow(0, 0, 600, 400);
  CSplitterWnd& s = frame->m_split;
  EXPECT_EQ(s.GetRowCount(), 1);
  EXPECT_EQ(s.GetColumnCount(), 1);
  EXPECT_EQ(ViewCount(doc), 1);

  // The first split turns one pane into two, and the second cuts both rows, making four; hence
  // four views and four initial updates.
  ASSERT_TRUE(s.SplitRow(150));
  ASSERT_TRUE(s.SplitColumn(200));
  EXPECT_FALSE(s.SplitRow(100)) << "no more rows than the maximum";
  ASSERT_EQ(s.GetRowCount(), 2);
  ASSERT_EQ(s.GetColumnCount(), 2);
  EXPECT_EQ(ViewCount(doc), 4);
  EXPECT_EQ(CPaneView::s_initial, 4) << "each new pane had its initial update";
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 2; ++c) {
      auto* v = dynamic_cast<CPaneView*>(s.GetPane(r, c));
      ASSERT_NE(v, nullptr) << r << "," << c;
      EXPECT_EQ(v->GetDocument(), doc);
    }
  CRect client;
  s.GetClientRect(&client);
  EXPECT_EQ(PaneRect(&s, s.GetPane(0, 0)), CRect(0, 0, 200, 150));
  // The second row and column begin after the splitter bar, so its thickness is added to the split
  // position.
  EXPECT_EQ(PaneRect(&s, s.GetPane(1, 1)), CRect(200 + s.m_cxSplitter, 150 + s.m_cySplitter, client.right, client.bottom));

  // Back to one pane: the survivor is the bottom-right one, renumbered to (0, 0).
  CWnd* survivor = s.GetPane(1, 1);
  // The active view is put in a pane about to go, which forces the splitter to choose another.
  // Deleting column 0 removes both left panes, and deleting row 0 then removes the upper right
  // one, leaving the old (1, 1).
  frame->SetActiveView(static_cast<CView*>(s.GetPane(0, 0)));
  s.DeleteColumn(0);
  s.DeleteRow(0);
  EXPECT_EQ(s.GetRowCount(), 1);
  EXPECT_EQ(s.GetColumnCount(), 1);
  EXPECT_EQ(s.GetPane(0, 0), survivor);
  EXPECT_EQ(ViewCount(doc), 1);
  EXPECT_EQ(frame->GetActiveView(), survivor) << "the active view moved off the deleted panes";

  // Dragging: the split box along the top edge makes a row where it is dropped; a bar
  // dragged over a pane's minimum takes that row away again.
  s.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(300, 1));
  s.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(300, 120));
  ASSERT_EQ(s.GetRowCount(), 2);
  // The bar lies just below the top pane, so one pixel past that pane's bottom edge is a point
  // that grabs it. Dropping it at y = 5 would leave the top row less than the 20 pixels it needs.
  CRect top = PaneRect(&s, s.GetPane(0, 0));
  EXPECT_EQ(static_cast<CView*>(s.GetPane(1, 0))->GetDocument(), doc);
  s.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(300, top.bottom + 1));
  s.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(300, 5));
  EXPECT_EQ(s.GetRowCount(), 1);
  EXPECT_EQ(ViewCount(doc), 1);
  frame->DestroyWindow();
}

// ---- the MDI window menu ----------------------------------------------------------------------

TEST_F(AfxViews, WindowMenuListsTheChildrenAndActivatesOneByItsCommand) {
  CViewsApp app;
  auto* main = new CMDIFrameWnd;
  ASSERT_TRUE(main->LoadFrame(kTemplateId));
  // Set by hand, and before any document is opened, because MDI child frames are created inside
  // the application's main window.
  app.m_pMainWnd = main;
  main->MoveWindow(0, 0, 640, 480);
  CMenu bar, file, window, help;
  bar.CreateMenu();
  file.CreatePopupMenu();
  window.CreatePopupMenu();
  help.CreatePopupMenu();
  window.AppendMenu(MF_STRING, ID_WINDOW_CASCADE, "&Cascade");
  window.AppendMenu(MF_STRING, ID_WINDOW_TILE_HORZ, "&Tile");
  // The handle is kept because Detach empties the CMenu. The popups are detached so that the bar
  // owns them; otherwise the local objects would destroy them a second time.
  HMENU windowMenu = window.m_hMenu;
  bar.AppendMenu(MF_POPUP, (UINT_PTR)file.Detach(), "&File");
  bar.AppendMenu(MF_POPUP, (UINT_PTR)window.Detach(), "&Window");
  bar.AppendMenu(MF_POPUP, (UINT_PTR)help.Detach(), "&Help");
  main->MDISetMenu(&bar, nullptr);
  bar.Detach();  // the frame owns it now

  auto* tmpl = new CMultiDocTemplate(kTemplateId, RUNTIME_CLASS(CPlainDoc), RUNTIME_CLASS(CMDIChildWnd),
                                     RUNTIME_CLASS(CPaneView));
  app.AddDocTemplate(tmpl);
  CDocument* a = tmpl->OpenDocumentFile(nullptr);
  CDocument* b = tmpl->OpenDocumentFile(nullptr);
  ASSERT_TRUE(a && b);
  // Windows sends this message before it shows a popup; the 1 is the popup's position in the bar.
  // It is sent once, and the later checks expect the list to follow activation and closing without
  // it.
  main->SendMessage(WM_INITMENUPOPUP, (WPARAM)windowMenu, 1);
  // Reads the live menu as text, marking a checked item with "* ". A separator has no text, so it
  // appears as an empty string.
  auto items = [&] {
    std::vector<std::string> out;
    for (int i = 0; i < ::GetMenuItemCount(windowMenu); ++i) {
      char buf[128] = {};
      ::GetMenuStringA(windowMenu, (UINT)i, buf, sizeof buf, MF_BYPOSITION);
      bool checked = ::GetMenuState(windowMenu, (UINT)i, MF_BYPOSITION) & MF_CHECKED;
      out.push_back(std::string(checked ? "* " : "") + buf);
    }
    return out;
  };
  // Copies of the titles, since the documents are gone once their windows close and the last
  // checks still need the text.
  const std::string ta = (LPCTSTR)a->GetTitle(), tb = (LPCTSTR)b->GetTitle();
  EXPECT_EQ(items(), (std::vector<std::string>{"&Cascade", "&Tile", "", "&1 " + ta, "* &2 " + tb}));
  EXPECT_EQ(::GetMenuItemID(windowMenu, 3), (UINT)AFX_IDM_FIRST_MDICHILD);

  main->SendMessage(WM_COMMAND, AFX_IDM_FIRST_MDICHILD);
  EXPECT_EQ(main->MDIGetActive()->GetActiveDocument(), a);
  EXPECT_EQ(items(), (std::vector<std::string>{"&Cascade", "&Tile", "", "* &1 " + ta, "&2 " + tb}));
  // The client window answers the MDI messages too.
  EXPECT_EQ((HWND)::SendMessageA(main->m_hWndMDIClient, WM_MDIGETACTIVE, 0, 0), FrameOf(a)->m_hWnd);
  ::SendMessageA(main->m_hWndMDIClient, WM_MDIACTIVATE, (WPARAM)FrameOf(b)->m_hWnd, 0);
  EXPECT_EQ(items(), (std::vector<std::string>{"&Cascade", "&Tile", "", "&1 " + ta, "* &2 " + tb}));
  ::SendMessageA(main->m_hWndMDIClient, WM_MDIACTIVATE, (WPARAM)FrameOf(a)->m_hWnd, 0);

  // Tiling: one above the other, or side by side, in the client area.
  CRect client;
  ::GetClientRect(main->m_hWndMDIClient, &client);
  // The expected places of a and b in turn. Document a was activated again just above, and the
  // active child takes the first place.
  struct Tile {
    UINT cmd;
    CRect first, second;
  };
  // With an odd size the division rounds down and the second tile gets the spare pixel: a height
  // of 401 gives 0 to 200 and 200 to 401.
  const Tile tiles[] = {
      {ID_WINDOW_TILE_HORZ, CRect(0, 0, client.right, client.bottom / 2),
       CRect(0, client.bottom / 2, client.right, client.bottom)},
      {ID_WINDOW_TILE_VERT, CRect(0, 0, client.right / 2, client.bottom),
       CRect(client.right / 2, 0, client.right, client.bottom)},
  };
  CWnd* mdiClient = CWnd::FromHandle(main->m_hWndMDIClient);
  for (const Tile& t : tiles) {
    main->SendMessage(WM_COMMAND, t.cmd);
    EXPECT_EQ(PaneRect(mdiClient, FrameOf(a)), t.first) << t.cmd;
    EXPECT_EQ(PaneRect(mdiClient, FrameOf(b)), t.second) << t.cmd;
  }

  // A closed child leaves the list, which is numbered again.
  main->MDIGetActive()->SendMessage(WM_CLOSE);
  // Closing a leaves b active and moves it up from number 2 to 1. When b closes as well, the
  // separator goes with the last entry.
  EXPECT_EQ(items(), (std::vector<std::string>{"&Cascade", "&Tile", "", "* &1 " + tb}));
  main->MDIGetActive()->SendMessage(WM_CLOSE);
  EXPECT_EQ(items(), (std::vector<std::string>{"&Cascade", "&Tile"}));
  main->DestroyWindow();
}

}  // namespace
