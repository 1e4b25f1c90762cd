// The formula tree: filling, look-ups, changes, removal with the recycle bin, check boxes.
#include "tree/TreeCtrlFormula.h"

#include <GlobalData.h>
#include <SysbenchMessages.h>
#include <evalcore/expression.h>

#include <algorithm>
#include <unordered_set>

#include "app/ModuleState.h"
#include "manager/DlgFormulaMan.h"
#include "store/CategoryNames.h"
#include "store/FormulaStore.h"
#include "tree/TreeDropTarget.h"

using namespace formulary;

// Shows formulas, groups and category roots as a tree and keeps a CTreeGroup record for the items
// that stand for something. The record is the item's data and is also listed in m_arNodes, which
// owns it, so the two have to change together. Filling reads the page's group file or, failing
// that, the engine's store; moving an item hands its record to the new item, and deleting one
// drops the records before the items. Category roots made here carry no record, so a null from
// GetNode is normal. The tree's kind decides whether check boxes and their own map play a part.
BEGIN_MESSAGE_MAP(CTreeCtrlFormula, CTreeCtrl)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_REGISTERED_MESSAGE(JW_USER_DRAGDATA, &CTreeCtrlFormula::OnDragData)
  ON_NOTIFY_REFLECT(TVN_SELCHANGED, &CTreeCtrlFormula::OnSelChanged)
  ON_NOTIFY_REFLECT(NM_DBLCLK, &CTreeCtrlFormula::OnDblClkNotify)
  ON_NOTIFY_REFLECT(TVN_BEGINLABELEDIT, &CTreeCtrlFormula::OnBeginLabelEdit)
  ON_NOTIFY_REFLECT(TVN_ENDLABELEDIT, &CTreeCtrlFormula::OnEndLabelEdit)
  ON_WM_LBUTTONDBLCLK()
  ON_WM_LBUTTONDOWN()
  ON_WM_RBUTTONDOWN()
  ON_WM_KEYDOWN()
  ON_WM_KILLFOCUS()
  ON_COMMAND_RANGE(32771, 32783, &CTreeCtrlFormula::OnMenuCommand)
END_MESSAGE_MAP()

namespace {
constexpr int kShowNode = 2;  // FindNodeByExpression: also show it

// The format takes the name and then the description: "MA" described as "均线" gives "MA-均线" with
// "%s-%s". Without a description the name stands alone, with no trailing dash.
CString FormulaText(CExpression* exp, const CString& name, const char* format) {
  CString text;
  if (exp && !exp->GetDescribe().IsEmpty()) text.Format(format, (LPCTSTR)name, (LPCTSTR)exp->GetDescribe());
  else text = name;
  return text;
}
}  // namespace

CTreeCtrlFormula::CTreeCtrlFormula(const CString& name) : m_strName(name) {}

CTreeCtrlFormula::~CTreeCtrlFormula() {
  // After OnDestroy the list is already empty and this does nothing; it counts for a tree whose
  // window never went through OnDestroy.
  ResetNodes();
  delete m_pDropTarget;
}

void CTreeCtrlFormula::RegisterDropTarget() {
  if (!m_pDropTarget) m_pDropTarget = new CTreeDropTarget;
  // A window created by MFC comes here twice, from PreSubclassWindow and from OnCreate, while a
  // control taken over from a dialog comes only through the first. The handle check keeps the
  // second call from registering again.
  if (!m_pDropTarget->m_hWnd) m_pDropTarget->Register(this);
}

void CTreeCtrlFormula::PreSubclassWindow() {
  CTreeCtrl::PreSubclassWindow();
  RegisterDropTarget();
}

int CTreeCtrlFormula::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CTreeCtrl::OnCreate(lpCreateStruct) == -1) return -1;
  RegisterDropTarget();
  if (GetStyle() & TVS_CHECKBOXES) m_nKind = kKindChecks;
  SetBkColor(globalData.m_ctrlColors[5].clrBk);
  return 0;
}

void CTreeCtrlFormula::OnDestroy() {
  // Items go with the window; their records go with them.
  ResetNodes();
  // Revoked before the base class handles the message, while the window handle is still valid.
  if (m_pDropTarget) m_pDropTarget->Revoke();
  CTreeCtrl::OnDestroy();
}

LRESULT CTreeCtrlFormula::OnDragData(WPARAM wParam, LPARAM lParam) {
  if (wParam == 4098 && lParam) {
    // The pointer is only compared with the formulas of the records and is not followed, so a
    // formula that this tree does not show simply selects nothing.
    if (CTreeGroup* node = FindNodeByExpression(reinterpret_cast<CExpression*>(lParam), 0)) SelectItem(node->m_hItem);
  }
  return 0;
}

// ---- nodes -------------------------------------------------------------------------------

CTreeGroup* CTreeCtrlFormula::NewNode(BYTE type, HTREEITEM item, INT_PTR payload) {
  auto* node = new CTreeGroup;
  node->m_cType = type;
  node->m_hItem = item;
  node->m_lPayload = payload;
  // From here on the list owns the record. An item may be null: InsertNodeItem makes the record
  // first and fills in the handle later.
  m_arNodes.Add(node);
  if (item) SetItemData(item, reinterpret_cast<DWORD_PTR>(node));
  return node;
}

