// CViewCutPage: the chart and indicator commands of the main menu, the context menus and
// the right-hand panel's tabs, and the three submenus of the chart menus filled at display
// time ("常用指标", "均线组切换", "指标图选择").
#include <KqBaseMainFrame.h>
#include <Log.h>
#include <SysbenchMessages.h>
#include <ZetMenu.h>
#include <evalcore/expression.h>

#include <cstring>

#include "CutRBottom.h"
#include "CutRMainManager.h"
#include "CutStockTrend.h"
#include "CutTechAnalysis.h"
#include "DrawTechKLine.h"
#include "TechAnalysisObj.h"
#include "KqDrawObj.h"
#include "PublicData.h"
#include "app/QuoteboardApp.h"
#include "frame/KqChildFrame.h"
#include "pages/cutpage/ContextMenus.h"
#include "pages/cutpage/IndicatorFavorites.h"
#include "dialogs/bigorder/DlgMassData.h"
#include "pages/cutpage/ViewCutPage.h"
#include "pages/tabs/ZetCoolTab.h"

namespace {

constexpr UINT kBackCmd = 30002;
// Ids run from 28820 to 28849, where the fill loop stops, so the submenu offers at most thirty
// indicators. The favorites begin above them at 28851.
constexpr UINT kCommonFirst = 28820;
constexpr UINT kCommonSettings = 28819;
constexpr int kCommonSettingsPage = 30849;
constexpr UINT kFavoriteFirst = 28851;
constexpr UINT kMaGroupFirst = 29226;
// Lies past the ten group ids 29226 to 29235, so the placeholder item can't be taken for a group;
// OnMaGroup returns at once on it.
constexpr UINT kNoMaGroup = 29237;
constexpr int kMaGroups = 10;
constexpr int kColumnBreak = 15;
// The two drop codes carry different payloads in lParam: this one a CExpression pointer,
// kFavoriteDrop the address of a KqCurKeyInfo. Code and pointer type have to stay paired.
constexpr WPARAM kFormulaDrop = 4098;
constexpr WPARAM kFavoriteDrop = 4102;
constexpr long kTickPage = 144;
constexpr UINT kDataMaintenance = 30019;
constexpr UINT kBarEditor = 28729;
constexpr DWORD kTickChartStyle = 0x400000;
constexpr UINT kCostTab = 40008;
constexpr int64_t kCostShown = 0x200000;
constexpr int64_t kCostAsked = 0x400000;
constexpr DWORD kMultiViewStyle = 2;
const char kDefaultFavorite[] = "缺省";
const char kDefaultFavoriteValue[] = "VOL;MACD";

// The formula of moving-average group i ("ma", "ma1" ... "ma9"), by that name in lower or
// upper case.
CExpression* MaGroupFormula(int group, bool upper) {
  CPublicData* settings = GetZetPublicData();
  if (!settings) return nullptr;
  // Group 0 has no digit: it is "ma", while group 3 is "ma3", or "MA3" when upper is set.
  CString name = "ma";
  if (group > 0) name.Format("ma%d", group);
  if (upper) name.MakeUpper();
  return settings->GetExpress(name, 1);
}

// SendMessage returns only after the frame has handled the message, which is why OnFavoriteSet may
// pass the address of a local. Posting instead would leave the frame with a dangling pointer.
void SendToActiveFrame(WPARAM code, LPARAM data) {
  if (CKqChildFrame* frame = GetActiveChildFrame()) frame->SendMessage(JW_USER_DRAGDATA, code, data);
}

// Walks the runtime class chain up to the root, so an object of a derived class matches its base's
// name too. A null object gives false.
bool IsClassNamed(const CObject* object, const char* name) {
  for (CRuntimeClass* c = object ? object->GetRuntimeClass() : nullptr; c; c = c->m_pBaseClass)
    if (std::strcmp(c->m_lpszClassName, name) == 0) return true;
  return false;
}

// The place of the tab with that id on the view's tab strip; -1 without one.
int TabIndexOf(CViewCutPage* view, UINT nID) {
  auto* strip = view ? dynamic_cast<CZetCoolTab*>(view->GetTitleTabWnd()) : nullptr;
  return strip ? strip->FindTabById((int)nID) : -1;
}

}  // namespace

