// CViewCutPage: key dispatch. A key goes to the table of a table page, else to the user's
// binding, else to the page's key function of its key; a function that changed the page
// description has the frame's active page rebuilt from it.
#include <cstring>

#include "ChartMessages.h"
#include "KqDrawObj.h"
#include "PublicData.h"
#include "app/QuoteboardApp.h"
#include "frame/KqChildFrame.h"
#include "frame/services/ShellObjects.h"
#include "pages/history/HisFrameWnd.h"
#include "frame/services/ShellServices.h"
#include "pages/StandInViews.h"
#include "pages/cutpage/CutPageKeys.h"
#include "pages/cutpage/ViewCutPage.h"
#include "pages/tables/TableBaseWnd.h"

namespace kr::quote {
namespace {

// Finds who answers a key press: the page's table, its chart, a related view or the page itself.
// PassKeyToPage is the entry: it forwards or refuses the key, then asks OnKeyDownEx for the user's
// binding and turns to MapKey only when there is none. A result marked by bDone is final; any
// other answer goes through FollowUp, where nonzero can rebuild the active page and zero offers
// the key to the chart. EnterResult sorts Enter's codes the same way and opens page frames through
// g_opener, which SetCutPageOpener can replace.
CFrameWnd* OpenByShell(int nPageType) { return ::OpenPageFrame(nPageType, 1, nullptr, nullptr, 0); }

CutPageOpener g_opener = &OpenByShell;

}  // namespace

// A null opener puts the shell's opener back, so g_opener is never null and is called without a
// test. The former opener is returned so that the caller can restore it.
CutPageOpener SetCutPageOpener(CutPageOpener opener) {
  CutPageOpener before = g_opener;
  g_opener = opener ? opener : &OpenByShell;
  return before;
}

CFrameWnd* OpenCutPageFrame(int nPageType) { return g_opener(nPageType); }

}  // namespace kr::quote

namespace {

// Key functions' answers.
constexpr int kDone = 0x400;
// Key data of a key the keyboard finder replays.
constexpr LPARAM kFinderReplay = 0x1000;
// The right-hand bar of a page frame.
constexpr WORD kRightBarId = 0x1000;

// GetKeyState sets the high bit of its SHORT while the key is held, so a held key reads as
// negative.
bool Down(int vk) { return ::GetKeyState(vk) < 0; }

// Walks up the runtime class chain, so a class derived from the named one matches too. The object
// must not be null.
bool IsClassNamed(const CObject* obj, const char* name) {
  for (const CRuntimeClass* cls = obj->GetRuntimeClass(); cls; cls = cls->m_pBaseClass)
    if (std::strcmp(cls->m_lpszClassName, name) == 0) return true;
  return false;
}

// A null frame and a frame of another class both give null, since dynamic_cast yields null for
// either; callers need to test only the view.
CViewCutPage* ActiveCutPageOf(CFrameWnd* frame) {
  auto* page = dynamic_cast<CKqChildFrame*>(frame);
  return page ? page->GetActiveCutPageView() : nullptr;
}

}  // namespace

// The figures' zoom notices carry a record's address as the key data, more than the key
// handler's two 16-bit halves hold: theirs comes whole from the message being handled.
LPARAM CViewCutPage::KeyData(UINT nChar, UINT nRepCnt, UINT nFlags) {
  // The current message counts only if it is a WM_KEYDOWN for this very key. Otherwise the data is
  // joined from the two halves: count 1 and flags 0x14D give 0x014D0001.
  if (nChar == kFigureZoomKey || nChar == kFigureBoxZoomKey)
    if (const MSG* m = GetCurrentMessage(); m != nullptr && m->message == WM_KEYDOWN && m->wParam == nChar)
      return m->lParam;
  return MAKELPARAM(nRepCnt, nFlags);
}

int CViewCutPage::PassKeyToObject(UINT nChar, UINT nRepCnt, UINT nFlags) {
  // Without a chart the key is refused before the base class's objects are asked.
  CKqDrawObj* chart = Chart();
  if (!chart) return 0;
  if (int taken = CKqBaseView::ObjectsOnChar(nChar, nRepCnt, nFlags)) return taken;
  if (nChar == kFigureZoomKey || nChar == kFigureBoxZoomKey) {
    // The 64-bit value is split for OnKey, low half first: 0x0000000123456789 goes out as
    // 0x23456789 and then 1.
    const auto data = (uint64_t)KeyData(nChar, nRepCnt, nFlags);
    return chart->OnKey(nChar, (UINT)data, (UINT)(data >> 32));
  }
  return chart->OnKey(nChar, nRepCnt, nFlags);
}

