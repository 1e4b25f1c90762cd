// Opening the keyboard finder on a keystroke, and the rules that send its result to a page.
#include "frame/keys/KeyboardWizard.h"

#include <KqBaseMainFrame.h>
#include <KqView.h>
#include <PublicData.h>
#include <SysbenchMessages.h>
#include <evalcore/records.h>

#include <cstdlib>
#include <cstring>

#include "app/bindings/ApiCompile.h"
#include "frame/KqChildFrame.h"
#include "frame/commands/RouterSupport.h"
#include "frame/services/ReportMarketInfo.h"
#include "pages/ViewCutPage.h"
#include "tables/quote/KqGridTable.h"

using kr::quote::router::IsClass;

namespace kr::quote::keys {

namespace {
// GetKeyState gives the key state that belongs to the message being handled, not the state of the
// keyboard at this instant.
bool Held(int vk) { return (::GetKeyState(vk) & 0x8000) != 0; }

bool IsBlockClass(short market) { return (market & 0xFFF0) == 0x1400; }

// An index of the stock market: a sub-market given and kind 0 or 14.
bool IsStockMarketIndex(short market) {
  // 0x1100 and 0x110E pass. 0x1000 fails because it has no sub-market, and 0x1101 because its kind
  // is 1.
  const int kind = market & 0xF;
  return (market & 0xF000) == 0x1000 && (market & 0x0F00) != 0 && (kind == 0 || kind == 14);
}

// g_pApiCompile must not be null; each caller here tests it first. The request points at the local
// string, so that pointer ends with this call.
int OpenWith(const CString& text, KqShowKeyboardInfo* place) {
  CString typed = text;
  KqOpenExpressUseData request(0x600);
  request.m_pText = &typed;
  request.m_pData = place;
  const INT_PTR answer = g_pApiCompile->OpenExpress(SW_SHOW, &request);
  // The answer is the finder's window: a handle whose low half is 0 still means opened.
  return answer == 0 ? 0 : (int)answer != 0 ? (int)answer : 1;
}

// The window's screen rectangle with its top at its bottom: the finder rises from there.
void PlaceAtLowerEdge(CWnd* wnd, KqShowKeyboardInfo& place) {
  CRect rc;
  wnd->GetWindowRect(&rc);
  place.SetRect(rc.left, rc.bottom, rc.right, rc.bottom);
}
}  // namespace

// Key codes and characters share one number range, so the first filters act on both. 0x21 to 0x2F
// are the paging, arrow and editing keys as key codes, but "!" to "/" as characters. 91 and 92 are
// the Windows keys, or "[" and a backslash. An empty result means the finder stays closed, except
// where a caller treats code 0 specially.
CString WizardTextForKey(UINT message, UINT code, bool alt, bool shift, bool ctrl) {
  if (message != WM_KEYDOWN && message != WM_CHAR) return CString();
  if (alt || shift || ctrl || code == 0) return CString();
  if ((code >= 0x21 && code <= 0x2F) || (code >= 0x0C && code <= 0x14)) return CString();
  for (UINT c : {13u, 8u, 27u, 9u, 16u, 42u, 47u, 91u, 92u})
    if (code == c) return CString();
  // Function keys and the numeric pad are key codes: as characters the same values are
  // the letters "a" to "w", which open the finder as they are.
  if (message == WM_KEYDOWN) {
    // 0x70 to 0x87 are F1 to F24. Numeric pad codes become digits, so 0x65 gives "5".
    if (code >= 0x70 && code <= 0x87) return CString();
    if (code >= 0x60 && code <= 0x69) code = '0' + (code - 0x60);
  }
  CString text;
  text.Format("%c", (int)code);
  return text;
}

CString WizardTextForKey(UINT message, UINT code) {
  return WizardTextForKey(message, code, Held(VK_MENU), Held(VK_SHIFT), Held(VK_CONTROL));
}

// Turns typed shortcut text into a page id, with -1 when the text names no page. Source 4101 is
// answered before the text is looked at, and empty text is judged by the market of the current
// input.
int PageIdForKeyText(CKqChildFrame*, const char* text, int source) {
  if (source == 4101) return 26201;
  const int length = text ? (int)std::strlen(text) : 0;
  if (length == 0) {
    const CodeInfo* input = CKqBaseMainFrame::GetInputPtr();
    return input && IsBlockClass(input->m_marketType) ? 26201 : -1;
  }
  const int v = std::atoi(text);
  PageViewInfo info;
  const bool report = kr::quote::GetReportMarketInfo(&info, v) != 0;
  // A single digit follows its own rule: "0" gives 30114, while "6" gives 26201 or -1 depending on
  // the report lookup and never reaches the switch.
  if (length == 1) return v == 0 ? 30114 : report ? 26201 : -1;
  if (length != 2 && length != 4) return -1;
  // Leading zeros do not count, so "06" and "0006" both give 26251. These codes are answered
  // before the report test and so need no report market.
  switch (v) {
    case 1:
    case 2: return 26023;
    case 5: return -5;
    case 6: return 26251;
    case 9: return 29790;
    case 10: return 28491;
    default: break;
  }
  if (!report) return -1;
  // With a report market, "65" gives 26201, "72" gives 28691 and "8001" gives 29849. 77 to 79 lie
  // in no range and give -1.
  if (v >= 60 && v <= 69) return 26201;
  if (v >= 71 && v <= 76) return 28691;
  if ((v >= 80 && v <= 89) || (v >= 8000 && v <= 8999)) return 29849;
  return -1;
}

// The answer is 0, 1 or the page id 29790. The tests run from the source, through the typed text,
// to the kind of view, and the first that fits decides. pResult may be null: the source tests come
// first and the rest return 1 before it is read.
int ShouldPageTakeKeyResult(CKqChildFrame* pFrame, int source, KqCurKeyInfo* pResult) {
  if (source == 4105) return 1;
  if (source == 4108 || source == 4109) return 0;
  if (source == 4104 || source == 4113 || source == 4098 || source == 4099 || source == 4100 || !pResult) return 1;
  const int page = PageIdForKeyText(pFrame, pResult->m_szText, source);
  if (page == 29790) return 29790;
  CView* view = pFrame ? pFrame->GetActivePageView() : nullptr;
  if (!view) return 1;
  auto* cut = CViewCutPage::FromLiveView(view);
  // The stock is written into the caller's record, so after the answer 0 the caller holds the
  // page's stock in place of the typed one.
  if (page == 26023 || page == 28491 || page == -5) {
    // The page's finance or information for the stock it shows, whatever was typed.
    if (StockUserInfo* stock = cut ? cut->GetCurStock(nullptr) : nullptr) {
      pResult->m_nMarket = stock->m_stockCode.m_marketType;
      std::memcpy(pResult->m_szCode, stock->m_stockCode.m_code, sizeof pResult->m_szCode);
    }
    return 0;
  }
  if (IsClass(view, "CViewCompare")) return 0;
  // From here on cut is not null, which the calls below rely on. CViewCompare is tested earlier so
  // that it gets its 0 even without a cut page.
  if (IsClass(view, "CViewMenuPage") || !cut) return 1;
  if (cut->IsSplit(3584) == 3584 || IsClass(view, "CViewDetail") || IsClass(view, "CViewInfo") ||
      IsClass(view, "CKqGraphicFinanceView") || IsClass(view, "CKqTabManagerView"))
    return 0;
  const bool report = IsClass(view, "CViewReport");
  if (page == 26251 && report) return 0;
  if (!cut->IsTableValid()) return 1;
  const bool block = IsBlockClass(pResult->m_nMarket);
  // A six-digit code such as "600000" has no page id (-1), so a report page answers 0 for it.
  // Other pages go on to the block and index tests.
  if (report) return page == 26201 || block || page == -1 ? 0 : 1;
  if (page == 26201 || block) return 1;
  return IsStockMarketIndex(pResult->m_nMarket) ? 1 : 0;
}

// The active page is asked first and the split base only if the page answered 0. An answer of 4096
// asks this function to open the stock's trend page; any other goes back to the caller unchanged.
int RouteKeyResultToSplitPage(CKqChildFrame* pFrame, int source, KqCurKeyInfo* pResult) {
  if (!pFrame || !pResult || pFrame->GetPageId() != CKqChildFrame::kSplitPageId || Held(VK_CONTROL)) return 0;
  CKqBaseMainFrame::SetInputBuffer(pResult);
  LRESULT answer = 0;
  if (CView* view = pFrame->GetActivePageView())
    answer = view->SendMessage(JW_USER_DRAGDATA, (WPARAM)source, (LPARAM)pResult);
  if (answer == 0)
    if (CWnd* base = pFrame->FindSplitViewBase())
      answer = base->SendMessage(JW_USER_DRAGDATA, (WPARAM)source, (LPARAM)pResult);
  if (answer != 4096) return (int)answer;
  // Only source 4096 may open a trend page. Window style 1, plain text, block classes and stock
  // market indexes end with 0 as well.
  if (source != 4096) return 0;
  CPublicData* settings = GetZetPublicData();
  if ((settings && settings->IsWindowStyle(1)) || pResult->IsText() || IsBlockClass(pResult->m_nMarket) ||
      IsStockMarketIndex(pResult->m_nMarket))
    return 0;
  CodeInfo code{};
  code.m_marketType = pResult->m_nMarket;
  std::memcpy(code.m_code, pResult->m_szCode, sizeof code.m_code);
  auto* stock = const_cast<StockUserInfo*>(CKqBaseMainFrame::GetStockUserInfo(&code, 0));
  if (!stock) return 0;
  auto* cut = CViewCutPage::FromLiveView(pFrame->GetActivePageView());
  StockUserInfo* shown = cut ? cut->GetCurStock(nullptr) : nullptr;
  // Market types are compared, not codes: a stock of the type already shown opens no further
  // frame.
  if (shown && shown->m_stockCode.m_marketType == stock->m_stockCode.m_marketType) return 1;
  CFrameWnd* opened = OpenStockTrendPage(stock, nullptr, nullptr, 0);
  // The cast gives null both for a failed opening and for a frame of another class, and then
  // nothing more is sent. A child frame without a cut page gets the result as a message instead.
  auto* child = dynamic_cast<CKqChildFrame*>(opened);
  if (CViewCutPage* page = child ? child->GetActiveCutPageView() : nullptr)
    page->ShowStockPage(stock, 34, nullptr);
  else if (child)
    child->SendMessage(JW_USER_DRAGDATA, 4096, (LPARAM)pResult);
  return 1;
}

}  // namespace kr::quote::keys

