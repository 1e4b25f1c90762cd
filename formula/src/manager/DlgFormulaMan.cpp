// The formula manager: pages, store handshake, host trees, messages and closing.
#include "manager/DlgFormulaMan.h"

#include <KqTools.h>

#include <memory>
#include <SysbenchMessages.h>
#include <evalcore/expression.h>
#include <evalcore/records.h>

#include "app/ModuleState.h"
#include "dialogs/DlgFormulaImportExport.h"
#include "dialogs/DlgNotesAndEidolon.h"
#include "dialogs/dialogs_res.h"
#include "editor/DlgFormulaEdit.h"
#include "manager/formulary_res.h"
#include "manager/FormulaImport.h"
#include "store/CategoryNames.h"
#include "store/FormulaContainer.h"
#include "store/FormulaStore.h"
#include "tree/TreeCtrlFormula.h"
#include "tree/TreeItemRecord.h"

using namespace formulary;

// The order here is the order of the tabs, of their images and of m_ayPages. OnDragData's tab
// numbers and the special treatment of page 0 in EnableFormulaButtonsHere depend on it.
const CDlgFormulaMan::PageInfo CDlgFormulaMan::kPages[kPageCount] = {
    {&g_strIndicator, kCategoryIndicator},
    {&g_strTrading, kCategoryTrading},
    {&g_strCondition, kCategoryCondition},
    {&g_strColorKLine, kCategoryColorKLine},
};

namespace {
constexpr UINT kShowInEditor = WM_USER + 104;  // 1128
constexpr int kFirstTreeId = 1001;
constexpr int kHostTreeId = 1001;
constexpr WPARAM kShowFormula = 4098;
constexpr WPARAM kFrequentMark = 4106;
constexpr WPARAM kManagerRequest = 38;
constexpr DWORD kFrequentStyle = 1;
constexpr int kEditorMode = 2;

// The library's image lists, made by the first manager and kept for the process.
struct ModuleImages {
  CImageList states;   // check states, bitmap 311
  CImageList tabs;     // page tabs, bitmap 264
  CImageList formulas; // the formula images, bitmap 28601, when the host gave none
  bool made = false;
};
// A local static is built at the first call, not while the library is being loaded.
ModuleImages& Images() {
  static ModuleImages images;
  return images;
}

// The flag is set before the lists are made, so a bitmap that fails to load is not tried again;
// users of the lists test GetSafeHandle first.
void MakeImageLists() {
  ModuleImages& m = Images();
  if (m.made) return;
  m.made = true;
  m.states.Create(IDB_FORMULA_STATES, 16, 1, RGB(255, 0, 0));
  m.tabs.Create(IDB_FORMULA_TABS, 16, 1, RGB(255, 0, 0));
}

// The host's list wins. Our own is made only without one and is then published in both globals, so
// the next call returns it from the first line.
CImageList* FormulaImages() {
  if (g_pFormulaImages) return static_cast<CImageList*>(g_pFormulaImages);
  ModuleImages& m = Images();
  if (!m.formulas.GetSafeHandle()) m.formulas.Create(IDB_FORMULA_IMAGES, 16, 1, 0x808000);
  g_pFormulaImages = &m.formulas;
  CExpression::m_expressImages = g_pFormulaImages;
  return &m.formulas;
}

// The buttons that need a formula to work on; OnShowInEditor switches just these as the selection
// comes and goes.
const UINT kEditButtons[] = {IDC_FORMULA_MODIFY, IDC_FORMULA_DELETE, IDC_FORMULA_NOTES, IDC_FORMULA_PARAMS};
}  // namespace

BEGIN_MESSAGE_MAP(CDlgFormulaMan, CZetBaseDialog)
  ON_WM_DESTROY()
  ON_BN_CLICKED(IDC_FORMULA_FIND, &CDlgFormulaMan::OnFind)
  ON_WM_SIZE()
  ON_NOTIFY(TCN_SELCHANGE, IDC_FORMULA_TAB, &CDlgFormulaMan::OnTabChange)
  ON_REGISTERED_MESSAGE(g_AllMsgData, &CDlgFormulaMan::OnAllMsgData)
  ON_MESSAGE(kShowInEditor, &CDlgFormulaMan::OnShowInEditor)
  ON_REGISTERED_MESSAGE(JW_USER_DRAGDATA, &CDlgFormulaMan::OnDragDataMsg)
  ON_REGISTERED_MESSAGE(JW_USER_COMPILEDATA, &CDlgFormulaMan::OnCompileDataMsg)
  ON_BN_CLICKED(IDC_FORMULA_DELETE, &CDlgFormulaMan::OnDeleteFormula)
  ON_BN_CLICKED(IDC_FORMULA_NEW, &CDlgFormulaMan::OnNewFormula)
  ON_BN_CLICKED(IDC_FORMULA_MODIFY, &CDlgFormulaMan::OnModifyFormula)
  ON_BN_CLICKED(IDC_FORMULA_NOTES, &CDlgFormulaMan::OnFormulaNotes)
  ON_BN_CLICKED(IDC_FORMULA_PARAMS, &CDlgFormulaMan::OnFormulaParams)
  ON_BN_CLICKED(IDC_FORMULA_IMPORT, &CDlgFormulaMan::OnImportFormulas)
  ON_BN_CLICKED(IDC_FORMULA_TEMP_IMPORT, &CDlgFormulaMan::OnTempImportFormulas)
  ON_BN_CLICKED(IDC_FORMULA_EXPORT, &CDlgFormulaMan::OnExportFormulas)
