// CKqChildFrame: the settings menus' states and lists, the split-view items of a context
// menu, the table colours, the font size and the page-settings switch.
#include <ColumnCatalogue.h>
#include <GlobalData.h>
#include <KqBourseInfo.h>
#include <KqTools.h>
#include <KqView.h>
#include <PublicData.h>
#include <StockManager.h>
#include <ZetMenu.h>

#include <algorithm>

#include "app/bindings/ApiCompile.h"
#include "frame/KqChildFrame.h"
#include "frame/MainFrame.h"
#include "frame/info/InfoItems.h"
#include "frame/menus/MenuBuilders.h"
#include "frame/menus/MenuLists.h"
#include "frame/menus/StockPopupMenu.h"
#include "frame/styles/WindowStyles.h"
#include "pages/table/PageDefine.h"

namespace {

// Items that rebuild their menu do so in the menu itself, not for a sub-menu's item.
bool RebuildsMenu(CCmdUI* pCmdUI) { return pCmdUI->m_pMenu && !pCmdUI->m_pSubMenu; }

// For menus rebuilt as a whole: the index goes to the last item, so the update walk ends with its
// next step and does not visit the new items by their old positions.
void Refilled(CCmdUI* pCmdUI) {
  pCmdUI->m_nIndex = pCmdUI->m_pMenu->GetMenuItemCount() - 1;
  pCmdUI->m_nIndexMax = pCmdUI->m_pMenu->GetMenuItemCount();
}

// DeleteMenu also destroys a sub-menu attached to the item, so handles to such sub-menus must not
// be used afterwards.
void Empty(CMenu* menu) {
  while (menu->GetMenuItemCount() > 0) menu->DeleteMenu(0, MF_BYPOSITION);
}

bool HasMarketOfClass(short cls) {
  CArray<CKqBourseInfo*, CKqBourseInfo*> markets;
  return CKqBourseInfo::GetMarketArray(cls, markets) > 0;
}

void FillStyleList(CCmdUI* pCmdUI) {
  CPublicData* pub = GetZetPublicData();
  CMenu* menu = pCmdUI->m_pMenu;
  const CStringArray* names = pub ? pub->GetAllSytleNames() : nullptr;
  // The id range holds last - first + 1 names. A longer list is logged but still shown as far as
  // the ids reach; without a list the placeholder stays where it is.
  if (!names || (INT_PTR)(kr::quote::kLastStyleCommand - kr::quote::kFirstStyleCommand) < names->GetSize() - 1) {
    CString text;
    text.Format("模块：%s  文件：%s 行：%d \r\n\t\t\t描述：%s", "Quoteboard", "KqChildFrame", 3760, "无界面风格设置");
    CKqTools::WriteError(text);
    if (!names) return;
  }
  // A non-null names implies that pub is set, so no further test is needed.
  const CString current = pub->GetStyleName();
  for (INT_PTR i = 0; i < names->GetSize() && kr::quote::kFirstStyleCommand + i <= kr::quote::kLastStyleCommand; ++i) {
    CString text;
    text.Format("%d.%s", (int)i + 1, (LPCSTR)(*names)[i]);
    menu->AppendMenu(MF_STRING | ((*names)[i].CompareNoCase(current) == 0 ? MF_CHECKED : 0),
                     kr::quote::kFirstStyleCommand + (UINT)i, text);
  }
  // The placeholder goes after the styles are appended, and by id, so its position does not
  // matter.
  menu->DeleteMenu(40612, MF_BYCOMMAND);
  Refilled(pCmdUI);
}

// The star map's axis columns: ids command + 0..19 from the profile's section, those the
// column catalogue knows; a new menu column from the eleventh place.
void FillAxisMenu(CCmdUI* pCmdUI, const char* section) {
  CMenu* menu = pCmdUI->m_pMenu;
  // The placeholder's id is also the id of slot 0, so the placeholder has to be deleted before the
  // columns are appended. For 29183 the profile keys run from "29183" to "29202".
  const UINT base = pCmdUI->m_nID;
  const CString profile = kr::quote::info::ProfilePath();
  menu->DeleteMenu(base, MF_BYCOMMAND);
  const UINT current = ::GetPrivateProfileIntA(section, "Current", 0, profile);
  for (UINT i = 0; i < 20; ++i) {
    CString key;
    key.Format("%u", base + i);
    // A missing key reads as 0 and is skipped like a column unknown to the catalogue. The slot's
    // id then stays unused, so the other ids still match their keys.
    const UINT column = ::GetPrivateProfileIntA(section, key, 0, profile);
    CZetTableColProperty* col = column ? jwTableColumnBase::GetByKey((WORD)column) : nullptr;
    if (!col) continue;
    const UINT flags = MF_STRING | (i == 10 ? MF_MENUBREAK : 0);
    menu->AppendMenu(flags, base + i, jwTableColumnBase::GetName((WORD)column));
    // First, last and checked item are the same, so this gives the one item a radio mark without
    // touching its neighbours.
    if (column == current) menu->CheckMenuRadioItem(base + i, base + i, base + i, MF_BYCOMMAND);
  }
  Refilled(pCmdUI);
}

void FillHongKongIndexes(CCmdUI* pCmdUI) {
  CMenu* menu = pCmdUI->m_pMenu;
  CKqBourseInfo* market = CKqBourseInfo::GetMarketByID((short)0x2300);
  CStockUserArray* stocks = market ? market->GetStockArray() : nullptr;
  const short begin = CStockManager::GetStockBegin((short)0x2300);
  // Returns before the menu is emptied, so without market data the existing items stay.
  if (!stocks || begin < 0) return;
  Empty(menu);
  // The end is held to the array's size: with begin 100, a total of 50 and 120 stocks loaded, it
  // is 120 and not 150.
  const INT_PTR end = std::min<INT_PTR>(stocks->GetSize(), begin + CStockManager::GetStockTotal((short)0x2300, 0));
  UINT id = 40831;
  for (INT_PTR i = begin; i < end; ++i)
    if (StockUserInfo* s = stocks->GetAt(i)) menu->AppendMenu(MF_STRING, id++, s->GetName());
  // No id was used, so the list is empty. The line takes the placeholder's id 40822, whose update
  // leads back here and can fill the menu later.
  if (id == 40831) menu->AppendMenu(MF_STRING, 40822, "无");
  Refilled(pCmdUI);
}

}  // namespace