// ---- the dynamic submenus --------------------------------------------------------------------

void CViewCutPage::PrepareChartMenu(CMenu* pMenu) {
  CKqDrawObj* chart = Chart();
  if (!chart || !pMenu) return;
  // The chart says what "返回" undoes by changing the item in the menu it is given.
  chart->OnMenu(pMenu);
  // The submenus are found by their caption, so these texts have to match the menu resource. The
  // fillers append to what is already there, so the menu should be freshly loaded each time; a
  // second pass over the same one would repeat the items.
  if (CMenu* sub = FindSubMenuByText(pMenu, "常用指标")) FillCommonIndicatorMenu(sub);
  if (CMenu* sub = FindSubMenuByText(pMenu, "均线组切换")) FillMaGroupMenu(sub);
  if (CMenu* sub = FindSubMenuByText(pMenu, "指标图选择")) FillFavoriteMenu(sub);
}

void CViewCutPage::FillCommonIndicatorMenu(CMenu* pMenu) {
  CPublicData* settings = GetZetPublicData();
  CMapVariabile* list = settings ? settings->GetDefTechAnalysis() : nullptr;
  if (!pMenu || !list || list->GetValueCount() == 0) return;
  pMenu->AppendMenu(MF_SEPARATOR);
  UINT id = kCommonFirst;
  for (INT_PTR i = 0; i < list->GetValueCount() && id <= 28849; ++i) {
    CValue* value = list->GetValueAt(i);
    CExpression* express = value ? value->GetExp() : nullptr;
    // A skipped entry uses up no id: the ids stay consecutive while i moves on through the list.
    if (!express || !express->IsStyle(1)) continue;
    CString caption;
    caption.Format("%s %s", (LPCSTR)express->GetName(), (LPCSTR)express->GetDescribe());
    // The entry at index 14 starts a new column, then the one at 29, and so on.
    const UINT brk = (i + 1) % kColumnBreak == 0 ? MF_MENUBREAK : 0;
    pMenu->AppendMenu(MF_STRING | brk, id++, caption);
  }
}

void CViewCutPage::FillMaGroupMenu(CMenu* pMenu) {
  if (!pMenu) return;
  pMenu->RemoveMenu(0, MF_BYPOSITION);  // the resource's placeholder
  auto* kline = dynamic_cast<CCutTechAnalysis*>(GetPageObj(ObjKLine));
  int added = 0;
  for (int group = 0; group < kMaGroups; ++group) {
    CExpression* formula = MaGroupFormula(group, false);
    if (!formula) continue;
    CString caption = "均线组";
    if (group > 0) caption.Format("均线组%d", group);
    // The id follows the group number, not the count of items added, so a missing group leaves a
    // gap: group 3 is 29229 even if group 2 has no formula. OnMaGroup relies on this when it
    // subtracts the first id.
    const UINT id = kMaGroupFirst + (UINT)group;
    pMenu->AppendMenu(MF_STRING, id, caption);
    if (kline && kline->IsHaveExpression(formula->GetName())) pMenu->CheckMenuItem(id, MF_BYCOMMAND | MF_CHECKED);
    ++added;
  }
  if (added == 0) pMenu->AppendMenu(MF_STRING, kNoMaGroup, "无均线");
}

void CViewCutPage::FillFavoriteMenu(CMenu* pMenu) { AppendChartDefinitions(pMenu); }

