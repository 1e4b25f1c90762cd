/*
 * Sends print and preview commands to a frame or its view, then checks which printing steps ran,
 * in what order, and how many pages the PDF holds. The paged view appends its steps to the shared
 * g_events, so a test clears that list before the command it examines. The default printer has 50
 * dots per inch and the one planted for the print dialog has 60, so the resolution seen in
 * OnBeginPrinting tells which was used. The rich edit view at the end checks a page count that
 * follows from the text instead of being given.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "afxwin.h"
#include "kr/uiscript.h"
#include "kr/test/pdf.h"

namespace {

constexpr UINT kTemplateId = 7779;

class CPrintApp : public CWinApp {
 public:
  CPrintApp() : CWinApp("PrintApp") {}
};

std::vector<std::string> g_events;

class CPrintDoc : public CDocument {
  DECLARE_DYNCREATE(CPrintDoc)
};
IMPLEMENT_DYNCREATE(CPrintDoc, CDocument)

// A view of s_pages pages (0: it does not say) that records the printing steps.
class CPagesView : public CView {
  DECLARE_DYNCREATE(CPagesView)
 public:
  // Static because the document template creates the view from its runtime class, which leaves a
  // test no instance to set up beforehand.
  static UINT s_pages;
  // Copied in OnPrint so that the last page's drawing area can still be checked once the job has
  // ended.
  CRect m_lastDraw;
  void OnDraw(CDC*) override {}
  BOOL OnPreparePrinting(CPrintInfo* pInfo) override {
    if (s_pages) pInfo->SetMaxPage(s_pages);
    // The dialog's printer gets small pages at 60 dots per inch.
    PRINTDLG& pd = pInfo->m_pPD->m_pd;
    // Direct printing and preview skip this block and so stay on the default printer. A device
    // mode that is already there is kept.
    if (!pInfo->m_bDirect && !pInfo->m_bPreview && !pd.hDevMode) {
      // GHND gives zeroed, movable memory: fields not set below read as 0, and the block must be
      // locked before it is written.
      pd.hDevMode = ::GlobalAlloc(GHND, sizeof(DEVMODEA));
      auto* dm = static_cast<DEVMODEA*>(::GlobalLock(pd.hDevMode));
      dm->dmSize = sizeof(DEVMODEA);
      dm->dmFields = DM_PAPERWIDTH | DM_PAPERLENGTH;
      // Paper sizes are in tenths of a millimetre, so this is 100 x 150 mm, the same paper as the
      // default printer's.
      dm->dmPaperWidth = 1000;
      dm->dmPaperLength = 1500;
      dm->dmPrintQuality = 60;
      ::GlobalUnlock(pd.hDevMode);
    }
    // Comes last, because the dialog and the printer context are set up here from the page count
    // and device mode stored above. A FALSE result, as after Cancel, ends the job before
    // OnBeginPrinting.
    return DoPreparePrinting(pInfo);
  }
  int m_dpi = 0;
  void OnBeginPrinting(CDC* pDC, CPrintInfo*) override {
    // The text tells whether the context counts as a printing one. The preview test expects plain
    // "begin" too, so preview has to pass such a context as well.
    g_events.push_back(pDC->IsPrinting() ? "begin" : "begin on screen");
    m_dpi = pDC->GetDeviceCaps(LOGPIXELSY);
  }
  void OnPrint(CDC* pDC, CPrintInfo* pInfo) override {
    g_events.push_back("print " + std::to_string(pInfo->m_nCurPage));
    m_lastDraw = pInfo->m_rectDraw;
    CString s;
    s.Format("Page %u", pInfo->m_nCurPage);
    pDC->TextOut(10, 10, s);
    pDC->FillSolidRect(CRect(0, 40, pInfo->m_rectDraw.right, 60), RGB(0, 0, 0));
  }
  void OnEndPrinting(CDC*, CPrintInfo*) override { g_events.push_back("end"); }

 protected:
  DECLARE_MESSAGE_MAP()
};
UINT CPagesView::s_pages = 3;
IMPLEMENT_DYNCREATE(CPagesView, CView)
BEGIN_MESSAGE_MAP(CPagesView, CView)
  ON_COMMAND(ID_FILE_PRINT, &CView::OnFilePrint)
  ON_COMMAND(ID_FILE_PRINT_DIRECT, &CView::OnFilePrint)
  ON_COMMAND(ID_FILE_PRINT_PREVIEW, &CView::OnFilePrintPreview)
END_MESSAGE_MAP()

class AfxPrint : public ::testing::Test {
 protected:
  void SetUp() override {
    // Small pages keep the page rasters small: 100 x 150 mm at 50 dots per inch.
    kr::afx::SetDefaultPrinter("test printer", 100, 150, 50);
    g_events.clear();
    CPagesView::s_pages = 3;
    app_.AddDocTemplate(new CSingleDocTemplate(kTemplateId, RUNTIME_CLASS(CPrintDoc), RUNTIME_CLASS(CFrameWnd),
                                               RUNTIME_CLASS(CPagesView)));
    // Creates the document, frame and view from the only template, and the frame becomes the
    // application's main window.
    app_.OnFileNew();
    frame_ = static_cast<CFrameWnd*>(app_.m_pMainWnd);
    ASSERT_NE(frame_, nullptr);
    frame_->MoveWindow(0, 0, 500, 400);
    view_ = dynamic_cast<CPagesView*>(frame_->GetActiveView());
    ASSERT_NE(view_, nullptr);
  }
  void TearDown() override {
    // An assertion that fails in SetUp can leave frame_ null, and a test may already have closed
    // the window.
    if (frame_ && ::IsWindow(frame_->m_hWnd)) frame_->DestroyWindow();
    MSG m;
    // Closing the main window posts WM_QUIT. Left in the queue, it would end the next message loop
    // on this thread, such as a dialog's in a later test.
    while (PeekMessageA(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    CWnd::DeleteTempMap();
  }
  // A member, so each test gets its own application object, built before SetUp runs.
  CPrintApp app_;
  CFrameWnd* frame_ = nullptr;
  CPagesView* view_ = nullptr;
};

using kr::test::PdfPageCount;

TEST_F(AfxPrint, DirectPrintPrintsEveryPageIntoOnePdf) {
  struct Case {
    UINT pages;
    std::vector<std::string> events;
  };
  const Case cases[] = {
      {3, {"begin", "print 1", "print 2", "print 3", "end"}},
      {0, {"begin", "print 1", "end"}},  // an unknown page count prints one page
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pages);
    CPagesView::s_pages = c.pages;
    g_events.clear();
    frame_->SendMessage(WM_COMMAND, ID_FILE_PRINT_DIRECT);
    EXPECT_EQ(g_events, c.events);
    EXPECT_EQ(view_->m_dpi, 50) << "the default printer";
    CString file = kr::afx::LastPrintedFile();
    ASSERT_FALSE(file.IsEmpty());
    // All events but "begin" and "end" are pages: 5 - 2 = 3 for the first case and 3 - 2 = 1 for
    // the second.
    EXPECT_EQ(PdfPageCount((LPCTSTR)file), (int)c.events.size() - 2);
    // The drawing area is the printable page in the printer's units.
    int w = (int)(100 * 50 * 10 / 254), h = (int)(150 * 50 * 10 / 254);
    // Integer division drops the fraction: 50000 / 254 gives 196 and 75000 / 254 gives 295, so the
    // area is 196 x 295 dots.
    EXPECT_EQ(view_->m_lastDraw, CRect(0, 0, w, h));
  }
}

TEST_F(AfxPrint, PreviewStepsThroughThePagesAndGivesTheFrameBackOnClose) {
  frame_->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW);
  auto* preview = dynamic_cast<CPreviewView*>(frame_->GetActiveView());
  ASSERT_NE(preview, nullptr);
  EXPECT_FALSE(view_->IsWindowVisible()) << "the preview takes the view's place";
  // The preview takes over the id of the frame's main pane, and closing it must give that id back
  // to the view, as checked at the end.
  EXPECT_EQ(frame_->GetDlgItem(AFX_IDW_PANE_FIRST), preview);
  // Opening the preview starts the job, but no page is drawn until the window paints.
  EXPECT_EQ(g_events, std::vector<std::string>{"begin"});

  // RDW_UPDATENOW paints before RedrawWindow returns, so the list holds the steps of this one
  // repaint. The lambda returns a copy, which a later clear does not touch.
  auto paint = [&] {
    g_events.clear();
    preview->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    return g_events;
  };
  EXPECT_EQ(paint(), std::vector<std::string>{"print 1"});
  ASSERT_EQ(preview->GetPageRects().size(), 1u);
  CRect page = preview->GetPageRects()[0];
  // 150 mm / 100 mm is 1.5; the tolerance covers rounding to whole pixels.
  EXPECT_NEAR((double)page.Height() / page.Width(), 1.5, 0.02) << "pages keep the paper's shape";

  // Commands reach the preview through the frame; stepping stops at the ends.
  struct Step {
    UINT cmd;
    UINT page;
  };
  const Step steps[] = {{AFX_ID_PREVIEW_NEXT, 2}, {AFX_ID_PREVIEW_NEXT, 3}, {AFX_ID_PREVIEW_NEXT, 3},
                        {AFX_ID_PREVIEW_PREV, 2}, {AFX_ID_PREVIEW_PREV, 1}, {AFX_ID_PREVIEW_PREV, 1}};
  for (const Step& s : steps) {
    frame_->SendMessage(WM_COMMAND, s.cmd);
    EXPECT_EQ(preview->GetCurrentPage(), s.page) << s.cmd;
    EXPECT_EQ(paint(), std::vector<std::string>{"print " + std::to_string(s.page)});
  }
  // Two pages side by side, stepping so that the pair stays within the document.
  frame_->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_NUMPAGE);
  EXPECT_EQ(preview->GetPagesShown(), 2u);
  EXPECT_EQ(paint(), (std::vector<std::string>{"print 1", "print 2"}));
  // From pages 1 and 2, the first step shows 2 and 3. The second has no further page to bring in,
  // so the pair stays.
  frame_->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_NEXT);
  frame_->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_NEXT);
  EXPECT_EQ(paint(), (std::vector<std::string>{"print 2", "print 3"}));

  g_events.clear();
  frame_->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_CLOSE);
  // "end" comes once, on closing: one begin and end pair spans the whole preview, however many
  // repaints lie between.
  EXPECT_EQ(g_events, std::vector<std::string>{"end"});
  EXPECT_EQ(frame_->GetActiveView(), view_);
  EXPECT_EQ(frame_->GetDlgItem(AFX_IDW_PANE_FIRST), view_);
  EXPECT_TRUE(view_->IsWindowVisible());
}

// The print command asks the print dialog for the printer; Cancel prints nothing.
TEST_F(AfxPrint, PrintCommandTakesThePrinterFromThePrintDialog) {
  frame_->SendMessage(WM_COMMAND, ID_FILE_PRINT);  // no script: the dialog is cancelled
  // The dialog is answered before OnBeginPrinting, so a cancelled job does not even record
  // "begin".
  EXPECT_TRUE(g_events.empty());
  EXPECT_TRUE(kr::afx::LastPrintedFile().IsEmpty());

  kr::UiScript script;
  // Registered before the command is sent: the dialog is modal, so SendMessage does not return
  // until something has closed it.
  script.Dialog([](HWND dlg) { ::SendMessageA(::GetDlgItem(dlg, IDOK), BM_CLICK, 0, 0); });
  frame_->SendMessage(WM_COMMAND, ID_FILE_PRINT);
  EXPECT_EQ(g_events, (std::vector<std::string>{"begin", "print 1", "print 2", "print 3", "end"}));
  EXPECT_EQ(view_->m_dpi, 60) << "the dialog's printer";
  EXPECT_EQ(PdfPageCount((LPCTSTR)kr::afx::LastPrintedFile()), 3);
}

TEST_F(AfxPrint, PreviewPrintClosesThePreviewAndPrints) {
  frame_->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW);
  ASSERT_NE(dynamic_cast<CPreviewView*>(frame_->GetActiveView()), nullptr);
  g_events.clear();
  kr::UiScript script;
  script.Dialog([](HWND dlg) { ::SendMessageA(::GetDlgItem(dlg, IDOK), BM_CLICK, 0, 0); });
  frame_->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_PRINT);
  // The first "end" belongs to the preview. Only then does a complete job of its own start, with
  // its own "begin".
  EXPECT_EQ(g_events, (std::vector<std::string>{"end", "begin", "print 1", "print 2", "print 3", "end"}));
  EXPECT_EQ(frame_->GetActiveView(), view_);
  EXPECT_EQ(PdfPageCount((LPCTSTR)kr::afx::LastPrintedFile()), 3);
}

class CNotesDoc : public CRichEditDoc {
  DECLARE_DYNCREATE(CNotesDoc)
};
IMPLEMENT_DYNCREATE(CNotesDoc, CRichEditDoc)

// A rich edit view prints its lines over as many pages as they need.
class CNotesView : public CRichEditView {
  DECLARE_DYNCREATE(CNotesView)
  DECLARE_MESSAGE_MAP()

 public:
  // The page count as it stood when printing began, kept for comparison with the pages drawn and
  // those in the PDF.
  UINT m_maxPage = 0;
  void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override {
    // The base class runs first, so a page count that it works out from the text is already in
    // pInfo when it is read.
    CRichEditView::OnBeginPrinting(pDC, pInfo);
    m_maxPage = pInfo->GetMaxPage();
  }
  void OnPrint(CDC* pDC, CPrintInfo* pInfo) override {
    g_events.push_back("print " + std::to_string(pInfo->m_nCurPage));
    CRichEditView::OnPrint(pDC, pInfo);
  }
};
IMPLEMENT_DYNCREATE(CNotesView, CRichEditView)
BEGIN_MESSAGE_MAP(CNotesView, CRichEditView)
  ON_COMMAND(ID_FILE_PRINT_DIRECT, &CView::OnFilePrint)
END_MESSAGE_MAP()

TEST(AfxPrintRichEdit, LinesGoOverAsManyPagesAsTheyNeed) {
  // This test does not use the fixture, so it sets the default printer itself and repeats the
  // fixture's cleanup at the end.
  kr::afx::SetDefaultPrinter("test printer", 100, 150, 50);
  auto* tmpl = new CSingleDocTemplate(kTemplateId + 1, RUNTIME_CLASS(CNotesDoc), RUNTIME_CLASS(CFrameWnd),
                                      RUNTIME_CLASS(CNotesView));
  CPrintApp app;
  app.AddDocTemplate(tmpl);
  // A null path opens a new, empty document together with its frame and view.
  ASSERT_NE(tmpl->OpenDocumentFile(nullptr), nullptr);
  auto* frame = static_cast<CFrameWnd*>(app.m_pMainWnd);
  auto* view = dynamic_cast<CNotesView*>(frame->GetActiveView());
  ASSERT_NE(view, nullptr);
  auto lines = [](int n) {
    CString text;
    for (int i = 0; i < n; ++i) text.AppendFormat("第 %d 行\r\n", i + 1);
    return text;
  };
  struct Case {
    CString text;
    // Says only whether more than one page is needed; the exact number depends on how the text is
    // laid out, so no case fixes it.
    bool several;
  };
  const Case cases[] = {
      {lines(3), false},
      {lines(300), true},
      {CString('x', 3000), true},  // one paragraph wrapped to the page's width
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.GetLength());
    view->SetWindowText(c.text);
    g_events.clear();
    view->SendMessage(WM_COMMAND, ID_FILE_PRINT_DIRECT);
    ASSERT_GE(view->m_maxPage, 1u);
    EXPECT_EQ(view->m_maxPage > 1, c.several);
    // This view records neither "begin" nor "end", so there is one event for each page.
    EXPECT_EQ(g_events.size(), view->m_maxPage);
    EXPECT_EQ(PdfPageCount((LPCTSTR)kr::afx::LastPrintedFile()), (int)view->m_maxPage);
  }
  frame->DestroyWindow();
  // Takes out the WM_QUIT posted for the closed main window, so that it cannot end a later message
  // loop.
  MSG m;
  while (PeekMessageA(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
  }
  CWnd::DeleteTempMap();
}

}  // namespace
