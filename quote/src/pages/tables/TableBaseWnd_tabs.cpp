// The table window's report tabs: loading them from the report-tab files, binding the
// window to a page, finding and choosing a tab, and building the grid a tab shows.
#include <afxwin.h>

#include <string>

#include "KqBourseInfo.h"
#include "KqFilePath.h"
#include "KqTools.h"
#include "MarketRecords.h"
#include "PublicData.h"
#include "StockManager.h"
#include "frame/KqChildFrame.h"
#include "pages/table/PageDefine.h"
#include "pages/tables/ReportTabs.h"
#include "pages/tables/TableBaseWnd.h"
#include "dui/tabbar/PzDuiTabCtrl.h"
#include "tables/quote/KqGridTable.h"

namespace {

using kr::quote::tables::ReportTabDefinition;

// Keeps the report tabs, the bar items and the window's one grid in step. LoadReportTabs turns the
// tab files into TabItemData objects owned by m_TabItems, and a bar item carries a pointer to its
// object as its tag. SetPageInfo goes from a page to a tab and a grid: it names the page, selects
// the tab, makes or reuses the grid and loads it. OnChangeActiveTab goes the other way, from a
// chosen tab's stored page to the existing grid. Since the tags are plain pointers, the bar must
// be emptied whenever the tabs are freed.
constexpr const char* kShippedFile = "ReportTab.ini";
constexpr const char* kUserFile = "ReportTabUsr.ini";
constexpr const char* kDefaultColumnSet = "缺省";
// A report-tab file larger than this is no file of ours: it reads as empty.
constexpr ULONGLONG kMaxFileSize = 4 << 20;

// A file that cannot be opened, is empty or is too large gives an empty string, so the caller sees
// no difference between these cases.
std::string ReadWholeFile(const CString& path) {
  CFile file;
  std::string text;
  if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone)) return text;
  const ULONGLONG size = file.GetLength();
  if (size == 0 || size > kMaxFileSize) return text;
  text.resize((size_t)size);
  // Read may return fewer bytes than asked, so the second resize cuts the text to what was really
  // read.
  text.resize(file.Read(text.data(), (UINT)size));
  return text;
}

CString FolderOfTabs() {
  CString folder = CTableBaseWnd::GetReportTabFolder();
  // The program's own path is used when no folder was set; the separator added below lets callers
  // append a file name directly.
  if (folder.IsEmpty()) folder = CKqFilePath::GetPath(4);
  if (!folder.IsEmpty() && folder.Right(1) != "\\" && folder.Right(1) != "/") folder += "\\";
  return folder;
}

// The name of the market type's instrument type in its exchange's description.
bool MarketTypeName(short market, CString& name) {
  if (market == 0) return false;
  // Exchanges are registered under the market without its kind (0x1100 for 0x1101).
  const CKqBourseInfo* info = CKqBourseInfo::GetMarketByID((short)MarketId(market));
  if (info == nullptr) return false;
  const short index = CStockManager::GetStockTypeIndex(info, market);
  // The index is checked against the exchange's own count and the fixed limit kMaxStockTypes
  // before m_types is read.
  if (index < 0 || index >= info->m_typeCount || index >= kMaxStockTypes) return false;
  const StockType& type = info->m_types[index];
  // The name may fill its array without a terminating zero, so strnlen bounds the length.
  name = CString(type.m_typeName, (int)strnlen(type.m_typeName, sizeof type.m_typeName));
  name.Trim();
  return !name.IsEmpty();
}

// Copies everything but the children, which LoadReportTabs adds itself.
void FillTab(TabItemData* tab, const ReportTabDefinition& def, CTableBaseWnd* owner) {
  tab->m_strCaption = def.strCaption;
  tab->m_Page = def.page;
  tab->m_strText = def.strText;
  tab->m_nKind = def.nKind;
  tab->m_dwFlags = def.IsGrouped() ? TabItemData::kGrouped : 0;
  tab->m_pOwner = owner;
}

// The whole 32-bit word that begins with the market type.
uint32_t MarketWordOf(const PageViewInfo& page) {
  uint32_t word = 0;
  std::memcpy(&word, &page.m_nMarket, sizeof word);
  return word;
}

CKqChildFrame* FrameAmongParents(CWnd* wnd) {
  for (CWnd* p = wnd ? wnd->GetParent() : nullptr; p; p = p->GetParent())
    if (auto* frame = dynamic_cast<CKqChildFrame*>(p)) return frame;
  return nullptr;
}

}  // namespace

// ==== loading ================================================================================