HTREEITEM CTreeCtrlFormula::InsertNodeItem(LPCTSTR text, int image, int selectedImage, HTREEITEM parent,
                                           HTREEITEM after, BYTE type, INT_PTR payload) {
  // The record exists before the item, so that the insertion itself carries it as item data and no
  // second message is needed to attach it.
  CTreeGroup* node = NewNode(type, nullptr, payload);
  HTREEITEM item = CTreeCtrl::InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM, text, image,
                                         selectedImage, 0, 0, reinterpret_cast<LPARAM>(node),
                                         parent ? parent : TVI_ROOT, after);
  node->m_hItem = item;  // a node without an item is still freed with the others
  return item;
}

void CTreeCtrlFormula::InsertNodeItems(std::vector<NodeInsert>& batch) {
  if (batch.empty()) return;
  std::vector<TVINSERTSTRUCTA> items(batch.size());
  for (size_t k = 0; k < batch.size(); ++k) {
    NodeInsert& one = batch[k];
    TVINSERTSTRUCTA& ins = items[k];
    // A parent has to be in the tree already. An item of the same batch cannot serve as one, since
    // its handle is only known after the request.
    ins.hParent = one.parent ? one.parent : TVI_ROOT;
    ins.hInsertAfter = TVI_SORT;
    ins.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM | (one.state ? TVIF_STATE : 0);
    // Points into the batch's own string, so the batch must not be changed or resized until the
    // request has been sent.
    ins.item.pszText = one.text.data();
    ins.item.iImage = ins.item.iSelectedImage = one.image;
    ins.item.state = ins.item.stateMask = one.state;
    ins.item.lParam = reinterpret_cast<LPARAM>(one.node);
  }
  // Starts as nulls, so an entry the tree does not fill in leaves its node without an item instead
  // of with a stray handle.
  std::vector<HTREEITEM> inserted(batch.size(), nullptr);
  TVKRINSERT request{items.data(), inserted.data(), static_cast<UINT>(items.size())};
  SendMessage(TVM_KR_INSERTITEMS, 0, reinterpret_cast<LPARAM>(&request));
  for (size_t k = 0; k < batch.size(); ++k) {
    batch[k].inserted = inserted[k];
    batch[k].node->m_hItem = inserted[k];  // a node without an item is still freed with the others
  }
}

void CTreeCtrlFormula::ResetNodes() {
  // The items' data is not cleared and still points at the freed records. Call this only when the
  // items are gone or are going with the window; otherwise use ForgetNodes.
  for (INT_PTR i = 0; i < m_arNodes.GetSize(); ++i) delete m_arNodes[i];
  m_arNodes.RemoveAll();
}

void CTreeCtrlFormula::ForgetNodes(HTREEITEM item) {
  if (!GetSafeHwnd()) return;
  // The records are gathered first and dropped in one pass over the list: clearing a big
  // page looked each one up in the list by itself.
  std::unordered_set<CTreeGroup*> gone;
  // The lambda gets itself as an argument in order to recurse. Clearing the item data on the way
  // means that a notification raised while the items are deleted finds no record instead of a
  // freed one.
  auto gather = [&](auto& self, HTREEITEM at) -> void {
    for (HTREEITEM c = GetChildItem(at); c; c = GetNextSiblingItem(c)) self(self, c);
    if (CTreeGroup* node = GetNode(at)) {
      gone.insert(node);
      SetItemData(at, 0);
    }
  };
  if (item == TVI_ROOT || !item) {
    for (HTREEITEM r = GetRootItem(); r; r = GetNextSiblingItem(r)) gather(gather, r);
  } else {
    gather(gather, item);
  }
  if (gone.empty()) return;
  INT_PTR kept = 0;
  for (INT_PTR i = 0; i < m_arNodes.GetSize(); ++i) {
    CTreeGroup* node = m_arNodes[i];
    // Records that stay are moved down over the gaps: with A, B, C, D in the list and B and C
    // gone, A and D end up at 0 and 1 and the size becomes 2. erase also reports whether the
    // record was in the set, so each is deleted once.
    if (gone.erase(node)) {
      delete node;
      continue;
    }
    m_arNodes[kept++] = node;
  }
  m_arNodes.SetSize(kept);
}

void CTreeCtrlFormula::DeleteWithNodes(HTREEITEM item) {
  // The records have to go first, because they are reached through the items; after DeleteItem the
  // handles lead nowhere. Null and TVI_ROOT both clear the whole tree.
  ForgetNodes(item);
  DeleteItem(item == nullptr ? TVI_ROOT : item);
}

CTreeGroup* CTreeCtrlFormula::GetNode(HTREEITEM item) const {
  if (!item || !GetSafeHwnd()) return nullptr;
  return reinterpret_cast<CTreeGroup*>(CTreeCtrl::GetItemData(item));
}

