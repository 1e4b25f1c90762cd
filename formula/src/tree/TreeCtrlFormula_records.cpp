// Item records: the group file of a tree, inserts from records, copies between trees, and
// the records handed to the manager.
#include <KqFilePath.h>
#include <evalcore/expression.h>
#include <evalcore/records.h>
#include <evalcore/store.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "manager/DlgFormulaMan.h"
#include "store/CategoryNames.h"
#include "store/FormulaContainer.h"
#include "store/FormulaStore.h"
#include "tree/TreeCtrlFormula.h"
#include "tree/TreeItemRecord.h"

using namespace formulary;

namespace {
constexpr int kSettingsFolder = 4;
constexpr int kBoldFromStoreFlag = 0x10;
constexpr DWORD kTemporaryStyle = 0x8000;
constexpr DWORD kFrequentStyle = 1;
constexpr UINT kArchiveBuffer = 4096;

// The name, then the description after the separator when there is one (joined, not
// formatted: a load labels every formula of the page).
CString RecordText(CExpression* exp, const CString& name, const char* separator) {
  if (!exp || exp->GetDescribe().IsEmpty()) return name;
  CString text = name;
  text += separator;
  text += exp->GetDescribe();
  return text;
}
}  // namespace

CString CTreeCtrlFormula::DefaultGroupFilePath() const {
  return CKqFilePath::GetPath(kSettingsFolder) + m_strCategory + ".exp";
}

// ---- saving ------------------------------------------------------------------------------

namespace {
// A page's formulas lie all over the heap (each node, value, formula, text and parameter a
// block of its own), and a save that finds the heap gone cold (its file's sync puts the
// thread to sleep, and others run meanwhile) waited on memory for each of them in turn.
// Asked for a stage at a time over a stretch of items ahead of the writing — the nodes,
// their values, the formulas, then the texts and parameters the blocks are written from —
// the waits of one stage overlap, and the writing finds the formulas at hand.
void PrefetchFormulas(const TVKRITEM* begin, const TVKRITEM* end) {
  std::vector<const CTreeGroup*> nodes;
  nodes.reserve(static_cast<size_t>(end - begin));
  for (const TVKRITEM* p = begin; p < end; ++p)
    if (const TVKRITEM& it = *p; it.lParam && it.depth > 0) {  // a root's data is not read
      nodes.push_back(reinterpret_cast<const CTreeGroup*>(it.lParam));
      __builtin_prefetch(nodes.back());
    }
  std::vector<CValue*> values;
  values.reserve(nodes.size());
  for (const CTreeGroup* node : nodes)
    if (node->m_cType == CTreeGroup::kFormula)
      if (CValue* value = node->GetValue()) {
        values.push_back(value);
        __builtin_prefetch(value);
      }
  std::vector<CExpression*> formulas;
  formulas.reserve(values.size());
  for (CValue* value : values) {
    __builtin_prefetch(static_cast<LPCTSTR>(value->GetName()));
    if (CExpression* exp = value->GetExp()) {
      formulas.push_back(exp);
      const auto* at = reinterpret_cast<const char*>(exp);
      for (size_t line = 0; line < sizeof(CExpression) && line < 256; line += 64) __builtin_prefetch(at + line);
    }
  }
  for (CExpression* exp : formulas) {
    for (const CString* text : {&exp->GetName(), &exp->GetDescribe(), &exp->GetSource()})
      __builtin_prefetch(static_cast<LPCTSTR>(*text));
    __builtin_prefetch(exp->GetParamVar()->m_ayValues.GetData());
  }
  for (CExpression* exp : formulas) {
    const auto& params = exp->GetParamVar()->m_ayValues;
    for (INT_PTR i = 0; i < params.GetSize(); ++i) __builtin_prefetch(params[i]);
  }
  for (CExpression* exp : formulas) {
    const auto& params = exp->GetParamVar()->m_ayValues;
    for (INT_PTR i = 0; i < params.GetSize(); ++i) __builtin_prefetch(static_cast<LPCTSTR>(params[i]->GetName()));
  }
}
}  // namespace