int CTableBaseWnd::LoadReportTabs(PageViewInfo* pPage, int, CString strSection) {
  // A null page passes this test and is read below as a default PageViewInfo; a page of another
  // type leaves the present tabs untouched.
  if (pPage && pPage->m_nPageType != 0x82 && pPage->m_nPageType != 0x110) return 0;
  RemoveAllTabs(FALSE);
  // An empty section is derived from the page and the fixed tab name of the nearest CKqChildFrame
  // above this window; without such a frame that name stays empty.
  if (strSection.IsEmpty()) {
    CString fixed;
    if (CKqChildFrame* frame = FrameAmongParents(this))
      if (PageDefine* define = frame->GetPageDefine()) fixed = define->m_strFixedTabName;
    strSection = kr::quote::tables::ReportTabSectionOf(pPage ? *pPage : PageViewInfo(), fixed);
  }
  const CString folder = FolderOfTabs();
  const std::string shipped = ReadWholeFile(folder + kShippedFile);
  const std::string user = ReadWholeFile(folder + kUserFile);
  const auto tabs = kr::quote::tables::ReadReportTabs(shipped, user, strSection, &MarketTypeName);
  for (const ReportTabDefinition& def : tabs) {
    TabItemData* tab = new TabItemData;
    FillTab(tab, def, this);
    for (const ReportTabDefinition& childDef : def.children) {
      TabItemData* child = new TabItemData;
      FillTab(child, childDef, this);
      // Children are held by their parent tab and get no bar item here.
      tab->m_Children.Add(child);
    }
    // The reader has left out every caption taken before.
    m_TabItems.Add(tab);
    if (m_pTabBar == nullptr) continue;
    if (tab->IsGrouped())
      m_pTabBar->AddSideItem(tab->m_strCaption, reinterpret_cast<uintptr_t>(tab));
    else
      m_pTabBar->AddItem(tab->m_strCaption, reinterpret_cast<uintptr_t>(tab), 0, false);
  }
  return 1;
}

// The definition is parsed before anything is allocated, so a refused one changes nothing. A child
// joins its parent's list with no duplicate test and no bar item; a top-level tab is dropped when
// its caption, ignoring case, is already taken.
TabItemData* CTableBaseWnd::AddReportTab(const CString& strCaption, const CString& strDefinition,
                                         TabItemData* pParent) {
  ReportTabDefinition def;
  if (!kr::quote::tables::ParseReportTabDefinition(strDefinition, def)) return nullptr;
  def.strCaption = strCaption;
  TabItemData* tab = new TabItemData;
  FillTab(tab, def, this);
  if (pParent) {
    pParent->m_Children.Add(tab);
    return tab;
  }
  for (INT_PTR i = 0; i < m_TabItems.GetSize(); ++i)
    if (m_TabItems[i]->m_strCaption.CompareNoCase(strCaption) == 0) {
      delete tab;
      return nullptr;
    }
  m_TabItems.Add(tab);
  if (m_pTabBar) {
    if (tab->IsGrouped())
      m_pTabBar->AddSideItem(strCaption, reinterpret_cast<uintptr_t>(tab));
    else
      m_pTabBar->AddItem(strCaption, reinterpret_cast<uintptr_t>(tab), 0, false);
  }
  return tab;
}

// Frees the tabs, then drops the bar items whose tags pointed at them. m_ExtraTab is a member and
// survives, but its bar item goes too, so SelectTabByName adds it again when needed.
void CTableBaseWnd::RemoveAllTabs(BOOL bDeleteTable) {
  for (INT_PTR i = 0; i < m_TabItems.GetSize(); ++i) delete m_TabItems[i];
  m_TabItems.RemoveAll();
  if (m_pTabBar) {
    m_pTabBar->RemoveAllItems();
    m_pTabBar->RemoveAllSideItems();
  }
  if (bDeleteTable) DeleteGrid("TableBaseWnd", 777, "删除表格错误");
}

void CTableBaseWnd::DeleteGrid(const char* pszFile, int nLine, const char* pszText) {
  if (m_pTable == nullptr) return;
  CKqGridTable* grid = m_pTable;
  // Cleared before the window is destroyed, so code that runs during DestroyWindow finds no grid
  // instead of one half gone.
  m_pTable = nullptr;
  // A grid that refuses to close is reported; the object goes anyway.
  if (::IsWindow(grid->GetSafeHwnd()) && (!grid->DestroyWindow() || ::IsWindow(grid->GetSafeHwnd()))) {
    CString text;
    text.Format("模块：%s  文件：%s 行：%d \r\n\t\t\t描述：%s", "Quoteboard", pszFile, nLine, pszText);
    CKqTools::WriteError(text);
  }
  delete grid;
}

