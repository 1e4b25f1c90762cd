// The store handshake and the system formulas a first run starts from.
#include "store/FormulaStore.h"

#include <cctype>

#include <FinanceData.h>
#include <SysbenchMessages.h>
#include <evalcore/expression.h>
#include <evalcore/store.h>

#include "app/ModuleState.h"

namespace formulary {

namespace {
// Connects the engine to one set of formula, variable and function maps, either the host's or the
// library's own, and keeps the formulas in them consistent. TakeFormulaStore fills the module's
// map pointers and Publish copies them into the engine's statics, which the refill and retype
// helpers then work through, so the handshake has to come first. ForgetFormulaStore undoes it and
// lets a later call take a store again. The two pointers here remember what the handshake bound,
// so that only that is unbound.
CKqDataSource* g_pTakenSource = nullptr;  // the host's data source, bound by the handshake
void* g_pTakenImages = nullptr;           // and its image list

bool SameParams(CExpression* a, CExpression* b) {
  CMapVariabile* x = a->GetParamVar();
  CMapVariabile* y = b->GetParamVar();
  // Parameters are compared by position, so the same ones in another order count as different.
  // That costs a refill and nothing more.
  if (x->GetValueCount() != y->GetValueCount()) return false;
  for (INT_PTR i = 0; i < x->GetValueCount(); ++i) {
    auto* p = static_cast<CNumericValue*>(x->GetValueAt(i));
    auto* q = static_cast<CNumericValue*>(y->GetValueAt(i));
    if (!p || !q) return false;
    if (p->GetName() != q->GetName() || p->GetMinValue() != q->GetMinValue() ||
        p->GetMaxValue() != q->GetMaxValue() || p->m_dValue != q->m_dValue || p->GetTestStep() != q->GetTestStep())
      return false;
  }
  return true;
}

// The same definition in a file and in the store: nothing to refill, which is most of a load.
// Field by field on the formulas themselves: writing both out to compare them, or copying
// them into records, cost more than the rest of a load.
bool SameDefinition(CExpression* a, CExpression* b) {
  return a->GetExpressType() == b->GetExpressType() && a->GetStyle() == b->GetStyle() &&
         a->GetDisablePeriod() == b->GetDisablePeriod() && a->GetDefaultPeriod() == b->GetDefaultPeriod() &&
         a->GetName() == b->GetName() && a->GetDescribe() == b->GetDescribe() && a->GetNotes() == b->GetNotes() &&
         a->GetEidolon() == b->GetEidolon() && a->GetPWD() == b->GetPWD() && a->GetSource() == b->GetSource() &&
         SameParams(a, b);
}

// Has to run after every change of the three map pointers, also when they become null, or the
// engine keeps working on the former maps.
void Publish() {
  CExpression::m_pExternExpression = g_pExpressionMap;
  CExpression::m_pExternVariabile = g_pVariableMap;
  CExpression::m_pExternFunction = g_pFunctionMap;
}
}  // namespace

BOOL TakeFormulaStore(HWND host) {
  if (host) g_hHostWnd = host;
  // One map set is enough to count as taken. The host window above is recorded even then, so a
  // later manager can bring a new one.
  if (g_pExpressionMap || g_pVariableMap || g_pFunctionMap) return TRUE;
  CArray<void*, void*>* store = nullptr;
  if (g_hHostWnd && ::IsWindow(g_hHostWnd))
    store = reinterpret_cast<CArray<void*, void*>*>(::SendMessage(g_hHostWnd, JW_USER_COMPILEDATA, 0, 0));
  if (!store) {
    // No window, or an answer of 0: the library works on its own maps, and the flag tells
    // ForgetFormulaStore to free them.
    g_pExpressionMap = new CMapVariabile;
    g_pVariableMap = new CMapVariabile;
    g_pFunctionMap = new CMapVariabile;
    g_bOwnMaps = true;
    InitSysFunction(g_pFunctionMap);
    Publish();
    return TRUE;
  }
  if (store->GetSize() >= kMinStoreEntries) {
    g_bOwnMaps = false;
    g_pExpressionMap = static_cast<CMapVariabile*>(store->GetAt(kStoreExpressions));
    g_pVariableMap = static_cast<CMapVariabile*>(store->GetAt(kStoreVariables));
    g_pFunctionMap = static_cast<CMapVariabile*>(store->GetAt(kStoreFunctions));
    g_pfnFormulaEvent = reinterpret_cast<KqFormulaEventFn>(store->GetAt(kStoreCallback));
    // The engine takes the data source alone; the colour list (entry 5) is the chart's.
    auto* source = static_cast<CKqDataSource*>(store->GetAt(kStoreDataSource));
    SetJwDataSource(source);
    g_pTakenSource = source;
    if (source) source->m_wndMsg = g_hHostWnd;
    g_pFormulaImages = g_pTakenImages = store->GetAt(kStoreImages);
    CExpression::m_expressImages = g_pFormulaImages;
    g_pGroupMap = static_cast<CMapStringToPtr*>(store->GetAt(kStoreGroups));
    // The map sits at index 10, so it takes 11 entries; a store of 9 or 10 is still used, without
    // it. The entry points to the host's map pointer, which is read once here.
    if (store->GetSize() > kStoreFinanceMap)
      if (auto** finance = static_cast<CFinColMap**>(store->GetAt(kStoreFinanceMap)))
        AllFinancialData::m_pMapStringToID = *finance;
  }
  InitSysFunction(g_pFunctionMap);
  Publish();
  return g_pExpressionMap != nullptr;
}

void ForgetFormulaStore() {
  if (g_bOwnMaps) {
    g_pExpressionMap = DeleteVarsMap(g_pExpressionMap);
    g_pVariableMap = DeleteVarsMap(g_pVariableMap);
    g_pFunctionMap = DeleteVarsMap(g_pFunctionMap);
  }
  // The host's maps stay the host's: only our pointers to them go.
  g_pExpressionMap = g_pVariableMap = g_pFunctionMap = nullptr;
  g_bOwnMaps = false;
  g_pfnFormulaEvent = nullptr;
  g_pGroupMap = nullptr;
  // Unbound only while it is still the source the handshake set; one bound since then by somebody
  // else stays. The image list below follows the same rule.
  if (g_pTakenSource && GetJwDataSource() == g_pTakenSource) SetJwDataSource(nullptr);
  g_pTakenSource = nullptr;
  if (g_pTakenImages && g_pFormulaImages == g_pTakenImages) {
    g_pFormulaImages = nullptr;
    CExpression::m_expressImages = nullptr;
  }
  g_pTakenImages = nullptr;
  Publish();
}

void NotifyFormulaEvent(CValue* value, int operation, const char* code) {
  if (g_pfnFormulaEvent) g_pfnFormulaEvent(value, operation, nullptr, code);
}

void RetypeFormula(CExpression* exp, BYTE type) {
  if (!exp || exp->GetExpressType() == type) return;
  CMapVariabile* store = CExpression::m_pExternExpression;
  CValue* held = nullptr;
  CValue* other = nullptr;
  // True only when the store's entry under the old type is this very formula and the new place is
  // free. Otherwise the type changes and the store's filing is left alone.
  const bool filed = store && store->Lookup(exp->GetName(), exp->GetExpressType(), held) && held &&
                     held->GetExp() == exp && !store->Lookup(exp->GetName(), type, other);
  // The order matters: the entry is taken out while the formula still has its old type, and filed
  // again once it has the new one.
  if (filed) store->DeleteAt(held);
  exp->SetExpressType(type);
  if (filed) store->AddExpress(exp->GetName(), held);
}

BOOL RefillValue(CExpValue* stored, CExpression* from) {
  // A formula is not refilled from itself, because loading replaces what the value holds while it
  // would still be the source.
  if (!stored || !from || stored->GetExp() == from) return FALSE;
  if (CExpression* held = stored->GetExp(); held && SameDefinition(held, from)) return TRUE;
  // Through the value's own archive form, which makes the copy on the store.
  auto* copy = new CExpression(CExpression::m_pExternExpression, CExpression::m_pExternVariabile,
                               CExpression::m_pExternFunction);
  copy->FromRecord(from->ToRecord());
  copy->SetExpressType(from->GetExpressType());
  copy->SetStyle(from->GetStyle());
  CExpValue carrier(copy);
  // The carrier takes the stored value's own style, so that loading from it does not bring in a
  // foreign one.
  carrier.SetStyle(stored->GetStyle());
  CMemFile file;
  try {
    {
      CArchive out(&file, CArchive::store);
      carrier.Serialize(out);
      // Closing flushes the archive's buffer into the memory file; rewinding before that could
      // read an incomplete record.
      out.Close();
    }
    file.SeekToBegin();
    CArchive in(&file, CArchive::load);
    stored->Serialize(in);
    in.Close();
  } catch (CException* e) {
    e->Delete();
    return FALSE;
  }
  if (CExpression* held = stored->GetExp()) {
    held->SetExpressType(from->GetExpressType());
    held->SetStyle(from->GetStyle());
  }
  return stored->GetExp() != nullptr;
}

BOOL StoreHoldsType(CMapVariabile* store, BYTE type) {
  if (!store) return FALSE;
  for (INT_PTR i = 0; i < store->GetValueCount(); ++i) {
    CValue* value = store->GetValueAt(i);
    CExpression* exp = value ? value->GetExp() : nullptr;
    if (exp && exp->GetExpressType() == type) return TRUE;
  }
  return FALSE;
}

int AddSystemFormulas(CMapVariabile* store, BYTE type) {
  if (!store) return 0;
  CMapVariabile* shipped = new CMapVariabile;
  LoadSystemFormulas(shipped);
  int added = 0;
  for (INT_PTR i = 0; i < shipped->GetValueCount(); ++i) {
    CValue* value = shipped->GetValueAt(i);
    CExpression* exp = value ? value->GetExp() : nullptr;
    CValue* known = nullptr;
    // The look-up also sees what this loop has added, so a name shipped twice for one type goes in
    // once.
    if (!exp || exp->GetExpressType() != type || store->Lookup(exp->GetName(), type, known)) continue;
    // A copy made on the store, so that its references resolve there.
    auto* copy = new CExpression(store, CExpression::m_pExternVariabile, CExpression::m_pExternFunction);
    copy->FromRecord(exp->ToRecord());
    store->AddExpress(copy->GetName(), new CExpValue(copy));
    ++added;
  }
  // The shipped originals go with their map, which is why the store was given copies.
  DeleteVarsMap(shipped);
  return added;
}

}  // namespace formulary