HTREEITEM CTreeCtrlFormula::InsertItem(LPCTSTR text, int image, int selectedImage, HTREEITEM parent,
                                       HTREEITEM after) {
  // No item data is set here, unlike in InsertNodeItem. An item that needs a record gets it from a
  // NewNode call afterwards.
  return CTreeCtrl::InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE, text, image, selectedImage, 0, 0, 0,
                               parent ? parent : TVI_ROOT, after);
}

CMapVariabile* CTreeCtrlFormula::MergeMap() const {
  // A tree with check boxes works on the map it was given; every other kind works on the engine's
  // store.
  return m_nKind == kKindChecks ? m_pMap : CExpression::m_pExternExpression;
}

void CTreeCtrlFormula::RefreshOwnerHostTrees() {
  if (CDlgFormulaMan* manager = GetFormulaManDlg()) manager->RefreshHostTrees();
}

// ---- filling -----------------------------------------------------------------------------

void CTreeCtrlFormula::FillCategory(CMapVariabile*, const CString& name, char type, int rootImage) {
  CMapVariabile* store = CExpression::m_pExternExpression;
  if (!store) return;
  DeleteWithNodes(TVI_ROOT);
  m_strCategory.Format("%s", (LPCTSTR)name);
  if (!LoadSaveGroupFile(TRUE, CString(), nullptr, 0)) {
    // No group file yet: a store without this category starts from the engine's own.
    if (!StoreHoldsType(store, static_cast<BYTE>(type))) AddSystemFormulas(store, static_cast<BYTE>(type));
    FillFromMap(name, static_cast<BYTE>(type), rootImage);
  }
  // Whichever way the tree was filled, both the category's root and the recycle bin have to exist
  // afterwards, since look-ups go by their names. They are added only when the group file did not
  // bring them.
  if (!FindRootItem(name)) InsertItem(name, 0, 0, TVI_ROOT, TVI_LAST);
  if (!FindRecycleBin()) InsertItem(g_strRecycleBin, 0, 0, TVI_ROOT, TVI_LAST);
  SelectItem(GetRootItem());
}

HTREEITEM CTreeCtrlFormula::FillFromMap(const CString& name, WORD type, int rootImage) {
  HTREEITEM root = InsertItem(name, rootImage, rootImage, TVI_ROOT, TVI_LAST);
  CMapVariabile* store = CExpression::m_pExternExpression;
  if (!store) return root;
  for (INT_PTR i = 0; i < store->GetValueCount(); ++i) {
    CValue* value = store->GetValueAt(i);
    CExpression* exp = value ? value->GetExp() : nullptr;
    if (!exp || exp->GetExpressType() != type) continue;
    const int image = exp->GetImageIndex();
    HTREEITEM item = InsertNodeItem(FormulaText(exp, exp->GetName(), "%s-%s"), image, image, root, TVI_SORT,
                                    CTreeGroup::kFormula, reinterpret_cast<INT_PTR>(value));
    // Frequently used formulas show bold, as they do once read back from the page's file.
    if (item && exp->IsStyle(1)) SetItemState(item, TVIS_BOLD, TVIS_BOLD);
  }
  return root;
}

void CTreeCtrlFormula::ClearTree() {
  if (m_nKind == kKindHostTree) {
    HTREEITEM r = GetRootItem();
    while (r) {
      // The sibling is read before the deletion, which makes r invalid. Only roots whose text is a
      // category name go, the recycle bin among them; whatever else the host keeps in its tree
      // stays.
      HTREEITEM next = GetNextSiblingItem(r);
      if (GetCategoryType(GetItemText(r)) != 0) DeleteWithNodes(r);
      r = next;
    }
    return;
  }
  DeleteWithNodes(TVI_ROOT);
  // Catches the records whose item could not be inserted: no item leads to them, so ForgetNodes
  // does not reach them.
  ResetNodes();
}

// ---- look-ups ----------------------------------------------------------------------------

int CTreeCtrlFormula::GetCategoryType(const CString& text) { return formulary::GetCategoryType(text); }

int CTreeCtrlFormula::GetNameCategory() const { return GetCategoryType(m_strName); }

BOOL CTreeCtrlFormula::IsNamed(const CString& name) const { return m_strName.CompareNoCase(name) == 0; }

HTREEITEM CTreeCtrlFormula::InsertFunctionNode(const CString& rootName, int, const CString& groupName,
                                               CFunExpresion* function, HTREEITEM parent) {
  enum : int { kRootImage = 0, kGroupImage = 2, kFunctionImage = 4 };
  auto bold = [&](HTREEITEM item) {
    if (item) SetItemState(item, TVIS_BOLD, TVIS_BOLD);
    return item;
  };
  // A given parent wins over the root name. Without one the root is looked up, an empty name
  // meaning the page's own, and made when it is missing.
  HTREEITEM container = parent;
  if (!container) container = FindRootItem(rootName);
  if (!container) container = bold(InsertItem(rootName, kRootImage, kRootImage, TVI_ROOT, TVI_SORT));
  if (!container) return nullptr;
  if (!groupName.IsEmpty()) {
    HTREEITEM group = FindGroupItem(groupName, container);
    if (!group) group = bold(InsertItem(groupName, kGroupImage, kGroupImage, container, TVI_SORT));
    if (!group) return nullptr;
    container = group;
  }
  // Without a function the call only prepares the place and hands back the root or group.
  if (!function) return container;
  CString name = function->GetFunName();
  // A function that does not know its own name is shown under the name the function map files it
  // by.
  if (name.IsEmpty() && CExpression::m_pExternFunction) name = CExpression::m_pExternFunction->GetObjectName(function);
  CString text = name;
  if (!function->GetDescribe().IsEmpty()) text.Format("%s-%s", (LPCTSTR)name, (LPCTSTR)function->GetDescribe());
  return InsertItem(text, kFunctionImage, kFunctionImage, container, TVI_SORT);
}