// Tries the receivers in a fixed order and stops at the first that takes the key. Nonzero means
// taken, but 0 does not prove that nothing happened: Escape returns 0 even when it hid the history
// window or went back.
int CViewCutPage::PassKeyToPage(UINT nChar, UINT nRepCnt, UINT nFlags) {
  const LPARAM keyData = KeyData(nChar, nRepCnt, nFlags);
  // With limited keys only Enter and the codes 0x21 to 0x28 (paging, End, Home, arrows) go on; the
  // range test relies on those codes being adjacent.
  if (IsObjectStyle(KQ_OBJECT_KEYS_LIMITED) && nChar != VK_RETURN && !(nChar >= VK_PRIOR && nChar <= VK_DOWN)) {
    if (nChar == VK_ESCAPE)
      if (CWnd* his = g_pHisMainWnd; his && ::IsWindow(his->GetSafeHwnd())) his->ShowWindow(SW_HIDE);
    return 0;
  }
  CKqChildFrame* frame = GetChildFrame();
  CViewCutPage* active = frame ? frame->GetActiveCutPageView() : nullptr;
  if (!active || !::IsWindow(active->GetSafeHwnd())) return 0;

  if (IsViewType(ViewSecond)) {
    // The paging keys skip the chart here, so they still reach the page's own paging below.
    if (nChar != VK_PRIOR && nChar != VK_NEXT && PassKeyToObject(nChar, nRepCnt, nFlags)) return 1;
  } else if (IsRightView() && !IsMultiView()) {
    // A right view hands its keys to the active page. If it is that page itself, sending would
    // bring the key straight back to the same window.
    if (active == this) return 0;
    return (int)active->SendMessage(WM_KEYDOWN, nChar, keyData);
  }

  const int kind = active->CKqView::GetType(nullptr);
  if ((kind == PageTable || kind == PageRanking) && active->IsTableValid() && active->m_pTableWnd->HasTable()) {
    // A replayed key is kept from the table and falls through to the page's own handling.
    if (keyData != kFinderReplay) {
      active->m_pTableWnd->SetFocus();
      active->m_pTableWnd->SendMessage(WM_KEYDOWN, nChar, keyData);
      return 1;
    }
  }

  if ((nChar == VK_F1 && (Down(VK_CONTROL) || Down(VK_SHIFT))) || (nChar == VK_F2 && Down(VK_CONTROL))) {
    // The message carries this page's address as its lParam, not a repeat count and flags.
    frame->SendMessage(WM_KEYDOWN, nChar, (LPARAM)this);
    return 1;
  }

  int result = 0;
  // Only kNotHandled lets MapKey see the key. Any other answer except kDone goes to FollowUp as it
  // is.
  int answer = OnKeyDownEx(nChar, nRepCnt, nFlags, active);
  bool done = false;
  if (answer == CKeyManager::kNotHandled)
    answer = MapKey(active, nChar, nRepCnt, nFlags, done);
  else if (answer == kDone)
    answer = 1, done = true;
  result = done ? answer : FollowUp(active, answer, nChar, nRepCnt, nFlags);

  if (IsMultiView() && !m_pPartnerView) {
    switch (nChar) {
      case VK_RETURN: case VK_PRIOR: case VK_NEXT: case VK_END: case VK_HOME: case VK_MULTIPLY: case VK_DIVIDE:
      case 0xBF: case VK_F3: case VK_F4: case VK_F5: case VK_F7: case VK_F8:
        // Runs after the key was handled, so the linked views get the instrument the page has now.
        if (StockUserInfo* stock = GetStock()) SwitchLinkedViews(34, stock, 1);
        break;
      default:
        break;
    }
  }
  // Paging moved the page to another instrument: its frame follows it (the trading link).
  if (nChar == VK_PRIOR || nChar == VK_NEXT)
    if (auto* pageFrame = dynamic_cast<CKqChildFrame*>(GetParentFrame()))
      if (StockUserInfo* stock = GetCurStock(nullptr)) pageFrame->LinkTradeStock(stock);
  // Space replays the day under the K-line cursor in the history window; the window's day
  // commands move the cursor and press Space.
  if (nChar == VK_SPACE && LinkSmallTrend()) result = 1;
  return result;
}