void CTreeCtrlFormula::SaveTree(CArchive& ar, int& count) {
  if (ar.IsLoading()) return;
  const bool images = SendMessage(TVM_GETIMAGELIST, TVSIL_NORMAL, 0) != 0;
  // The whole tree in one request: asking for each item's node and next sibling was two
  // tree messages a formula.
  std::vector<TVKRITEM> items(static_cast<size_t>(GetCount()));
  TVKRITEMS into{};
  into.items = items.data();
  into.capacity = static_cast<UINT>(items.size());
  items.resize(std::min(items.size(), static_cast<size_t>(SendMessage(TVM_KR_GETITEMS, 0, reinterpret_cast<LPARAM>(&into)))));
  // A stretch the memory can be asked for at once (a whole page at a time asked for more
  // than it answers together).
  constexpr size_t kAhead = 64;
  const auto prefetchFrom = [&](size_t k) {
    if (k < items.size()) PrefetchFormulas(items.data() + k, items.data() + std::min(items.size(), k + kAhead));
  };
  prefetchFrom(0);
  const auto ticked = [](const TVKRITEM& it) { return (it.state & TVIS_STATEIMAGEMASK) >> 12 > 1; };
  // The latest item of each depth: an item's parent is the one a depth above it.
  std::vector<const TVKRITEM*> path;
  CTreeItemRecord record;
  for (const TVKRITEM& it : items) {
    if (const auto k = static_cast<size_t>(&it - items.data()); k % kAhead == 0) prefetchFrom(k + kAhead);
    const auto depth = static_cast<size_t>(it.depth);
    if (path.size() <= depth) path.resize(depth + 1);
    path[depth] = &it;
    if (depth == 0) {
      record = CTreeItemRecord();
      record.m_strName = GetItemText(it.hItem);
      record.m_cType = static_cast<BYTE>(GetCategoryType(record.m_strName));
      record.m_cKind = CTreeGroup::kRoot;
      if (images) {
        record.m_nImage = it.iImage;
        record.m_nSelectedImage = it.iSelectedImage;
      }
      if (m_nKind != kKindChecks || ticked(it) || HasTickedItem(it.hItem)) {
        record.Serialize(ar);
        ++count;
      }
      continue;
    }
    auto* node = reinterpret_cast<CTreeGroup*>(it.lParam);
    CExpression* exp = node ? node->GetExp() : nullptr;
    const bool formula = node && node->m_cType == CTreeGroup::kFormula && exp;
    if (formula) {
      record.m_pValue = static_cast<CExpValue*>(node->GetValue());
      record.m_cKind = node->m_cType;
      record.m_strName = exp->GetName();
      // A formula takes the category of the root it is saved under (16 in the bin).
      RetypeFormula(exp, record.m_cType);
    } else {
      record.m_pValue = nullptr;
      record.m_cKind = CTreeGroup::kGroup;
      record.m_strName = GetItemText(it.hItem);
    }
    // Children are written with their parent's pictures.
    record.m_nImage = path[depth - 1]->iImage;
    record.m_nSelectedImage = path[depth - 1]->iSelectedImage;
    const bool written = m_nKind != kKindChecks || (formula ? ticked(it) : HasTickedItem(it.hItem) != 0);
    if (written) {
      record.Serialize(ar);
      ++count;
    }
  }
  record.m_pValue = nullptr;
}

namespace {
// An archive's bytes straight into a byte vector: a memory file grew a block of its own,
// which was then copied out.
class ByteVectorFile : public CFile {
 public:
  explicit ByteVectorFile(std::vector<unsigned char>& bytes) : m_bytes(bytes) {}
  void Write(const void* data, UINT count) override {
    const auto* p = static_cast<const unsigned char*>(data);
    m_bytes.insert(m_bytes.end(), p, p + count);
  }
  void Flush() override {}
  ULONGLONG GetLength() const override { return m_bytes.size(); }

 private:
  std::vector<unsigned char>& m_bytes;
};
}  // namespace