HTREEITEM CTreeCtrlFormula::FindRootItem(const CString& name) const {
  // An empty name stands for the page's own name. Item texts are trimmed before comparing but the
  // wanted name is not, so it should come without outer blanks.
  const CString wanted = name.IsEmpty() ? m_strName : name;
  for (HTREEITEM r = GetRootItem(); r; r = GetNextSiblingItem(r)) {
    CString text = GetItemText(r);
    text.Trim();
    if (text.CompareNoCase(wanted) == 0) return r;
  }
  return nullptr;
}

HTREEITEM CTreeCtrlFormula::FindRecycleBin() const { return FindRootItem(g_strRecycleBin); }

HTREEITEM CTreeCtrlFormula::FindGroupItem(const CString& name, HTREEITEM root) const {
  // The children with their texts and nodes in two requests (how many, then them): a page's
  // load looks for each group it reads among its root's children, and asking each child for
  // its text and node was a message or two each.
  std::vector<TVKRITEM> items;
  std::vector<char> texts;
  auto under = [&](HTREEITEM r) -> HTREEITEM {
    TVKRITEMS ask{};
    ask.flags = TVKRI_CHILDREN;
    // Without buffers the request only returns the number of children, which sizes both vectors
    // for the second one.
    const auto n = static_cast<UINT>(::SendMessage(m_hWnd, TVM_KR_GETITEMS, reinterpret_cast<WPARAM>(r),
                                                   reinterpret_cast<LPARAM>(&ask)));
    items.resize(n);
    // One buffer shared by all texts, at 32 bytes a child plus 256: ten children get 576 bytes. A
    // longer set of texts is not lost, only slower, as the loop below shows.
    texts.resize(static_cast<size_t>(n) * 32 + 256);
    ask = TVKRITEMS{items.data(), n, TVKRI_CHILDREN, texts.data(), static_cast<UINT>(texts.size())};
    // The result is capped at n, the room that was offered, so a larger count cannot make the loop
    // read entries that were not filled.
    items.resize(std::min<size_t>(n, static_cast<size_t>(::SendMessage(m_hWnd, TVM_KR_GETITEMS,
                                                                      reinterpret_cast<WPARAM>(r),
                                                                      reinterpret_cast<LPARAM>(&ask)))));
    for (const TVKRITEM& it : items) {
      // A text that did not fit the buffer (or that the tree asks its parent for) is asked alone.
      const bool same = it.textOffset >= 0 ? name.CompareNoCase(texts.data() + it.textOffset) == 0
                                           : GetItemText(it.hItem).CompareNoCase(name) == 0;
      if (!same) continue;
      auto* node = reinterpret_cast<CTreeGroup*>(it.lParam);
      // The text alone is not enough: a formula may be called the same as a group, so the record
      // has to say that it is one.
      if (node && node->m_cType == CTreeGroup::kGroup) return it.hItem;
    }
    return nullptr;
  };
  if (root) return under(root);
  // The bin is skipped only when no root is given. Groups thrown away do not count as existing,
  // yet a caller can still search the bin by passing it as root.
  const HTREEITEM bin = FindRecycleBin();
  for (HTREEITEM r = GetRootItem(); r; r = GetNextSiblingItem(r))
    if (r != bin)
      if (HTREEITEM g = under(r)) return g;
  return nullptr;
}

HTREEITEM CTreeCtrlFormula::FindGroupByName(const CString& name, BOOL showMessage, HTREEITEM start) const {
  const HTREEITEM bin = FindRecycleBin();
  for (HTREEITEM i = start ? start : GetRootItem(); i; i = GetNextSiblingItem(i)) {
    // Applies to the top level only, where no start is given; the recursive calls start at a first
    // child and never meet the bin.
    if (!start && i == bin) continue;
    // Goes by the text alone, whatever kind of item it is. The message box appears at most once,
    // since the first hit ends the search at all levels.
    if (GetItemText(i).CompareNoCase(name) == 0) {
      if (showMessage) {
        CString text;
        text.Format("\"%s\"组名已经存在...", (LPCTSTR)name);
        ::MessageBoxA(GetSafeHwnd(), text, "提示", MB_OK);
      }
      return i;
    }
    HTREEITEM first = GetChildItem(i);
    CTreeGroup* node = GetNode(first);
    // A level is entered only when its first child is a group, so lists of formulas are not
    // walked.
    if (first && node && node->m_cType == CTreeGroup::kGroup)
      if (HTREEITEM found = FindGroupByName(name, showMessage, first)) return found;
  }
  return nullptr;
}