using kr::quote::keys::WizardTextForKey;

// The one opener that accepts an empty text: key-down with code 0 and no modifier held. The place
// record is a local, built for this call.
int OpenKeyboardWizardOnKey(CWnd* pWnd, MSG* pMsg) {
  if (!pWnd || !pMsg || !g_pApiCompile || !::IsWindow(pWnd->GetSafeHwnd())) return 0;
  const CString text = WizardTextForKey(pMsg->message, (UINT)pMsg->wParam);
  // A key-down without a key is a button asking for the finder with nothing typed yet.
  const bool opener = pMsg->message == WM_KEYDOWN && pMsg->wParam == 0 && !kr::quote::keys::Held(VK_MENU) &&
                      !kr::quote::keys::Held(VK_SHIFT) && !kr::quote::keys::Held(VK_CONTROL);
  if (text.IsEmpty() && !opener) return 0;
  KqShowKeyboardInfo place;
  kr::quote::keys::PlaceAtLowerEdge(pWnd, place);
  place.m_pWnd = pWnd;
  place.AddStyle(12);
  return kr::quote::keys::OpenWith(text, &place);
}

int OpenKeyboardWizardAt(CWnd* pWnd, MSG* pMsg, KqShowKeyboardInfo* pPlace) {
  if (!pWnd || !pMsg || !pPlace || !g_pApiCompile || !::IsWindow(pWnd->GetSafeHwnd())) return 0;
  const CString text = WizardTextForKey(pMsg->message, (UINT)pMsg->wParam);
  if (text.IsEmpty()) return 0;
  // Only a place that passes this style test is moved to the window's lower edge; otherwise the
  // caller's rectangle stands.
  if (pPlace->IsStyle(12 | 3)) kr::quote::keys::PlaceAtLowerEdge(pWnd, *pPlace);
  pPlace->m_pWnd = pWnd;
  return kr::quote::keys::OpenWith(text, pPlace);
}

