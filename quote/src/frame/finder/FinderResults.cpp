// What the keyboard finder (and any window that drops something on the client) hands the
// workspace frame: the first stage opens pages, the second acts on the page shown.
#include <KqBaseMainFrame.h>
#include <KqView.h>
#include <Log.h>
#include <MarketRecords.h>
#include <PublicData.h>
#include <StockManager.h>
#include <SysbenchMessages.h>
#include <evalcore/records.h>
#include <kr/ui_internal.h>

#include <cstdlib>
#include <cstring>

#include "app/QuoteboardApp.h"
#include "frame/KqChildFrame.h"
#include "frame/commands/RouterSupport.h"
#include "frame/host/ShellWindowHooks.h"
#include "frame/services/ShellObjects.h"
#include "frame/info/InfoItems.h"
#include "frame/keys/KeyboardWizard.h"
#include "frame/links/ExternalLinks.h"
#include "frame/services/ShellServices.h"
#include "pages/ViewCutPage.h"
#include "pages/cutpage/CutPageKeys.h"
#include "tables/quote/KqGridTable.h"

using kr::quote::router::IsClass;

namespace {

// A finder result arrives as a code in wParam and the address of a record in lParam. OnDragData
// refuses addresses from other processes, lets a split page or the shown page claim the result,
// and otherwise opens the page that the code calls for. It then passes the same pair to
// HandleFinderCode, on the frame that was opened or on this one, which acts on that frame's active
// view. The typed key also travels through the input buffer of CKqBaseMainFrame, which must be set
// before a later step reads it back.
constexpr int kInfoPage = 28691;
constexpr int kReportPage = 26201;
// WM_USER is 1024, so this is message 1125.
constexpr UINT kPageBlockMessage = WM_USER + 101;

// The broker seat list: made once, kept until the program ends.

// What message 1125 hands the page with Ctrl held.
struct PageStockBlock {
  int kind = 13;
  CView* view = nullptr;
  const StockUserInfo* stock = nullptr;
};

// The record starts zeroed and exactly the size of its own code field is copied, so the key's code
// field must be at least that long.
CodeInfo CodeOf(const KqCurKeyInfo* key) {
  CodeInfo code{};
  code.m_marketType = key->m_nMarket;
  std::memcpy(code.m_code, key->m_szCode, sizeof code.m_code);
  return code;
}

// Leading digits are enough: "61" and "000001" pass, while "0", "abc", an empty text and null do
// not.
bool IsPositiveNumber(const char* text) { return text && *text && std::atoi(text) > 0; }

// A stock picked over a quote table opens its chart, as Enter on its row does: left to the
// table, the typed code only re-showed the table with the row it already had.
bool OpenChartOverReport(CKqChildFrame* frame, KqCurKeyInfo* key) {
  CView* view = frame->GetActivePageView();
  if (!key || key->IsText() || !key->m_szCode[0] || !view || !IsClass(view, "CViewReport")) return false;
  // Shortcut numbers (61, 81, 0 ...) stay with the table page.
  if (kr::quote::keys::PageIdForKeyText(frame, key->m_szText, 4096) != -1) return false;
  // From here on the key is known to be a real code over a quote table; a false result still lets
  // the caller carry on with its usual routing.
  const CodeInfo ci = CodeOf(key);
  auto* stock = const_cast<StockUserInfo*>(CKqBaseMainFrame::GetStockUserInfo(&ci, 0));
  // The lowest four bits of the market are ignored: 0x1403 is turned away here, 0x1410 is not.
  if (!stock || (stock->m_stockCode.m_marketType & 0xFFF0) == 0x1400) return false;
  CKqBaseMainFrame::SetInputBuffer(key);
  auto* opened = dynamic_cast<CKqChildFrame*>(OpenStockTrendPage(stock, nullptr, nullptr, 0));
  if (!opened) return false;
  // The second stage is called directly on the opened frame; going through OnDragData again would
  // repeat the routing and page opening.
  opened->HandleFinderCode(4096, (LPARAM)key);
  return true;
}

}  // namespace