HTREEITEM CTreeCtrlFormula::GetOrCreateGroup(const CString& name, int) {
  HTREEITEM root = FindRootItem(CString());
  if (!root) return nullptr;
  // A group read from the page's file may sit after formulas, where the name search stops.
  if (HTREEITEM group = FindGroupItem(name, root)) return group;
  if (HTREEITEM group = FindGroupByName(name, FALSE, nullptr)) return group;
  HTREEITEM group = InsertItem(name, 2, 2, root, TVI_SORT);
  // The record is what makes the item a group for FindGroupItem and MoveFormulaToGroup; the text
  // and the image are not looked at there.
  NewNode(CTreeGroup::kGroup, group, 0);
  return group;
}

HTREEITEM CTreeCtrlFormula::FindFormulaItem(const CString& name, HTREEITEM item) const {
  auto named = [&](HTREEITEM i) {
    CTreeGroup* node = GetNode(i);
    CExpression* exp = node ? node->GetExp() : nullptr;
    // Compares the formula's own name and not the item's text, which may carry the description
    // behind it.
    return exp && exp->GetName().CompareNoCase(name) == 0;
  };
  CTreeGroup* node = GetNode(item);
  // Started on a formula, the search runs from it to its last sibling and does not look at those
  // before it. Otherwise it covers the direct children, or the roots for a null item, and goes no
  // deeper.
  if (node && node->m_cType == CTreeGroup::kFormula)
    for (HTREEITEM i = item; i; i = GetNextSiblingItem(i))
      if (named(i)) return i;
  for (HTREEITEM c = item ? GetChildItem(item) : GetRootItem(); c; c = GetNextSiblingItem(c))
    if (named(c)) return c;
  return nullptr;
}

CTreeGroup* CTreeCtrlFormula::FindNodeByExpression(CExpression* expression, int flags) {
  for (INT_PTR i = 0; i < m_arNodes.GetSize(); ++i) {
    CTreeGroup* node = m_arNodes[i];
    if (node->GetExp() != expression) continue;
    // Showing needs a parent to expand, so an item at the top level is returned without being
    // selected.
    if ((flags & kShowNode) && GetParentItem(node->m_hItem)) {
      Expand(GetParentItem(node->m_hItem), TVE_EXPAND);
      EnsureVisible(node->m_hItem);
      SelectItem(node->m_hItem);
    }
    return node;
  }
  return nullptr;
}

void CTreeCtrlFormula::SelectExpression(CExpression* expression, int) {
  for (INT_PTR i = 0; i < m_arNodes.GetSize(); ++i) {
    CTreeGroup* node = m_arNodes[i];
    CExpression* exp = node->GetExp();
    // With an expression only its own record will do; with null the first record that holds any
    // formula is taken.
    if (expression ? exp != expression : exp == nullptr) continue;
    HTREEITEM parent = GetParentItem(node->m_hItem);
    if (!parent) return;
    Expand(parent, TVE_EXPAND);
    EnsureVisible(node->m_hItem);
    SelectItem(node->m_hItem);
    return;
  }
}

BOOL CTreeCtrlFormula::IsInFormulaCategory(HTREEITEM item) const {
  if (!item) return FALSE;
  HTREEITEM root = item;
  CTreeGroup* node = GetNode(item);
  if (node && node->m_cType == CTreeGroup::kFormula) {
    HTREEITEM parent = GetParentItem(item);
    if (!parent) return TRUE;
    // Finds the root from either depth: for root, group, formula it is the grandparent, and for a
    // formula directly below a root, which has no grandparent, the parent.
    root = GetParentItem(parent) ? GetParentItem(parent) : parent;
  } else if (node && node->m_cType == CTreeGroup::kGroup) {
    if (HTREEITEM parent = GetParentItem(item)) root = parent;
  }
  const int code = GetCategoryType(GetItemText(root));
  // The recycle bin (0x10) and the combined conditions (0x11) have codes too, but they do not
  // count as formula categories here.
  return code == kCategoryIndicator || code == kCategoryCondition || code == kCategoryTrading ||
         code == kCategoryColorKLine;
}

BOOL CTreeCtrlFormula::IsExpressionInCategories(const CTreeGroup* node) const {
  CExpression* exp = node ? node->GetExp() : nullptr;
  if (!exp) return FALSE;
  const HTREEITEM bin = FindRecycleBin();
  // Depth first below each root before the bin.
  std::vector<HTREEITEM> pending;
  for (HTREEITEM r = GetRootItem(); r && r != bin; r = GetNextSiblingItem(r)) pending.push_back(r);
  while (!pending.empty()) {
    HTREEITEM i = pending.back();
    pending.pop_back();
    CTreeGroup* other = GetNode(i);
    // The record asked about is not left out of the search, so one that itself sits outside the
    // bin is found as well.
    if (other && !(other->m_cType & CTreeGroup::kIdentifier) && other->GetExp() == exp) return TRUE;
    for (HTREEITEM c = GetChildItem(i); c; c = GetNextSiblingItem(c)) pending.push_back(c);
  }
  return FALSE;
}