// Returns how many items were appended, the separator included, or 0 when the menu was left alone.
// With two named sets, id ends at 28853 and the result is 3.
int CViewCutPage::AppendChartDefinitions(CMenu* pMenu) {
  if (!pMenu) return 0;
  CStringArray names;
  ReadFavorites(names);
  bool hasDefault = false;
  for (INT_PTR i = 0; i < names.GetSize(); ++i) hasDefault |= names[i].CompareNoCase(kDefaultFavorite) == 0;
  // The default set is written to the profile when absent, then the list is read again so that the
  // menu shows the stored order.
  if (!hasDefault) {
    WriteFavorite(kDefaultFavorite, kDefaultFavoriteValue);
    names.RemoveAll();
    ReadFavorites(names);
    hasDefault = false;
    for (INT_PTR i = 0; i < names.GetSize(); ++i) hasDefault |= names[i].CompareNoCase(kDefaultFavorite) == 0;
    // A profile that cannot be written still offers the default set once.
    if (!hasDefault) names.Add(kDefaultFavorite);
  }
  if (names.GetSize() == 0) return 0;
  pMenu->AppendMenu(MF_SEPARATOR);
  UINT id = kFavoriteFirst;
  // Ids end at 28870, which limits the menu to twenty sets.
  for (INT_PTR i = 0; i < names.GetSize() && id <= 28870; ++i) {
    if (names[i].IsEmpty()) continue;
    const UINT brk = (i + 1) % kColumnBreak == 0 ? MF_MENUBREAK : 0;
    pMenu->AppendMenu(MF_STRING | brk, id++, names[i]);
  }
  return 1 + (int)(id - kFavoriteFirst);
}

// ---- command ranges ---------------------------------------------------------------------------

void CViewCutPage::OnChartCommand(UINT nID) {
  if (nID == 28408) {
    CDlgMassData::ShowSingle(this);
    return;
  }
  // These two commands stand in for the F1 and F2 keys: the key handler runs first and its answer
  // goes to FollowUp with the matching key code.
  if (nID == 28402 || nID == 28407) {
    const int answer = nID == 28402 ? OnF1Down(this) : OnF2Down(this);
    FollowUp(this, answer, nID == 28402 ? VK_F1 : VK_F2, 1, 0);
    return;
  }
  CKqDrawObj* trend = Chart();
  // From the right view the command is meant for the chart on the left, so that view's displayed
  // object replaces this one's; without it nothing happens.
  if (IsRightView()) {
    CKqView* left = GetLeftView();
    trend = left ? left->GetDispObj() : nullptr;
    if (!trend) return;
  }
  if (trend && trend == GetPageObj(ObjTrend)) {
    if (trend->IsStyle(kTickChartStyle) && nID >= 28403 && nID <= 28406) {
      AfxMessageBox("分笔成交图不能切换,请在分时走势下切换。");
      return;
    }
    // Indexed by nID - 28403, and the values are not in rising order: 28404 gives 0x32 and 28405
    // gives 0x31.
    static const int kStatus[] = {0x30, 0x32, 0x31, 0x33};
    if (nID >= 28403 && nID <= 28406) {
      const int status = kStatus[nID - 28403];
      if (auto* stockTrend = dynamic_cast<CCutStockTrend*>(trend)) stockTrend->SetStatus(status, 1);
      // The page info keeps the chosen status as well as the chart, so both have to change
      // together.
      GetPageInfo()->m_nOptions = status;
    }
    Invalidate(FALSE);
  }
}

void CViewCutPage::OnUpdateChartCommand(CCmdUI* pCmdUI) {
  if ((pCmdUI->m_nID == 28402 || pCmdUI->m_nID == 28407) && GetPageInfo()->m_nPageType == kTickPage)
    pCmdUI->Enable(FALSE);
}

void CViewCutPage::OnObjectCommand(UINT nID) {
  CKqDrawObj* chart = Chart();
  if (!chart) return;
  if (nID == 28414) {
    LinkSmallTrend();
    return;
  }
  chart->MenuMsg(nID, 0);
}