// The order matters: the process check comes before lParam is first read, and the claims of split
// page and shown page come before any page is opened.
LRESULT CKqChildFrame::OnDragData(WPARAM wParam, LPARAM lParam) {
  // The record is an address: one from another process means nothing here.
  if (kr::ui::MessageFromOtherProcess(m_hWnd, JW_USER_DRAGDATA, wParam, lParam)) {
    Log::warn("finder result %u from another process: refused", (unsigned)wParam);
    return 0;
  }
  const int code = (int)wParam;
  // Formulas come as formula objects, not as key records.
  const bool keyRecord = code != 4098 && code != 4099 && code != 4100;
  // Null for the three formula codes, so their cases below must work with lParam and leave key
  // alone.
  auto* key = keyRecord ? reinterpret_cast<KqCurKeyInfo*>(lParam) : nullptr;
  // Above 0 the split page has dealt with the result; 0 goes on to the checks for the whole page;
  // below 0 skips those checks and goes straight to the switch.
  const int routed = keyRecord ? kr::quote::keys::RouteKeyResultToSplitPage(this, code, key) : 0;
  if (routed > 0) return 0;
  if (routed == 0 && code == 4096 && OpenChartOverReport(this, key)) return 0;
  if (routed == 0) {
    // Three outcomes: 29790 is turned into that command, 0 leaves the result to the page shown,
    // and any other value goes on to the page-opening switch.
    const int take = kr::quote::keys::ShouldPageTakeKeyResult(this, code, key);
    if (take == 29790) {
      SendMessage(WM_COMMAND, 29790, 0);
      return 0;
    }
    if (take == 0) return HandleFinderCode(wParam, lParam);
  }
  // The cases below read the record without testing it, so a null one must stop here.
  if (!lParam) return 0;

  switch (code) {
    case 4105: {
      // Type 2 goes to the external web opener; other types open the information page, and type 3
      // stops once that page is open.
      if (key->m_nType == 2) {
        kr::quote::links::OpenWebAddress(AfxGetMainWnd() ? AfxGetMainWnd()->GetSafeHwnd() : nullptr, key->m_szText);
        return 0;
      }
      auto* frame = dynamic_cast<CKqChildFrame*>(kr::quote::OpenCutPageFrame(kInfoPage));
      // The page's base view: a page showing a web page has its browser page (or one of
      // its tabs) active, inside the information view.
      CWnd* view = frame ? frame->GetActivePageView() : nullptr;
      while (view && view != frame && !IsClass(view, "CViewInfo")) view = view->GetParent();
      // The walk up the parents ends at null or at the frame itself when there is no information
      // view around the active one.
      if (!view || view == frame || key->m_nType == 3) return 0;
      if (auto open = kr::quote::GetShellViewHooks().openInBrowser)
        open(static_cast<CView*>(view), key->m_szText, 1);
      else
        Log::info("information page browser: not in the client yet, nothing shown");
      return 0;
    }
    case 4113: {
      // The page info decides its own page id; -1 means that it has none and nothing is added.
      const int page = PageIdForPageInfo(&key->m_pageInfo);
      if (page == -1) return 0;
      auto* view = dynamic_cast<CKqView*>(GetActivePageView());
      if (!view) return 0;
      // The multi-stock page takes the info through a call of its own; for any other page it
      // becomes a table on the active view.
      if (page == 29849)
        view->AddMultiSptTable(&key->m_pageInfo);
      else
        view->AddTable(&key->m_pageInfo, page, 1);
      return 0;
    }
    case 4104: {
      // A page file of the page table by its name; one that is not there opens nothing.
      OpenPageByName(key->m_szText, 1);
      return 0;
    }
    case 4096: {
      CKqBaseMainFrame::SetInputBuffer(key);
      // Numeric text stays on the page shown: "600000" goes to the second stage here without a
      // chart being opened.
      if (IsPositiveNumber(key->m_szText)) return HandleFinderCode(wParam, lParam);
      const CodeInfo ci = CodeOf(key);
      auto* stock = const_cast<StockUserInfo*>(CKqBaseMainFrame::GetStockUserInfo(&ci, 0));
      if (!stock) return HandleFinderCode(wParam, lParam);
      auto* opened = dynamic_cast<CKqChildFrame*>(OpenStockTrendPage(stock, nullptr, nullptr, 0));
      // No chart page came up: a 0x1400 market is dropped, while other stocks are tried on the
      // page already shown.
      if (!opened) return (stock->m_stockCode.m_marketType & 0xFFF0) == 0x1400 ? 0 : HandleFinderCode(wParam, lParam);
      // The second stage has to run on the frame that now shows the stock, which may be this one.
      return opened == this ? HandleFinderCode(wParam, lParam) : opened->HandleFinderCode(wParam, lParam);
    }
    case 4099:
    case 4100: {
      auto* view = dynamic_cast<CKqView*>(GetActivePageView());
      const int kind = view ? (int)view->GetType(nullptr) : 0;
      // Views of types 3 to 5 get the formula directly. For others, or no view, the second stage
      // has no case for these two codes and answers 0.
      if (kind >= 3 && kind <= 5) {
        GetActivePageView()->SendMessage(JW_USER_DRAGDATA, wParam, lParam);
        return 0;
      }
      return HandleFinderCode(wParam, lParam);
    }
    case 4101: {
      // The report page is opened first, so that the second stage adds the block's table there; if
      // it cannot be opened, the block goes to the page shown.
      auto* frame = dynamic_cast<CKqChildFrame*>(
          ::OpenPageFrame(kReportPage, 1, CKqBaseMainFrame::GetInput(), nullptr, 0));
      return frame ? frame->HandleFinderCode(wParam, lParam) : HandleFinderCode(wParam, lParam);
    }
    default:
      return HandleFinderCode(wParam, lParam);
  }
}

