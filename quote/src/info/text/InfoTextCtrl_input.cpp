// The information text view's keys, clicks, dropped files, page commands, memo and
// printing: what belongs to the page goes to the page, the child frame or the memo browser.
#include <ZetBaseDialog.h>

#include "KqTools.h"
#include "PublicData.h"
#include "WriteReadStandardConfig.h"
#include "KqFilePath.h"
#include "app/QuoteboardApp.h"
#include "frame/KqChildFrame.h"
#include "frame/services/ShellServices.h"
#include "info/memo/MemoInfoDataBrowseDlg.h"
#include "info/text/InfoTextCtrl.h"
#include "info/text/info_text_res.h"
#include "controls/menuxp/MenuXP.h"
#include "pages/StandInViews.h"
#include "pages/ViewCutPage.h"
#include "pages/cutpage/ContextMenus.h"

namespace {

constexpr int64_t kHelpPointerStyle = 0x10000000;
constexpr short kForeColour = 84;
constexpr UINT kCmdFinder = 28905;
constexpr int kCmdIntraday = 30006;  // the intraday chart's page
constexpr LPARAM kCharFromText = (LPARAM)0xFFFF0000;

bool InHelpMode() {
  CPublicData* data = GetZetPublicData();
  return data && data->IsStyle(kHelpPointerStyle);
}

bool CtrlDown() { return (::GetKeyState(VK_CONTROL) & 0x8000) != 0; }

// The view of the active page frame that keys of the page go to.
CKqView* CurrentPageView(CKqChildFrame* frame) {
  return frame ? dynamic_cast<CKqView*>(frame->GetCurrentView()) : nullptr;
}

}  // namespace

void CInfoTextCtrl::OnSize(UINT nType, int cx, int cy) {
  CRichEditView::OnSize(nType, cx, cy);
  CRect rc;
  GetClientRect(rc);
  SendMessage(EM_SETRECT, 0, (LPARAM)(LPRECT)rc);
}

BOOL CInfoTextCtrl::OnEraseBkgnd(CDC* pDC) {
  if (CKqTools::IsWindowsVer(2)) {
    CRect rc;
    GetClientRect(rc);
    pDC->FillSolidRect(rc, RGB(0, 0, 0));
    return TRUE;
  }
  return CRichEditView::OnEraseBkgnd(pDC);
}

// ---- mouse -------------------------------------------------------------------------------

void CInfoTextCtrl::OnMouseMove(UINT nFlags, CPoint point) {
  if (InHelpMode()) {
    ::SetCursor(::LoadCursor(nullptr, IDC_HELP));
    return;
  }
  CRichEditView::OnMouseMove(nFlags, point);
}

void CInfoTextCtrl::OnLButtonDown(UINT nFlags, CPoint point) {
  if (InHelpMode()) return;  // the button-up asks for the help
  CKqChildFrame* frame = GetActiveChildFrame();
  if (CView* owner = GetOwnerView(); owner && frame) frame->SetCurrentView(owner);
  CRichEditView::OnLButtonDown(nFlags, point);
}

void CInfoTextCtrl::OnLButtonUp(UINT nFlags, CPoint point) {
  if (!InHelpMode()) {
    CRichEditView::OnLButtonUp(nFlags, point);
    return;
  }
  const CString text =
      CWriteReadStandardConfig::GetContentsByHelpID(CKqFilePath::GetPath(4) + "HelpID.cfg", kHelpKey);
  if (!text.IsEmpty()) {
    CPoint screen = point;
    ClientToScreen(&screen);
    CPublicData::OpenTip(screen, text, kHelpKey);
  }
  // One click of help: the next one acts on the text again.
  GetZetPublicData()->RemoveStyle(kHelpPointerStyle);
}