BOOL CTreeCtrlFormula::SaveArchive(std::vector<unsigned char>& bytes) {
  bytes.clear();
  ByteVectorFile file(bytes);
  int count = 0;
  try {
    CArchive ar(&file, CArchive::store, kArchiveBuffer);
    KqFormulaFileHead head(m_strName, 0);
    head.Serialize(ar);
    SaveTree(ar, count);
    ar.Close();
  } catch (CException* e) {
    e->Delete();
    bytes.clear();
    return FALSE;
  }
  // The head's first field is the count, known only now.
  if (bytes.size() >= sizeof(int32_t)) {
    const auto n = static_cast<uint32_t>(count);
    for (int i = 0; i < 4; ++i) bytes[static_cast<size_t>(i)] = static_cast<unsigned char>(n >> (8 * i));
  }
  return TRUE;
}

BOOL CTreeCtrlFormula::SaveGroupFile(int, int) { return LoadSaveGroupFile(FALSE, CString(), nullptr, 0); }

BOOL CTreeCtrlFormula::LoadSaveGroupFile(BOOL load, CString path, CDlgFormulaMan* manager, int flags) {
  if (path.IsEmpty()) path = DefaultGroupFilePath();
  if (load) {
    std::vector<unsigned char> archive;
    if (!ReadFormulaArchiveFile(path, archive)) return FALSE;
    return LoadArchive(archive, manager, flags);
  }
  if (m_nKind == kKindHostTree || !GetSafeHwnd() || GetCount() == 0) return FALSE;
  std::vector<unsigned char> archive;
  if (!SaveArchive(archive)) return FALSE;
  return WriteFormulaArchiveFile(path, archive) ? TRUE : FALSE;
}

// ---- loading -----------------------------------------------------------------------------

BOOL CTreeCtrlFormula::LoadArchive(const std::vector<unsigned char>& bytes, CDlgFormulaMan* manager, int flags) {
  if (bytes.empty()) return FALSE;
  std::vector<unsigned char> copy(bytes);
  CMemFile file(copy.data(), static_cast<UINT>(copy.size()));
  CTreeCtrlFormula* target = this;
  // A group's formulas go into the tree together, before the next root or group (whose
  // sorted place depends on what its parent holds), before the host hears of one of them,
  // and before a damaged record ends the read.
  std::vector<NodeInsert> pending;
  const auto insertPending = [&] {
    target->InsertNodeItems(pending);
    pending.clear();
  };
  try {
    CArchive ar(&file, CArchive::load, kArchiveBuffer);
    KqFormulaFileHead head;
    head.Serialize(ar);
    if (!head.IsValid()) return FALSE;
    if (manager) {
      target = manager->FindPageByName(CString(head.m_szName));
      if (!target) return FALSE;
    }
    HTREEITEM root = nullptr, group = nullptr;
    // A formula is read as views into its block first: most of a page's formulas are stored
    // already and unchanged, and making each one (or a copy of each text) only to compare
    // and drop it was much of a load.
    std::vector<uint8_t> block;
    std::vector<kr::eval::ParamFields> params;
    for (int i = 0; i < head.m_nCount; ++i) {
      CTreeItemRecord record;
      const BYTE marker = CTreeItemRecord::ReadMarker(ar);
      kr::eval::FormulaFields formula;
      DWORD valueStyle = 0;
      const bool hasFormula =
          marker != CTreeItemRecord::kNoValue && CExpValue::ReadFields(ar, valueStyle, block, formula, params);
      if (marker == CTreeItemRecord::kMarkedValue) valueStyle |= CTreeItemRecord::kMarkedStyle;
      record.ReadRest(ar);
      if (hasFormula && (flags & kTemporaryStyle)) formula.style |= kTemporaryStyle;
      // A formula record that holds no formula has nothing a map could keep it by.
      CExpValue* value = hasFormula ? target->MergeFileFormula(valueStyle, formula) : nullptr;
      record.m_pValue = value;  // a root or group that carries one inserts it below itself
      if (record.m_cKind == CTreeGroup::kRoot) {
        insertPending();
        root = group = target->InsertRecordWithValue(nullptr, record, kCopyFromPage, 0);
        continue;
      }
      if (record.m_cKind == CTreeGroup::kGroup) {
        insertPending();
        group = target->InsertRecordWithValue(root, record, kCopyFromPage, 0);
        continue;
      }
      if (!value) continue;
      const int insertFlags = target->m_nKind == kKindChecks ? kBoldFromStoreFlag : 0;
      // The host keeps the value it is told of in its list of frequently used formulas: it
      // hears of the value the store keeps once the file's one is merged (the file's own is
      // never made when the store already holds the formula), once its item is there.
      CExpression* kept = value->GetExp();
      const bool told = kept && kept->IsStyle(kFrequentStyle) && target->m_nKind != kKindChecks;
      HTREEITEM shown = nullptr;
      if (!group) {
        // Before any root: the tree's own root takes it, found as InsertFormulaNode finds it.
        insertPending();
        shown = target->InsertFormulaNode(CString(), record.m_cType, CString(), value, nullptr, insertFlags);
      } else {
        pending.push_back(target->FormulaInsert(value, group, insertFlags));
        if (!told) continue;
        target->InsertNodeItems(pending);
        shown = pending.back().inserted;
        pending.clear();
      }
      if (shown && told) NotifyFormulaEvent(value, 0, "+");
    }
    insertPending();
  } catch (CException* e) {
    // A damaged record ends the read; what was read before it stays.
    e->Delete();
    insertPending();
    return FALSE;
  }
  return TRUE;
}

