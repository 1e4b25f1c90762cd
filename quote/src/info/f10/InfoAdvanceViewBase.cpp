// The module views of the company-information frame.
#include "info/f10/InfoAdvanceViewBase.h"

#include <cstring>

#include "StockManager.h"
#include "frame/KqChildFrame.h"
#include "info/f10/F10ChartViews.h"
#include "info/expert/ViewExportOnline.h"
#include "info/f10/F10Modules.h"
#include "info/finance/ViewFinancialTable.h"
#include "info/f10/InfoAdvanceFrame.h"
#include "bars/title/SuperTitle.h"
#include "info/index/ViewInfoIndex.h"
#include "info/tree/ViewTrees.h"
#include "pages/cutpage/CutPageStock.h"
#include "pages/tables/TableBaseWnd.h"
#include "pages/tabs/ZetCoolTab.h"
#include "pages/tabs/ZetTCItem.h"
#include "pages/views/ViewInfo.h"

// Runs one pane of the company-information window as a strip of module tabs, making a tab's page
// when it is first chosen. BuildModuleTable has to come first: it fixes the position, which
// decides strip mode and title bar, and fills the records that are looked up by command id. A tab
// click passes through OnCoolTabClick, OnTabNotify and GetModuleWindow, which gets the page from
// OnPageCommand, shows it and hands it an instrument. The frame holds the shared instrument, so a
// change goes up to it through SwitchLinkedViews, while the last code and last module are kept in
// the profile.
IMPLEMENT_DYNCREATE(CInfoAdvanceViewBase, CKqSplitViewBase)

namespace {
using namespace kr::quote::f10;

constexpr const char* kSection = "UserData";
// The index modules keep the instrument of their own page.
bool KeepsOwnStock(int id) { return id == 30761 || id == 30762; }

// The page view classes this program has; a module of another class has a tab and no page.
CRuntimeClass* ViewClassNamed(const char* name) {
  struct Row {
    const char* name;
    CRuntimeClass* cls;
  };
  static const Row rows[] = {{"CViewTrees", RUNTIME_CLASS(CViewTrees)},
                             {"CViewInfoIndex", RUNTIME_CLASS(CViewInfoIndex)},
                             {"CViewInfo", RUNTIME_CLASS(CViewInfo)},
                             {"CViewLittleQuote", RUNTIME_CLASS(CViewLittleQuote)},
                             {"CInfoQuote", RUNTIME_CLASS(CInfoQuote)},
                             {"CViewGraphAnalyse", RUNTIME_CLASS(CViewGraphAnalyse)},
                             {"CViewFinancialTable", RUNTIME_CLASS(CViewFinancialTable)},
                             {"CViewExportOnline", RUNTIME_CLASS(CViewExportOnline)}};
  for (const Row& r : rows)
    if (std::strcmp(r.name, name) == 0) return r.cls;
  return nullptr;
}

// Gives "000001" both when nothing is saved and when there is no application object, so a module
// row without a code of its own still gets one.
CString LastCode() {
  CWinApp* app = AfxGetApp();
  return app ? app->GetProfileString(kSection, "LastCode", "000001") : CString("000001");
}
}  // namespace

// The map holds bare pointers to records allocated in BuildModuleTable, so each one is deleted
// here before the map is emptied.
CInfoAdvanceViewBase::~CInfoAdvanceViewBase() {
  for (POSITION pos = m_modules.GetStartPosition(); pos;) {
    int id = 0;
    ZetSplitModule* record = nullptr;
    m_modules.GetNextAssoc(pos, id, record);
    delete record;
  }
  m_modules.RemoveAll();
  DeleteTitleBar();
}

// The frame the view sits in, whether or not it is the active one: a frame opened behind
// another still selects its modules.
CInfoAdvanceFrame* CInfoAdvanceViewBase::Frame() {
  // The result is null when neither the parent nor the active child frame is an F10 frame, so
  // callers have to test it.
  if (auto* own = dynamic_cast<CInfoAdvanceFrame*>(GetParentFrame())) return own;
  return dynamic_cast<CInfoAdvanceFrame*>(GetActiveChildFrame(nullptr));
}