int CTreeCtrlFormula::GetRootFlags(int* current, int* combined) const {
  // These two are reported apart because their codes share bits with the categories: 0x11 contains
  // 1 and 0x12 contains 2, so in one mask they would read as indicator or condition. The return
  // value can be a plain mask: indicator and trading roots give 1 | 4 = 5.
  if (current) *current = FindRootItem(g_strCurrentSelection) ? kCategoryCurrentSelection : 0;
  if (combined) *combined = FindRootItem(g_strUnion) ? kCategoryUnion : 0;
  int flags = 0;
  for (int code : {kCategoryIndicator, kCategoryCondition, kCategoryTrading, kCategoryColorKLine})
    if (FindRootItem(CategoryName(code))) flags |= code;
  return flags;
}

// ---- changing formulas -------------------------------------------------------------------

BOOL CTreeCtrlFormula::AddFormula(const CString& name, CValue* value, int) {
  HTREEITEM target = GetSelectedItem();
  // Climbs from a selected formula to what holds it, because formulas go below a group or root and
  // not below each other.
  while (target) {
    CTreeGroup* node = GetNode(target);
    if (!node || node->m_cType != CTreeGroup::kFormula) break;
    target = GetParentItem(target);
  }
  if (!target || !CExpression::m_pExternExpression) return FALSE;
  // Without a value nothing is added, but the target is still expanded, the host's trees are
  // refreshed and the call succeeds.
  if (value) {
    HTREEITEM item = InsertItem(FormulaText(value->GetExp(), name, "%s-%s"), 1, 1, target, TVI_SORT);
    NewNode(CTreeGroup::kFormula, item, reinterpret_cast<INT_PTR>(value));
    SelectItem(item);
  }
  Expand(target, TVE_EXPAND);
  RefreshOwnerHostTrees();
  return TRUE;
}

HTREEITEM CTreeCtrlFormula::UpdateFormulaItem(const CString& name, int type, HTREEITEM item, CMapVariabile* map) {
  HTREEITEM target = item;
  while (target) {
    CTreeGroup* node = GetNode(target);
    if (!node || node->m_cType != CTreeGroup::kFormula) break;
    target = GetParentItem(target);
  }
  CValue* value = nullptr;
  // Looked up before anything in the tree changes, so an unknown name leaves the tree as it was.
  if (!map || !map->Lookup(name, value) || !value) return nullptr;
  CExpression* exp = value->GetExp();
  const CString text = FormulaText(exp, name, "%s-%s");
  HTREEITEM found = FindFormulaItem(name, target);
  if (found) {
    // The text is set only when it differs, which spares the tree a needless update.
    if (GetItemText(found) != text) SetItemText(found, text);
  } else {
    found = InsertItem(text, 1, 1, target, TVI_SORT);
    NewNode(CTreeGroup::kFormula, found, reinterpret_cast<INT_PTR>(value));
  }
  if (exp) RetypeFormula(exp, static_cast<BYTE>(type));
  if (target) Expand(target, TVE_EXPAND);
  RefreshOwnerHostTrees();
  return found;
}

BOOL CTreeCtrlFormula::MoveFormulaToGroup(HTREEITEM item, HTREEITEM group, const CString& groupName, int flags) {
  CTreeGroup* node = GetNode(item);
  if (!node || node->m_cType != CTreeGroup::kFormula) return FALSE;
  if (group) {
    CTreeGroup* g = GetNode(group);
    if (!g || g->m_cType != CTreeGroup::kGroup) return FALSE;
    // Already in that group counts as done; inserting it again would only give it a new handle.
    if (GetParentItem(item) == group) return TRUE;
  } else {
    if (groupName.IsEmpty()) return FALSE;
    group = GetOrCreateGroup(groupName);
    if (!group) return FALSE;
  }
  TVITEM it{};
  char text[128] = {0};
  it.mask = TVIF_HANDLE | TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_STATE | TVIF_PARAM;
  it.hItem = item;
  it.pszText = text;
  it.cchTextMax = 127;
  // All state bits are read, so that bold type and the check box image go over to the new item.
  it.stateMask = ~0u;
  GetItem(&it);
  TVINSERTSTRUCT ins{};
  ins.hParent = group;
  ins.hInsertAfter = TVI_SORT;
  ins.item = it;
  // The old handle is no part of an insertion; the tree gives the new item its own.
  ins.item.mask &= ~static_cast<UINT>(TVIF_HANDLE);
  ins.item.hItem = nullptr;
  HTREEITEM moved = CTreeCtrl::InsertItem(&ins);
  if (!moved) return FALSE;
  // The record changes hands before the old item goes. Its data is cleared so that two items never
  // share a record, and the new item is selected first so that the deletion does not push the
  // selection to a neighbour.
  node->m_hItem = moved;
  SetItemData(item, 0);
  SelectItem(moved);
  DeleteItem(item);
  if (flags & 2) Expand(moved, TVE_EXPAND);
  return TRUE;
}