CExpValue* CTreeCtrlFormula::MergeFileFormula(DWORD valueStyle, const kr::eval::FormulaFields& formula) {
  CMapVariabile* map = MergeMap();
  if (!map || formula.name.empty()) return nullptr;
  CValue* known = nullptr;
  // Up to a first zero byte, as a name taken as a C string.
  const CString name(formula.name.data(),
                     static_cast<int>(std::find(formula.name.begin(), formula.name.end(), '\0') - formula.name.begin()));
  if (map->Lookup(name, formula.type & 0xFF, known) && known) {
    // The file's definition replaces the store's, in the store's own value.
    auto* stored = static_cast<CExpValue*>(known);
    CExpression* held = stored->GetExp();
    if (!held || !held->IsSameRecord(formula)) {
      CExpression from;
      from.FromRecord(kr::eval::ToRecord(formula));
      RefillValue(stored, &from);
    }
    return stored;
  }
  auto* exp = new CExpression;
  exp->FromRecord(kr::eval::ToRecord(formula));
  if (exp->GetName().IsEmpty()) {
    delete exp;
    return nullptr;
  }
  auto* value = new CExpValue(exp);
  value->SetStyle(valueStyle);
  map->AddExpress(exp->GetName(), value);
  return value;
}

HTREEITEM CTreeCtrlFormula::InsertRecordWithValue(HTREEITEM parent, CTreeItemRecord& record, int, int) {
  CValue* value = record.m_pValue;
  if (!value && record.m_cKind != CTreeGroup::kRoot && record.m_cKind != CTreeGroup::kGroup) return nullptr;
  const CString rootName = record.m_cKind == CTreeGroup::kRoot ? record.m_strName : CString();
  const CString groupName = record.m_cKind == CTreeGroup::kGroup ? record.m_strName : CString();
  if (value) {
    CMapVariabile* map = MergeMap();
    CExpression* exp = value->GetExp();
    if (!map || !exp || exp->GetName().IsEmpty()) {
      // Only a map holds a tree's values: one that it cannot hold under a formula's name
      // (no map, no formula or a nameless one) would belong to nobody, so it is dropped.
      delete value;
      value = nullptr;
    } else {
      CValue* known = nullptr;
      if (map->Lookup(exp->GetName(), exp->GetExpressType() & 0xFF, known) && known && known != value) {
        // The file's definition replaces the store's, in the store's own value.
        auto* stored = static_cast<CExpValue*>(known);
        RefillValue(stored, exp);
        delete value;
        value = stored;
      } else if (!known) {
        map->AddExpress(exp->GetName(), value);
      }
    }
  }
  record.m_pValue = nullptr;
  if (!value && record.m_cKind != CTreeGroup::kRoot && record.m_cKind != CTreeGroup::kGroup) return nullptr;
  return InsertFormulaNode(rootName, record.m_cType, groupName, value, parent,
                           m_nKind == kKindChecks ? kBoldFromStoreFlag : 0);
}