void CInfoAdvanceViewBase::BuildModuleTable(int nPosition) {
  if (!m_modules.IsEmpty()) return;
  // Set before CreateTab and CreateSupperTitle because both read it: with the initial 0 the strip
  // would take the right-hand mode and no title bar would be made.
  m_nPosition = nPosition;
  CreateTab(0, nullptr);
  const CString saved = LastCode();
  int count = 0;
  const ModuleRow* rows = ModuleRows(&count);
  for (int i = 0; i < count; ++i) {
    if (rows[i].nPosition != nPosition) continue;
    auto* record = new ZetSplitModule;
    record->m_nCommandId = rows[i].nCommandId;
    record->m_strTitle = rows[i].pszTitle;
    record->m_pageInfo.m_nPageType = rows[i].nPageType;
    record->m_pageInfo.m_nOptions = rows[i].nOptions;
    const CString code = rows[i].pszCode ? CString(rows[i].pszCode) : saved;
    // The copy stops at the end of the fixed field and the rest is zeroed. In a field of 8 bytes
    // "000001" would copy 6 and clear 2; a code that fills the field has no terminator, so readers
    // must bound its length too.
    const size_t codeLength = strnlen(code, sizeof record->m_pageInfo.m_szCode);
    std::memcpy(record->m_pageInfo.m_szCode, code, codeLength);
    std::memset(record->m_pageInfo.m_szCode + codeLength, 0, sizeof record->m_pageInfo.m_szCode - codeLength);
    record->m_pViewClass = ViewClassNamed(rows[i].pszViewClass);
    m_modules.SetAt(record->m_nCommandId, record);
  }
  CreateSupperTitle();
  int tabs = 0;
  const int* order = TabOrder(nPosition, &tabs);
  // The tabs follow TabOrder, not the order of the rows, and an id without a record for this
  // position gets no tab.
  for (int i = 0; i < tabs; ++i)
    if (ZetSplitModule* record = FindModule(order[i]))
      AddTabItem(record->m_strTitle, 0, record->m_nCommandId, 0, kTabFlags);
}

ZetSplitModule* CInfoAdvanceViewBase::FindModule(int nCommandId) {
  ZetSplitModule* record = nullptr;
  return m_modules.Lookup(nCommandId, record) ? record : nullptr;
}

int CInfoAdvanceViewBase::TabOf(int nCommandId) {
  CZetCoolTab* strip = GetTabStrip();
  if (!strip) return -1;
  for (int i = 0; i < strip->GetItemCount(); ++i)
    if (ZetTCItem* item = strip->GetItem(i); item && item->id == nCommandId) return i;
  return -1;
}

int CInfoAdvanceViewBase::GetSelectedModule() {
  CZetCoolTab* strip = GetTabStrip();
  ZetTCItem* item = strip ? strip->GetItem(strip->GetCurSel()) : nullptr;
  return item ? item->id : 0;
}

CViewCutPage* CInfoAdvanceViewBase::GetActiveModulePage() {
  CViewCutPage* page = GetActiveTabPage();
  // A page whose window does not exist counts as no page, since callers go on to move or size the
  // result.
  return page && ::IsWindow(page->GetSafeHwnd()) ? page : nullptr;
}

void CInfoAdvanceViewBase::SelectModule(int nDefaultId) {
  CInfoAdvanceFrame* frame = Frame();
  if (!frame) return;
  CString key;
  // The key has to come out as OnDestroy writes it, "LastView" and the position, for example
  // LastView4, or the saved module is not found again.
  key.Format("LastView%d", frame->FindViewPosition(this));
  CWinApp* app = AfxGetApp();
  const int saved = app ? app->GetProfileInt(kSection, key, nDefaultId) : nDefaultId;
  // The saved id may have no tab here or no page class; GetModuleWindow then returns null and the
  // default gets its turn.
  if (!GetModuleWindow(saved, 1, 1)) GetModuleWindow(nDefaultId, 1, 1);
}

void CInfoAdvanceViewBase::GiveStock(CViewCutPage* page, int nCommandId, int nKind) {
  CInfoAdvanceFrame* frame = Frame();
  if (!frame || !page) return;
  // An index module is handed the instrument its own page already has, so a change in the frame
  // does not reach it on this path. Without an instrument the page stays as it was.
  StockUserInfo* stock = KeepsOwnStock(nCommandId) ? page->GetCurStock(nullptr) : frame->GetCurrentStock();
  if (!stock) return;
  KeepStockCode(stock);
  GiveModuleStock(page, stock, nKind);
}

void CInfoAdvanceViewBase::GiveModuleStock(CViewCutPage* page, StockUserInfo* stock, int nFlags) {
  if (!page || !stock) return;
  if (auto* module = dynamic_cast<CF10ModulePage*>(page)) {
    module->ChangeStock(stock, nFlags, nullptr, nullptr);
    return;
  }
  // The description is brought up to date before SetStock, so the page's stored description
  // already names the new instrument when the page switches.
  kr::quote::cutpage::PutStock(*page->GetPageInfo(), stock);
  page->SetStock(stock);
}

