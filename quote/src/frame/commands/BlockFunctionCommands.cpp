// The router's block commands: the current stock in or out of the own-selection block, the
// block dialogs and the import of a block from a text file.
#include <MarketRecords.h>
#include <PublicData.h>

#include <cstring>

#include "dialogs/blocks/BlockIncludeDlg.h"
#include "frame/KqChildFrame.h"
#include "frame/commands/RouterSupport.h"
#include "frame/host/ShellWindowHooks.h"
#include "frame/services/ShellObjects.h"
#include "pages/ViewCutPage.h"
#include "tables/grid/KqGridCtrl.h"

namespace kr::quote::router {
namespace {

constexpr const char* kSelfBlock = "自选板块";

// In the own-selection block the stock goes out, otherwise in.
void ToggleOwnSelection(StockUserInfo* stock) {
  if (!stock) return;
  CPublicData* data = GetZetPublicData();
  CString block = data->GetDefSelfBlock();
  if (block.IsEmpty()) block = kSelfBlock;
  if (data->ReadBlock(nullptr, block, 1, &stock->m_stockCode)) {
    CStockInfoArray all;
    data->ReadBlock(&all, block);
    const CString code = stock->m_stockCode.GetCode();
    for (INT_PTR i = 0; i < all.GetSize(); ++i) {
      const StockUserInfo* s = all[i];
      if (s && s->m_stockCode.m_marketType == stock->m_stockCode.m_marketType && s->m_stockCode.GetCode() == code) {
        all.RemoveAt(i);
        break;
      }
    }
    data->AddDelToBlock(block, 2, nullptr, "", 0);
    data->AddDelToBlock(block, 1, &all, "", 0);
  } else {
    data->AddDelToBlock(block, 0, stock, "", 0);
  }
  CKqGridCtrl::LoadSelfStockMap();
}

}  // namespace

bool RouteBlocks(const Context& c) {
  CWnd* owner = &c.frame;
  ShellDialogArgs args;
  args.owner = owner;
  switch (c.id) {
    case 29990: ToggleOwnSelection(CurrentStock(c.view)); return true;
    case 30049: GetZetPublicData()->AddDelToBlock(kSelfBlock, 0, nullptr, "", 0); return true;
    case 29991: RunBlockManagerWindow(owner, 2); return true;
    case 30016: RunBlockManagerWindow(owner, 8); return true;
    case 30032: RunShellDialog(ShellDialog::BlockBatch, args); return true;
    case 29803: RunShellDialog(ShellDialog::BlockCalc, args); return true;
    case 30038: {
      CWnd*& slot = GetShellObjects().pBlockIncludeDlg;
      if (slot && !::IsWindow(slot->GetSafeHwnd())) slot = nullptr;
      // One window per frame: a later command gives it the new stock and shows it again.
      if (!slot) {
        slot = MakeShellWindow(ShellWindow::BlockInclude, owner, &slot, CurrentStock(c.view));
      } else if (auto* shown = dynamic_cast<CBlockIncludeDlg*>(slot)) {
        if (shown->SetStock(CurrentStock(c.view))) shown->Refresh();
      }
      if (slot && ::IsWindow(slot->GetSafeHwnd())) slot->ShowWindow(SW_SHOW);
      return true;
    }
    case 29883: RunIncludedStocksWindow(owner, 2); return true;
    case 30059: c.frame.ImportBlockFromText(""); return true;
    default: return false;
  }
}

}  // namespace kr::quote::router
