// The router's formula dialogs, alarms, tools and calculators: the modal ones run through
// the shell's dialog slots, the modeless ones are kept one of each.
#include <KqDrawObj.h>
#include <KqView.h>
#include <SysbenchMessages.h>
#include <evalcore/records.h>

#include "app/bindings/ApiCompile.h"
#include "frame/KqChildFrame.h"
#include "frame/commands/RouterSupport.h"
#include "frame/host/HostState.h"
#include "frame/host/ShellWindowHooks.h"
#include "frame/menus/StockPopupMenu.h"
#include "frame/services/ShellObjects.h"
#include "frame/services/ShellServices.h"
#include "net/CommDispatch.h"
#include "pages/ViewCutPage.h"
#include "standins/FrameStandIns.h"

namespace kr::quote::router {
namespace {

// Tool commands reach their windows by three paths: formula dialogs go as a request to the compile
// API, modal dialogs go through RunModal, and single windows go through ShowSingleton, which keeps
// them in the slots of ShellObjects. RouteTools picks the path by command id and passes the child
// frame as owner in most cases. Here the title is optional, and its text lives in a local string
// that is gone once the call returns. Without the API nothing opens and the result is 0.
INT_PTR OpenFormulaDialog(int kind, void* slot, const char* title = nullptr, INT_PTR option = 0) {
  KqOpenExpressUseData request(kind);
  request.m_pWnd = slot;
  CString caption = title ? title : "";
  if (title) request.m_pText = &caption;
  request.m_nDialogValue = option;
  return g_pApiCompile ? g_pApiCompile->OpenExpress(0, &request) : 0;
}

// The stock and data pointers are only passed through; some callers point data at a local of their
// own, which works because the dialog is finished before the call returns.
int RunModal(ShellDialog which, CWnd* owner, int mode = 0, const StockUserInfo* stock = nullptr,
             void* data = nullptr) {
  ShellDialogArgs args;
  args.owner = owner;
  args.mode = mode;
  args.stock = stock;
  args.data = data;
  return RunShellDialog(which, args);
}

// The window of a singleton: made on first use, afterwards only shown and brought forward.
CWnd* ShowSingleton(CWnd*& slot, ShellWindow which, CWnd* owner, const StockUserInfo* stock = nullptr) {
  // A slot whose window has been destroyed counts as empty, so the command makes a new window
  // instead of showing a dead one.
  if (slot && !::IsWindow(slot->GetSafeHwnd())) slot = nullptr;
  bool made = false;
  if (!slot) {
    slot = MakeShellWindow(which, owner, &slot, stock);
    made = slot != nullptr;
  }
  if (!slot || !::IsWindow(slot->GetSafeHwnd())) return slot;
  // Only a window just made is centred, and before it is shown; one already open stays where the
  // user has put it.
  if (made) slot->CenterWindow(AfxGetMainWnd());
  slot->ShowWindow(SW_SHOW);
  slot->BringWindowToTop();
  return slot;
}

}  // namespace

// Each known id answers true even when there was nothing to act on, such as no view or no formula
// API; only an unknown id answers false.
bool RouteTools(const Context& c) {
  CWnd* owner = &c.frame;
  ShellObjects& objects = GetShellObjects();
  switch (c.id) {
    // Formula library dialogs.
    case 29801: OpenFormulaDialog(0xB00, nullptr); return true;
    case 29855: OpenFormulaDialog(0x701, nullptr, "请选择技术指标"); return true;
    case 29873: OpenFormulaDialog(0x711, nullptr, "请选择技术指标"); return true;
    case 29891: OpenFormulaDialog(0x711, nullptr, "请选择财务指标", 0x10000000); return true;
    case 29867: OpenFormulaDialog(0x70E, nullptr, "系统指示"); return true;
    case 29857: case 29858: case 29859: case 29860: case 29861:
      // 指标选股 and 智能选股 have dialogs of their own; the others open 综合选股.
      OpenFormulaDialog(c.id == 29859 ? 0x920 : c.id == 29860 ? 0x930 : 0x900, &g_pFormulaAppWnd);
      // The active frame is asked for anew, since it need not be c.frame once the dialog has been
      // opened.
      if (CKqChildFrame* active = GetActiveChildFrame()) active->SetFocus();
      return true;
    // This dialog, 0x950 and the selection dialogs above all pass the same window slot,
    // g_pFormulaAppWnd.
    case 29866: OpenFormulaDialog(0x960, &g_pFormulaAppWnd); return true;
    case 29869: OpenFormulaDialog(0x950, &g_pFormulaAppWnd); return true;
    case 29879: OpenFormulaDialog(0xD00, nullptr); return true;
    case 29862: {
      // The status window is told first, before the manager is opened.
      if (HWND status = host::StatusWindow()) ::SendMessageA(status, JW_USER_COMPILEDATA, 1, 0);
      // The result is used as a window pointer and kept as the alarm window; without the formula
      // API it is 0, so a null is stored.
      auto* manager = reinterpret_cast<CWnd*>(OpenFormulaDialog(0xE00, nullptr));
      host::GetHostState().alarmWnd.Set(manager);
      return true;
    }
    case 29999:
      if (g_pApiCompile) g_pApiCompile->OpenCompile(c.frame.GetSafeHwnd(), 0, 0);
      if (CWnd* main = AfxGetMainWnd()) main->SetFocus();
      return true;
    // Alarms.
    case 29805: c.frame.OnCompileData(40, IsAlertWindowReady() ? 0 : 1); return true;
    case 29806: c.frame.OnCompileData(42, 0); return true;
    case 29807: c.frame.OnCompileData(41, 1); return true;
    // Tools and calculators.
    case 29808: ShowSingleton(objects.pInvestCalc, ShellWindow::InvestCalc, owner); return true;
    case 29811: RunModal(ShellDialog::FuturesCalc, owner); return true;
    case 30051: RunModal(ShellDialog::Arbitrage, owner); return true;
    case 30052: RunModal(ShellDialog::ProfitLoss, owner); return true;
    // An open report only gets the focus; ShowSingleton is used when there is none, or when its
    // window has been destroyed.
    case 30053:
      if (objects.pOptionReport && ::IsWindow(objects.pOptionReport->GetSafeHwnd()))
        objects.pOptionReport->SetFocus();
      else
        ShowSingleton(objects.pOptionReport, ShellWindow::OptionReport, owner);
      return true;
    // The source record carries the active view to the dialog as its data and lives on this stack
    // frame for as long as the dialog runs.
    case 30058: {
      AreaStatisticsSource source;
      source.view = c.view;
      RunModal(ShellDialog::AreaStatistics, owner, -1, CurrentStock(c.view), &source);
      return true;
    }
    case 29984: ShowSingleton(objects.pBrokerList, ShellWindow::BrokerList, owner); return true;
    case 29985: RunModal(ShellDialog::IndexUserDef, owner); return true;
    case 29927: RunModal(ShellDialog::ChangeIcon, owner); return true;
    case 29797: ShowSingleton(objects.pMemoBrowser, ShellWindow::MemoBrowser, owner, CurrentStock(c.view)); return true;
    case 29802: ShowSingleton(objects.pUniteAnalysisDlg, ShellWindow::UniteAnalysis, owner); return true;
    case 29804:
      // The dialog keeps its one instance itself: shown again, or made after it closed.
      objects.pHtmlDialog = MakeShellWindow(ShellWindow::HtmlDialog, AfxGetMainWnd(), &objects.pHtmlDialog, nullptr);
      return true;
    case 29871:
    case 29872: {
      StockUserInfo* stock = CurrentStock(c.view);
      // Only the top four bits of the market are kept: 0x1101 gives 0x1000. The cast to short
      // makes values from 0x8000 up negative, so 0x9000 becomes -28672. Without a stock it is 0.
      int market = stock ? (int)(short)(stock->m_stockCode.m_marketType & 0xF000) : 0;
      RunModal(ShellDialog::SelectStock, owner, c.id == 29871 ? 0x200 : 0x100, stock, &market);
      return true;
    }
    case 29874: {
      // The active view is preferred; failing that, the frame's views are walked from the head and
      // the first CViewQuote is used. With none found the command does nothing.
      CKqView* quote = IsClass(c.view, "CViewQuote") ? dynamic_cast<CKqView*>(c.view) : nullptr;
      if (!quote)
        for (POSITION pos = c.frame.GetViewList().GetHeadPosition(); pos && !quote;) {
          auto* view = static_cast<CView*>(c.frame.GetViewList().GetNext(pos));
          if (IsClass(view, "CViewQuote")) quote = dynamic_cast<CKqView*>(view);
        }
      if (quote && quote->GetDispObj()) {
        quote->GetDispObj()->MenuMsg(29874, 2);
        // The view is invalidated after the menu message so that the drawing object's change gets
        // painted.
        quote->InvalObject(nullptr);
      }
      return true;
    }
    // Same dialog as 29888, but in mode 1 and owned by the main window instead of the child frame.
    case 29911:
      RunModal(ShellDialog::PhaseSort, AfxGetMainWnd(), 1);
      return true;
    case 29888: RunModal(ShellDialog::PhaseSort, owner, 0); return true;
    case 30042: {
      // The menu is a local whose destructor destroys it, so it has to be tracked before this case
      // returns. The cursor position is in screen coordinates.
      CMenu menu;
      if (!menu.CreatePopupMenu()) return true;
      BuildStockTypeMenu(&menu);
      POINT pt;
      ::GetCursorPos(&pt);
      TrackExtPopupMenu(&c.frame, &menu, pt.x, pt.y, 2, 0);
      return true;
    }
    default: return false;
  }
}

}  // namespace kr::quote::router