BOOL CViewCutPage::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // A null pHandlerInfo means the command is to be carried out; MFC passes a record when it merely
  // asks whether a handler exists, and such a query must not open anything. Returning TRUE ends
  // the routing, while a chart of another class leaves the command to the base view.
  if (nID == kDataMaintenance && nCode == CN_COMMAND && pHandlerInfo == nullptr)
    if (auto* kline = dynamic_cast<CCutTechAnalysis*>(Chart())) {
      kline->MenuMsg(kBarEditor, 0);
      return TRUE;
    }
  return CKqBaseView::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CViewCutPage::OnObjectMenuCommand(UINT nID) {
  if (CKqDrawObj* chart = Chart()) chart->MenuMsg(nID, 0);
}

namespace {

// The price figure's line kind is the id of its drawing style (28724-28728); 0 for none.
UINT KLineMode(CKqDrawObj* kline) {
  // Each step may yield null, and 0 then stands for no known kind.
  auto* chart = dynamic_cast<CCutTechAnalysis*>(kline);
  CDrawTechKLine* figure = chart ? chart->GetActivePKline((DWORD)0x20000) : nullptr;
  CTechAnalysisObj* tech = figure ? figure->GetTechAnaObj() : nullptr;
  return tech ? (UINT)tech->GetType() : 0;
}

}  // namespace

void CViewCutPage::MarkKLineMode(CMenu* pMenu) {
  const UINT mode = pMenu ? KLineMode(GetPageObj(ObjKLine)) : 0;
  // The range test also covers a null menu, since mode is 0 in that case. It keeps other figure
  // types from being passed as the item to mark.
  if (mode >= 28724 && mode <= 28728) pMenu->CheckMenuRadioItem(28724, 28728, mode, MF_BYCOMMAND);
}

void CViewCutPage::OnUpdateKLineCommand(CCmdUI* pCmdUI) {
  CKqDrawObj* chart = Chart();
  if (!chart) return;
  const UINT id = pCmdUI->m_nID;
  if (chart == GetPageObj(ObjKLine)) {
    if ((id >= 28724 && id <= 28731) || id == 28736)
      if (const UINT mode = KLineMode(chart)) pCmdUI->SetRadio(mode == id);
    return;
  }
  if (id == 28716) {
    // For charts other than the K-line object, 28716 is available for types 3 to 7 alone.
    const int type = (int)GetType(nullptr);
    pCmdUI->Enable(type >= 3 && type <= 7);
  }
}

void CViewCutPage::OnIndicatorCommand(UINT nID) {
  if (nID == kCommonSettings) {
    if (CKqChildFrame* frame = GetActiveChildFrame()) frame->ShowSystemSettings(kCommonSettingsPage);
    return;
  }
  if (CKqDrawObj* chart = Chart()) chart->MenuMsg(nID, 0);
}

void CViewCutPage::OnFavoriteSet(UINT nID) {
  if (nID < kFavoriteFirst) return;
  CStringArray names;
  ReadFavorites(names);
  // The items counted only names with a text.
  INT_PTR k = (INT_PTR)(nID - kFavoriteFirst);
  for (INT_PTR i = 0; i < names.GetSize(); ++i) {
    if (names[i].IsEmpty()) continue;
    if (k-- == 0) {
      // The frame reads a dropped name as a key record's text.
      KqCurKeyInfo key;
      key.Copy((LPCSTR)names[i]);
      SendToActiveFrame(kFavoriteDrop, reinterpret_cast<LPARAM>(&key));
      return;
    }
  }
}

void CViewCutPage::OnMaGroup(UINT nID) {
  if (nID == kNoMaGroup || nID < kMaGroupFirst || nID > kMaGroupFirst + 10) return;
  if (CExpression* formula = MaGroupFormula((int)(nID - kMaGroupFirst), true))
    SendToActiveFrame(kFormulaDrop, reinterpret_cast<LPARAM>(formula));
}