// Chooses by command id between two kinds of work: setting the state of a single item, and
// refilling the menu that holds a placeholder. The refills made directly here first ask
// RebuildsMenu, as they would otherwise change the parent menu.
void CKqChildFrame::OnUpdateSettingsMenu(CCmdUI* pCmdUI) {
  if (!pCmdUI) return;
  CPublicData* pub = GetZetPublicData();
  const UINT id = pCmdUI->m_nID;
  switch (id) {
    case kr::quote::kFontSmaller:
    case kr::quote::kFontLarger:
      // The state follows the step the command would take.
      if (pub) pCmdUI->Enable(kr::quote::FontZoomStepAllowed(pub->GetFontZoom(), id == kr::quote::kFontSmaller ? -1 : 1));
      return;
    case 28756:
    case 28757:
    case 28758:
    case 28759:
    case 28760: {
      if (!RebuildsMenu(pCmdUI)) return;
      // Indexed by the distance from 28756, so the order must follow the case labels: 28758 gives
      // entry 2, class 0x4000.
      static const short kClasses[] = {0x1000, 0x2000, 0x4000, 0x5000, (short)0x8000};
      Empty(pCmdUI->m_pMenu);
      BuildStockPopupMenu(pCmdUI->m_pMenu, kClasses[id - 28756], FALSE, id != 28759, FALSE);
      Refilled(pCmdUI);
      return;
    }
    case 28762:
    case 28763:
    case 28764:
    case 28765: {
      // Starts at class 0x2000, unlike the table above, so 28762 maps to 0x2000 and 28765 to
      // 0x8000.
      static const short kClasses[] = {0x2000, 0x4000, 0x5000, (short)0x8000};
      if (!HasMarketOfClass(kClasses[id - 28762])) pCmdUI->Enable(FALSE);
      return;
    }
    case 28819:
      if (!RebuildsMenu(pCmdUI)) return;
      for (UINT i = 28820; static_cast<int>(i) < 28819 + pCmdUI->m_pMenu->GetMenuItemCount(); ++i)
        pCmdUI->m_pMenu->DeleteMenu(i, MF_BYCOMMAND);
      return;
    case 40612:
      if (RebuildsMenu(pCmdUI)) FillStyleList(pCmdUI);
      return;
    case 40504:
      pCmdUI->Enable(!PageDefine::IsSystemPage(GetPageDefine()));
      return;
    case kr::quote::menus::kFontList:
    case kr::quote::menus::kColourList:
      if (RebuildsMenu(pCmdUI) && dynamic_cast<CMainFrame*>(AfxGetMainWnd())) kr::quote::menus::FillStyleMenu(pCmdUI, id);
      return;
    case kr::quote::menus::kExternalPrograms:
      if (RebuildsMenu(pCmdUI) && dynamic_cast<CMainFrame*>(AfxGetMainWnd()))
        kr::quote::menus::BuildExternalPrograms(pCmdUI);
      return;
    case 29108: kr::quote::FillPageListMenu(pCmdUI); return;
    case 29150:
    case 29151: kr::quote::FillWindowListMenu(pCmdUI); return;
    case 29183:
    case 29204:
      if (RebuildsMenu(pCmdUI)) FillAxisMenu(pCmdUI, id == 29183 ? "星空图X" : "星空图Y");
      return;
    case 40510:
    case 40511:
    case 40512: {
      auto* base = dynamic_cast<CKqView*>(FindSplitViewBase());
      if (!base) return;
      // One style bit for each id from 40510 on: 40511 tests 0x2000. Without a split base view the
      // function has already returned and the check mark is left alone.
      static const DWORD kBits[] = {0x800, 0x2000, 0x4000};
      pCmdUI->SetCheck(base->IsViewStyle(kBits[id - 40510]) ? 1 : 0);
      return;
    }
    case 40822:
      if (RebuildsMenu(pCmdUI)) FillHongKongIndexes(pCmdUI);
      return;
    default: return;
  }
}