// ==== names ================================================================================

CString CTableBaseWnd::GetTabCaption(PageViewInfo* pPage, CString& strText) {
  strText.Empty();
  if (pPage == nullptr) return CString();
  strText = CPublicData::GetStockTypeName(pPage);
  // The category is bits 8 to 11 of the options: 0x0512 & 0x0F00 gives 0x500, named 全部品种. The tab
  // name is returned, while strText keeps the instrument type's name unless a block name replaces
  // it.
  switch (pPage->m_nOptions & 0x0F00) {
    case 0x100: return strText;
    case 0x200:
    case 0x300: strText = pPage->GetBlockName(); return strText;
    case 0x500: return "全部品种";
    case 0x700: return "条件筛选";
    case 0xA00: return "股本权息";
    case 0xB00: return "财务数据";
    case 0xC00: return "财务指标";
    case 0xD00: return "基金周报";
    default: return CString();
  }
}

CString CTableBaseWnd::GetCurrentTabCaption() {
  if (m_pTabBar == nullptr) return CString();
  const int sel = m_pTabBar->GetCurSel();
  return sel < 0 ? CString() : m_pTabBar->GetItemText(sel);
}

void CTableBaseWnd::SetTabText(PageViewInfo* pPage, int nIndex) {
  if (pPage == nullptr || m_pTabBar == nullptr) return;
  if (nIndex == -1 || nIndex == -2) nIndex = m_pTabBar->GetCurSel();
  if (nIndex < 0) return;
  CString text;
  m_pTabBar->SetItemText(nIndex, GetTabCaption(pPage, text));
}

// ==== binding to a page ======================================================================

int CTableBaseWnd::SetPageInfo(PageViewInfo* pPage, int bRequest) {
  if (pPage == nullptr) return 0;
  if (m_pTable) {
    const PageViewInfo& old = m_pTable->m_pageInfo;
    // Tabs are reloaded when the top four bits of the market change, as from 0x1101 to 0x5110;
    // going from 0x1101 to 0x1201 keeps them. A category 0x300 page is exempt.
    if ((old.m_nMarket & 0xF000) != (pPage->m_nMarket & 0xF000) && (pPage->m_nOptions & 0x0F00) != 0x300) {
      PageViewInfo copy = *pPage;
      LoadReportTabs(&copy, 0, CString());
    }
  }
  CString text;
  CString name = GetTabCaption(pPage, text);
  // SelectTabByName returns null for an empty name, so a page without one needs this fallback to
  // get a tab.
  if (name.IsEmpty()) name = "自选板块";
  int index = -1;
  if (TabItemData* tab = SelectTabByNameCopy(name, pPage, &index)) {
    tab->m_pTable = CreateTable(text, pPage, tab, (UINT)-1);
    // The caption takes the window text while the bar item gets the tab name below, so the two can
    // differ; SelectTabByName goes by the bar text.
    tab->m_strCaption = text;
    if (::IsWindow(m_hWnd)) SetWindowText(text);
    SetOwnerView(GetParent());
  }
  // The index is still -1 when there is no bar, and a 0x83 page leaves the bar text as it is.
  if (index >= 0 && pPage->m_nPageType != 0x83 && m_pTabBar) m_pTabBar->SetItemText(index, name);
  if (m_pTable == nullptr) return 0;
  LoadGridPage(pPage, bRequest, (pPage->m_nOptions & 0x0F00) == 0x500);
  return 1;
}

// A SetPage result of 0 or 3 ends the load, with no repaint and no sort. SetPageInfo asks for the
// sort for category 0x500, and a tab choice does not.
void CTableBaseWnd::LoadGridPage(PageViewInfo* pPage, int bRequest, bool bSort) {
  if (m_pTable == nullptr || pPage == nullptr) return;
  const BOOL result = m_pTable->SetPage(pPage, bRequest);
  if (result == 0 || result == 3) return;
  m_pTable->Invalidate(FALSE);
  if (bSort) m_pTable->SetSortState(10058, TRUE);
}

TabItemData* CTableBaseWnd::SelectTabByNameCopy(CString strName, PageViewInfo* pPage, int* pIndex) {
  return SelectTabByName(strName, pPage, pIndex);
}

TabItemData* CTableBaseWnd::SelectTabForPageCopy(PageViewInfo* pPage, int* pIndex, CString strName) {
  return SelectTabForPage(pPage, pIndex, strName);
}