CViewCutPage* CInfoAdvanceViewBase::GetModuleWindow(int nCommandId, int bCreate, int bActivate) {
  CZetCoolTab* strip = GetTabStrip();
  const int index = TabOf(nCommandId);
  if (!strip || index < 0) return nullptr;
  ZetTCItem* item = strip->GetItem(index);
  // The tab item's param carries the page pointer. It is filled on the first request with bCreate,
  // and a failed creation stores null, so the next request tries again.
  auto* page = reinterpret_cast<CViewCutPage*>(item->param);
  if (!page && bCreate) {
    page = OnPageCommand(nCommandId, 1, 0);
    item->param = (DWORD_PTR)page;
  }
  // The page already on show is skipped, so choosing its tab again does not hand over the
  // instrument a second time. For another page the activation comes first, because LayoutTitle
  // works on the active page and moves that one below the bar.
  if (page && bActivate && page != GetActiveTabView()) {
    ActivateTabWnd(page);
    GiveStock(page, nCommandId, 0x10001);
    page->Invalidate();
    strip->SetCurSel(index, TRUE);
    WriteTitle(page);
    LayoutTitle();
  }
  return page;
}

CViewCutPage* CInfoAdvanceViewBase::OnPageCommand(int nCommandId, int, int) {
  if (!Frame()) return nullptr;
  if (HasSplitter() || IsTableValid() || (m_pTableWnd && ::IsWindow(m_pTableWnd->GetSafeHwnd()))) return nullptr;
  ZetSplitModule* record = FindModule(nCommandId);
  if (!record || !record->m_pViewClass) return nullptr;
  auto* page = dynamic_cast<CViewCutPage*>(CreateTabView(record->m_pViewClass));
  if (!page) return nullptr;
  // The id is set before CreatePage, so the module page already has it while it is being built.
  if (auto* module = dynamic_cast<CF10ModulePage*>(page)) module->SetModuleId(nCommandId);
  // Works on a copy, so the type replaced for the tree views stays out of the record: with type 5
  // and options 7 the page opens with 7 in both, and the record still says 5.
  PageViewInfo info = record->m_pageInfo;
  // The tree views read their module from the page type.
  if (record->m_pViewClass == RUNTIME_CLASS(CViewTrees)) info.m_nPageType = info.m_nOptions;
  *page->GetPageInfo() = info;
  page->AddViewStyle(0x20006 | (m_nPosition == kBottomLeft ? 0x10000 : 0), 0);
  page->CreatePage(&info, 1, 1, nullptr, 0);
  // Joining the frame's page list is what brings the page its answers, since OnPageAnswer of this
  // view does not pass them on.
  if (CKqChildFrame* frame = GetChildFrame()) frame->AddPageView(page);
  UpdateTabStrips(16);
  return page;
}

int CInfoAdvanceViewBase::OnTabNotify(int nIndex, int nCode) {
  CZetCoolTab* strip = GetTabStrip();
  ZetTCItem* item = strip ? strip->GetItem(nIndex) : nullptr;
  if (!item) return 0;
  // The maximise item stands for no module, so it is handled before the lookup. The 0 returned
  // keeps OnCoolTabClick from asking for data.
  if (item->id == kMaximiseItem && (nCode == -3 || nCode == -5)) {
    if (CInfoAdvanceFrame* frame = Frame()) frame->MaximiseView(this);
    return 0;
  }
  if (item->id == -1 || nCode == -2) return 0;
  return GetModuleWindow(item->id, 1, 1) ? 1 : 0;
}

// The meaning of wParam depends on the code: the tab's index for a selection, a pointer to the
// item for a double click or a fixed item. Notifications from another strip go to the base class.
// A selection asks for data whenever its tab has a page, even one already on show.
LRESULT CInfoAdvanceViewBase::OnCoolTabClick(WPARAM wParam, LPARAM lParam) {
  const auto* note = reinterpret_cast<const CoolTabNotify*>(lParam);
  CZetCoolTab* strip = GetTabStrip();
  if (!note || !strip || note->pTab != strip) return CKqSplitViewBase::OnCoolTabClick(wParam, lParam);
  if (note->nCode == CZetCoolTab::kNotifySelect) {
    if (OnTabNotify((int)wParam, note->nCode) && Frame()) Frame()->RequestData();
    return 1;
  }
  if (note->nCode == CZetCoolTab::kNotifyDoubleClick || note->nCode == CZetCoolTab::kNotifyFixedItem) {
    auto* item = reinterpret_cast<ZetTCItem*>(wParam);
    if (item && item->id == kMaximiseItem) {
      if (CInfoAdvanceFrame* frame = Frame()) frame->MaximiseView(this);
      return 0;
    }
    return 1;
  }
  return CKqSplitViewBase::OnCoolTabClick(wParam, lParam);
}

void CInfoAdvanceViewBase::CreateSupperTitle() {
  // The bottom-right view writes the finance formula of its comparisons into a title bar.
  if (m_nPosition != kBottomRight || GetSuperTitleWnd()) return;
  if (!Frame()) return;
  MakeTitleBar(kTitleTemplate);
  AddViewStyle(0x20, 0);
}

