// The router's ex-rights commands: forward, backward, none, the cycle through them and
// the two ex-rights dialogs.
#include <FinanceData.h>
#include <KqView.h>
#include <PublicData.h>
#include <StockManager.h>
#include <evalcore/expression.h>

#include "dialogs/finance/DlgFinanceData.h"
#include "frame/KqChildFrame.h"
#include "frame/commands/RouterSupport.h"
#include "pages/ViewCutPage.h"

namespace kr::quote::router {
namespace {

constexpr int kOn = 0x40000;
constexpr int kBackward = 0x80000;
constexpr DWORD kSourceForward = 0x20000;
constexpr DWORD kSourceBackward = 0x40000;

// The mark byte of every ex-rights record of the stock, then the chart drawn again.
void ApplyExRightMark(CViewCutPage* view, const StockUserInfo* stock, char mark) {
  if (stock) {
    CChuQuanArray records;
    CStockManager::GetChuQuanData(&stock->m_stockCode, records);
    for (INT_PTR i = 0; i < records.GetSize(); ++i)
      if (records[i]) *reinterpret_cast<char*>(records[i]) = mark;
  }
  if (view && ::IsWindow(view->GetSafeHwnd())) view->Invalidate(FALSE);
}

void Forward(CPublicData* data, CKqDataSource* source) {
  data->AddStyle(kOn);
  data->RemoveStyle(kBackward);
  source->RemoveStyle(kSourceBackward);
  source->AddStyle(kSourceForward);
}

}  // namespace

bool RouteExRights(const Context& c) {
  CPublicData* data = GetZetPublicData();
  CKqDataSource* source = data->GetDataSource();
  StockUserInfo* stock = CurrentStock(c.view);
  switch (c.id) {
    case 29918:
      if (data->IsStyle(kOn) && !data->IsStyle(kBackward)) {
        c.frame.SendMessage(WM_COMMAND, 29921, 0);
        return true;
      }
      Forward(data, source);
      ApplyExRightMark(c.view, stock, 1);
      return true;
    case 29919:
      data->AddStyle(kOn | kBackward);
      source->RemoveStyle(kSourceForward);
      source->AddStyle(kSourceBackward);
      ApplyExRightMark(c.view, stock, 1);
      return true;
    case 29921:
      data->RemoveStyle(kOn | kBackward);
      source->RemoveStyle(kSourceForward | kSourceBackward);
      ApplyExRightMark(c.view, stock, 0);
      return true;
    case 29922:
      if (source->IsStyle(kSourceForward))
        c.frame.SendMessage(WM_COMMAND, 29919, 0);
      else if (source->IsStyle(kSourceBackward))
        c.frame.SendMessage(WM_COMMAND, 29921, 0);
      else
        c.frame.SendMessage(WM_COMMAND, 29918, 0);
      return true;
    case 29920: OpenFinanceDataDialog(0, stock); return true;
    case 30012: OpenFinanceDataDialog(1, c.frame.GetCurStock()); return true;
    default: return false;
  }
}

}  // namespace kr::quote::router
