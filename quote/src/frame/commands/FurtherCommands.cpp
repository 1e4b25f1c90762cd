// The further shortcuts of the workspace frame's two wide command handlers: market
// reports, web addresses, external programs, indicator and period popups, formula
// shortcuts, side bars and dialogs.
#include <KqBourseInfo.h>
#include <KqTools.h>
#include <KqView.h>
#include <Log.h>
#include <PublicData.h>
#include <StockManager.h>
#include <SysbenchMessages.h>
#include <evalcore/expression.h>
#include <evalcore/records.h>

#include <algorithm>
#include <cstring>

#include "frame/KqChildFrame.h"
#include "bars/factory/FrameSideBars.h"
#include "bars/infotree/DlgToolBarInfoTree.h"
#include "frame/MainFrame.h"
#include "frame/commands/RouterSupport.h"
#include "frame/menus/IndicatorMenu.h"
#include "frame/host/ShellWindowHooks.h"
#include "frame/info/InfoItems.h"
#include "frame/links/ExternalLinks.h"
#include "KqDrawObj.h"
#include <ZetVersionInfo.h>
#include "dialogs/feedback/Advance.h"
#include <KqFilePath.h>
#include "pages/ViewCutPage.h"
#include "pages/cutpage/CutPageKeys.h"

using kr::quote::router::IsClass;

namespace {

CWnd* g_pStockToHK = nullptr;

CKqBourseInfo* MarketOfClass(short type) {
  if (CKqBourseInfo* m = CKqBourseInfo::GetMarketByID(type)) return m;
  CArray<CKqBourseInfo*, CKqBourseInfo*> markets;
  CKqBourseInfo::GetMarketArray(type, markets);
  return markets.GetSize() > 0 ? markets[0] : nullptr;
}

void RunError(int line) {
  CString text;
  text.Format("模块：%s  文件：%s 行：%d \r\n\t\t\t描述：%s", "Quoteboard", "KqChildFrame", line, "出错了");
  CKqTools::WriteError(text);
}

// The six words of the page description after its market types' start are cleared before
// a market report takes the page.
void ResetPageTail(CView* view) {
  auto* page = dynamic_cast<CKqView*>(view);
  PageViewInfo* info = page ? page->GetPageInfo() : nullptr;
  if (!info) return;
  PageViewInfo copy = *info;
  std::memset(reinterpret_cast<char*>(&copy) + 48, 0, 24);
  page->SetPageViewInfo(&copy);
}

void SendFormula(CKqChildFrame* frame, const char* name, int kind) {
  CPublicData* data = GetZetPublicData();
  CExpression* formula = data ? data->GetExpress(name, kind) : nullptr;
  CKqChildFrame* to = GetActiveChildFrame();
  if (!to) to = frame;
  if (formula) to->SendMessage(JW_USER_DRAGDATA, 4098, (LPARAM)formula);
}

// The sections of "TechList.ini" the indicator popups list.
const char* IndicatorSection(UINT id) {
  switch (id) {
    case 28768: return "趋势指标";
    case 28769: return "摆动指标";
    case 28770: return "量仓指标";
    default: return nullptr;
  }
}

}  // namespace

namespace kr::quote {

// The period popup's menu without "180分钟线" unless the stock is foreign exchange.
void TrimPeriodMenu(CMenu* menu, const StockUserInfo* stock) {
  if (!menu) return;
  if (!stock || (stock->m_stockCode.m_marketType & 0xF000) != 0x8000) menu->DeleteMenu(29846, MF_BYCOMMAND);
}

// The indicator popup's items: "key\tvalue" for every key with a value, numbered from 1.
int FillIndicatorMenu(CMenu* menu, const char* section) {
  int n = 0;
  for (const kr::quote::info::IniEntry& e :
       kr::quote::info::ReadIniEntries(CKqFilePath::GetPath(4) + "TechList.ini")) {
    if (e.section.CompareNoCase(section) != 0 || e.value.IsEmpty()) continue;
    menu->AppendMenu(MF_STRING, (UINT)++n, e.key + "\t" + e.value);
  }
  return n;
}

}  // namespace kr::quote

int BuildIndicatorMenu(CMenu* pMenu, UINT nButtonId) {
  const char* section = IndicatorSection(nButtonId);
  return pMenu && section ? kr::quote::FillIndicatorMenu(pMenu, section) : 0;
}

