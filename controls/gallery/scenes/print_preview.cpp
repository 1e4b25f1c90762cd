// The print preview in its own frame: the host's bar of buttons, margins and title above a
// page of a three-page quote list, with the parameters open and greyed.
#include "ZetNewsPreView.h"
#include "ZetPrintWnd.h"
#include "gallery.h"
#include "kr/test/pump.h"

namespace {

// It holds no data; the document template only needs a class it can create at run time.
class CQuoteDoc : public CDocument {
  DECLARE_DYNCREATE(CQuoteDoc)
};
IMPLEMENT_DYNCREATE(CQuoteDoc, CDocument)

// Three pages of a quote list, as a table's printout looks.
class CQuoteListView : public CView {
  DECLARE_DYNCREATE(CQuoteListView)

 public:
  // CView requires this override, but the pages are drawn by OnPrint alone.
  void OnDraw(CDC*) override {}
  BOOL OnPreparePrinting(CPrintInfo* pInfo) override {
    // The last page is set before DoPreparePrinting, which works with the page range. The footer
    // in OnPrint has the same 3 written in its text, so change both together.
    pInfo->SetMaxPage(3);
    return DoPreparePrinting(pInfo);
  }
  void OnPrint(CDC* pDC, CPrintInfo* pInfo) override {
    const CZetNewsPreView::PrintSet* set = CZetNewsPreView::GetPrintSet();
    CRect page = pInfo->m_rectDraw;
    // The margins add to a fixed 40: nLeft 20 and nTop 10 start the text at x 60, y 50. The right
    // edge ignores them, so a larger left margin narrows the band.
    int x0 = 40 + set->nLeft, y = 40 + set->nTop;
    CFont font;
    font.CreatePointFont(120, "宋体", pDC);
    CFont* old = pDC->SelectObject(&font);
    pDC->SetBkMode(TRANSPARENT);
    CString title = set->strTitle.IsEmpty() ? CString("沪深A股行情") : set->strTitle;
    CRect band(x0, y, page.right - 40, y + 40);
    pDC->DrawText(title, &band, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    // A hairline would vanish when the page is scaled down on the screen.
    pDC->FillSolidRect(x0, band.bottom, band.right - x0, 3, RGB(0, 0, 0));
    static const char* names[] = {"浦发银行", "白云机场", "东风汽车", "中国国贸", "首创股份", "上海机场"};
    for (int row = 0; row < 12; ++row) {
      CString line;
      // Rows are numbered on across pages. Page 2, row 0 gives n = 12, hence code 600048, the
      // first name again and the price 8.5 + 4.44 = 12.94.
      int n = (int)(pInfo->m_nCurPage - 1) * 12 + row;
      line.Format("%06d  %s  %7.2f", 600000 + n * 4, names[n % 6], 8.5 + n * 0.37);
      pDC->TextOut(x0, band.bottom + 10 + row * 24, line);
    }
    CString foot;
    foot.Format("第 %u 页 / 共 3 页", pInfo->m_nCurPage);
    CRect footBand(x0, page.bottom - 50, page.right - 40, page.bottom - 20);
    pDC->DrawText(foot, &footBand, DT_CENTER | DT_SINGLELINE);
    // The font must leave the DC before it is destroyed at the end of this method.
    pDC->SelectObject(old);
  }
};
IMPLEMENT_DYNCREATE(CQuoteListView, CView)

class CGalleryApp : public CWinApp {
 public:
  CGalleryApp() : CWinApp("Gallery") {}
};

void ShowPreview(BOOL paramsEnabled, const char* name) {
  kr::afx::SetDefaultPrinter("gallery printer", 148, 210, 100);
  CGalleryApp app;
  app.AddDocTemplate(new CSingleDocTemplate(7795, RUNTIME_CLASS(CQuoteDoc), RUNTIME_CLASS(CFrameWnd),
                                            RUNTIME_CLASS(CQuoteListView)));
  // With a single template registered, this creates the document, frame and view without asking
  // which type to use.
  app.OnFileNew();
  auto* main = static_cast<CFrameWnd*>(app.m_pMainWnd);
  ASSERT_NE(main, nullptr);
  CView* printed = main->GetActiveView();

  CZetPrintWnd* holder = nullptr;
  auto* frame = new CZetPrintWnd(main, &holder, printed);
  // The frame was given the address of holder and must clear it when it is destroyed, which the
  // check after DestroyWindow confirms.
  holder = frame;
  ASSERT_TRUE(frame->Create(nullptr, "打印预览", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(10, 10, 710, 560), main));
  auto* preview = static_cast<CZetNewsPreView*>(RUNTIME_CLASS(CZetNewsPreView)->CreateObject());
  preview->m_pPreviewState = new CPrintPreviewState;
  CCreateContext ctx;
  ctx.m_pCurrentFrame = frame;
  // The empty rectangle is enough because the pane id lets RecalcLayout size the view to the space
  // the bar leaves.
  ASSERT_TRUE(preview->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 0, 0), frame,
                              AFX_IDW_PANE_FIRST, &ctx));
  preview->SetParamEnable(paramsEnabled);
  ASSERT_TRUE(preview->SetPrintView(printed));
  frame->SetActiveView(preview);
  frame->RecalcLayout();
  if (paramsEnabled) {
    CWnd* bar = frame->GetDlgItem(AFX_IDW_PREVIEW_BAR);
    ASSERT_NE(bar, nullptr);
    bar->GetDlgItem(26102)->SetWindowText("20");
    bar->GetDlgItem(26103)->SetWindowText("10");
    bar->GetDlgItem(26101)->SetWindowText("自选股行情");
  }
  // No idle loop runs here, so the buttons' enabled states are updated by hand before the shot.
  frame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
  kr::test::PumpPending();
  gallery::Shot(frame->m_hWnd, name);
  frame->DestroyWindow();
  EXPECT_EQ(holder, nullptr);
  // Destroying the application's main window can post WM_QUIT. The loop below removes it, or it
  // would end the message loop of a later scene.
  main->DestroyWindow();
  kr::test::PumpPending();
  MSG m;
  while (PeekMessageA(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
  }
  *CZetNewsPreView::GetPrintSet() = {};
}

}  // namespace

GALLERY_SCENE(PrintPreview) { ShowPreview(TRUE, "print_preview"); }
// The print set is shared by all previews, so ShowPreview resets it at its end to keep one scene's
// title and margins out of the other.
GALLERY_SCENE(PrintPreviewParamsDisabled) { ShowPreview(FALSE, "print_preview_params_disabled"); }