END_MESSAGE_MAP()

CDlgFormulaMan::CDlgFormulaMan(CWnd* pParent) : CZetBaseDialog(IDD_FORMULA_MAN, pParent) {}

// Delete() does nothing here if OnCancel or OnDestroy has already run it. The page objects are not
// part of it: they are freed only here, after their windows.
CDlgFormulaMan::~CDlgFormulaMan() {
  Delete();
  for (INT_PTR i = 0; i < m_ayPages.GetSize(); ++i) delete m_ayPages[i];
  m_ayPages.RemoveAll();
}

BOOL CDlgFormulaMan::InitFormulaStore(HWND hWnd) { return TakeFormulaStore(hWnd); }

void CDlgFormulaMan::DoDataExchange(CDataExchange* pDX) {
  CZetBaseDialog::DoDataExchange(pDX);
  Zet_DDX_Control(pDX, IDC_FORMULA_TAB, m_wndTab);
}

// The store is taken before any page is filled. Tab i, image i and page i are made from the same
// kPages entry, and the rest of the class relies on those indexes matching.
BOOL CDlgFormulaMan::OnInitDialog() {
  CZetBaseDialog::OnInitDialog();
  SetWindowText("公式管理");
  MakeImageLists();
  InitFormulaStore(nullptr);
  CImageList* formulas = FormulaImages();
  if (Images().tabs.GetSafeHandle()) m_wndTab.SetImageList(&Images().tabs);
  for (int i = 0; i < kPageCount; ++i) m_wndTab.InsertItem(i, *kPages[i].caption, i);
  for (int i = 0; i < kPageCount; ++i) {
    auto* page = new CTreeCtrlFormula(*kPages[i].caption);
    page->m_nKind = CTreeCtrlFormula::kKindManagerPage;
    const DWORD style = WS_CHILD | WS_BORDER | TVS_SHOWSELALWAYS | TVS_EDITLABELS | TVS_LINESATROOT | TVS_HASLINES |
                        TVS_HASBUTTONS;
    // The pages are children of the tab control, with ids 1001 to 1004, created hidden and without
    // a size. A page joins m_ayPages only after its window exists, so the array holds no
    // windowless page from a failed creation.
    if (!page->Create(style, CRect(0, 0, 0, 0), &m_wndTab, kFirstTreeId + i)) {
      delete page;
      return FALSE;
    }
    page->ModifyStyleEx(0, WS_EX_CLIENTEDGE);
    (void)formulas;
    SetupFormulaTreeImages(page);
    m_ayPages.Add(page);
    page->FillCategory(nullptr, *kPages[i].caption, static_cast<char>(kPages[i].category), 0);
  }
  if (!GetCurrentPage()) ::SetFocus(nullptr);
  LayoutControls();
  return TRUE;
}

// ---- pages -------------------------------------------------------------------------------

CTreeCtrlFormula* CDlgFormulaMan::GetPage(int index) const {
  // The range check also turns the -1 that GetCurSel gives for no selection into null.
  return index >= 0 && index < m_ayPages.GetSize() ? m_ayPages[index] : nullptr;
}

CTreeCtrlFormula* CDlgFormulaMan::GetCurrentPage() const {
  return m_wndTab.GetSafeHwnd() ? GetPage(m_wndTab.GetCurSel()) : nullptr;
}

// Expects one category value, not a mask of several; callers with a mask ask once for each bit.
// Null when no page has that category.
CTreeCtrlFormula* CDlgFormulaMan::FindPageByType(int category) const {
  for (INT_PTR i = 0; i < m_ayPages.GetSize(); ++i)
    if (m_ayPages[i]->GetNameCategory() == category) return m_ayPages[i];
  return nullptr;
}

CTreeCtrlFormula* CDlgFormulaMan::FindPageByName(const CString& name) const {
  for (INT_PTR i = 0; i < m_ayPages.GetSize(); ++i)
    if (m_ayPages[i]->IsNamed(name)) return m_ayPages[i];
  return nullptr;
}

// SetCurSel from code sends no TCN_SELCHANGE, so the other pages are hidden by hand. A null page
// hides whatever is visible and leaves the tab as it is; show = FALSE only selects the tab.
void CDlgFormulaMan::ShowFormulaPage(CTreeCtrlFormula* page, BOOL show) {
  for (INT_PTR i = 0; i < m_ayPages.GetSize(); ++i) {
    if (m_ayPages[i] == page) {
      m_wndTab.SetCurSel(static_cast<int>(i));
    } else if (m_ayPages[i]->IsWindowVisible()) {
      m_ayPages[i]->ShowWindow(SW_HIDE);
    }
  }
  if (page && show) page->ShowWindow(SW_SHOW);
}

void CDlgFormulaMan::ShowPageOfTab(int tab) {
  m_wndTab.SetCurSel(tab);
  LayoutControls();
}