namespace kr::quote {

// The stock at a position of the 0x2300 market's list, or null out of its bounds.
const StockUserInfo* StockOfMarketPosition(int position) {
  CKqBourseInfo* market = CKqBourseInfo::GetMarketByID(0x2300);
  CStockUserArray* stocks = market ? market->GetStockArray() : nullptr;
  if (!stocks) return nullptr;
  const int total = CStockManager::GetStockTotal(0x2300, 0);
  const int first = CStockManager::GetStockBegin(0x2300);
  if (first < 0 || total <= 0 || position < 0) return nullptr;
  if (position >= std::min<int>(first + total, (int)stocks->GetSize())) return nullptr;
  return stocks->GetAt(position);
}

// The feedback dialog's header: the program file's first version text, a tab and the three
// characters after it taken out.
CString FeedbackHeader() {
  char exe[MAX_PATH] = {};
  ::GetModuleFileNameA(nullptr, exe, sizeof exe);
  CStringArray lines;
  if (!exe[0] || !CZetVersionInfo::GetVersionInfo(exe, lines, 1) || lines.GetSize() == 0) return CString();
  CString text = lines[0];
  const int tab = text.Find('\t');
  if (tab >= 0) text = text.Left(tab) + text.Mid(tab + 4);
  return text;
}

}  // namespace kr::quote