void CInfoTextCtrl::OnLButtonDblClk(UINT nFlags, CPoint point) {
  if (CViewInfo* info = GetInfoView()) {
    if (info->RecalcLayout(0)) return;  // the view toggled its layout: the click is spent
    CRichEditView::OnLButtonDblClk(nFlags, point);
    return;
  }
  CView* owner = GetOwnerView();
  if (!owner) {
    CRichEditView::OnLButtonDblClk(nFlags, point);
    return;
  }
  CPoint at = point;
  MapWindowPoints(owner, &at, 1);
  if (owner->SendMessage(WM_LBUTTONDBLCLK, nFlags, MAKELPARAM(at.x, at.y)) != 0)
    CRichEditView::OnLButtonDblClk(nFlags, point);
}

int CInfoTextCtrl::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message) {
  if (dynamic_cast<CView*>(pDesktopWnd)) return CRichEditView::OnMouseActivate(pDesktopWnd, nHitTest, message);
  return 0;
}

// Files are taken so the drop ends cleanly; what they hold is not the text's to show.
void CInfoTextCtrl::OnDropFiles(HDROP hDropInfo) { ::DragFinish(hDropInfo); }

// ---- keys --------------------------------------------------------------------------------

bool CInfoTextCtrl::ForwardKey(UINT nChar) {
  CKqChildFrame* frame = GetActiveChildFrame();
  switch (nChar) {
    case VK_F1:
    case VK_F2:
    case VK_F3:
    case VK_F4:
    case VK_F5:
    case VK_F6: {
      // F5: the stock's intraday chart, from its named page when there is one (loaded in
      // the owner's frame).
      StockUserInfo* owned = nChar == VK_F5 ? OwnerStock() : nullptr;
      CString name;
      if (owned && GetSysPageName(&owned->m_stockCode, kCmdIntraday, name)) {
        auto* own = dynamic_cast<CKqChildFrame*>(GetParentFrame());
        LoadPageViewInfo(own ? own : frame, name, &owned->m_stockCode);
        return true;
      }
      CKqView* view = CurrentPageView(frame);
      auto* wnd = dynamic_cast<CWnd*>(view);
      if (!view || !wnd || wnd == this) return false;
      if (StockUserInfo* stock = OwnerStock()) view->SetStock(stock);
      // Without a named page F5 leaves the current page's view the stock. The others reach
      // that view as keys.
      if (nChar != VK_F5) wnd->SendMessage(WM_KEYDOWN, nChar, 0);
      return true;
    }
    case VK_F12:
      if (frame) frame->SendMessage(WM_COMMAND, kCmdFinder);
      return frame != nullptr;
    default: return false;
  }
}

void CInfoTextCtrl::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (CtrlDown() && (nChar == 'A' || nChar == 'C')) {
    CRichEditView::OnKeyDown(nChar, nRepCnt, nFlags);
    return;
  }
  if (nChar == VK_ESCAPE) {
    GoBack();
    return;
  }
  if (nChar == VK_RETURN) {
    if (CWnd* parent = GetParent()) parent->SendMessage(WM_KEYDOWN, nChar, 0);
    return;
  }
  if (ForwardKey(nChar)) return;
  CRichEditView::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CInfoTextCtrl::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (nChar == VK_TAB) {
    if (CView* owner = GetOwnerView()) owner->SendMessage(WM_CHAR, nChar, 0);
  }
  // The keyboard finder of the frame takes what is typed over a text that takes nothing.
  if (CKqChildFrame* frame = GetActiveChildFrame()) frame->SendMessage(WM_CHAR, nChar, kCharFromText);
  CRichEditView::OnChar(nChar, nRepCnt, nFlags);
}

BOOL CInfoTextCtrl::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_KEYDOWN && pMsg->hwnd == m_hWnd) {
    if (CtrlDown() && (pMsg->wParam == 'A' || pMsg->wParam == 'C')) {
      // Straight to the edit window, past the frame's accelerators.
      ::TranslateMessage(pMsg);
      ::DispatchMessage(pMsg);
      return TRUE;
    }
    if (pMsg->wParam == VK_ESCAPE) {
      GoBack();
      return TRUE;
    }
  }
  return CRichEditView::PreTranslateMessage(pMsg);
}

// ---- menus and commands ------------------------------------------------------------------

void CInfoTextCtrl::OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu) {
  CRichEditView::OnInitMenuPopup(pPopupMenu, nIndex, bSysMenu);
  MenuXP_OnInitMenuPopup(this, pPopupMenu, MenuXP_IsSubclassed(this));
}