// Looks for the name among the bar texts, ignoring case, and stores the page in the tab it finds.
// Otherwise the single m_ExtraTab is refilled; its item is found by tag and renamed, so repeated
// misses do not pile up items.
TabItemData* CTableBaseWnd::SelectTabByName(CString& strName, PageViewInfo* pPage, int* pIndex) {
  if (strName.IsEmpty()) return nullptr;
  if (m_pTabBar) {
    for (int i = 0; i < m_pTabBar->GetItemCount(); ++i) {
      if (m_pTabBar->GetItemText(i).CompareNoCase(strName) != 0) continue;
      auto* tab = reinterpret_cast<TabItemData*>(m_pTabBar->GetItemTag(i));
      if (tab == nullptr) continue;
      m_pTabBar->SelectItem(i, true);
      if (pPage) tab->m_Page = *pPage;
      if (pIndex) *pIndex = i;
      return tab;
    }
  }
  if (pPage) m_ExtraTab.m_Page = *pPage;
  m_ExtraTab.m_strCaption = strName;
  if (m_pTabBar) {
    const uintptr_t tag = reinterpret_cast<uintptr_t>(&m_ExtraTab);
    int at = -1;
    for (int i = 0; i < m_pTabBar->GetItemCount() && at < 0; ++i)
      if (m_pTabBar->GetItemTag(i) == tag) at = i;
    if (at >= 0) {
      m_pTabBar->SetItemText(at, strName);
      m_pTabBar->SelectItem(at, false);
    } else {
      m_pTabBar->AddItem(strName, tag, 0, true);
      at = m_pTabBar->GetItemCount() - 1;
    }
    // Without a bar the index is not written, so the caller must preset it, as SetPageInfo does
    // with -1.
    if (pIndex) *pIndex = at;
  }
  return &m_ExtraTab;
}

TabItemData* CTableBaseWnd::SelectTabForPage(PageViewInfo* pPage, int* pIndex, CString& strName) {
  if (pPage == nullptr || m_pTabBar == nullptr) return nullptr;
  const int category = pPage->m_nOptions & 0x0F00;
  for (int i = 0; i < m_pTabBar->GetItemCount(); ++i) {
    auto* tab = reinterpret_cast<TabItemData*>(m_pTabBar->GetItemTag(i));
    if (tab == nullptr) continue;
    const PageViewInfo& own = tab->m_Page;
    bool match = false;
    // The tab's own page type picks the rule: 0x99 compares the low four option bits, 0x83 the
    // market alone, and other types compare type and category, with the market counting just for
    // category 0x100. So a 0x500 tab matches a page of another market if the page types agree.
    if (own.m_nPageType == 0x99)
      match = (own.m_nOptions & 0xF) == (pPage->m_nOptions & 0xF);
    else if (own.m_nPageType == 0x83)
      match = own.m_nMarket == pPage->m_nMarket;
    else
      match = own.m_nPageType == pPage->m_nPageType && (own.m_nOptions & 0x0F00) == category &&
              (category != 0x100 || own.m_nMarket == pPage->m_nMarket);
    if (!match) continue;
    m_pTabBar->SelectItem(i, true);
    tab->m_Page = *pPage;
    if (pIndex) *pIndex = i;
    return tab;
  }
  // A 0x83 page without a match gets the first tab, and neither pIndex nor the bar selection
  // changes.
  if (pPage->m_nPageType == 0x83) return m_TabItems.GetSize() > 0 ? m_TabItems[0] : nullptr;
  TabItemData* tab = new TabItemData;
  tab->m_Page = *pPage;
  tab->m_strCaption = strName;
  tab->m_pOwner = this;
  // Joining m_TabItems lets RemoveAllTabs free the new tab; it gets no bar item, and pIndex is not
  // written.
  m_TabItems.Add(tab);
  return tab;
}

// ==== choosing a tab =========================================================================

