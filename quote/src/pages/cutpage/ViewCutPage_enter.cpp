// CViewCutPage: Enter on what the user typed (the host frame's entry buffer): a report
// code, a key function by number, or an instrument to show in the active page.
#include <SysbenchMessages.h>

#include <cctype>
#include <cstring>

#include "KqBaseMainFrame.h"
#include "PublicData.h"
#include "app/QuoteboardApp.h"
#include "frame/KqChildFrame.h"
#include "frame/services/ReportMarketInfo.h"
#include "pages/cutpage/CutPageKeys.h"
#include "pages/cutpage/CutPageStock.h"
#include "pages/cutpage/ViewCutPage.h"
#include "html/view/KqHtmlView.h"
#include "pages/splitter/KqSplitterWnd.h"

using kr::quote::cutpage::IsIndexPageType;
using kr::quote::cutpage::IsIndexStock;
using kr::quote::cutpage::PageTypeOf;
using kr::quote::cutpage::PutStock;

namespace {

// Acts on the text typed before Enter, choosing a route by its length. One character opens the
// menu page or fills a report table; two or four are read as a number naming a block, a key
// function or a report; other lengths are looked up as an instrument. Which page an instrument
// gets depends on the active page's type, though the description rewritten is this view's. Once
// the opening checks have passed, the input buffer is emptied on return unless the route asks to
// keep it.
constexpr int kMainMenuPage = 30114;
constexpr int kInfoWithStock = 28490;
// The search kinds of a typed text: code first, then the pinyin initials.
constexpr int kSearchByCode = 4;
constexpr int kSearchByPinyin = 2;

// The leading digits' value; 0 when the text starts with none.
int LeadingNumber(const CString& text) {
  int n = 0;
  // "12ab" gives 12 and "0600" gives 600. The cast is needed because isdigit takes no negative
  // values, and bytes above 0x7F can be negative as char.
  for (int i = 0; i < text.GetLength() && std::isdigit((unsigned char)text[i]); ++i) n = n * 10 + (text[i] - '0');
  return n;
}

// The keyboard finder's choice, else the typed text as a code, then as pinyin initials.
StockUserInfo* FindTyped(const CString& text) {
  const StockUserInfo* found = CKqBaseMainFrame::GetStockUserInfo(static_cast<const CodeInfo*>(nullptr), 0);
  if (!found && !text.IsEmpty()) {
    found = CStockManager::GetStockUserInfo((const char*)text, 0, kSearchByCode, 0);
    if (!found) found = CStockManager::GetStockUserInfo((const char*)text, 0, kSearchByPinyin, 0);
  }
  return const_cast<StockUserInfo*>(found);
}

// A block instrument's name as the page description keeps it (32 bytes).
CString BlockNameOf(const StockUserInfo* stock) {
  if (auto* block = dynamic_cast<const StockUserBlock*>(stock)) {
    // One byte longer than the copy and zeroed, so a name that fills all 32 bytes still ends in a
    // zero.
    char name[33] = {};
    std::memcpy(name, block->m_blockName, 32);
    return name;
  }
  return stock->GetName();
}

int BlockOptions(const CString& name) {
  CPublicData* settings = GetZetPublicData();
  return settings && settings->IsUserDefBlock(name) ? 0x8300 : 0x8200;
}

}  // namespace