// Serves the manager's own pages and the host trees alike, so both share the same image lists and
// have this manager as their owner.
void CDlgFormulaMan::SetupFormulaTreeImages(CTreeCtrlFormula* tree) {
  if (!tree) return;
  tree->SetImageList(FormulaImages(), TVSIL_NORMAL);
  if (Images().states.GetSafeHandle()) tree->SetImageList(&Images().states, TVSIL_STATE);
  tree->m_pOwner = this;
}

// Returns 0 without Ctrl, so the caller can treat the key as an ordinary one, and 1 when it was
// taken. With four tabs, left from 0 goes to 3 and right from 3 goes to 0.
int CDlgFormulaMan::CycleFormulaPages(UINT key) {
  if (!(::GetKeyState(VK_CONTROL) & 0x8000)) return 0;
  const int count = m_wndTab.GetItemCount();
  if (count <= 0) return 1;
  int tab = m_wndTab.GetCurSel();
  if (key == VK_LEFT) tab = tab <= 0 ? count - 1 : tab - 1;
  else if (key == VK_RIGHT) tab = tab + 1 >= count ? 0 : tab + 1;
  LRESULT result = 0;
  m_wndTab.SetCurSel(tab);
  // The control does not report a selection made by code, so the handler is called directly, with
  // no notification record.
  OnTabChange(nullptr, &result);
  return 1;
}

// When the manager itself calls, it is being left, so the host is activated even if the manager is
// still visible.
void CDlgFormulaMan::ActivateManagerOrHost(CWnd* caller) {
  if (IsWindowVisible() && caller != this) {
    SetActiveWindow();
  } else if (g_hHostWnd && ::IsWindow(g_hHostWnd)) {
    ::SetActiveWindow(g_hHostWnd);
  }
}

void CDlgFormulaMan::SaveAllFormulaTrees() {
  for (INT_PTR i = 0; i < m_ayPages.GetSize(); ++i) m_ayPages[i]->LoadSaveGroupFile(FALSE, CString(), nullptr, 0);
}

// ---- host trees --------------------------------------------------------------------------

void CDlgFormulaMan::RefreshAllFormulaTrees(CTreeCtrlFormula* target, int flags) {
  if (!target) return;
  for (INT_PTR i = 0; i < m_ayPages.GetSize(); ++i) {
    int f = flags;
    // Only the first page carries the clearing flag. If later pages had it too, each would wipe
    // what the pages before it had put into the target.
    if (flags == CTreeCtrlFormula::kCopyFromPage) f = i == 0 ? CTreeCtrlFormula::kCopyClearFirst : flags;
    target->CopyFrom(m_ayPages[i], f, 0);
  }
}

CTreeCtrlFormula* CDlgFormulaMan::NewFormulaTreeForHost(KqOpenExpressUseData* request) {
  // The data word names the host's window.
  CWnd* host = request ? CWnd::FromHandle(reinterpret_cast<HWND>(request->m_pData)) : nullptr;
  // Without a live host window there is nothing to put the tree in. The tree returned later stays
  // the manager's: m_mapHostTrees keeps it and Delete() destroys it, so the caller must not free
  // it.
  if (!host || !host->GetSafeHwnd()) return nullptr;
  auto* tree = new CTreeCtrlFormula(CString());
  CRect rc;
  host->GetClientRect(&rc);
  if (!tree->Create(WS_CHILD | WS_VISIBLE | TVS_SHOWSELALWAYS | TVS_HASLINES | TVS_HASBUTTONS, rc, host,
                    kHostTreeId)) {
    delete tree;
    return nullptr;
  }
  // The record beside each tree keeps the flags, value and type of this request, so that
  // RefreshHostTrees can repeat the copy later.
  ExternParam* param = nullptr;
  if (!m_mapHostTrees.Lookup(tree, param)) {
    param = new ExternParam;
    m_mapHostTrees.SetAt(tree, param);
  }
  SetupFormulaTreeImages(tree);
  tree->m_nKind = CTreeCtrlFormula::kKindHostTree;
  const int type = request->m_nType;
  int flags = CTreeCtrlFormula::kCopyFromPage;
  // For type 0x112 the 0x700 part is 0x100 and the 0xF0 part is 0x10, so these flags apply, and
  // the low digit 2 picks the page of category 2. Type 0x12 has no 0x700 bits and keeps the
  // default flags.
  if ((type & 0x700) && (type & 0xF0) == 0x10) flags = 0x90008;
  const INT_PTR treeValue = request->m_nTreeValue;
  // This changes whichever flags were chosen above, so both conditions can apply to one request.
  if (treeValue > 0xFFFFFF) {
    flags &= ~CTreeCtrlFormula::kCopyNoGroups;
    flags |= 0x220000;
  }
  const int categories = type & 0x0F;
  if (categories) {
    // Each low bit stands for one category: 5 copies the pages of categories 1 and 4 into the same
    // tree.
    for (int bit : {1, 2, 4, 8})
      if (categories & bit) tree->CopyFrom(FindPageByType(bit), flags, static_cast<int>(treeValue));
    *param = ExternParam{flags, treeValue, type};
  } else {
    // No category bits means all pages. The type is stored as 0, which sends RefreshHostTrees down
    // this same branch.
    RefreshAllFormulaTrees(tree, CTreeCtrlFormula::kCopyFromPage);
    *param = ExternParam{flags, 0, 0};
  }
  // Has to wait until the last page is copied, so that one pass covers the groups from all of
  // them.
  if (flags & CTreeCtrlFormula::kCopyRemoveEmpty) tree->RemoveEmptyItems(nullptr);
  return tree;
}