LRESULT CTableBaseWnd::OnChangeActiveTab(WPARAM wItem, LPARAM lTab) {
  auto* tab = reinterpret_cast<TabItemData*>(lTab);
  // This path works on the existing grid and makes none, so without a grid the choice has no
  // effect.
  if ((int)wItem != -1 || tab == nullptr || m_pTable == nullptr) return 0;
  const int category = tab->GetCategory();
  // Block tabs take their block name from the caption, and this must happen before the grid is
  // given the page.
  if (category == 0x200 || category == 0x300) tab->m_Page.SetBlockName(tab->m_strCaption);
  m_pTable->SetPageInfo(&tab->m_Page);
  // The market list follows the tab's own market: the ones that list sub-markets fill it,
  // any other clears it. The whole word that begins with the market is compared, so a tab
  // whose instrument key carries code characters is cleared.
  const uint32_t word = MarketWordOf(tab->m_Page);
  std::memset(tab->m_Page.m_nMarketTypes, 0, sizeof tab->m_Page.m_nMarketTypes);
  // For 0x5110 the twelve entries run 0x5110, 0x5120 and so on up to 0x51C0; for 0x5210 they end
  // at 0x52C0.
  if (word == 0x5110 || word == 0x5210)
    for (int i = 0; i < 12; ++i) tab->m_Page.m_nMarketTypes[i] = (int16_t)(word + 0x10 * i);
  m_pTable->SetReportTab(tab->m_strCaption);
  CString set;
  if (!m_pTable->GetReportTabTitle(set, kDefaultColumnSet)) set = tab->m_strText;
  DealInitDataParam param;
  param.dwFlags = TABLE_SETUP_COLUMNS;
  param.nRows = 1;
  param.nCols = 1;
  param.nFixedRows = 1;
  param.nFixedCols = 3;
  param.strColumnSet = set;
  m_pTable->SetupTable(&param);
  // The page goes to the grid again, now with its market list settled and the columns set up,
  // before the rows are requested.
  LoadGridPage(&tab->m_Page, 0, false);
  RequestTableData(-1, -1, 0, 0);
  if (::IsWindow(m_pTable->GetSafeHwnd())) m_pTable->SetFocus();
  return 0;
}

// ==== the grid =================================================================================

CKqGridTable* CTableBaseWnd::MakeGrid(const char* pszClass, UINT nID) {
  CRuntimeClass* cls = pszClass ? CRuntimeClass::FromName(pszClass) : nullptr;
  // The derivation test is what makes the static_cast below valid; a null name, an unknown name
  // and an unrelated class all end here.
  if (cls == nullptr || !cls->IsDerivedFrom(RUNTIME_CLASS(CKqGridTable))) return nullptr;
  auto* grid = static_cast<CKqGridTable*>(cls->CreateObject());
  if (grid == nullptr) return nullptr;
  // Cleared before the window exists, because this window deletes the grid itself: below when
  // creation fails, otherwise in DeleteGrid.
  grid->m_bAutoDelete = 0;
  if (!grid->CWnd::Create(nullptr, "", 0x50810000, CRect(), this, nID)) {
    delete grid;
    return nullptr;
  }
  return grid;
}

void CTableBaseWnd::SetUpGrid(CKqGridTable* pGrid, const CString& strCaption, PageViewInfo* pPage,
                              TabItemData* pTab) {
  pGrid->SetPageInfo(pPage);
  pGrid->SetReportTab(strCaption);
  CString set;
  // When the grid finds no title for the default set, the tab's own text names the column set.
  if (!pGrid->GetReportTabTitle(set, kDefaultColumnSet) && pTab) set = pTab->m_strText;
  if (pTab) {
    if (pPage) pTab->m_Page = *pPage;
    pTab->m_strCaption = strCaption;
  }
  DealInitDataParam param;
  param.dwFlags = TABLE_SETUP_COLUMNS;
  param.nRows = 1;
  param.nCols = 1;
  param.nFixedRows = 1;
  // The range 0x61 to 0x68 is 97 to 104, the detail page types, which get one fixed column; other
  // pages and a null page get three.
  param.nFixedCols = pPage && pPage->m_nPageType >= 0x61 && pPage->m_nPageType <= 0x68 ? 1 : 3;
  param.strColumnSet = set;
  pGrid->SetupTable(&param);
}

// A null page returns the current grid unchanged. An existing grid is kept while the tab's stored
// page type equals the new one, so the comparison must come before SetUpGrid, which overwrites the
// tab's page.
CKqGridTable* CTableBaseWnd::CreateTable(const CString& strCaption, PageViewInfo* pPage, TabItemData* pTab,
                                         UINT nID) {
  if (pPage == nullptr) return m_pTable;
  CKqGridTable* grid = m_pTable;
  bool made = false;
  if (grid == nullptr || (pTab && pTab->m_Page.m_nPageType != pPage->m_nPageType)) {
    const int type = pPage->m_nPageType;
    if (type == 0x82 || type == 0x84 || type == 0x85 || type == 0x110) {
      DeleteGrid("TableBaseWnd", 777, "删除表格错误");
      grid = MakeGrid("CGridTableReport", nID);
      made = grid != nullptr;
    } else {
      grid = nullptr;
    }
  }
  if (grid == nullptr) return nullptr;
  SetUpGrid(grid, strCaption, pPage, pTab);
  // A reused grid is already in m_pTable, so just a new one is stored, after its set-up.
  if (made) m_pTable = grid;
  return grid;
}