int CViewCutPage::OnEnter(CViewCutPage*) {
  // The two early returns come before Emptier exists, so with Ctrl held or without an active page
  // the typed text stays in the buffer.
  if (::GetKeyState(VK_CONTROL) < 0) return 0;
  CKqChildFrame* frame = GetChildFrame();
  CViewCutPage* active = frame ? frame->GetActiveCutPageView() : nullptr;
  if (!active || !active->CKqView::GetPageInfo()) return 0;

  const CString text = CKqBaseMainFrame::GetInputBuffer();
  const int length = CKqBaseMainFrame::GetInputLength();
  const int n = LeadingNumber(text);
  PageViewInfo* own = CKqView::GetPageInfo();
  bool empty = true;
  // The destructor runs on each return below. It holds a reference, so a route keeps the typed
  // text by setting empty to false at any point before it returns.
  struct Emptier {
    bool& when;
    ~Emptier() {
      if (when) CKqBaseMainFrame::EmptyInputBuffer();
    }
  } emptier{empty};

  auto report = [n](PageViewInfo& info) { return kr::quote::GetReportMarketInfo(&info, n) != 0; };

  if (length == 1) {
    if (n == 0) {
      empty = false;
      CFrameWnd* menuFrame = kr::quote::OpenCutPageFrame(kMainMenuPage);
      CView* view = menuFrame ? menuFrame->GetActiveView() : nullptr;
      if (!view) return 1;
      // The menu page's keys walk its links, so its browser takes the focus.
      if (auto* menu = dynamic_cast<CKqHtmlView*>(view)) menu->FocusBrowser();
      else view->SetFocus();
      return kMainMenuPage;
    }
    PageViewInfo info;
    if (!report(info)) return 0;
    AddTable(&info, 0, 1);
    return 6;
  }

  // The value counts, not the width: "05" and "0005" both run F5. Each path in this block returns,
  // so such a text never reaches the instrument look-up.
  if (length == 2 || length == 4) {
    if (n >= 51 && n <= 58) {
      empty = false;
      CPublicData* settings = GetZetPublicData();
      if (!settings || settings->InitDefBlock() < 1) return 0;
      CString name;
      // 51 to 58 map to the default blocks 0 to 7; 53, for example, takes block 2.
      name.Format("%s", (const char*)settings->GetDefBlock(n - 51));
      if (name.IsEmpty()) return 0;
      own->SetBlockName(name);
      own->m_nPageType = 0x82;
      own->m_nOptions = BlockOptions(name);
      own->m_nMarket = (int16_t)(own->m_nMarket + 1);
      return 1;
    }
    switch (n) {
      case 1: return 0xF1;
      case 2: return 0xF2;
      case 3: return OnF3Down(nullptr);
      case 4: return OnF4Down(nullptr);
      case 6: return OnF6Down(nullptr);
      case 7: return OnF7Down(nullptr, 0, 0);
      case 10: return OnF10Down(nullptr);
      case 5:
      case 8: {
        CWnd* parent = GetParent();
        // In a multi-view page the splitter is offered the key first, and a nonzero answer means
        // it took it. The message must be sent, not posted, because msg lives on this stack.
        if (IsMultiView() && parent && parent->IsKindOf(RUNTIME_CLASS(CKqSplitterWnd))) {
          MSG msg{};
          msg.message = WM_KEYDOWN;
          msg.wParam = n == 5 ? VK_F5 : VK_F8;
          if (parent->SendMessage(g_zet_parent_msg, (WPARAM)this, (LPARAM)&msg)) {
            empty = false;
            return 0xF0;
          }
        }
        return n == 5 ? OnF5Down(nullptr) : OnF8Down(nullptr, 0, 0);
      }
      default: break;
    }
    PageViewInfo info;
    if ((n >= 60 && n <= 69) || n == 31) {
      if (report(info)) AddTable(&info, 0, 1);
      return 66;
    }
    if (n >= 71 && n <= 76) {
      if (report(info))
        if (auto* view = reinterpret_cast<CKqView*>(AddNews(&info))) view->RequestData();
      return 76;
    }
    // Four digits are grouped by their first two: 8512 / 100 is 85, so it is taken here, and the
    // whole number goes to the report look-up.
    if ((n >= 80 && n <= 89) || (n / 100 >= 80 && n / 100 <= 89)) {
      if (report(info)) AddMultiSptTable(&info);
      return 86;
    }
    return 1;
  }

  StockUserInfo* stock = FindTyped(text);
  if (!stock) {
    CKqChildFrame* shown = GetActiveChildFrame();
    const PageViewInfo* shownInfo = shown ? shown->GetPageViewInfo() : nullptr;
    if (shownInfo) {
      const int32_t t = shownInfo->m_nPageType;
      if (t == 0x69 || t == 0x60 || t == 0x12 || t == 0x1B) {
        // With no instrument found, Enter acts as F5 on these page types. The key is posted, so it
        // is handled after this method has returned and emptied the buffer.
        PostMessage(WM_KEYDOWN, VK_F5, 0);
        return 1;
      }
    }
    return 0;
  }

  // The low four bits of the market are ignored, so 0x1403 counts as a block just as 0x1400 does.
  // This page becomes the block's table, whatever the active page shows.
  if ((stock->m_stockCode.m_marketType & 0xFFF0) == 0x1400) {
    const CString name = BlockNameOf(stock);
    own->m_nPageType = 0x82;
    own->m_nOptions = BlockOptions(name);
    own->SetBlockName(name);
    PutStock(*own, stock);
    own->m_nMarket = (int16_t)(own->m_nMarket + 1);
    return 1;
  }

  const PageViewInfo* activeInfo = active->CKqView::GetPageInfo();
  const int32_t T = activeInfo->m_nPageType;
  const bool index = IsIndexStock(stock);
  switch (T) {
    case 0x82:
      PutStock(*own, stock);
      AddTable(own, 0, 1);
      return 6;
    case 0x50:
      if (activeInfo->m_nOptions == kInfoWithStock) {
        if (!active->ShowStockPage(stock, 1, nullptr)) {
          auto* pageFrame = dynamic_cast<CKqChildFrame*>(kr::quote::OpenCutPageFrame(-1));
          if (CViewCutPage* page = pageFrame ? pageFrame->GetActiveCutPageView() : nullptr) {
            PageViewInfo fresh;
            PutStock(fresh, stock);
            fresh.m_nPageType = (int32_t)PageTypeOf(stock);
            // An instrument that is not an index must not land on an index page, so such a type is
            // replaced by 0x60.
            if (IsIndexPageType(fresh.m_nPageType) && !index) fresh.m_nPageType = 0x60;
            if (fresh.m_nPageType == 0x60) fresh.m_nOptions = 0x30;
            page->CreatePage(&fresh, 1, 1, nullptr, 0);
            page->SetSize(CRect(), -1);
            page->RequestData();
          }
        }
        return kInfoWithStock;
      } else {
        PageViewInfo copy = *activeInfo;
        copy.m_nOptions = 0x60;
        PutStock(copy, stock);
        AddNews(&copy);
        NotifyLinkedWindowOfStock(this, 0x22, stock, 0, 0, "");
        if (CKqBaseMainFrame* host = GetMainWnd()) host->OnPageCreated(&copy, 0);
        return 71;
      }
    case 0x24:
      // An index stays on 0x24 and another instrument goes to 0x69. The options are carried over
      // because their low word holds the K-line period.
      own->m_nPageType = index ? 0x24 : 0x69;
      own->m_nOptions = activeInfo->m_nOptions;
      break;
    case 0x69:
      if (index) {
        own->m_nPageType = 0x24;
        own->m_nOptions = activeInfo->m_nOptions;
      }
      break;
    case 0x60:
      if (index) own->m_nPageType = (int32_t)PageTypeOf(stock);
      break;
    case 0x28:
      if (!index) {
        own->m_nPageType = 0x60;
        own->m_nOptions = 0x30;
      }
      break;
    default:
      own->m_nPageType = (int32_t)PageTypeOf(stock);
      if (IsIndexPageType(own->m_nPageType) && !index) own->m_nPageType = 0x60;
      if (own->m_nPageType == 0x60) own->m_nOptions = 0x30;
      break;
  }
  PutStock(*own, stock);
  return 1;
}