void CTreeCtrlFormula::ExpandAll(HTREEITEM item, UINT code) {
  if (!item) {
    // A null item stands for every root. The code is handed to Expand unchanged, so the same walk
    // collapses a tree as well.
    for (HTREEITEM r = GetRootItem(); r; r = GetNextSiblingItem(r)) ExpandAll(r, code);
    return;
  }
  Expand(item, code);
  for (HTREEITEM c = GetChildItem(item); c; c = GetNextSiblingItem(c)) ExpandAll(c, code);
}

// ---- removal -----------------------------------------------------------------------------

HTREEITEM CTreeCtrlFormula::CopyItemTo(HTREEITEM item, HTREEITEM parent) {
  int image = 0, selected = 0;
  GetItemImage(item, image, selected);
  HTREEITEM copy = InsertItem(GetItemText(item), image, selected, parent, TVI_LAST);
  if (CTreeGroup* node = GetNode(item)) {
    // The record moves with the item and is not duplicated, so the list needs no change. The
    // original keeps no data and can then be deleted without taking the record along.
    node->m_hItem = copy;
    SetItemData(copy, reinterpret_cast<DWORD_PTR>(node));
    SetItemData(item, 0);
  }
  for (HTREEITEM c = GetChildItem(item); c; c = GetNextSiblingItem(c)) CopyItemTo(c, copy);
  return copy;
}

namespace {
// The editor's source view sees a formula before it leaves a tree; without the manager or
// the view nobody is asked.
LRESULT AskSourceView(WPARAM forGood, CTreeGroup* node, HTREEITEM item) {
  if (!GetFormulaManDlg() || !g_hFormulaSourceView || !::IsWindow(g_hFormulaSourceView)) return 0;
  // May live on the stack because SendMessage returns only after the view has handled it; the view
  // must not keep the pointer.
  CTreeNodeMessage message;
  message.m_pNode = node;
  message.m_hItem = item;
  return ::SendMessage(g_hFormulaSourceView, kMsgFormulaRemove, forGood, reinterpret_cast<LPARAM>(&message));
}
}  // namespace

void CTreeCtrlFormula::DeleteItemEx(HTREEITEM item, BOOL toRecycleBin) {
  // Items named like a category, the recycle bin included, are never removed this way, not even
  // for good.
  if (!item || GetCategoryType(GetItemText(item)) != 0) return;
  if (toRecycleBin) {
    // The question comes before anything is moved, so a refusal leaves the tree untouched. For a
    // group it is asked once, with the group's own record.
    if (AskSourceView(0, GetNode(item), item) == kFormulaRemoveRefused) return;
    HTREEITEM bin = FindRecycleBin();
    if (!bin) bin = InsertItem(g_strRecycleBin, 0, 0, TVI_ROOT, TVI_LAST);
    CopyItemTo(item, bin);  // the records go over to the copies
    DeleteItem(item);
    return;
  }
  // A formula whose password was refused stays, and so does the group holding it.
  bool kept = false;
  for (HTREEITEM c = GetChildItem(item); c;) {
    // Read before the child can be deleted, since its handle is useless afterwards.
    HTREEITEM next = GetNextSiblingItem(c);
    if (RemoveNode(c, TRUE)) DeleteWithNodes(c);
    else kept = true;
    c = next;
  }
  if (kept || !RemoveNode(item, TRUE)) return;
  DeleteWithNodes(item);
}

BOOL CTreeCtrlFormula::RemoveNode(HTREEITEM item, BOOL permanent) {
  CTreeGroup* node = GetNode(item);
  // FALSE is kept for one case, a refusal by the source view. An item without a record, or with
  // one this list does not hold, has nothing to free and may go.
  if (!node) return TRUE;
  INT_PTR at = -1;
  for (INT_PTR i = 0; i < m_arNodes.GetSize() && at < 0; ++i)
    if (m_arNodes[i] == node) at = i;
  if (at < 0) return TRUE;
  // Still shown outside the recycle bin: the record and the formula stay.
  if (IsExpressionInCategories(node)) return TRUE;
  // Asked while the record still exists, because the message points to it. Identifier records and
  // records without a formula are not asked about.
  if (permanent && !(node->m_cType & CTreeGroup::kIdentifier) && node->GetExp() &&
      AskSourceView(1, node, item) == kFormulaRemoveRefused)
    return FALSE;
  m_arNodes.RemoveAt(at);
  SetItemData(item, 0);
  delete node;
  return TRUE;
}

void CTreeCtrlFormula::RemoveEmptyItems(HTREEITEM item) {
  if (!item) {
    item = GetRootItem();
    // Goes down by first children until it meets a group; an item without a record ends the
    // descent too.
    for (CTreeGroup* node = GetNode(item); item && node && node->m_cType != CTreeGroup::kGroup; node = GetNode(item))
      item = GetChildItem(item);
  }
  // Covers one level, from the start item to its last sibling. A formula has no children either
  // and would count as empty, so the start should be on a level of groups.
  for (HTREEITEM i = item; i;) {
    HTREEITEM next = GetNextSiblingItem(i);
    if (!GetChildItem(i)) {
      RemoveNode(i, TRUE);
      DeleteWithNodes(i);
    }
    i = next;
  }
  if (HTREEITEM first = GetRootItem()) Expand(first, TVE_EXPAND);
}