// The key table: the answer for the follow-up, or with bDone the result itself.
int CViewCutPage::MapKey(CViewCutPage* active, UINT nChar, UINT nRepCnt, UINT nFlags, bool& bDone) {
  // Marks a return value as final. A plain return in the switch leaves the answer to FollowUp
  // instead.
  auto result = [&bDone](int r) {
    bDone = true;
    return r;
  };
  switch (nChar) {
    case VK_F1: active->OnF1Down(active); return result(1);
    case VK_F2: active->OnF2Down(active); return result(1);
    case VK_F3:
    case VK_F4: {
      const int a = nChar == VK_F3 ? OnF3Down(this) : OnF4Down(this);
      return a == kDone ? result(1) : a;
    }
    case VK_F5: {
      const int a = OnF5Down(this);
      // Here kDone stays 0x400 in the final result, while F3 and F4 turn it into 1.
      return a == kDone ? result(kDone) : a;
    }
    case VK_F6: OnF6Down(this); return result(1);
    case VK_F7: return OnF7Down(this, nRepCnt, nFlags);
    case VK_F8: {
      const int a = OnF8Down(this, nRepCnt, nFlags);
      return a == kDone ? result(kDone) : a;
    }
    case VK_F9: OnF9Down(); return result(1);
    case VK_F10: OnF10Down(this); return result(1);
    case VK_F12: OnF12Down(); return result(1);
    case VK_RETURN: return EnterResult(OnEnter(this), nRepCnt, nFlags, bDone);
    case VK_PRIOR: return active->OnPageUp(active);
    case VK_NEXT: return active->OnPageDown(active);
    case VK_END: return active->OnEnd(active);
    case VK_HOME: return active->OnHome(active);
    case VK_DIVIDE: case 0xBF: return active->OnDivideDown(active);
    case VK_DELETE: case VK_MULTIPLY: case 0xBE: return active->OnDotDown(active);
    case VK_ADD: case 0xBB: case VK_SUBTRACT: case 0xBD: case VK_UP: case VK_DOWN: {
      const UINT key = nChar == 0xBB ? VK_ADD : nChar == 0xBD ? VK_SUBTRACT : nChar;
      // Without Control the arrows return 0, so FollowUp offers them to the chart.
      if ((key == VK_UP || key == VK_DOWN) && !Down(VK_CONTROL)) return 0;
      CKqChildFrame* frame = GetChildFrame();
      CControlBar* bar = nullptr;
      // Lookup fills bar, so it must come before the tests on bar. If a condition fails, the key
      // is left to FollowUp.
      if (m_pPartnerView && frame && frame->GetBarMap().Lookup(kRightBarId, bar) && bar &&
          ::IsWindow(bar->GetSafeHwnd()) && bar->IsWindowVisible()) {
        m_pPartnerView->SendMessage(WM_KEYDOWN, key, MAKELPARAM(nRepCnt, nFlags));
        return result(1);
      }
      return 0;
    }
    default:
      return 0;
  }
}

// Takes the result as final at first; only the default branch clears bDone, so an unlisted code,
// such as 0, goes on to FollowUp.
int CViewCutPage::EnterResult(int nAnswer, UINT nRepCnt, UINT nFlags, bool& bDone) {
  bDone = true;
  CWnd* parent = GetParent();
  const bool pane = parent && parent->IsKindOf(RUNTIME_CLASS(CSplitterWnd));
  auto open = [](int pageType, bool title) {
    CViewCutPage* view = ActiveCutPageOf(kr::quote::g_opener(pageType));
    if (!view) return;
    if (title) view->UpdateMainTitle(0);
    FocusViewWindow(view);
  };
  switch (nAnswer) {
    case 0xF1: case 0xF2:
      // The key starts over as F1 or F2, so user bindings and the Control and Shift tests apply to
      // it as well.
      PassKeyToPage(nAnswer == 0xF1 ? VK_F1 : VK_F2, nRepCnt, nFlags);
      return 1;
    case kDone: case 0xF0: case 28490: case 30114: case -1:
      return 1;
    case 6: case 66:
      // A report that already sits in a splitter pane takes Enter without opening another frame.
      if (pane && IsKindOf(RUNTIME_CLASS(CViewReport))) return 1;
      if (CPublicData* settings = GetZetPublicData(); settings && settings->IsWindowStyle(1)) open(26201, true);
      return 1;
    case 76: case 71:
      if (pane && IsKindOf(RUNTIME_CLASS(CViewInfo))) return 1;
      open(nAnswer == 76 ? 28691 : 28491, false);
      return 1;
    case 86:
      open(29849, true);
      return 1;
    default:
      bDone = false;
      return nAnswer;
  }
}

int CViewCutPage::FollowUp(CViewCutPage* active, int nAnswer, UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (nAnswer != 0) {
    if (!active->IsRightView() && !active->IsReportView()) {
      StockArray kept;
      // Copied before CreatePage, because the pointer leads to the list of the page about to be
      // rebuilt.
      if (StockArray* list = active->GetAyStock()) kept.Copy(*list);
      active->CreatePage(CKqView::GetPageInfo(), 1, 1, nullptr, 0);
      active->SetSize(CRect(), -1);
      if (IsClassNamed(active, "CViewGraphAnalyse") || !IsMultiView()) active->RequestData();
      if (kept.GetSize() > 0) AddPageStock(CKqView::GetPageInfo(), &kept, -1);
    }
    return nAnswer;
  }
  if (nChar == VK_ESCAPE) {
    // Pan mode keeps Escape from leaving the page; the key returns 0 either way.
    if (!IsObjectStyle(KQ_OBJECT_PAN_MODE)) OnBack(1);
    return 0;
  }
  if (!active->PassKeyToObject(nChar, nRepCnt, nFlags)) return 0;
  if (!g_bNotOpenKeyboard)
    if (CKqChildFrame* frame = GetChildFrame()) frame->SetActCutView(static_cast<CView*>(active), 1);
  return 1;
}