// Returns 1 when the window sub-menu was appended and 0 when the menu was left as it was. The
// tests and the resource loading come before the first append, so a failure leaves no stray
// separator.
int CKqChildFrame::AppendWindowMenu(CMenu* pMenu, CWnd* pView, int bForce) {
  if (!pMenu) return 0;
  // The installation's switch, read from the profile once per run.
  static const CString profile = kr::quote::info::ProfilePath();
  CString permit;
  ::GetPrivateProfileStringA("拆分许可", "不许可", "", permit.GetBuffer(32), 32, profile);
  // Sets the string's length from the terminator after the direct write into its buffer; the text
  // must not be used before this.
  permit.ReleaseBuffer();
  // A number other than 0 turns the menu off. A missing entry reads as an empty text, which atoi
  // turns into 0, so the menu is then allowed.
  if (std::atoi(permit) != 0) return 0;
  if (!bForce) {
    auto* view = dynamic_cast<CKqView*>(pView);
    // Unless forced, the view must be a CKqView whose IsSplit(2) answers 2; a null view fails the
    // cast and ends here too.
    if (!view || view->IsSplit(2) != 2) return 0;
  }
  CZetMenu resource;
  if (!resource.LoadMenu(26012)) return 0;
  CMenu* source = resource.GetSubMenu(0);
  if (!source) return 0;
  pMenu->AppendMenu(MF_SEPARATOR);
  CZetMenu popup;
  popup.CreatePopupMenu();
  // The entries are copied one by one because the loaded resource menu is destroyed with its local
  // object when the function returns.
  for (int i = 0; i < (int)source->GetMenuItemCount(); ++i) {
    CString text;
    source->GetMenuString((UINT)i, text, MF_BYPOSITION);
    if (source->GetMenuState((UINT)i, MF_BYPOSITION) & MF_SEPARATOR)
      popup.AppendMenu(MF_SEPARATOR);
    else
      popup.AppendMenu(MF_STRING, source->GetMenuItemID(i), text);
  }
  // Detach passes the handle to pMenu, which destroys it along with itself. Without it the local
  // popup's destructor would destroy a menu still in use.
  pMenu->AppendMenu(MF_POPUP, (UINT_PTR)popup.Detach(), "窗口操作");
  // The split view's content-insertion menu ("插入内容") comes with the split view.
  return 1;
}

void CKqChildFrame::ApplyTableColours(int nFlag) {
  CPublicData* pub = GetZetPublicData();
  if (!pub) return;
  for (int k = 0; k < 6; ++k) {
    // The colours come in pairs of background and text: k = 0 reads 59 and 60, k = 2 reads 63 and
    // 64, and k = 5 ends with 69 and 70. A missing property leaves the previous colour, and the
    // brush is made from whatever colour then stands.
    ColorProperty* back = pub->GetColorProperty((short)(59 + 2 * k));
    ColorProperty* text = pub->GetColorProperty((short)(60 + 2 * k));
    CtrlColor& c = globalData.m_ctrlColors[k];
    if (back) c.clrBk = back->m_lColor;
    if (text) c.clrText = text->m_lColor;
    globalData.CreateBrush(&c.brBk, c.clrBk);
  }
  // Comes after the loop, so the library gets the six pairs and their brushes already updated.
  if (g_pApiCompile) g_pApiCompile->SetControlColor(nFlag, &globalData);
}

void CKqChildFrame::SetFontSize(int nValue) {
  if (CPublicData* pub = GetZetPublicData()) pub->ZetSetFont(nValue, 0);
}

// Flips the frame's read mode and the page's overwrite lock separately, so the two keep whatever
// relation they had. The message follows the new lock value: 1 reports the page settings as
// closed, 0 as open. m_pPageDefine must be set.
void CKqChildFrame::TogglePageSettingsMode() {
  m_nDefineRead = m_nDefineRead == 0 ? 1 : 0;
  m_pPageDefine->m_bNoOverwrite = m_pPageDefine->m_bNoOverwrite == 0 ? 1 : 0;
  ::MessageBoxA(m_hWnd, m_pPageDefine->m_bNoOverwrite ? "关闭页面设置！" : "打开页面设置！", "提示",
                MB_OK | MB_ICONINFORMATION);
}
