// The data services of the host requests, the value records the formula library copies
// and frees, and the keyboard hand-off.
#include <PublicData.h>
#include <SysbenchMessages.h>
#include <BlockRecords.h>

#include <cstring>
#include <set>

#include <datavault/KqDisk.h>

#include "KqView.h"
#include "StockManager.h"
#include "frame/KqChildFrame.h"
#include "frame/host/BlockStocks.h"
#include "frame/host/HostFamilies.h"

namespace kr::quote::host {

namespace {
// Only records this process made with code 6 are freed by code 7.
std::set<const void*>& CopiedRecords() {
  static std::set<const void*> records;
  return records;
}

#pragma pack(push, 1)
// The sender fills this same layout, so the order of the two pointers must not change.
struct KeyHandOff {
  MSG* message;
  CWnd* window;
};
#pragma pack(pop)

const CodeInfo* Code(LPARAM lParam) { return reinterpret_cast<const CodeInfo*>(lParam); }
}  // namespace

LRESULT SendRequest(HWND wnd, int code, LPARAM lParam) {
  // An answer of 0 means either that nothing was sent or that the window itself answered 0.
  return wnd && ::IsWindow(wnd) ? ::SendMessage(wnd, JW_USER_COMPILEDATA, (WPARAM)code, lParam) : 0;
}

// Works in two steps. The first switch holds the codes that need no address or check lParam
// themselves; the codes after it all read through lParam and share one null check. A null there
// still answers true, with 0 as the result.
bool AnswerDataService(CKqChildFrame* frame, int code, LPARAM lParam, LRESULT& out) {
  out = 0;
  switch (code) {
    case 0: {
      CPublicData* data = GetZetPublicData();
      out = data ? (LRESULT)data->GetExchangeData() : 0;
      return true;
    }
    case 39:
      out = 1;
      return true;
    case 69:
      out = 2;
      return true;
    case 68:
      // A value, never read through.
      out = CStockManager::GetStockPriceUnit((short)lParam);
      return true;
    case 71: {
      auto* view = dynamic_cast<CKqView*>(frame->GetActivePageView());
      out = view ? (LRESULT)view->GetStock() : 0;
      return true;
    }
    case 6: {
      if (!lParam) return true;
      const auto* from = reinterpret_cast<const ValueRecord*>(lParam);
      // The text starts as null and is copied separately below, so the copy does not depend on the
      // sender's buffer and a record without text can still be freed.
      auto* copy = new ValueRecord{from->tag, from->value, nullptr};
      if (from->text) {
        // The extra byte is for the terminator: a text of 3 characters takes 4 bytes.
        const size_t n = std::strlen(from->text);
        copy->text = new char[n + 1];
        std::memcpy(copy->text, from->text, n + 1);
      }
      CopiedRecords().insert(copy);
      out = (LRESULT)copy;
      return true;
    }
    case 7: {
      auto* record = reinterpret_cast<ValueRecord*>(lParam);
      // The erase is both the test and the removal. An address that code 6 did not make, or one
      // already freed, is not in the set and is left alone without being read.
      if (!record || CopiedRecords().erase(record) == 0) return true;
      delete[] record->text;
      delete record;
      return true;
    }
    case 23: {
      if (!lParam) return true;
      const auto* key = reinterpret_cast<const KeyHandOff*>(lParam);
      out = OpenKeyboardWizardOnKey(key->window, key->message);
      return true;
    }
    case 67: {
      if (!lParam) return true;
      CollectBlockStocks(reinterpret_cast<CArray<StockArea*, StockArea*>*>(lParam), nullptr, frame);
      // This is the address of the shared list, which the next collection, including one for a
      // statistics run, empties and refills. The caller must use it before then.
      out = (LRESULT)&StockArea::ayStock;
      return true;
    }
    default:
      break;
  }
  // Any other code is refused here so that another family can claim it: 0x10008 goes on, 0x10009
  // does not.
  if (code != 19 && (code < 0x10001 || code > 0x10008)) return false;
  if (!lParam) return true;
  switch (code) {
    case 19:
      out = (LRESULT)CStockManager::GetStockUserInfo(Code(lParam), 1);
      break;
    case 0x10001: {
      // This code receives the address of a CString, whereas 0x10007 receives the characters
      // themselves.
      const auto* text = reinterpret_cast<const CString*>(lParam);
      out = (LRESULT)CStockManager::GetStockUserInfo((LPCSTR)*text, 0, 1, 1);
      break;
    }
    case 0x10002:
      out = CStockManager::GetStockPriceUnit(Code(lParam));
      break;
    case 0x10003:
      out = (LRESULT)(int32_t)CStockManager::GetStockPriceDecimal(Code(lParam));
      break;
    case 0x10004:
      // The disk reads its parameters from the request itself (at offset 20).
      if (CKqDisk* disk = CKqBaseMainFrame::m_pZetDisk)
        out = (LRESULT)disk->GetDayData(reinterpret_cast<const void*>(lParam), nullptr, 1, 0);
      break;
    case 0x10005:
      out = (LRESULT)CStockManager::GetFinaceData(Code(lParam), -1);
      break;
    case 0x10006:
      out = (LRESULT)CStockManager::GetChuQuanAyData(Code(lParam));
      break;
    case 0x10007: {
      const StockUserInfo* stock = CStockManager::GetStockUserInfo(reinterpret_cast<const char*>(lParam), 0, 1, 1);
      CKqDisk* disk = CKqBaseMainFrame::m_pZetDisk;
      // The code is taken from the stock's own record, so an unknown stock, like a missing disk,
      // answers 0.
      out = stock && disk ? (LRESULT)disk->GetNowData(&stock->m_stockCode) : 0;
      break;
    }
    case 0x10008:
      out = (LRESULT)CKqBaseMainFrame::GetStockUserInfo(Code(lParam), 0);
      break;
  }
  return true;
}

}  // namespace kr::quote::host