int CInfoAdvanceViewBase::CreateTab(long nFlags, void* pStrip) {
  if (GetTabStrip()) return 1;
  const int made = CKqSplitViewBase::CreateTab(nFlags, pStrip);
  if (CZetCoolTab* strip = GetTabStrip()) {
    if (m_nPosition == kTopLeft || m_nPosition == kBottomLeft)
      strip->ModifyMode(0, 0x8000);
    else
      strip->ModifyMode(0x200000, 0);
  }
  return made;
}

void CInfoAdvanceViewBase::WriteTitle(CViewCutPage* page) {
  CWnd* title = GetSuperTitleWnd();
  if (!title) return;
  if (auto* finance = dynamic_cast<CViewFinancialTable*>(page))
    finance->UpdateTitleBar(title);
  else if (auto* bar = dynamic_cast<CSuperTitle*>(title))
    bar->SetTitle("", nullptr);
}

void CInfoAdvanceViewBase::LayoutTitle() {
  CWnd* title = GetSuperTitleWnd();
  if (!title || !::IsWindow(title->GetSafeHwnd())) return;
  CRect client;
  CWnd::GetClientRect(&client);
  title->MoveWindow(client.left, client.top, client.Width(), kTitleHeight);
  title->ShowWindow(SW_SHOWNA);
  // The shown module starts below the bar.
  if (CViewCutPage* page = GetActiveModulePage()) {
    CRect r;
    page->GetWindowRect(&r);
    ScreenToClient(&r);
    // Just the top edge moves, so the page loses height and keeps its bottom: with the client top
    // at 0, a page from 0 to 300 becomes 20 to 300. One that starts at 20 or lower is left alone,
    // so repeated calls do not shrink it further.
    if (r.top < client.top + kTitleHeight) {
      r.top = client.top + kTitleHeight;
      page->MoveWindow(&r);
    }
  }
}

void CInfoAdvanceViewBase::SetSize(CRect rect, int nFlag) {
  CKqSplitViewBase::SetSize(rect, nFlag);
  // Has to follow the base class, whose placement could otherwise put the page under the title bar
  // again.
  LayoutTitle();
  if (CViewCutPage* page = GetActiveModulePage()) page->SetSize(CRect(), -1);
}

LRESULT CInfoAdvanceViewBase::RefreshPage(WPARAM wParam, LPARAM lParam) {
  const LRESULT result = CKqSplitViewBase::RefreshPage(wParam, lParam);
  // Pages behind other tabs are refreshed too, not just the one on show; a tab without a cut page
  // fails the cast and is passed over.
  for (int i = 0; i < GetTabCount(); ++i)
    if (auto* page = dynamic_cast<CViewCutPage*>(GetTabView(i))) page->RefreshPage(wParam, lParam);
  return result;
}

LRESULT CInfoAdvanceViewBase::OnPageAnswer(WPARAM wParam, LPARAM lParam) {
  // The trees take no answers themselves: the frame lists their items' titles.
  if (m_nPosition == kTopLeft)
    if (CInfoAdvanceFrame* frame = Frame()) frame->OnTreeIndexAnswer(lParam);
  // Not on to the shown module as a unit hands it: the module pages take the frame's answers
  // from its page list, and an answer served twice would count twice.
  return CViewCutPage::OnPageAnswer(wParam, lParam);
}

void CInfoAdvanceViewBase::OnDestroy() {
  // The selection is read before the base class handles the destruction, while the strip can still
  // be asked. Ids of 0 or below name no module and are not saved, so the earlier entry stays.
  const int selected = GetSelectedModule();
  if (selected > 0 && m_nPosition > 0)
    if (CWinApp* app = AfxGetApp()) {
      CString key;
      key.Format("LastView%d", m_nPosition);
      app->WriteProfileInt(kSection, key, selected);
    }
  CKqSplitViewBase::OnDestroy();
}

long CInfoAdvanceViewBase::SwitchLinkedViews(int nKind, StockUserInfo* pStock, int nSend) {
  CInfoAdvanceFrame* frame = Frame();
  if (!frame) return CKqSplitViewBase::SwitchLinkedViews(nKind, pStock, nSend);
  // SetStock refuses a null instrument, which is why pStock can be used below. A refusal also
  // leaves "LastCode" unchanged and sends no request.
  if (!frame->SetStock(pStock)) return 0;
  if (CWinApp* app = AfxGetApp()) app->WriteProfileString(kSection, "LastCode", pStock->GetCode());
  if (nSend) frame->RequestData();
  return 1;
}

LRESULT CInfoAdvanceViewBase::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  const LRESULT result = CKqSplitViewBase::WindowProc(message, wParam, lParam);
  if (message == WM_SIZE) {
    // The title comes after the tabs, because LayoutTitle corrects the page position it finds.
    LayoutTabs();
    LayoutTitle();
  }
  return result;
}