void CInfoTextCtrl::OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
  if (lpMeasureItemStruct && lpMeasureItemStruct->CtlType == ODT_MENU)
    MenuXP_OnMeasureItem(lpMeasureItemStruct);
  else
    CRichEditView::OnMeasureItem(nIDCtl, lpMeasureItemStruct);
}

void CInfoTextCtrl::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct) {
  if (!MenuXP_OnDrawItem(lpDrawItemStruct)) CRichEditView::OnDrawItem(nIDCtl, lpDrawItemStruct);
}

LRESULT CInfoTextCtrl::OnMenuCharXP(WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (kr::menuxp::HostMenuChar(wParam, lParam, &result)) return result;
  return Default();
}

void CInfoTextCtrl::OnUpdateMemo(CCmdUI* pCmdUI) { pCmdUI->Enable(OwnerStock() != nullptr); }

void CInfoTextCtrl::OnMemo() {
  StockUserInfo* stock = OwnerStock();
  if (!stock) return;
  const CString selected = GetRichEditCtrl().GetSelText();
  CMemoInfoDataBrowseDlg* dlg = ShowMemoInfoDataBrowseDlg(this, &stock->m_stockCode, TRUE);
  if (dlg && !selected.IsEmpty()) dlg->AddMemoFromText(CString(), selected);
}

void CInfoTextCtrl::OnFullScreen() {
  if (CKqChildFrame* frame = GetActiveChildFrame()) frame->SendMessage(WM_COMMAND, ID_INFO_TEXT_FULL_SCREEN);
}

void CInfoTextCtrl::OnPageFrameCommand(UINT nID) {
  CFrameWnd* page = OpenPageFrame(-1, 0, nullptr, nullptr, 0);
  if (!page) return;
  page->SendMessage(WM_COMMAND, nID);
  FocusViewWindow(page);
}

void CInfoTextCtrl::OnChildFrameCommand(UINT nID) {
  CKqChildFrame* frame = GetActiveChildFrame();
  if (!frame) return;
  if (CView* owner = GetOwnerView()) frame->SetCurrentView(owner);
  frame->SendMessage(WM_COMMAND, nID);
}

// ---- printing ----------------------------------------------------------------------------

BOOL CInfoTextCtrl::OnPreparePrinting(CPrintInfo* pInfo) { return DoPreparePrinting(pInfo); }

void CInfoTextCtrl::OnPrint(CDC* pDC, CPrintInfo* pInfo) {
  CRichEditView::OnPrint(pDC, pInfo);
  if (!pDC || !pInfo || !pInfo->m_bPreview) return;
  // Where the margins fall on the paper, so the reader sees what the profile keeps.
  const int dx = pDC->GetDeviceCaps(LOGPIXELSX), dy = pDC->GetDeviceCaps(LOGPIXELSY);
  auto px = [](int twips, int dpi) { return (int)((long long)twips * dpi / 1440); };
  const int width = px(m_sizePaper.cx, dx), height = px(m_sizePaper.cy, dy);
  const int left = px(m_rectMargin.left, dx), top = px(m_rectMargin.top, dy);
  const int right = width - px(m_rectMargin.right, dx), bottom = height - px(m_rectMargin.bottom, dy);
  CPublicData* data = GetZetPublicData();
  ColorProperty* c = data ? data->GetColorEntry(kForeColour) : nullptr;
  CPen pen(PS_DOT, 1, c ? c->m_lColor : RGB(0, 0, 0));
  CPen* old = pDC->SelectObject(&pen);
  const int mode = pDC->SetBkMode(TRANSPARENT);
  pDC->MoveTo(left, 0);
  pDC->LineTo(left, height);
  pDC->MoveTo(right, 0);
  pDC->LineTo(right, height);
  pDC->MoveTo(0, top);
  pDC->LineTo(width, top);
  pDC->MoveTo(0, bottom);
  pDC->LineTo(width, bottom);
  pDC->SetBkMode(mode);
  pDC->SelectObject(old);
}