void CViewCutPage::OnIndexChart(UINT nID) {
  CPublicData* settings = GetZetPublicData();
  // In these three cases the index chart goes to another page frame. If none is opened, or it
  // turns out to be this page's own, control falls through and the chart is built in this view.
  if (!IsSplitterView() || IsClassNamed(this, "CViewReport") || (settings && settings->IsWindowStyle(4))) {
    int command = (int)nID;
    CFrameWnd* frame = OpenPageFrame(-1, 1, nullptr, &command, 0);
    // The page's own frame never hands the command back to itself.
    if (frame && frame != GetActiveChildFrame() && frame != GetChildFrame()) {
      // OpenPageFrame gets the command by address, and it is sent on only if still non-zero
      // afterwards.
      if (command != 0) frame->SendMessage(WM_COMMAND, nID, 0);
      return;
    }
  }
  if (nID < 28465 || nID > 28483) return;
  // Maps the command range onto types 16 to 34: 28465 gives 16, 28483 gives 34.
  const long type = 16 + (long)(nID - 28465);
  if (!IsClassNamed(this, "CViewRight")) {
    CreateIndexWindow(type);
    CreatePage(GetPageInfo(), 1, 1, nullptr, 0);
    SetSize(CRect(), -1);
    RequestData();
    return;
  }
  // In the right view the chart is fed through the partner: the chart under tab 40004 takes the
  // page's stock, and the partner's displayed object then requests the data.
  CViewCutPage* partner = GetPartnerView();
  if (!partner || partner == this) return;
  CreateIndexWindow(type);
  int count = 0;
  CKqBaseMainFrame* host = GetMainWnd();
  const StockUserInfo* stock = host ? host->GetStockUserInfo(GetPageInfo(), count, nullptr, nullptr) : nullptr;
  auto* manager = dynamic_cast<CCutRMainManager*>(GetAtTimeObj());
  CCutRBottom* right = manager ? manager->GetRightChart() : nullptr;
  if (CKqDrawObj* chart = right ? right->GetChart(40004) : nullptr) {
    chart->SetStockInfo(stock);
    if (CKqDrawObj* shown = partner->GetDispObj()) shown->RequestData();
  }
}

void CViewCutPage::OnRightTab(UINT nID) {
  CViewCutPage* partner = GetPartnerView();
  if (!partner || partner == this) return;
  // Tabs other than the cost tab are simply passed to the partner view, which must be a different
  // view or the command would come back here.
  if (nID != kCostTab) {
    partner->SendMessage(WM_COMMAND, nID, 0);
    return;
  }
  CPublicData* settings = GetZetPublicData();
  if (!settings) return;
  // When the shown bit is already set, adding the asked bit and invalidating is enough; no tab is
  // switched.
  if (settings->IsStyle(kCostShown)) {
    settings->AddStyle(kCostAsked);
    InvalObject(nullptr);
    return;
  }
  if (TabIndexOf(partner, kCostTab) != -1) {
    partner->SendMessage(WM_COMMAND, kCostTab, 0);
    if (auto* kline = dynamic_cast<CCutTechAnalysis*>(GetPageObj(ObjKLine))) kline->UpdateCostData(nullptr, -1);
  }
  // Set even when the partner has no cost tab, so the request stays recorded in the settings.
  settings->AddStyle(kCostAsked);
}

void CViewCutPage::OnUpdateRightTab(CCmdUI* pCmdUI) {
  if (IsViewStyle(kMultiViewStyle)) return;
  CViewCutPage* owner = this;
  auto* manager = dynamic_cast<CCutRMainManager*>(GetAtTimeObj());
  if (!manager) {
    // The owner changes together with the manager, because the tab lookup below must search the
    // strip of the view whose manager supplied the right chart.
    owner = GetPartnerView();
    manager = owner ? dynamic_cast<CCutRMainManager*>(owner->GetAtTimeObj()) : nullptr;
  }
  CCutRBottom* right = manager ? manager->GetRightChart() : nullptr;
  if (!right) return;
  pCmdUI->Enable(TabIndexOf(owner, pCmdUI->m_nID) != -1);
  pCmdUI->SetCheck(right->IsTab((int)pCmdUI->m_nID) ? 1 : 0);
}
