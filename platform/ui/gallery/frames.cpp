// The framework's frames: an SDI frame with menu, tool bars, status bar and a scroll view,
// and an MDI frame with two children.
#include <gtest/gtest.h>

#include <string>

#include "afxwin.h"
#include "capture.h"
#include "gallery_res.h"
#include "kr/test/pump.h"

namespace {

// Runs the framework's document and view classes without a program around them. Each test makes
// its own application object and a document template, which creates document, frame and view from
// their runtime classes, hence the DYNCREATE macros. The document holds no data; the view computes
// what it draws. A test shows the frame, pumps messages, runs an idle pass by hand, pumps again
// and takes the picture. It destroys the frame before the application object goes out of scope,
// and the fixture then clears what is left in the thread.
class CQuoteDoc : public CDocument {
  DECLARE_DYNCREATE(CQuoteDoc)
};
IMPLEMENT_DYNCREATE(CQuoteDoc, CDocument)

// A sheet of quotes much larger than the view, so both scroll bars show.
class CQuoteView : public CScrollView {
  DECLARE_DYNCREATE(CQuoteView)
 public:
  // The sheet is 12 * 90 = 1080 by 60 * 20 = 1200 pixels, against a frame of 760 by 520. Row 0 is
  // the heading, so quotes fill rows 1 to 59.
  static constexpr int kRows = 60, kCols = 12, kRowH = 20, kColW = 90;
  void OnInitialUpdate() override {
    CScrollView::OnInitialUpdate();
    SetScrollSizes(MM_TEXT, CSize(kCols * kColW, kRows * kRowH));
  }
  // Draws the whole sheet in sheet coordinates on each paint; the scroll view has already shifted
  // the origin by the scroll position. Only the code and price columns have values below their
  // headings.
  void OnDraw(CDC* dc) override {
    static const char* const kHead[kCols] = {"代码", "名称", "最新", "涨跌", "涨幅", "买入",
                                             "卖出", "总量", "现量", "开盘", "最高", "最低"};
    dc->SetBkMode(TRANSPARENT);
    CPen grid(PS_SOLID, 1, RGB(200, 200, 200));
    CPen* old = dc->SelectObject(&grid);
    for (int r = 0; r <= kRows; ++r) {
      dc->MoveTo(0, r * kRowH);
      dc->LineTo(kCols * kColW, r * kRowH);
    }
    for (int c = 0; c <= kCols; ++c) {
      dc->MoveTo(c * kColW, 0);
      dc->LineTo(c * kColW, kRows * kRowH);
    }
    // The pen must leave the device context before grid is destroyed, as a selected pen cannot be
    // deleted.
    dc->SelectObject(old);
    for (int c = 0; c < kCols; ++c) dc->TextOut(c * kColW + 4, 3, kHead[c]);
    for (int r = 1; r < kRows; ++r) {
      CString code;
      code.Format("6%05d", r);
      dc->SetTextColor(r % 3 ? RGB(200, 0, 0) : RGB(0, 128, 0));
      dc->TextOut(4, r * kRowH + 3, code);
      CString price;
      // Derived from the row number, so each run draws the same prices: row 1 gives 11.37, row 19
      // gives 15.03.
      price.Format("%d.%02d", 10 + r % 7, (r * 37) % 100);
      dc->TextOut(2 * kColW + 4, r * kRowH + 3, price);
    }
    dc->SetTextColor(RGB(0, 0, 0));
  }
};
IMPLEMENT_DYNCREATE(CQuoteView, CScrollView)

class CGalleryFrame : public CFrameWnd {
  DECLARE_DYNCREATE(CGalleryFrame)
 public:
  CToolBar m_tools;
  CToolBar m_labelled;
  CStatusBar m_status;

