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
#include "pages/views/ViewMulti.h"

namespace kr::quote::router {
namespace {

constexpr int kOn = 0x40000;
constexpr int kBackward = 0x80000;
constexpr DWORD kSourceForward = 0x20000;
constexpr DWORD kSourceBackward = 0x40000;

}  // namespace

bool RouteExRights(const Context& c) {
  CPublicData* data = GetZetPublicData();
  CKqDataSource* source = data->GetDataSource();
  StockUserInfo* stock = CurrentStock(c.view);
  switch (c.id) {
    case 29918:
    case 29919:
    case 29921:
      // A multi page adjusts all its panes at once.
      if (auto* multi = dynamic_cast<CViewMulti*>(c.view)) {
        if (CViewMulti* container = multi->GetContainer()) {
          container->ApplyPriceAdjust(c.id);
          return true;
        }
      }
      if (c.id == 29918 && data->IsStyle(kOn) && !data->IsStyle(kBackward)) {
        c.frame.SendMessage(WM_COMMAND, 29921, 0);
        return true;
      }
      CViewCutPage::ApplyExRightMark(c.view, stock, (char)CViewCutPage::SetPriceAdjust(c.id));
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
