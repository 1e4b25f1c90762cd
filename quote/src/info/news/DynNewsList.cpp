/*
 * Shows a small list of what happened on one chart day: an ex-rights event, news titles or both.
 * ShowDayMarks fills the list from the bar's marks and starts a timer, and OnShowTimer makes the
 * window visible if the same key is still wanted. HideList hides the window and stops the timer,
 * so it also cancels a list that is still waiting. While the window has the keyboard, keys it does
 * not use itself are passed on to the active chart page.
 */
#include "info/news/DynNewsList.h"

#include <FinanceData.h>
#include <InfoRequests.h>
#include <PublicData.h>
#include <StockDayMark.h>
#include <SysbenchMessages.h>
#include <evalcore/expression.h>

#include <cstring>

#include "frame/KqChildFrame.h"
#include "info/news/news_res.h"
#include "pages/cutpage/ViewCutPage.h"

BEGIN_MESSAGE_MAP(CDynNewsList, CZetBaseDialog)
  ON_WM_SIZE()
  ON_WM_DESTROY()
  ON_WM_LBUTTONDOWN()
  ON_WM_TIMER()
  ON_WM_ERASEBKGND()
  ON_REGISTERED_MESSAGE(g_nNotifyMessage, &CDynNewsList::OnNotifyNothing)
END_MESSAGE_MAP()

namespace {

// Bits of a bar's m_nMark, which can be set together: 0x81 is an ex-rights event and news on one
// day.
constexpr uint16_t kExRightsMark = 0x80, kNewsMark = 0x01, kSeveralMarks = 0x2000;

// May return null; callers then leave the font alone.
CFont* ListFont() {
  CPublicData* data = GetZetPublicData();
  FontProperty* f = data ? data->GetFontEntry(2009) : nullptr;
  return f ? f->GetFont() : nullptr;
}

// The chain of marks is the bar's; with several marks the ex-rights event sits two places
// after its head, as the bars' marking puts it there.
const ChuQuanData* ExRightsOf(const StockDay& bar) {
  StockDayMarkPtr* chain = GetDayMark(bar);
  if (chain == nullptr) return nullptr;
  StockDayMarkPtr* slot = chain->Get(1);
  if (slot && slot->m_lValue) return reinterpret_cast<const ChuQuanData*>(slot->m_lValue);
  // With several marks the head of the chain is not the ex-rights event, so an empty slot means
  // none was found; otherwise the head is the event itself.
  return bar.m_nMark & kSeveralMarks ? nullptr : reinterpret_cast<const ChuQuanData*>(chain->m_lValue);
}

// Reads the head as news without checking its kind, so kNewsMark must be tested before the result
// is used.
const InfoIndexSub* NewsOf(const StockDay& bar) {
  StockDayMarkPtr* chain = GetDayMark(bar);
  return chain ? reinterpret_cast<const InfoIndexSub*>(chain->m_lValue) : nullptr;
}

CString Number(const char* format, double v) {
  CString s;
  s.Format(format, v);
  return jwSubZero(s);
}

}  // namespace

// The window is made at once but stays hidden until OnShowTimer. As Create runs inside the
// constructor, OnInitDialog is called as this class defines it, not as a derived class might.
CDynNewsList::CDynNewsList(CWnd* pParent) : CZetBaseDialog(IDD, pParent) { Create(IDD, pParent); }

CDynNewsList::~CDynNewsList() {
  if (::IsWindow(GetSafeHwnd())) DestroyWindow();
}

void CDynNewsList::DoDataExchange(CDataExchange* pDX) {
  CZetBaseDialog::DoDataExchange(pDX);
  Zet_DDX_Control(pDX, IDC_DYN_NEWS_LIST, m_wndList);
}

BOOL CDynNewsList::OnInitDialog() {
  CZetBaseDialog::OnInitDialog();
  CFont* font = ListFont();
  if (font) SetFont(font);
  // Made again by the list object itself, so that its own drawing and rows apply.
  DWORD style = WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_NOINTEGRALHEIGHT;
  if (::IsWindow(m_wndList.GetSafeHwnd())) {
    // Taken from the template's control before it is destroyed, so the new list keeps the same
    // style; the value above serves only when there is no such control.
    style = m_wndList.GetStyle();
    m_wndList.DestroyWindow();
  }
  CRect rc;
  GetClientRect(&rc);
  m_wndList.Create(style, rc, this, IDC_DYN_NEWS_LIST);
  if (font) m_wndList.SetFont(font);
  return TRUE;
}

void CDynNewsList::OnSize(UINT nType, int cx, int cy) {
  CZetBaseDialog::OnSize(nType, cx, cy);
  // Size messages can arrive before the list exists, and a zero size comes with minimising.
  if (::IsWindow(m_wndList.GetSafeHwnd()) && cx != 0 && cy != 0) {
    m_wndList.MoveWindow(0, 0, cx, cy);
    m_wndList.Invalidate();
  }
}

void CDynNewsList::OnDestroy() {
  HideList();
  CZetBaseDialog::OnDestroy();
}

void CDynNewsList::OnLButtonDown(UINT nFlags, CPoint point) {
  CZetBaseDialog::OnLButtonDown(nFlags, point);
  // Reports the press as one on the caption, so the window can be dragged by its client area.
  PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(point.x, point.y));
}

void CDynNewsList::OnOK() {
  HideList();
  CZetBaseDialog::OnOK();
}

void CDynNewsList::OnCancel() {
  HideList();
  CZetBaseDialog::OnCancel();
}