 protected:
  // Returning -1 makes the creation of the window fail, so a frame without one of its bars never
  // reaches the picture.
  afx_msg int OnCreate(LPCREATESTRUCT lpcs) {
    if (CFrameWnd::OnCreate(lpcs) == -1) return -1;
    if (!m_tools.CreateEx(this, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS) ||
        !m_tools.LoadToolBar(IDR_MAINFRAME))
      return -1;
    if (!m_labelled.CreateEx(this, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP, CRect(0, 0, 0, 0),
                             AFX_IDW_TOOLBAR + 1) ||
        !m_labelled.LoadToolBar(IDR_MAINFRAME))
      return -1;
    // Indexed by button position, with empty strings at the separators. It needs an entry for each
    // button in the resource, or the loop reads past its end.
    static const char* const kLabels[] = {"新建", "打开", "保存", "", "剪切", "复制", "粘贴", "", "打印", "关于"};
    for (int i = 0; i < m_labelled.GetCount(); ++i)
      if (*kLabels[i] && !m_labelled.SetButtonText(i, kLabels[i])) return -1;
    static const UINT kPanes[] = {ID_SEPARATOR, ID_G_PANE_CODE, ID_G_PANE_TIME};
    if (!m_status.Create(this) || !m_status.SetIndicators(kPanes, 3)) return -1;
    return 0;
  }
  // Every tool-bar command has a handler except printing, whose button the update-UI pass
  // therefore disables.
  void OnCommandStub() {}
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CGalleryFrame, CFrameWnd)
BEGIN_MESSAGE_MAP(CGalleryFrame, CFrameWnd)
  ON_WM_CREATE()
  ON_COMMAND(ID_G_NEW, &CGalleryFrame::OnCommandStub)
  ON_COMMAND(ID_G_OPEN, &CGalleryFrame::OnCommandStub)
  ON_COMMAND(ID_G_SAVE, &CGalleryFrame::OnCommandStub)
  ON_COMMAND(ID_G_CUT, &CGalleryFrame::OnCommandStub)
  ON_COMMAND(ID_G_COPY, &CGalleryFrame::OnCommandStub)
  ON_COMMAND(ID_G_PASTE, &CGalleryFrame::OnCommandStub)
  ON_COMMAND(ID_G_ABOUT, &CGalleryFrame::OnCommandStub)
END_MESSAGE_MAP()

class CGalleryApp : public CWinApp {
 public:
  CGalleryApp() : CWinApp("Gallery") {}
};

class CQuoteChild : public CMDIChildWnd {
  DECLARE_DYNCREATE(CQuoteChild)
};
IMPLEMENT_DYNCREATE(CQuoteChild, CMDIChildWnd)

class CGalleryMdiFrame : public CMDIFrameWnd {
  DECLARE_DYNCREATE(CGalleryMdiFrame)
 public:
  CToolBar m_tools;
  CStatusBar m_status;

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpcs) {
    if (CMDIFrameWnd::OnCreate(lpcs) == -1) return -1;
    if (!m_tools.CreateEx(this, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP) ||
        !m_tools.LoadToolBar(IDR_MAINFRAME))
      return -1;
    static const UINT kPanes[] = {ID_SEPARATOR, ID_G_PANE_CODE, ID_G_PANE_TIME};
    if (!m_status.Create(this) || !m_status.SetIndicators(kPanes, 3)) return -1;
    return 0;
  }
  // Its place in the message map is what counts: the update pass disables a button whose command
  // has no handler, here ID_G_PRINT.
  void OnCommandStub() {}
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CGalleryMdiFrame, CMDIFrameWnd)
BEGIN_MESSAGE_MAP(CGalleryMdiFrame, CMDIFrameWnd)
  ON_WM_CREATE()
  ON_COMMAND(ID_G_NEW, &CGalleryMdiFrame::OnCommandStub)
  ON_COMMAND(ID_G_OPEN, &CGalleryMdiFrame::OnCommandStub)
  ON_COMMAND(ID_G_SAVE, &CGalleryMdiFrame::OnCommandStub)
  ON_COMMAND(ID_G_CUT, &CGalleryMdiFrame::OnCommandStub)
  ON_COMMAND(ID_G_COPY, &CGalleryMdiFrame::OnCommandStub)
  ON_COMMAND(ID_G_PASTE, &CGalleryMdiFrame::OnCommandStub)
  ON_COMMAND(ID_G_ABOUT, &CGalleryMdiFrame::OnCommandStub)
END_MESSAGE_MAP()