HTREEITEM CTreeCtrlFormula::InsertFormulaNode(const CString& rootName, int type, const CString& groupName,
                                              CValue* value, HTREEITEM parent, int flags) {
  HTREEITEM container = parent;
  if (!container) {
    container = FindRootItem(rootName);
    if (!container && !rootName.IsEmpty()) {
      container = InsertItem(rootName, kRecordRootImage, kRecordRootImage, TVI_ROOT, TVI_LAST);
      SetItemState(container, TVIS_BOLD, TVIS_BOLD);
    }
  }
  if (!groupName.IsEmpty() && container) {
    HTREEITEM group = FindGroupItem(groupName, container);
    if (!group) {
      group = InsertItem(groupName, kRecordGroupImage, kRecordGroupImage, container, TVI_SORT);
      SetItemState(group, TVIS_BOLD, TVIS_BOLD);
      NewNode(CTreeGroup::kGroup, group, 0);
    }
    container = group;
  }
  if (!container) return nullptr;
  if (!value) return container;
  std::vector<NodeInsert> one{FormulaInsert(value, container, flags)};
  InsertNodeItems(one);
  (void)type;
  return one.front().inserted;
}

CTreeCtrlFormula::NodeInsert CTreeCtrlFormula::FormulaInsert(CValue* value, HTREEITEM container, int flags) {
  NodeInsert one;
  CExpression* exp = value->GetExp();
  // RecordText's label, put together in place: a load labels every formula of the page.
  const CString& name = exp ? exp->GetName() : value->GetName();
  one.text.assign(name, static_cast<size_t>(name.GetLength()));
  if (exp && !exp->GetDescribe().IsEmpty()) {
    one.text += "  ";
    one.text.append(exp->GetDescribe(), static_cast<size_t>(exp->GetDescribe().GetLength()));
  }
  one.image = exp ? exp->GetImgIndex() : 1;
  one.parent = container;
  bool bold = exp && exp->IsStyle(kFrequentStyle);
  if (exp && !bold && ((flags & kBoldFromStoreFlag) || m_nKind == kKindChecks)) {
    CValue* known = nullptr;
    if (CExpression::m_pExternExpression &&
        CExpression::m_pExternExpression->Lookup(exp->GetName(), exp->GetExpressType() & 0xFF, known))
      bold = true;
  }
  if (bold) one.state = TVIS_BOLD;
  one.node = NewNode(CTreeGroup::kFormula, nullptr, reinterpret_cast<INT_PTR>(value));
  return one;
}

HTREEITEM CTreeCtrlFormula::InsertRecord(HTREEITEM parent, CTreeItemRecord& record, int flags, int style) {
  CMapVariabile* store = CExpression::m_pExternExpression;
  CValue* value = nullptr;
  if (!store || !store->Lookup(record.m_strName, record.m_cType, value) || !value) {
    if (record.m_cKind != CTreeGroup::kRoot && record.m_cKind != CTreeGroup::kGroup) return nullptr;
    return InsertNodeItem(record.m_strName, record.m_nImage, record.m_nSelectedImage, parent, TVI_SORT,
                          record.m_cKind, 0);
  }
  CExpression* exp = value->GetExp();
  if (!exp) return nullptr;
  if ((flags & 0xFFFF) && !exp->IsStyle(static_cast<DWORD>(flags & 0xFFFF))) return nullptr;
  if (style && !exp->IsStyle(static_cast<DWORD>(style))) return nullptr;
  int image = record.m_nImage, selected = record.m_nSelectedImage;
  if (int own = exp->GetImgIndex()) image = selected = own;
  HTREEITEM item = InsertNodeItem(RecordText(exp, record.m_strName, "-"), image, selected, parent, TVI_SORT,
                                  record.m_cKind, reinterpret_cast<INT_PTR>(value));
  if (record.m_nState && record.m_nStateMask) SetItemState(item, record.m_nState, record.m_nStateMask);
  return item;
}

// ---- copies between trees ----------------------------------------------------------------

