/*
 * Paints a one-line title strip across the top of a view, as a child window made in the
 * constructor. SetTitle stores a text and asks for a repaint. OnPaint then chooses what to draw,
 * going from the stored text to the page's title, its stock and last the view's window text, with
 * colours and font from the shared chart settings.
 */
#include "standins/SuperTitle.h"

#include "KqView.h"
#include "MarketRecords.h"
#include "StockManager.h"
#include "PublicData.h"

BEGIN_MESSAGE_MAP(CSuperTitle, CWnd)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

namespace {
// The chart settings' background, name text and name title font.
constexpr short kBackColour = 4;
constexpr short kTextColour = 6;
constexpr short kTitleFont = 2004;
}  // namespace

CSuperTitle::CSuperTitle(CWnd* pView, UINT nTemplateId, WORD wStyle)
    : m_wStyle((WORD)wStyle), m_pView(pView), m_nTemplateId(nTemplateId) {
  // Without a live view the object exists but has no window; SetTitle and the destructor check the
  // handle for this case.
  if (!pView || !::IsWindow(pView->GetSafeHwnd())) return;
  CRect client;
  pView->GetClientRect(&client);
  CreateEx(0, AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW, ::LoadCursor(nullptr, IDC_ARROW)), "",
           WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, CRect(0, 0, client.Width(), kHeight), pView, nTemplateId);
}

CSuperTitle::~CSuperTitle() {
  if (::IsWindow(GetSafeHwnd())) DestroyWindow();
}

int CSuperTitle::GetTitleRect(RECT* pRect, SIZE* pExtra) {
  CRect client;
  GetClientRect(&client);
  if (pRect) *pRect = client;
  // The height is added to the caller's cy, not stored in it, so cy must hold a value beforehand.
  if (pExtra) pExtra->cy += client.Height();
  return 0;
}

void CSuperTitle::SetTitle(CString text, const void*) {
  m_strTitle = text;
  if (::IsWindow(GetSafeHwnd())) Invalidate(FALSE);
}

void CSuperTitle::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  CPublicData* settings = GetZetPublicData();
  // Yellow on black stays in use where the settings or one of their entries are missing.
  COLORREF back = RGB(0, 0, 0), text = RGB(255, 255, 0);
  CFont* font = nullptr;
  if (settings) {
    if (ColorProperty* c = settings->GetColorEntry(kBackColour)) back = c->m_lColor;
    if (ColorProperty* c = settings->GetColorEntry(kTextColour)) text = c->m_lColor;
    if (FontProperty* f = settings->GetFontEntry(kTitleFont)) font = f->GetFont();
  }
  dc.FillSolidRect(&client, back);
  CString title = m_strTitle;
  if (title.IsEmpty())
    if (auto* page = dynamic_cast<CKqView*>(m_pView)) {
      title = page->GetTitle();
      // Trimming makes a title of blanks count as empty, so the stock is tried next.
      title.Trim();
      const StockUserInfo* stock = title.IsEmpty() ? page->GetCurStock(nullptr) : nullptr;
      if (!stock && title.IsEmpty())
        if (PageViewInfo* info = page->GetPageInfo())
          stock = CStockManager::GetStockUserInfo(info->GetCode(), info->m_nMarket, 1, 0);
      // The precision in %.6s stops after six characters of the code, even if the field holds
      // more.
      if (stock) title.Format("%s  %.6s", (LPCSTR)const_cast<StockUserInfo*>(stock)->GetName(), stock->m_stockCode.m_code);
    }
  if (title.IsEmpty() && m_pView && ::IsWindow(m_pView->GetSafeHwnd())) m_pView->GetWindowText(title);
  CFont* old = font ? dc.SelectObject(font) : nullptr;
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(text);
  CRect line = client;
  line.left += 4;
  dc.DrawText(title, &line, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX | DT_END_ELLIPSIS);
  if (old) dc.SelectObject(old);
}