// Main frames that close end the thread's loop with WM_QUIT; there is no loop to end here.
class Frames : public ::testing::Test {
 protected:
  void TearDown() override {
    MSG m;
    // The filter leaves other messages in the queue. A WM_QUIT left behind could end a message
    // loop of a later test on this thread.
    while (PeekMessageA(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    // Frees temporary CWnd wrappers, a job otherwise left to idle processing.
    CWnd::DeleteTempMap();
  }
};

void ExpectShotOf(const gallery::Shot& shot, HWND main) {
  ASSERT_TRUE(shot.written) << shot.path;
  RECT r;
  GetWindowRect(main, &r);
  EXPECT_GE(shot.pngWidth, r.right - r.left) << shot.path;
  EXPECT_GE(shot.pngHeight, r.bottom - r.top) << shot.path;
  EXPECT_EQ(shot.pngWidth, shot.area.right - shot.area.left) << shot.path;
  EXPECT_EQ(shot.pngHeight, shot.area.bottom - shot.area.top) << shot.path;
}

TEST_F(Frames, SdiFrameWithMenuToolBarsStatusBarAndScrollView) {
  CGalleryApp app;
  app.AddDocTemplate(new CSingleDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(CQuoteDoc), RUNTIME_CLASS(CGalleryFrame),
                                            RUNTIME_CLASS(CQuoteView)));
  // With a single template there is nothing to choose, so this creates document, frame and view at
  // once and sets m_pMainWnd.
  app.OnFileNew();
  auto* frame = dynamic_cast<CGalleryFrame*>(app.m_pMainWnd);
  ASSERT_NE(frame, nullptr);
  frame->MoveWindow(40, 30, 760, 520);
  frame->ShowWindow(SW_SHOW);
  frame->UpdateWindow();
  kr::test::PumpPending();
  // Pumping does no idle work, so without this call the print button would stay enabled; the next
  // pump paints the change.
  kr::afx::DefaultIdle(&app, 0);  // the update-UI pass of the application's idle time
  kr::test::PumpPending();

  CToolBar& tb = frame->m_tools;
  ASSERT_GT(tb.GetCount(), 0);
  EXPECT_TRUE(tb.GetButtonStyle(tb.CommandToIndex(ID_G_PRINT)) & TBBS_DISABLED);
  EXPECT_FALSE(tb.GetButtonStyle(tb.CommandToIndex(ID_G_NEW)) & TBBS_DISABLED);
  auto* view = dynamic_cast<CQuoteView*>(frame->GetActiveView());
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->GetStyle() & WS_VSCROLL);
  EXPECT_TRUE(view->GetStyle() & WS_HSCROLL);
  EXPECT_EQ(frame->m_labelled.GetButtonText(frame->m_labelled.CommandToIndex(ID_G_OPEN)), CString("打开"));

  ExpectShotOf(gallery::Capture("sdi_frame"), frame->m_hWnd);
  frame->DestroyWindow();
}

TEST_F(Frames, MdiFrameWithTwoChildrenOneActive) {
  CGalleryApp app;
  // Not deleted here, since a frame object deletes itself when its window is destroyed.
  auto* main = new CGalleryMdiFrame;
  ASSERT_TRUE(main->LoadFrame(IDR_MAINFRAME));
  // Set by hand, as no InitInstance runs. Child frames find their parent through it, so it comes
  // before the first document is opened.
  app.m_pMainWnd = main;
  auto* tmpl = new CMultiDocTemplate(IDR_DOCTYPE, RUNTIME_CLASS(CQuoteDoc), RUNTIME_CLASS(CQuoteChild),
                                     RUNTIME_CLASS(CQuoteView));
  app.AddDocTemplate(tmpl);
  main->MoveWindow(40, 30, 760, 520);
  main->ShowWindow(SW_SHOW);
  CDocument* a = tmpl->OpenDocumentFile(nullptr);
  CDocument* b = tmpl->OpenDocumentFile(nullptr);
  ASSERT_TRUE(a && b);
  // Two overlapping children, the second in front and active.
  CMDIChildWnd* second = main->MDIGetActive();
  ASSERT_NE(second, nullptr);
  // The child opened last is active here; MDINext activates the other one, which is how the test
  // gets hold of it.
  main->MDINext();
  CMDIChildWnd* first = main->MDIGetActive();
  ASSERT_NE(first, second);
  // The children span 10,10 to 430,270 and 140,90 to 560,350, an overlap of 290 by 180 pixels.
  first->MoveWindow(10, 10, 420, 260);
  second->MoveWindow(140, 90, 420, 260);
  // MDINext left first active, so second has to be brought to the front again.
  main->MDIActivate(second);
  kr::test::PumpPending();
  kr::afx::DefaultIdle(&app, 0);
  kr::test::PumpPending();
  EXPECT_EQ(main->MDIGetActive(), second);

  ExpectShotOf(gallery::Capture("mdi_frame"), main->m_hWnd);

  // Maximised, the active child lends the frame's menu bar its system menu and buttons.
  main->MDIMaximize(second);
  kr::test::PumpPending();
  ExpectShotOf(gallery::Capture("mdi_frame_maximised"), main->m_hWnd);
  main->DestroyWindow();
}

}  // namespace