// Replays the stored request of each host tree against the pages as they are now. The import paths
// call it after a successful import.
void CDlgFormulaMan::RefreshHostTrees() {
  POSITION pos = m_mapHostTrees.GetStartPosition();
  while (pos) {
    CTreeCtrlFormula* tree = nullptr;
    ExternParam* param = nullptr;
    m_mapHostTrees.GetNextAssoc(pos, tree, param);
    if (!tree || !param) continue;
    const int categories = param->m_nType & 0x0F;
    if (categories) {
      for (int bit : {1, 2, 4, 8})
        if (categories & bit) tree->CopyFrom(FindPageByType(bit), param->m_nFlags, static_cast<int>(param->m_nValue));
    } else {
      RefreshAllFormulaTrees(tree, param->m_nFlags);
    }
    if (param->m_nFlags & CTreeCtrlFormula::kCopyRemoveEmpty) tree->RemoveEmptyItems(nullptr);
  }
}

// ---- editor hand-overs -------------------------------------------------------------------

void CDlgFormulaMan::EnableFormulaButtons(BOOL enable, KqOpenExpressUseData* request) {
  // Works on the manager that GetFormulaManDlg returns, not on an object of the caller's, and does
  // nothing when there is none. A null request counts as category 0.
  if (CDlgFormulaMan* manager = GetFormulaManDlg())
    manager->EnableFormulaButtonsHere(enable, request ? (request->m_nType & 0x0F) : 0);
}

// Called with FALSE while the editor is in use. For the indicator category the tab control and the
// first page stay usable and that page is brought up; otherwise all pages are locked. Cancel stays
// enabled either way, so the user can leave.
void CDlgFormulaMan::EnableFormulaButtonsHere(BOOL enable, int category) {
  auto enableItem = [&](UINT id, BOOL on) {
    if (CWnd* item = GetDlgItem(id)) item->EnableWindow(on);
  };
  enableItem(IDC_FORMULA_NEW, enable);
  if (enable)
    if (CTreeCtrlFormula* page = GetCurrentPage()) {
      page->SetFocus();
      page->Invalidate();
    }
  for (UINT id : kEditButtons) enableItem(id, enable);
  if (m_wndTab.GetSafeHwnd()) m_wndTab.EnableWindow(enable || category == kCategoryIndicator);
  for (INT_PTR i = 0; i < m_ayPages.GetSize(); ++i)
    m_ayPages[i]->EnableWindow(enable || (category == kCategoryIndicator && i == 0));
  if (!enable && category == kCategoryIndicator) ShowPageOfTab(0);
  for (UINT id : {IDC_FORMULA_IMPORT, IDC_FORMULA_EXPORT, IDC_FORMULA_TEMP_IMPORT}) enableItem(id, enable);
  enableItem(IDCANCEL, TRUE);
}

// One editor serves all requests and is made on the first. Its mode is set back to 1 on each
// successful call, so a caller wanting another mode must set it afterwards, as NewFormula does.
// Null for an expression with style 0x8000 or when the window could not be made.
CDlgFormulaEdit* CDlgFormulaMan::GetFormulaEditDlg(CExpression* expression) {
  if (expression && expression->IsStyle(0x8000)) return nullptr;
  if (!m_pEditor) {
    // Its templates and accelerators are the library's, whichever module asked.
    AFX_MANAGE_STATE(formulary::LibraryModuleState());
    m_pEditor = new CDlgFormulaEdit(this);
    if (!m_pEditor->GetSafeHwnd()) {
      delete m_pEditor;
      m_pEditor = nullptr;
      return nullptr;
    }
  }
  m_pEditor->m_wMode = 1;
  return m_pEditor;
}

CWnd* CDlgFormulaMan::NewFormula(int category, int editorMode) {
  CDlgFormulaEdit* editor = GetFormulaEditDlg(nullptr);
  if (!editor) return nullptr;
  editor->m_nFormulaType = category;
  editor->ResetForNewFormula();
  editor->SetCaptionByType(category, "新建");
  editor->HideOrShowAll(SW_SHOW);
  editor->m_wMode = static_cast<WORD>(editorMode);
  EnableFormulaButtons(FALSE, nullptr);
  // Must come before FillEditorGroupList: without an expression that method lists the groups of
  // the current page, which this call switches to the new formula's category.
  ShowFormulaPage(FindPageByType(category), TRUE);
  FillEditorGroupList(editor, nullptr);
  return editor;
}

