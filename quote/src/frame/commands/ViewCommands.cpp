// The router's commands handed to the page view: key presses and clicks, the chart
// periods, the 120- and 240-minute charts, table operations and the quote table's
// automatic scrolling.
#include <KqConfigBase.h>
#include <KqView.h>
#include <SysbenchMessages.h>

#include <map>

#include "frame/KqChildFrame.h"
#include "frame/MainFrame.h"
#include "frame/commands/RouterSupport.h"
#include "frame/commands/TableScroll.h"
#include "frame/host/ShellWindowHooks.h"
#include "pages/ViewCutPage.h"
#include "pages/tables/TableBaseWnd.h"

namespace kr::quote {
namespace {
std::map<HWND, int>& ScrollModes() {
  static std::map<HWND, int> modes;
  return modes;
}
}  // namespace

int GetTableScrollMode(CWnd* table) {
  if (!table || !::IsWindow(table->GetSafeHwnd())) return -1;
  auto it = ScrollModes().find(table->GetSafeHwnd());
  return it == ScrollModes().end() ? -1 : it->second;
}

void SetTableScrollMode(CWnd* table, int mode) {
  if (!table || !::IsWindow(table->GetSafeHwnd())) return;
  // Handles of tables that went are dropped, so a new window with an old handle starts stopped.
  for (auto it = ScrollModes().begin(); it != ScrollModes().end();)
    it = ::IsWindow(it->first) ? std::next(it) : ScrollModes().erase(it);
  ScrollModes()[table->GetSafeHwnd()] = mode;
}

int ScrollModeForCommand(UINT id) {
  switch (id) {
    case 30020: return -1;
    case 30021: return 0;
    case 30022: return 1;
    case 30024: return 3;
    case 30025: return 2;
    default: return -2;
  }
}

UINT CommandForScrollMode(int mode) {
  // The item checked is the one whose command set the mode.
  for (UINT id : {30020u, 30021u, 30022u, 30024u, 30025u})
    if (ScrollModeForCommand(id) == mode) return id;
  return 0;
}

}  // namespace kr::quote

namespace kr::quote::router {
namespace {

int PageType(CViewCutPage* view) {
  PageViewInfo* info = view ? view->GetPageInfo() : nullptr;
  return info ? info->m_nPageType : -1;
}

void SendPeriod(CViewCutPage* view, int period) {
  SendKey(view, VK_F8, (LPARAM)(((DWORD)period << 16) | (g_zet_parent_msg & 0xFFFF)));
}

}  // namespace

bool RouteCharts(const Context& c) {
  if (c.id >= 29837 && c.id <= 29846) {
    if (c.id == 29845) {
      ShellDialogArgs args;
      args.owner = &c.frame;
      if (RunShellDialog(ShellDialog::MultiPeriod, args) != IDOK) return true;
    }
    if (c.view && !IsClass(c.view, "CViewMulti")) SendPeriod(c.view, (int)c.id - 29836);
    return true;
  }
  if (c.id >= 51021 && c.id <= 51024) {
    if (!IsClass(c.view, "CViewQuote") || PageType(c.view) != 105) return true;
    if (c.id <= 51022) {
      ::WritePrivateProfileStringA("多日线天数", "多周期类型", "1", g_strProfile);
      ::WritePrivateProfileStringA("多日线天数", "多分钟", c.id == 51021 ? "120" : "240", g_strProfile);
      SendPeriod(c.view, 9);
    } else {
      SendKey(c.view, c.id == 51023 ? VK_UP : VK_DOWN);
    }
    return true;
  }
  // Today's and the last days' intraday charts: the page's multi-day operation.
  if (c.id == 29851 || (c.id >= 29930 && c.id <= 29940)) {
    if (c.view) c.view->OnTrendCommand(c.id, nullptr);
    return true;
  }
  return false;
}

bool RouteViewCommands(const Context& c) {
  CViewCutPage* v = c.view;
  static const struct {
    UINT id;
    UINT key;
  } kKeys[] = {{29856, VK_DELETE}, {29968, VK_UP},    {29969, VK_DOWN}, {29970, VK_LEFT},
               {29971, VK_RIGHT},  {29972, VK_PRIOR}, {29973, VK_NEXT}};
  for (const auto& k : kKeys)
    if (k.id == c.id) {
      SendKey(v, k.key);
      return true;
    }
  switch (c.id) {
    case 30007: SendKey(v, VK_F10, 0x1000); return true;
    case 30008: SendKey(v, VK_RETURN); return true;
    case 30043: SendKey(v, VK_RETURN, 0, true); return true;
    case 30002:
      if (IsClass(v, "CViewMenuPage"))
        SendKey(v, VK_ESCAPE);
      else if (v)
        v->OnBack(1);
      return true;
    case 30010:
      if (IsClass(v, "CViewMenuPage")) {
        SendKey(v, VK_ESCAPE);
      } else if (v) {
        if (auto* main = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd()); main && main->m_hWndMDIClient)
          ::SendMessageA(main->m_hWndMDIClient, WM_MDINEXT, 0, 1);
      }
      return true;
    case 29974:
      if (v && ::IsWindow(v->GetSafeHwnd())) v->SendMessage(0x465, 0x8000, 0);
      return true;
    case 29981:
    case 29982:
    case 29983:
      if (v && ::IsWindow(v->GetSafeHwnd())) v->SendMessageToDescendants(WM_COMMAND, c.id, 0, FALSE, FALSE);
      return true;
    case 30026:
      if (CTableBaseWnd* table = v ? v->GetTable() : nullptr)
        if (::IsWindow(table->GetSafeHwnd())) table->SendMessage(WM_COMMAND, 27457, 0);
      return true;
    case 30020:
    case 30021:
    case 30022:
    case 30024:
    case 30025:
      if (CTableBaseWnd* table = v ? v->GetTable() : nullptr) SetTableScrollMode(table, ScrollModeForCommand(c.id));
      return true;
    case 30033:
      if (v && ::IsWindow(v->GetSafeHwnd())) v->ExportToFile();
      return true;
    // The units of a split page: insert beside or above, delete, enlarge; splitting an
    // empty page and a pane's zoom.
    case 29975: case 29977: case 29980:
      if (v && ::IsWindow(v->GetSafeHwnd())) v->SplitPaneVertically(c.id == 29980 ? 29980 : c.id == 29975);
      return true;
    case 29976: case 29978:
      if (v && ::IsWindow(v->GetSafeHwnd())) v->SplitPaneHorizontally(c.id == 29976);
      return true;
    case 29979:
      if (v && ::IsWindow(v->GetSafeHwnd())) v->CloseSplitPane();
      return true;
    case 29994:
      if (v && ::IsWindow(v->GetSafeHwnd())) v->OnZoomPane();
      return true;
    case 29995: case 29996:
      if (v && ::IsWindow(v->GetSafeHwnd())) v->SplitPage(c.id == 29995 ? 2 : 1);
      return true;
    // Table removal and export: operations of the export panes; nothing here yet.
    case 29992: case 30037: case 30057:
      return true;
    default: return false;
  }
}

}  // namespace kr::quote::router