// Uses the place exactly as given, apart from its window. If the message carries no key, the code
// stored in the place is typed into the finder instead.
int ShowKeyboardFinder(CWnd* pWnd, MSG* pMsg, KqShowKeyboardInfo* pPlace) {
  if (!pWnd || !pMsg || !pPlace || !g_pApiCompile || !::IsWindow(pWnd->GetSafeHwnd())) return 0;
  pPlace->m_pWnd = pWnd;
  const CString text = WizardTextForKey(pMsg->message, (UINT)pMsg->wParam);
  if (!text.IsEmpty()) return kr::quote::keys::OpenWith(text, pPlace);
  // The text is also empty for refused keys and held modifiers, so a code other than 0 must stop
  // here. Otherwise a refused key would replay the stored code.
  if (pMsg->wParam != 0 || (pMsg->message != WM_KEYDOWN && pMsg->message != WM_CHAR)) return 0;
  // The finder takes one typed character at a time: the code goes in as typed.
  const CString code = CString(pPlace->m_szCode, (int)strnlen(pPlace->m_szCode, 6)).Trim();
  // "600000" makes six calls, and the answer is that of the last one. A blank code makes none and
  // returns 0.
  int result = 0;
  for (int i = 0; i < code.GetLength(); ++i) result = kr::quote::keys::OpenWith(CString(code[i]), pPlace);
  return result;
}

// The place's rectangle and style are left to the caller. Its window is filled in only after the
// key has given a text, so a refused key leaves the record unchanged.
int OpenKeyboardWizardWithInfo(CWnd* pWnd, KqKeyWizardRequest* pRequest) {
  if (!pWnd || !pRequest || !pRequest->m_pMsg || !pRequest->m_pPlace || !g_pApiCompile) return 0;
  const CString text = WizardTextForKey(pRequest->m_pMsg->message, (UINT)pRequest->m_pMsg->wParam);
  if (text.IsEmpty()) return 0;
  pRequest->m_pPlace->m_pWnd = pWnd;
  return kr::quote::keys::OpenWith(text, pRequest->m_pPlace);
}