// Unlike NewFormula, takes the category from the page on screen and leaves the editor in mode 1.
void CDlgFormulaMan::OnNewFormula() {
  CDlgFormulaEdit* editor = GetFormulaEditDlg(nullptr);
  CTreeCtrlFormula* page = GetCurrentPage();
  if (!editor || !page) return;
  const int category = page->GetNameCategory();
  editor->m_nFormulaType = category;
  editor->ResetForNewFormula();
  editor->SetCaptionByType(category, "新建");
  editor->HideOrShowAll(SW_SHOW);
  EnableFormulaButtons(FALSE, nullptr);
  FillEditorGroupList(editor, nullptr);
}

void CDlgFormulaMan::OnModifyFormula() {
  CTreeCtrlFormula* page = GetCurrentPage();
  CTreeGroup* node = page ? page->GetNode(page->GetSelectedItem()) : nullptr;
  if (!node || node->m_cType != CTreeGroup::kFormula) return;
  CExpression* exp = node->GetExp();
  CDlgFormulaEdit* editor = exp ? GetFormulaEditDlg(exp) : nullptr;
  if (!editor) return;
  // The editor answers whether it took the formula. On 0 it is not shown and the manager's buttons
  // stay enabled, so the user is not locked out.
  if (editor->SendMessage(kShowInEditor, 1, reinterpret_cast<LPARAM>(exp))) {
    editor->HideOrShowAll(SW_SHOW);
    EnableFormulaButtons(FALSE, nullptr);
  }
}

// Each entry carries the tree handle of its group as item data. The handles belong to the page, so
// they hold only as long as its items do, and the list is filled anew on each call.
void CDlgFormulaMan::FillEditorGroupList(CDlgFormulaEdit* editor, CExpression* expression) {
  if (!editor || !editor->m_wndGroups.GetSafeHwnd()) return;
  CComboBox* groups = &editor->m_wndGroups;
  groups->ResetContent();
  CTreeCtrlFormula* page = expression ? FindPageByType(expression->GetExpressType() & 0x0F) : nullptr;
  if (!page) page = GetCurrentPage();
  if (!page) return;
  HTREEITEM root = page->FindRootItem(CString());
  if (!root) return;
  // Fetched before the loop so that its handle can be compared with each group and preselected.
  HTREEITEM def = page->GetOrCreateGroup("自定义");
  // An existing formula preselects its own group. If it sits right under the root, its parent is
  // no group and 自定义 stays the choice.
  if (expression)
    if (CTreeGroup* node = page->FindNodeByExpression(expression, 0))
      if (HTREEITEM parent = page->GetParentItem(node->m_hItem)) {
        CTreeGroup* p = page->GetNode(parent);
        if (p && p->m_cType == CTreeGroup::kGroup) def = parent;
      }
  for (HTREEITEM c = page->GetChildItem(root); c; c = page->GetNextSiblingItem(c)) {
    const int at = groups->AddString(page->GetItemText(c));
    groups->SetItemDataPtr(at, c);
    if (c == def) groups->SetCurSel(at);
  }
  editor->ShowWindow(SW_SHOW);
}

// Copies one formula into the store and shows it on its page. A name already taken there is either
// overwritten in place or kept, with the newcomer renamed; records that are not formulas are
// skipped.
void CDlgFormulaMan::CopyFormulaToStore(CTreeItemRecord& record, WORD flags) {
  CMapVariabile* store = CExpression::m_pExternExpression;
  CExpression* source = record.m_pValue ? record.m_pValue->GetExp() : nullptr;
  if (record.m_cKind != CTreeGroup::kFormula || !source || !store) return;
  // The page of the record's category, else the indicators.
  CTreeCtrlFormula* page = FindPageByType(record.m_cType);
  if (!page) page = FindPageByType(kCategoryIndicator);
  const BYTE type = page ? static_cast<BYTE>(page->GetNameCategory()) : source->GetExpressType();
  CValue* known = nullptr;
  CString name = source->GetName();
  if (store->Lookup(name, type, known) && known && known->GetExp()) {
    if (flags & kImportOverwrite) {
      // The stored value is refilled, not replaced, so it keeps its address and its tree node.
      // That is why this path returns without inserting a node.
      RefillValue(static_cast<CExpValue*>(known), source);
      known->GetExp()->SetExpressType(type);
      if (flags & kImportTemporary) known->GetExp()->AddStyle(kImportTemporary);
      NotifyFormulaEvent(known, 1, "+");
      return;
    }
    name = GetIdentifierExpressName(name, type, store);
  }
  // The copy is bound to the store's own tables and takes the content through a record, so it does
  // not depend on the source expression afterwards.
  auto* copy = new CExpression(store, CExpression::m_pExternVariabile, CExpression::m_pExternFunction);
  copy->FromRecord(source->ToRecord());
  copy->SetName(name);
  copy->SetExpressType(type);
  // SetStyle replaces the whole style, so the temporary mark has to be added after it. Name and
  // type are likewise set after FromRecord, so they win over what the record brought.
  copy->SetStyle(source->GetStyle());
  if (flags & kImportTemporary) copy->AddStyle(kImportTemporary);
  auto* value = new CExpValue(copy);
  store->AddExpress(name, value);
  if (!page) return;
  // A formula right under its root has the root's text for a group: it goes under the root.
  CString group = record.m_strName;
  // The order matters: a missing group name becomes g_strOther first, and only a root's caption is
  // then emptied, which by now can only mean directly under the root.
  if (group.IsEmpty()) group = g_strOther;
  if (GetCategoryType(group) != 0) group.Empty();
  page->InsertFormulaNode(page->m_strName, type, group, value, nullptr, 0);
}