void CKqChildFrame::OnFurtherMenuCommand(UINT nID) {
  CView* view = GetActivePageView();
  auto marketCommand = [&](short type, int which) {
    CKqBourseInfo* m = CKqBourseInfo::GetMarketByID(type);
    if (m && m->m_menuIds[which]) OnBlockMenuCommand((UINT)m->m_menuIds[which]);
  };
  switch (nID) {
    case 28761: marketCommand(0x2100, 0); return;
    case 28762: marketCommand(0x4100, 0); return;
    case 28763: marketCommand(0x1100, 0); return;
    case 28783: marketCommand(0x4500, 1); return;
    case 28764: {
      CKqBourseInfo* m = MarketOfClass(0x5000);
      if (!m) return RunError(5581);
      const int count = std::clamp<int>(m->m_typeCount, 0, kMaxStockTypes);
      if (count <= 0) return RunError(5588);
      int chosen = 0;
      for (int i = 0; i < count; ++i)
        if (m->m_types[i].m_typeName[0]) {
          chosen = i;
          break;
        }
      if (view) ResetPageTail(view);
      SendMessage(WM_COMMAND, (WPARAM)m->m_menuIds[chosen], 0);
      return;
    }
    case 28765: {
      CKqBourseInfo* m = CKqBourseInfo::GetMarketByID(0x8200);
      if (!m) return;
      if (view) ResetPageTail(view);
      SendMessage(WM_COMMAND, (WPARAM)m->m_menuIds[0], 0);
      return;
    }
    case 28768:
    case 28769:
    case 28770: {
      CMenu menu;
      if (!menu.CreatePopupMenu() || kr::quote::FillIndicatorMenu(&menu, IndicatorSection(nID)) == 0) return;
      CPoint at;
      ::GetCursorPos(&at);
      const UINT chosen = menu.TrackPopupMenu(TPM_RIGHTBUTTON | TPM_NONOTIFY | TPM_RETURNCMD, at.x, at.y, this);
      if (!chosen) return;
      CString text;
      menu.GetMenuString(chosen, text, MF_BYCOMMAND);
      const int tab = text.Find('\t');
      if (tab >= 0) SendFormula(this, text.Mid(tab + 1), 1);
      return;
    }
    case 28785: {
      if (g_pStockToHK && !::IsWindow(g_pStockToHK->GetSafeHwnd())) g_pStockToHK = nullptr;
      if (!g_pStockToHK)
        g_pStockToHK = kr::quote::MakeShellWindow(kr::quote::ShellWindow::StockToHK, this, &g_pStockToHK, nullptr);
      return;
    }
    case 28787: {
      CString address;
      if (address.LoadString(26111)) kr::quote::links::OpenWebAddress(AfxGetMainWnd()->GetSafeHwnd(), address);
      return;
    }
    case 28894: ShowSystemSettings(10020); return;
    case 29244: ToggleInfoTreeBar(0); return;
    case 28784: {
      if (!view) return;
      auto* found = dynamic_cast<CKqChildFrame*>(kr::quote::OpenCutPageFrame(28784));
      CViewCutPage* active = found ? found->GetActiveCutPageView() : nullptr;
      CViewCutPage* top = active ? active->GetTopCutPage() : nullptr;
      if (!top) return;
      found->ActivateFrame();
      top->RequestData();
      return;
    }
    case 28786: {
      CAdvance dialog(this);
      dialog.m_strHeader = kr::quote::FeedbackHeader();
      dialog.DoModal();
      return;
    }
    case 29242:
    case 29243: {
      CMenu menu;
      if (!menu.LoadMenu(nID == 29242 ? 110 : 111)) return;
      CMenu* popup = menu.GetSubMenu(0);
      if (!popup) return;
      auto* page = dynamic_cast<CKqView*>(view);
      if (CKqDrawObj* shown = page ? page->GetDispObj() : nullptr) shown->MenuMsg(nID, (LPARAM)popup);
      CPoint at;
      ::GetCursorPos(&at);
      popup->TrackPopupMenu(TPM_RIGHTBUTTON, at.x, at.y, this);
      return;
    }
    case 29225:
      kr::quote::RunShellDialog(kr::quote::ShellDialog::ColumnSettings, {this, 0, nullptr, nullptr});
      return;
    case 29245: {
      CMenu menu;
      if (!menu.LoadMenu(26033)) return;
      CMenu* popup = menu.GetSubMenu(0);
      if (!popup) return;
      kr::quote::TrimPeriodMenu(popup, GetCurStock());
      CPoint at;
      ::GetCursorPos(&at);
      popup->TrackPopupMenu(TPM_RIGHTBUTTON, at.x, at.y, this);
      return;
    }
    case 29246: SendFormula(this, "红绿灯", 8); return;
    case 29247: SendFormula(this, "红白圈", 1); return;
    case 29248: SendFormula(this, "Ostrel通道", 1); return;
    case 29249: SendFormula(this, "薛斯通道", 1); return;
    case 29250: SendFormula(this, "Ostrel彩虹", 1); return;
    default: break;
  }
  if (nID >= 28788 && nID <= 28818) {
    CString key;
    key.Format("%u", nID);
    CPublicData* data = GetZetPublicData();
    const CString address = data ? data->GetProfileStringA(30542, (LPCSTR)key, "") : CString();
    if (!address.IsEmpty()) kr::quote::links::OpenWebAddress(AfxGetMainWnd()->GetSafeHwnd(), address);
    return;
  }
  if (nID >= 28819 && nID <= 28849) {
    if (CViewCutPage* cut = CViewCutPage::FromLiveView(view)) {
      cut->SendMessage(WM_COMMAND, nID, 0);
      return;
    }
    if (nID == 28819) ShowSystemSettings(30849);
    return;
  }
  if (nID >= 28895 && nID <= 28905) {
    ExternalLinkItem item;
    if (ReadExternalById(nID, &item).IsEmpty()) return;
    item.FillDefaults();
    if (!item.IsValid()) return;
    RunExternalEntry(item.strCommand, item.strParams, item.strFolder, item.strIdent);
    return;
  }
  if (nID >= 29172 && nID <= 29231) {
    auto* page = dynamic_cast<CKqView*>(view);
    if (CKqDrawObj* shown = page ? page->GetDispObj() : nullptr) shown->MenuMsg(nID, 0);
    return;
  }
  if (nID >= 40831 && nID <= 40930) {
    const StockUserInfo* stock = kr::quote::StockOfMarketPosition((int)nID - 40831);
    if (!stock) return;
    KqCurKeyInfo key;
    key.Copy(&stock->m_stockCode);
    SendMessage(JW_USER_DRAGDATA, 4096, (LPARAM)&key);
  }
}

void CKqChildFrame::ToggleInfoTreeBar(int tabPage) {
  auto* main = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
  if (!main) return;
  CControlBar* bar = MapWordLookup(&main->m_mapBars, kBarInfoTree);
  if (!bar || !::IsWindow(bar->GetSafeHwnd())) {
    // Made when missing, then shown.
    bar = CreateFrameSideBars(&main->m_mapBars, main, nullptr, kBarInfoTree);
    if (!bar) return;
    main->ShowControlBar(bar, TRUE, FALSE);
  } else {
    main->ShowControlBar(bar, !bar->IsWindowVisible(), FALSE);
  }
  if (auto* tree = dynamic_cast<CDlgToolBarInfoTree*>(bar)) tree->ExpandPage(tabPage);
}