// Acts on the active view only and opens no page except under 4112. Mostly 1 means the code was
// dealt with and 0 that it was not; 4098 passes on the view's answer and 4112 has its own values.
LRESULT CKqChildFrame::HandleFinderCode(WPARAM wParam, LPARAM lParam) {
  CView* view = GetActivePageView();
  if (!view || IsClass(view, "CKqTabManagerView")) return 0;
  auto* cut = CViewCutPage::FromLiveView(view);
  const int code = (int)wParam;
  auto* key = reinterpret_cast<KqCurKeyInfo*>(lParam);
  switch (code) {
    case 4096: {
      if (!key) return 0;
      CKqBaseMainFrame::SetInputBuffer(key);
      const int n = std::atoi(key->m_szText);
      // The number is passed on negated, so 71 arrives as (UINT)-71, which is 4294967225.
      if (n >= 71 && n <= 76) {
        OnInfoCommand((UINT)-n);
        return 1;
      }
      if (n == 15) {
        StockUserInfo* stock = GetCurStock();
        if (!stock) return 1;
        const short market = stock->m_stockCode.m_marketType;
        CString caption;
        // Market 0x1101 gives 上证信息 and 0x1201 gives 深证信息; outside 0x1000 to 0x1FFF the caption
        // stays empty.
        if ((market & 0xF000) == 0x1000) caption = (market & 0x0F00) == 0x0100 ? "上证信息" : "深证信息";
        CString key15, group;
        kr::quote::info::FindIniValue("InfoTree.ini", 0, &key15, &group, caption);
        // The caption stands in as the key when the look-up left key15 empty.
        kr::quote::info::SendInfoServerRequest(this, &stock->m_stockCode, group, key15.IsEmpty() ? caption : key15);
        return 1;
      }
      if (IsClass(view, "CViewInfo")) {
        const CString text = key->m_szText;
        if (text.IsEmpty()) {
          view->SendMessage(WM_KEYDOWN, VK_RETURN, 4096);
          return 1;
        }
        const struct {
          const char* text;
          UINT vk;
        } functionKeys[] = {{"03", VK_F3}, {"04", VK_F4}, {"05", VK_F5}};
        // The whole text must match: "03" becomes F3, while "3" falls through and is treated as a
        // code.
        for (const auto& f : functionKeys)
          if (text.CompareNoCase(f.text) == 0) {
            view->SendMessage(WM_KEYDOWN, f.vk, 0);
            return 1;
          }
      }
      PageViewInfo* current = GetCurPageInfo();
      if (!current) return 1;
      // Working on a copy of the current info keeps its other fields, so only the market and code
      // change.
      PageViewInfo info = *current;
      info.m_nMarket = key->m_nMarket;
      std::memcpy(info.m_szCode, key->m_szCode, sizeof info.m_szCode);
      if (auto* page = dynamic_cast<CKqView*>(view)) page->SetPageViewInfo(&info);
      if (::GetKeyState(VK_CONTROL) < 0) {
        PageStockBlock block;
        block.view = view;
        // The stock is looked up from the input buffer, so it depends on SetInputBuffer having run
        // at the top of this case.
        block.stock = CKqBaseMainFrame::GetStockUserInfo(CKqBaseMainFrame::GetInputPtr(), 0);
        // The block is on the stack, which works only because SendMessage returns after the view
        // has handled it; a posted message would find it gone.
        view->SendMessage(kPageBlockMessage, 131072, (LPARAM)&block);
      } else {
        view->SendMessage(WM_KEYDOWN, VK_RETURN, 4096);
      }
      return 1;
    }
    case 4102: {
      if (!cut || !key) return 0;
      if (auto look = kr::quote::GetShellViewHooks().lookUpCombination)
        look(view, key->m_szText);
      else
        Log::info("combination analysis look-up: not in the client yet");
      return 1;
    }
    case 4101: {
      if (!key || !cut) return 0;
      PageViewInfo info;
      info.m_nPageType = 130;
      info.SetBlockName(key->m_szText);
      CPublicData* settings = GetZetPublicData();
      // 33280 is 0x8200; a user-defined block adds 256, giving 0x8300. Without the settings object
      // a block counts as not user-defined.
      info.m_nOptions = 33280 + (settings && settings->IsUserDefBlock(key->m_szText) ? 256 : 0);
      cut->AddTable(&info, 0, 1);
      return 1;
    }
    case 4098: {
      if (!cut) return 0;
      // The other live views of the frame are asked first, and the first non-zero answer ends the
      // search; the active view is asked last.
      if (CPtrList* views = cut->GetFrameViewList())
        for (POSITION pos = views->GetHeadPosition(); pos;) {
          auto* other = static_cast<CView*>(views->GetNext(pos));
          if (other == view || !other || !::IsWindow(other->GetSafeHwnd())) continue;
          if (LRESULT taken = other->SendMessage(JW_USER_DRAGDATA, 4098, lParam)) return taken;
        }
      return view->SendMessage(JW_USER_DRAGDATA, 4098, lParam);
    }
    case 4108: {
      if (!key || !key->m_szText[0]) return 0;
      CPoint at;
      ::GetCursorPos(&at);
      // The tip's text and its title, one after the other in the record's text.
      const char* title = key->m_szText + std::strlen(key->m_szText) + 1;
      // When the first string fills the whole field, its terminator is the last byte and the title
      // would start past the end, so an empty title is used.
      if (title >= key->m_szText + sizeof key->m_szText) title = "";
      CPublicData::OpenTip(at, key->m_szText, title);
      return 1;
    }
    case 4109: {
      if (!key) return 0;
      // The one broker window, the router's 29984 one.
      CWnd*& brokers = kr::quote::GetShellObjects().pBrokerList;
      if (!brokers || !::IsWindow(brokers->GetSafeHwnd()))
        brokers = kr::quote::MakeShellWindow(kr::quote::ShellWindow::BrokerList, this, &brokers, nullptr);
      if (!brokers) return 0;
      // The window is shown only when it answers non-zero for this record; a new one that answers
      // 0 is not shown from here.
      if (brokers->SendMessage(JW_USER_DRAGDATA, 4109, lParam)) {
        brokers->CenterWindow(CWnd::GetDesktopWindow());
        brokers->ShowWindow(SW_SHOW);
      }
      return 1;
    }
    case 4112: {
      if (!key || key->IsText() || (!key->m_szCode[0] && !key->m_nMarket)) return -1;
      if (!CStockManager::IsIndex(key->m_nMarket)) {
        // A stock that is not an index goes back through the first stage as 4096, because that is
        // where chart pages are opened.
        OnDragData(4096, lParam);
        return -1;
      }
      // The buffer is filled before OpenPageFrame is called, since GetInput supplies the code that
      // the page opens with.
      CKqBaseMainFrame::SetInputBuffer(key);
      const int page = kr::quote::keys::PageIdForKeyText(this, key->m_szText, 4096);
      auto* frame = dynamic_cast<CKqChildFrame*>(::OpenPageFrame(page, 1, CKqBaseMainFrame::GetInput(), nullptr, 0));
      return frame ? frame->HandleFinderCode(4096, lParam) : 0;
    }
    default:
      return 0;
  }
}