void CDynNewsList::HideList() {
  if (!::IsWindow(GetSafeHwnd())) return;
  if (IsWindowVisible()) CWnd::ShowWindow(SW_HIDE);
  // Done for a hidden window too, since a show may still be pending.
  KillTimer(TimerId());
}

CString CDynNewsList::ExRightsText(const ChuQuanData& ev) {
  CString text;
  // For m_date 20240612 the remainder 612 gives month 6 and day 12, printed as "06月12日".
  text.Format("%02d月%02d日除权(每十股:", (ev.m_date % 10000) / 100, ev.m_date % 100);
  // Amounts are held per share and shown per ten: a bonus of 0.3 is formatted as 3.000. The rights
  // price below is a price and is not multiplied.
  if (ev.m_bonus != 0) text += "送" + Number("%.3f", ev.m_bonus * 10.0) + "股,";
  if (ev.m_rights != 0) text += "配" + Number("%.3f", ev.m_rights * 10.0) + "股,";
  if (ev.m_rightsPrice != 0) text += "配股价" + Number("%.3f", ev.m_rightsPrice) + ",";
  if (ev.m_cash != 0) text += "红利" + Number("%.3f", ev.m_cash * 10.0) + "元";
  // The parts before the cash end in a comma, which is left over when no cash follows.
  if (!text.IsEmpty() && text[text.GetLength() - 1] == ',') text.Delete(text.GetLength() - 1);
  return text + ")";
}

// Records the wanted key first, even when nothing will be listed, so that OnShowTimer can tell an
// outdated list from the current one.
void CDynNewsList::ShowDayMarks(long, const StockDay* bar, long key, long value) {
  m_lValue = value;
  m_lPendingKey = key;
  bool listed = false;
  if (bar == nullptr || bar->m_nMark == 0) {
    HideList();
    return;
  }
  if (m_wndList.GetCount() > 0) {
    m_wndList.ResetContent();
    m_wndList.RemoveAllItems();
  }
  if (bar->m_nMark & kExRightsMark) {
    const ChuQuanData* ev = ExRightsOf(*bar);
    if (ev == nullptr) {
      HideList();
      return;
    }
    listed = true;
    CKqListBox::ListData row;
    row.nKind = CKqListBox::kCommand;
    row.strText.Format("%i、%s", 1, (LPCSTR)ExRightsText(*ev));
    row.strText.Trim();
    row.dwValue = 0;
    row.nIndex = 0;
    m_wndList.InsertItem(0, row);
  }
  if (bar->m_nMark & kNewsMark) {
    const InfoIndexSub* news = NewsOf(*bar);
    if (news && news->m_ayData.GetSize() > 0) {
      for (int i = 0; i < (int)news->m_ayData.GetSize(); ++i) {
        const InfoIndex* item = news->m_ayData[i];
        CKqListBox::ListData row;
        row.nKind = CKqListBox::kLink;
        // strnlen bounds the read, as a title may fill its array without a terminating zero. A
        // null item still gets a numbered row with an empty title.
        const CString title = item ? CString(item->m_szTitle, (int)strnlen(item->m_szTitle, sizeof item->m_szTitle)) : CString();
        row.strText.Format("%i、%s", i + 1, (LPCSTR)title);
        row.strText.Trim();
        m_wndList.InsertItem(i, row);
      }
      listed = true;
    }
  }
  if (listed) {
    // Setting a timer that is already running restarts it, so the list appears only once
    // kShowDelay has passed since the last marked bar.
    SetTimer(TimerId(), kShowDelay, nullptr);
    m_lShownKey = key;
  } else {
    HideList();
  }
}

void CDynNewsList::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent == TimerId()) OnShowTimer();
}

void CDynNewsList::OnShowTimer() {
  if (m_lPendingKey == -1 || m_lShownKey == -1 || m_lPendingKey != m_lShownKey) return;
  if (!IsWindowVisible())
    SetWindowPos(nullptr, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
  if (m_wndList.GetCount() > 0) {
    m_wndList.SetCurSel(0);
    m_wndList.SetFocus();
  }
  // A window timer repeats until it is killed, and one showing is enough.
  KillTimer(TimerId());
}

// Enter goes to the list and Escape hides the window; the remaining keys belong to the list or the
// chart. Returning TRUE marks a key as handled, so it is not dispatched again.
BOOL CDynNewsList::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message != WM_KEYDOWN) return CZetBaseDialog::PreTranslateMessage(pMsg);
  const UINT key = (UINT)pMsg->wParam;
  if (key == VK_RETURN) {
    if (::IsWindow(m_wndList.GetSafeHwnd())) m_wndList.SendMessage(pMsg->message, pMsg->wParam, pMsg->lParam);
    return TRUE;
  }
  if (key == VK_ESCAPE) {
    HideList();
    return TRUE;
  }
  CWnd* focus = GetFocus();
  if (focus && focus->IsWindowVisible() && focus->GetSafeHwnd() == m_wndList.GetSafeHwnd()) {
    const int sel = m_wndList.GetCurSel();
    // Up and Down stay in the list only while there is a row to move to: with three rows and the
    // last selected, Down goes to the chart instead.
    if ((key == VK_UP && sel > 0) || (key == VK_DOWN && sel < m_wndList.GetCount() - 1))
      return CZetBaseDialog::PreTranslateMessage(pMsg);
  }
  CKqChildFrame* frame = GetActiveChildFrame(nullptr);
  CViewCutPage* view = frame ? frame->GetActiveCutPageView() : nullptr;
  if (view && ::IsWindow(view->GetSafeHwnd())) view->SendMessage(WM_KEYDOWN, key, (LPARAM)0xFFFF0000);
  return TRUE;
}