// The interactive import: a cancelled file question or an unreadable file ends it quietly, an
// unknown format with a message. The host trees are refreshed only after OK.
void CDlgFormulaMan::RunImport(WORD extraFlags) {
  NotifyFormulaEvent(nullptr, 1, "d");
  CString path;
  if (AskFormulaFilePath(TRUE, path) != IDOK || path.IsEmpty()) return;
  std::vector<unsigned char> bytes;
  if (!ReadFormulaArchiveFile(path, bytes)) return;
  ForeignRecords records;
  const int kind = ParseQmvFormulaFile(bytes.data(), bytes.size(), records);
  if (kind == 0) {
    MessageBox("不可识别的文件格式", "提示", MB_OK | MB_ICONINFORMATION);
    return;
  }
  CDlgFormulaImportExport dialog(this);
  dialog.m_pSource = this;
  dialog.m_wFlags = static_cast<WORD>(m_wImportFlags | extraFlags);
  dialog.m_strPath = path;
  dialog.m_nDirection = CDlgFormulaImportExport::kImport;
  // Only kind 1 hands over parsed records; for other known kinds the dialog gets just the path.
  // The records live on this stack, which is enough because DoModal returns before they go.
  if (kind == 1) dialog.m_pRecords = &records;
  if (dialog.DoModal() == IDOK) RefreshHostTrees();
}

// The import without questions: the dialog is created but not run modally, ImportAll does the
// work, and the window is destroyed again. The flags are used as given, without m_wImportFlags.
BOOL CDlgFormulaMan::ImportFromHost(const CString& path, WORD flags) {
  NotifyFormulaEvent(nullptr, 1, "d");
  std::vector<unsigned char> bytes;
  if (path.IsEmpty() || !ReadFormulaArchiveFile(path, bytes)) return FALSE;
  // The file was read only to see that it can be; the dialog works from the path, so the bytes are
  // dropped early.
  bytes.clear();
  auto dialog = std::make_unique<CDlgFormulaImportExport>(this);
  dialog->m_pSource = this;
  dialog->m_wFlags = flags;
  dialog->m_strPath = path;
  dialog->m_nDirection = CDlgFormulaImportExport::kImport;
  if (!dialog->Create(IDD_IMPORT_EXPORT, this)) return FALSE;
  const BOOL imported = dialog->ImportAll();
  dialog->DestroyWindow();
  if (imported) RefreshHostTrees();
  return imported;
}

void CDlgFormulaMan::OnImportFormulas() { RunImport(0); }

void CDlgFormulaMan::OnTempImportFormulas() { RunImport(kImportTemporary); }

void CDlgFormulaMan::OnExportFormulas() {
  CString path;
  if (AskFormulaFilePath(FALSE, path) != IDOK || path.IsEmpty()) return;
  CDlgFormulaImportExport dialog(this);
  dialog.m_pSource = this;
  dialog.m_strPath = path;
  dialog.m_nDirection = CDlgFormulaImportExport::kExport;
  dialog.DoModal();
}

// ---- messages ----------------------------------------------------------------------------

LRESULT CDlgFormulaMan::OnDragData(WPARAM wParam, LPARAM lParam) {
  auto* exp = reinterpret_cast<CExpression*>(lParam);
  if (!exp) return 0;
  if (wParam == kShowFormula) {
    int tab = -1;
    // These tab numbers are positions in kPages and must change with it. The full type is compared
    // here, not just its low four bits, so a type with extra bits ends in the default.
    switch (exp->GetExpressType()) {
      case kCategoryIndicator: tab = 0; break;
      case kCategoryCondition: tab = 2; break;
      case kCategoryTrading: tab = 1; break;
      case kCategoryColorKLine: tab = 3; break;
      default: return 0;
    }
    CTreeCtrlFormula* page = GetPage(tab);
    if (!page) return 0;
    ShowPageOfTab(tab);
    return page->FindNodeByExpression(exp, 2) ? 1 : 0;
  }
  if (wParam == kFrequentMark) {
    CTreeCtrlFormula* page = FindPageByType(exp->GetExpressType() & 0x0F);
    CTreeGroup* node = page ? page->FindNodeByExpression(exp, 0) : nullptr;
    // The mask 0x18 covers TVIS_BOLD and TVIS_DROPHILITED, so a drop highlight is cleared along
    // with the bold state being set or removed.
    if (node) page->SetItemState(node->m_hItem, exp->IsStyle(kFrequentStyle) ? TVIS_BOLD : 0, 0x18);
    return 1;
  }
  return 0;
}

LRESULT CDlgFormulaMan::OnCompileData(WPARAM, LPARAM) {
  if (!g_hHostWnd) return 0;
  // The host gets this object's address and is waited for; its answer becomes the result.
  return ::SendMessage(g_hHostWnd, JW_USER_COMPILEDATA, kManagerRequest, reinterpret_cast<LPARAM>(this));
}