// ---- check boxes -------------------------------------------------------------------------

int CTreeCtrlFormula::GetItemCheck(HTREEITEM item) const {
  // The state image number sits in bits 12 to 15, and image 1 is the empty box. So 0x2000 is image
  // 2 and gives 1, ticked; image 3 gives 2, partly ticked; no image at all gives 0, like an empty
  // box.
  const int index = static_cast<int>(GetItemState(item, TVIS_STATEIMAGEMASK) >> 12);
  return index > 0 ? index - 1 : 0;
}

void CTreeCtrlFormula::SetItemCheck(HTREEITEM item, int index) {
  // Takes the image number (1 empty, 2 ticked, 3 partly), which is one more than GetItemCheck
  // returns for the same box.
  SetItemState(item, INDEXTOSTATEIMAGEMASK(index), TVIS_STATEIMAGEMASK);
}

void CTreeCtrlFormula::ToggleCheck(HTREEITEM item) {
  if (!item) return;
  // A ticked item is cleared; an empty or partly ticked one becomes fully ticked.
  const int index = GetItemCheck(item) == 1 ? 1 : 2;
  SetCheckTree(item, index);
  HTREEITEM parent = GetParentItem(item);
  // The count needs the whole level, so it starts from the first sibling and not from the item
  // that was clicked.
  UpdateParentChecks(parent ? GetChildItem(parent) : GetRootItem());
}

void CTreeCtrlFormula::SetCheckTree(HTREEITEM item, int index) {
  if (!item) {
    for (HTREEITEM r = GetRootItem(); r; r = GetNextSiblingItem(r)) {
      SetItemCheck(r, index);
      for (HTREEITEM c = GetChildItem(r); c; c = GetNextSiblingItem(c)) SetCheckTree(c, index);
    }
    return;
  }
  // Clearing is free, while any other image needs CheckPassword to agree. An item that is refused
  // keeps its box as it was, and its children are still visited and checked one by one.
  if (index == 1 || CheckPassword(item)) SetItemCheck(item, index);
  for (HTREEITEM c = GetChildItem(item); c; c = GetNextSiblingItem(c)) SetCheckTree(c, index);
}

void CTreeCtrlFormula::UpdateParentChecks(HTREEITEM firstSibling) {
  while (firstSibling) {
    HTREEITEM parent = GetParentItem(firstSibling);
    if (!parent) return;
    int all = 0, ticked = 0, partly = 0;
    for (HTREEITEM s = firstSibling; s; s = GetNextSiblingItem(s)) {
      ++all;
      const int check = GetItemCheck(s);
      if (check == 1) ++ticked;
      else if (check == 2) ++partly;
    }
    // With three children, none ticked gives an empty box (1), all three a tick (2), and one or
    // two the partly ticked box (3). A single partly ticked child is enough for 3.
    SetItemCheck(parent, ticked == 0 && partly == 0 ? 1 : ticked == all ? 2 : 3);
    // The next round counts the parent's own level, found through the grandparent. A root has
    // none, so the loop ends once the root's box is set.
    HTREEITEM grand = GetParentItem(parent);
    firstSibling = grand ? GetChildItem(grand) : nullptr;
  }
}

BOOL CTreeCtrlFormula::HasTickedItem(HTREEITEM item, int) const {
  HTREEITEM x = item;
  while (x) {
    if (GetItemCheck(x)) return TRUE;
    HTREEITEM c = GetChildItem(x);
    if (!c) return FALSE;
    if (GetItemCheck(c)) return TRUE;
    x = GetNextSiblingItem(c);
  }
  return FALSE;
}

int CTreeCtrlFormula::SelectFirstConflict(int flags, HTREEITEM item) {
  // Three answers: -1 when no flags are given, 0 when bit 8 is not set or nothing conflicts, and 8
  // when a conflict was found and selected.
  if (flags == 0) return -1;
  if (!(flags & 8)) return 0;
  CMapVariabile* store = CExpression::m_pExternExpression;
  for (HTREEITEM c = item ? GetChildItem(item) : GetRootItem(); c; c = GetNextSiblingItem(c)) {
    CTreeGroup* node = GetNode(c);
    CExpression* exp = node ? node->GetExp() : nullptr;
    CValue* known = nullptr;
    // Bit 0x10 also takes in formulas whose box is empty; without it only ticked ones are tested.
    // A conflict is a formula of the same name and type in the engine's store.
    if (exp && m_nKind == kKindChecks && ((flags & 0x10) || GetItemCheck(c)) && store &&
        store->Lookup(exp->GetName(), exp->GetExpressType() & 0xFF, known)) {
      Expand(c, TVE_EXPAND);
      SelectItem(c);
      SelectSetFirstVisible(c);
      return 8;
    }
    // An item is tested before its children, and an 8 passes straight up, so the first conflict
    // from the top stays selected.
    if (SelectFirstConflict(flags, c) == 8) return 8;
  }
  return 0;
}