void CTreeCtrlFormula::CopyFrom(CTreeCtrlFormula* source, int flags, int style) {
  if (!source) return;
  if ((flags & (kCopyFromPage | kCopyClearFirst)) && source->m_nKind != kKindManagerPage) return;
  if (flags & kCopyClearFirst) ClearTree();
  for (HTREEITEM root = source->GetRootItem(); root; root = source->GetNextSiblingItem(root)) {
    CTreeItemRecord record;
    record.m_strName = source->GetItemText(root);
    record.m_cType = static_cast<BYTE>(GetCategoryType(record.m_strName));
    if (record.m_cType == kCategoryRecycleBin) continue;
    record.m_cKind = CTreeGroup::kRoot;
    source->GetItemImage(root, record.m_nImage, record.m_nSelectedImage);
    HTREEITEM copy = InsertRecord(nullptr, record, flags, style);
    CopyChildren(source, root, record, copy, flags, style);
  }
}

void CTreeCtrlFormula::CopyChildren(CTreeCtrlFormula* source, HTREEITEM item, CTreeItemRecord& record,
                                    HTREEITEM parent, int flags, int style) {
  for (HTREEITEM c = source->GetChildItem(item); c; c = source->GetNextSiblingItem(c)) {
    record.m_cKind = CTreeGroup::kGroup;
    CTreeGroup* node = source->GetNode(c);
    CExpression* exp = node ? node->GetExp() : nullptr;
    const bool formula = node && node->m_cType == CTreeGroup::kFormula && exp;
    if (formula) {
      record.m_cKind = CTreeGroup::kFormula;
      record.m_strName = exp->GetName();
      RetypeFormula(exp, record.m_cType);
      record.m_nState = source->GetItemState(c, record.m_nStateMask);
    } else {
      record.m_strName = source->GetItemText(c);
      record.m_nState = 0;
    }
    source->GetItemImage(c, record.m_nImage, record.m_nSelectedImage);
    HTREEITEM next = parent;
    if (!formula) {
      if (!(flags & kCopyNoGroups)) next = InsertRecord(parent, record, flags, style);
    } else {
      InsertRecord(parent, record, flags, style);
    }
    CopyChildren(source, c, record, next, flags, style);
  }
}

// ---- records for the manager -------------------------------------------------------------

void CTreeCtrlFormula::EnumerateRecords(CDlgFormulaMan* receiver, WORD flags, BOOL toggleFirstRoot) {
  if (!receiver || !GetSafeHwnd() || GetCount() == 0) return;
  if (toggleFirstRoot) ToggleCheck(GetRootItem());
  for (HTREEITEM root = GetRootItem(); root; root = GetNextSiblingItem(root)) {
    CTreeItemRecord record;
    record.m_cType = static_cast<BYTE>(GetCategoryType(GetItemText(root)));
    if (record.m_cType == kCategoryRecycleBin) continue;
    record.m_cKind = CTreeGroup::kRoot;
    GetItemImage(root, record.m_nImage, record.m_nSelectedImage);
    if (m_nKind != kKindChecks || (flags & 0x10) || GetItemCheck(root) || HasTickedItem(root))
      receiver->CopyFormulaToStore(record, flags);
    EnumerateChildren(receiver, flags, root, record);
  }
}

void CTreeCtrlFormula::EnumerateChildren(CDlgFormulaMan* receiver, WORD flags, HTREEITEM item,
                                         CTreeItemRecord& record) {
  for (HTREEITEM c = GetChildItem(item); c; c = GetNextSiblingItem(c)) {
    record.m_cKind = CTreeGroup::kGroup;
    CTreeGroup* node = GetNode(c);
    CExpression* exp = node ? node->GetExp() : nullptr;
    if (node && node->m_cType == CTreeGroup::kFormula && exp) {
      record.m_cKind = CTreeGroup::kFormula;
      record.m_pValue = static_cast<CExpValue*>(node->GetValue());
      HTREEITEM parent = GetParentItem(c);
      record.m_strName = parent ? GetItemText(parent) : exp->GetName();
      RetypeFormula(exp, record.m_cType);
    } else {
      record.m_pValue = node ? reinterpret_cast<CExpValue*>(node->m_lPayload) : nullptr;
      record.m_strName = GetItemText(c);
    }
    GetItemImage(item, record.m_nImage, record.m_nSelectedImage);
    if (m_nKind != kKindChecks || (flags & 0x10) || GetItemCheck(c) || HasTickedItem(c))
      receiver->CopyFormulaToStore(record, flags);
    EnumerateChildren(receiver, flags, c, record);
  }
  record.m_pValue = nullptr;
}