LRESULT CDlgFormulaMan::OnDragDataMsg(WPARAM wParam, LPARAM lParam) { return OnDragData(wParam, lParam); }
LRESULT CDlgFormulaMan::OnCompileDataMsg(WPARAM wParam, LPARAM lParam) { return OnCompileData(wParam, lParam); }

LRESULT CDlgFormulaMan::OnAllMsgData(WPARAM, LPARAM) {
  // Runs a nested message loop on the current thread, so the sender of this message gets its
  // answer only when that loop ends with WM_QUIT.
  CWinThread* thread = AfxGetThread();
  return thread ? thread->Run() : 0;
}

// A null lParam means there is no formula to act on: the edit buttons go grey and nothing else
// happens. With wParam 2 the formula is opened in the editor; with another value open notes and
// parameter windows are hidden.
LRESULT CDlgFormulaMan::OnShowInEditor(WPARAM wParam, LPARAM lParam) {
  const BOOL any = lParam != 0;
  for (UINT id : kEditButtons)
    if (CWnd* item = GetDlgItem(id)) item->EnableWindow(any);
  if (!any) return 0;
  auto* exp = reinterpret_cast<CExpression*>(lParam);
  if (wParam == kEditorMode) {
    if (CDlgFormulaEdit* editor = GetFormulaEditDlg(exp))
      if (editor->SendMessage(kShowInEditor, 2, lParam)) {
        editor->HideOrShowAll(SW_SHOW);
        EnableFormulaButtons(FALSE, nullptr);
      }
  } else {
    for (CDlgNotesAndEidolon* d : {m_pNotes, m_pParams})
      if (d && d->GetSafeHwnd() && d->IsWindowVisible()) d->ShowWindow(SW_HIDE);
  }
  return 0;
}

// CycleFormulaPages calls this too, with a null notification, so the first argument must not be
// read.
void CDlgFormulaMan::OnTabChange(NMHDR*, LRESULT* pResult) {
  if (pResult) *pResult = 0;
  CTreeCtrlFormula* page = GetCurrentPage();
  if (!page || !GetPage(0)) return;
  LayoutControls();
  if (page->GetCount() == 0) {
    // The tab number is a valid kPages index here: GetCurrentPage gave a page, and each page was
    // made from the entry of the same number.
    const int tab = m_wndTab.GetCurSel();
    page->FillCategory(nullptr, *kPages[tab].caption, static_cast<char>(kPages[tab].category), 0);
    page->ExpandAll(nullptr, TVE_EXPAND);
  }
}

void CDlgFormulaMan::OnDeleteFormula() {
  // The page's own 删除公式 command asks and deletes.
  if (CTreeCtrlFormula* page = GetCurrentPage()) page->SendMessage(WM_COMMAND, ID_EXPRESS_DELETE, 0);
}

// Null for a group, for no selection and without a page. The notes and parameter methods accept
// that null and return FALSE, so the button handlers need no test of their own.
CExpression* CDlgFormulaMan::SelectedFormula() const {
  CTreeCtrlFormula* page = GetCurrentPage();
  CTreeGroup* node = page ? page->GetNode(page->GetSelectedItem()) : nullptr;
  return node && node->m_cType == CTreeGroup::kFormula ? node->GetExp() : nullptr;
}

CDlgNotesAndEidolon* CDlgFormulaMan::NotesDialog(int mode) {
  // A reference to the member itself, so that a new dialog is stored and a failed one is reset to
  // null for another try. Each mode keeps its own window, and both can be open together.
  CDlgNotesAndEidolon*& slot = mode == CDlgNotesAndEidolon::kModeUsage ? m_pNotes : m_pParams;
  if (!slot) {
    slot = new CDlgNotesAndEidolon(this);
    if (!slot->Create(IDD_NOTES, this)) {
      delete slot;
      slot = nullptr;
      return nullptr;
    }
    slot->m_nMode = mode;
  }
  return slot;
}

CDlgNotesAndEidolon* CDlgFormulaMan::UsageNotesDialog() { return NotesDialog(CDlgNotesAndEidolon::kModeUsage); }

BOOL CDlgFormulaMan::ShowFormulaNotes(CExpression* exp) {
  CDlgNotesAndEidolon* dialog = exp ? NotesDialog(CDlgNotesAndEidolon::kModeUsage) : nullptr;
  if (!dialog) return FALSE;
  dialog->m_pExpression = exp;
  dialog->ShowUsage(exp->GetNotes(), exp->GetName());
  dialog->Show(SW_SHOW);
  return TRUE;
}

BOOL CDlgFormulaMan::ShowParamWizardText(CExpression* exp) {
  CDlgNotesAndEidolon* dialog = exp ? NotesDialog(CDlgNotesAndEidolon::kModeParamEdit) : nullptr;
  if (!dialog) return FALSE;
  dialog->m_pExpression = exp;
  CStringArray lines;
  // The default lines are fetched only when the formula has no text of its own, and shown only
  // when there are at least two. With one line or none the edit form opens instead.
  if (exp->GetEidolon().IsEmpty() && exp->GetDefEidolon(lines) > 1)
    dialog->ShowParamText(&lines, exp->GetParamVar(), exp->GetName());
  else
    dialog->ShowParamEdit(exp->GetEidolon(), exp->GetParamVar(), exp->GetName());
  dialog->Show(SW_SHOW);
  return TRUE;
}

void CDlgFormulaMan::OnFormulaNotes() { ShowFormulaNotes(SelectedFormula()); }

void CDlgFormulaMan::OnFormulaParams() { ShowParamWizardText(SelectedFormula()); }

// Sees keys before the dialog does. Otherwise the dialog would take Enter in a tree as its default
// button and Escape as Cancel.
BOOL CDlgFormulaMan::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST) {
    CTreeCtrlFormula* page = GetCurrentPage();
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN && page) {
      HWND focus = ::GetFocus();
      if (focus == page->GetSafeHwnd()) {
        page->SendMessage(pMsg->message, pMsg->wParam, pMsg->lParam);
        return TRUE;
      }
      if (focus && ::IsChild(page->GetSafeHwnd(), focus)) {
        ::ShowWindow(focus, SW_HIDE);  // the label edit ends
        return FALSE;
      }
    }
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE) {
      // Escape only hides the manager. Returning here keeps the key from the base class, which
      // would turn it into Cancel, and outside embedded mode OnCancel ends the program.
      ShowWindowEx(FALSE);
      ActivateManagerOrHost(this);
      return FALSE;
    }
    // The answer is ignored on purpose of flow: the base class below still gets the key whether or
    // not the page used it.
    if (page) page->PreTranslateMessage(pMsg);
  }
  return CZetBaseDialog::PreTranslateMessage(pMsg);
}

// Does not call the base class, so Enter or an OK command gives the focus to the host and leaves
// the dialog open.
void CDlgFormulaMan::OnOK() {
  if (g_hHostWnd && ::IsWindow(g_hHostWnd)) ::SetFocus(g_hHostWnd);
}

// Embedded in a host, closing just hides the window and saves the trees, and the manager can be
// shown again. In other modes it tears everything down and ends the message loop.
void CDlgFormulaMan::OnCancel() {
  if (g_nOpenMode == kOpenEmbedded) {
    ShowWindow(SW_HIDE);
    SaveAllFormulaTrees();
    ActivateManagerOrHost(this);
    return;
  }
  ShowWindow(SW_HIDE);
  Delete();
  // Fetched before the base call, since nothing after that may touch this object.
  CWinApp* app = AfxGetApp();
  CZetBaseDialog::OnCancel();  // destroys the window; the object goes with it
  if (app) ::PostThreadMessage(app->m_nThreadID, WM_QUIT, 0, 0);
  else ::ExitProcess(0);
}

void CDlgFormulaMan::Delete() {
  if (m_bDeleted) return;
  // Set before the work starts, so neither a later caller nor one after an exception goes through
  // the teardown twice. OnCancel, OnDestroy and the destructor all come here.
  m_bDeleted = true;
  try {
    // The editor goes with the window (OnDestroy); the store is forgotten (the host's) or
    // freed (our own).
    ForgetFormulaStore();
    POSITION pos = m_mapHostTrees.GetStartPosition();
    while (pos) {
      CTreeCtrlFormula* tree = nullptr;
      ExternParam* param = nullptr;
      m_mapHostTrees.GetNextAssoc(pos, tree, param);
      delete param;
      if (tree) {
        // Host trees are children of the host's windows, so they do not go with the manager and
        // must be destroyed here. One whose host window is already gone has no handle left, and
        // only its object is deleted.
        if (tree->GetSafeHwnd()) tree->DestroyWindow();
        delete tree;
      }
    }
    m_mapHostTrees.RemoveAll();
  } catch (...) {
    // The failure is logged and goes no further, because this also runs from the destructor, which
    // must not throw.
    CString text;
    text.Format("模块：%s  文件：%s 行：%d \r\n\t\t\t描述：%s", "ZorozavEruVed", "DlgFormulaMan", 543,
                "Delete 异常退出!");
    CKqTools::WriteError(text, nullptr);
  }
}

// The editor and both notes windows go first, while the manager's window and store still exist.
// Their pointers are set to null, so a later request does not meet a deleted dialog.
void CDlgFormulaMan::OnDestroy() {
  if (m_pEditor) {
    if (m_pEditor->GetSafeHwnd()) m_pEditor->DestroyWindow();
    delete m_pEditor;
    m_pEditor = nullptr;
  }
  for (CDlgNotesAndEidolon** slot : {&m_pNotes, &m_pParams}) {
    if (!*slot) continue;
    if ((*slot)->GetSafeHwnd()) (*slot)->DestroyWindow();
    delete *slot;
    *slot = nullptr;
  }
  Delete();
  CZetBaseDialog::OnDestroy();
}

void CDlgFormulaMan::OnSize(UINT nType, int cx, int cy) {
  CZetBaseDialog::OnSize(nType, cx, cy);
  // A minimised window reports 0 by 0, and WM_SIZE can arrive before the tab control is attached;
  // neither can be laid out.
  if (cx + cy != 0 && m_wndTab.GetSafeHwnd()) LayoutControls();
}
