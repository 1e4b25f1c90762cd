// The values formulas name: numbers, functions, the maps that hold them, and the store read
// into a map.
#include "expression_internal.h"

#include <iterator>
#include <map>
#include <mutex>
#include <string>
#include <vector>

using namespace kr::eval;
using namespace kr::eval::objects;

namespace {
// Value styles of what the maps hold: a formula entry of a store, a built-in function.
constexpr DWORD kStoreEntryStyle = 0x800000;
constexpr DWORD kFunctionStyle = 0x2000000;
}  // namespace

// ---- values ------------------------------------------------------------------------------
IMPLEMENT_DYNAMIC(CValue, CObject)
IMPLEMENT_SERIAL(CNumericValue, CValue, 1)
IMPLEMENT_DYNAMIC(CFunExpresion, CValue)
IMPLEMENT_DYNAMIC(CExpression, CObject)
IMPLEMENT_SERIAL(CExpValue, CValue, 1)

BOOL CValue::Find(const CString& keyword, CString& found, DWORD flags) {
  if ((flags & KQ_FIND_NAME) && ContainsNoCase(m_strName, keyword)) {
    found = m_strName;
    return TRUE;
  }
  return FALSE;
}

void CValue::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << m_strName << static_cast<unsigned>(m_dwStyle);
  } else {
    unsigned style = 0;
    ar >> m_strName >> style;
    m_dwStyle = style;
  }
}

double CNumericValue::GetValue(KqCurDataInfoStatus* status) {
  if (status && !m_strDescribe.IsEmpty()) status->AddStr(m_strDescribe);
  return m_dValue;
}

void CNumericValue::Serialize(CArchive& ar) {
  CValue::Serialize(ar);
  if (ar.IsStoring()) ar << m_dValue << m_dMin << m_dMax << m_dTestStep << m_strDescribe;
  else ar >> m_dValue >> m_dMin >> m_dMax >> m_dTestStep >> m_strDescribe;
}

// ---- maps --------------------------------------------------------------------------------
namespace {
UINT NextPrime(UINT n) {
  for (;; ++n) {
    bool prime = n > 1;
    for (UINT d = 2; prime && d * d <= n; ++d) prime = n % d != 0;
    if (prime) return n;
  }
}
}  // namespace

void CKqTypedPtrMap::Add(const CString& key, CValue* value) {
  CValue* old = nullptr;
  if (CTypedPtrMap::Lookup(key, old) && old != value) {
    for (INT_PTR i = 0; i < m_ayValues.GetSize(); ++i)
      if (m_ayValues[i] == old) {
        m_ayValues.SetAt(i, value);  // a replaced value keeps its place
        SetAt(key, value);
        return;
      }
  }
  if (old == value && old) return;
  SetAt(key, value);
  m_ayValues.Add(value);
  // The bucket count grows with the map: the store holds thousands of formulas and functions,
  // and a fixed small table made every look-up by name walk a long chain. Prime counts: the
  // names' hash multiplies by 33, and a count sharing a factor with it fills few buckets.
  if (static_cast<UINT>(GetCount()) > GetHashTableSize()) InitHashTable(NextPrime(GetHashTableSize() * 4));
}

BOOL CKqTypedPtrMap::DeleteAt(CValue* value) {
  BOOL found = FALSE;
  POSITION pos = GetStartPosition();
  while (pos) {
    CString k;
    CValue* v = nullptr;
    GetNextAssoc(pos, k, v);
    if (v == value) {
      CTypedPtrMap::RemoveKey(k);
      found = TRUE;
      break;
    }
  }
  for (INT_PTR i = 0; i < m_ayValues.GetSize(); ++i)
    if (m_ayValues[i] == value) {
      m_ayValues.RemoveAt(i);
      found = TRUE;
      break;
    }
  return found;
}

BOOL CKqTypedPtrMap::RemoveKey(const CString& key) {
  CValue* v = nullptr;
  if (!CTypedPtrMap::Lookup(key, v)) return FALSE;
  CTypedPtrMap::RemoveKey(key);
  for (INT_PTR i = 0; i < m_ayValues.GetSize(); ++i)
    if (m_ayValues[i] == v) {
      m_ayValues.RemoveAt(i);
      break;
    }
  return TRUE;
}

void CKqTypedPtrMap::RemoveAll() {
  CTypedPtrMap::RemoveAll();
  m_ayValues.RemoveAll();
}

BOOL CMapVariabile::Lookup(const CString& name, CValue*& value) const {
  CString k = Upper(name);
  if (CTypedPtrMap::Lookup(k, value)) return TRUE;
  for (int t : {1, 2, 4, 8})
    if (CTypedPtrMap::Lookup(TypedKey(k, t), value)) return TRUE;
  return FALSE;
}

BOOL CMapVariabile::Lookup(const CString& name, int type, CValue*& value) const {
  if (type == 0) return Lookup(name, value);
  // The keys are put together in the thread's buffer: a page's load looks up every formula
  // it reads, and making the key strings was much of each look-up.
  thread_local std::string key;
  if (CTypedPtrMap::Lookup(TypedKeyInto(key, name, type), value)) return TRUE;
  CValue* v = nullptr;  // a plain key whose formula has that type
  if (CTypedPtrMap::Lookup(TypedKeyInto(key, name, 0), v) && v && v->GetExp() &&
      v->GetExp()->GetExpressType() == type) {
    value = v;
    return TRUE;
  }
  return FALSE;
}

BOOL CMapVariabile::RemoveKey(const CString& name, int type) {
  if (CKqTypedPtrMap::RemoveKey(TypedKey(name, type))) return TRUE;
  CValue* v = nullptr;
  if (CTypedPtrMap::Lookup(Upper(name), v) && v && v->GetExp() && v->GetExp()->GetExpressType() == type)
    return CKqTypedPtrMap::RemoveKey(Upper(name));
  return FALSE;
}

void CMapVariabile::AddExpress(const CString& name, CValue* value) {
  CExpression* e = value ? value->GetExp() : nullptr;
  if (e) value->AddStyle(kStoreEntryStyle);
  Add(e ? TypedKey(name, e->GetExpressType()) : Upper(name), value);
}

int CMapVariabile::GetDrawCount() const { return static_cast<int>(GetValueCount()); }

CString CMapVariabile::GetObjectName(const CValue* value) const {
  POSITION pos = GetStartPosition();
  while (pos) {
    CString k;
    CValue* v = nullptr;
    GetNextAssoc(pos, k, v);
    if (v == value) {
      int tab = k.Find('\t');
      return tab >= 0 ? k.Left(tab) : k;
    }
  }
  return CString();
}

CMapVariabile* DeleteVarsMap(CMapVariabile* map) {
  if (!map) return nullptr;
  for (INT_PTR i = 0; i < map->m_ayValues.GetSize(); ++i) delete map->m_ayValues[i];
  map->RemoveAll();
  delete map;
  return nullptr;
}

void InitSysFunction(CMapVariabile* map) {
  if (!map) return;
  for (const auto& f : Functions()) {
    CValue* old = nullptr;
    if (map->Lookup(f.name, old)) continue;
    auto* function = new CFunExpresion(&f);
    function->AddStyle(kFunctionStyle);
    map->Add(f.name, function);
  }
}

// ---- functions ---------------------------------------------------------------------------
CFunExpresion::CFunExpresion(const FunctionInfo* info) : m_pInfo(info) {
  if (info) m_strName = info->name;
}

CString CFunExpresion::GetDescribe() const { return m_pInfo ? CString(m_pInfo->description) : CString(); }
namespace {
// The editor's numbering of each engine category, in the engine's order.
constexpr int kEditorFunType[] = {
    1,   // Quote 行情
    2,   // Time 时间
    3,   // Reference 引用
    4,   // Logic 逻辑
    5,   // Arithmetic 算术
    6,   // Math 数学
    7,   // Statistics 统计
    11,  // Drawing 绘图
    1,   // Finance: listed with the quote data
    8,   // Report: listed with the indicators
    9,   // Block: listed with the market
    0,   // Operator
};
static_assert(sizeof(kEditorFunType) / sizeof(kEditorFunType[0]) ==
              static_cast<size_t>(FunctionCategory::Operator) + 1);
}  // namespace

int CFunExpresion::GetFunType() const {
  if (!m_pInfo) return -1;
  const auto c = static_cast<size_t>(m_pInfo->category);
  return c < std::size(kEditorFunType) ? kEditorFunType[c] : 0;
}
CString CFunExpresion::GetFunTypeName() const {
  return m_pInfo ? CString(CategoryName(m_pInfo->category)) : CString();
}
int CFunExpresion::GetOperator() const {
  return m_pInfo && m_pInfo->category == FunctionCategory::Operator ? 0x8000 | 1 : 0;
}
CString CFunExpresion::GetFunDefMode(int* caret) const {
  CString t = m_pInfo ? CString(m_pInfo->templ) : CString();
  if (caret) {
    const int open = t.Find('(');
    *caret = open >= 0 ? open + 1 : t.GetLength();
  }
  return t;
}

BOOL CFunExpresion::Find(const CString& keyword, CString& found, DWORD flags) {
  if (CValue::Find(keyword, found, flags)) return TRUE;
  if ((flags & KQ_FIND_DESCRIBE) && ContainsNoCase(GetDescribe(), keyword)) {
    found = GetDescribe();
    return TRUE;
  }
  return FALSE;
}

namespace {
std::mutex g_funMutex;
std::map<CKqDataSource*, CSystemFun*>& FunTables() {
  static std::map<CKqDataSource*, CSystemFun*> m;
  return m;
}
}  // namespace

CSystemFun::CSystemFun(CKqDataSource* source) : m_pSource(source) { InitSysFunction(&m_map); }

CSystemFun::~CSystemFun() {
  for (INT_PTR i = 0; i < m_map.m_ayValues.GetSize(); ++i) delete m_map.m_ayValues[i];
  m_map.RemoveAll();
}

CSystemFun* CSystemFun::GetSystemFunPtr(CKqDataSource* source) {
  std::lock_guard lk(g_funMutex);
  auto& t = FunTables();
  auto it = t.find(source);
  if (it != t.end()) return it->second;
  auto* f = new CSystemFun(source);
  t[source] = f;
  return f;
}

void CSystemFun::Release(CKqDataSource* source) {
  std::lock_guard lk(g_funMutex);
  auto& t = FunTables();
  auto it = t.find(source);
  if (it == t.end()) return;
  delete it->second;
  t.erase(it);
}

// ---- the store as a map ------------------------------------------------------------------
namespace {
void AddRecords(const std::vector<FormulaRecord>& recs, CMapVariabile* map) {
  for (const auto& r : recs) {
    auto* e = new CExpression(map);
    e->FromRecord(r);
    CValue* old = nullptr;
    if (map->Lookup(e->GetName(), e->GetExpressType(), old)) {
      map->DeleteAt(old);
      delete old;
    }
    map->AddExpress(e->GetName(), new CExpValue(e));
  }
}
}  // namespace

BOOL LoadStoreToMap(const CString& path, CMapVariabile* map, CString* error) {
  if (!map) return FALSE;
  std::vector<FormulaRecord> recs;
  std::string why;
  if (!LoadStoreFile(ToStd(path), recs, &why)) {
    if (error) *error = FromStd(why);
    return FALSE;
  }
  AddRecords(recs, map);
  return TRUE;
}

void LoadSystemFormulas(CMapVariabile* map) {
  if (map) AddRecords(SystemFormulas(), map);
}

BOOL SaveMapToStore(const CString& path, CMapVariabile* map, CString* error) {
  if (!map) return FALSE;
  std::vector<FormulaRecord> recs;
  for (INT_PTR i = 0; i < map->GetValueCount(); ++i) {
    CValue* v = map->GetValueAt(i);
    if (v && v->GetExp()) recs.push_back(v->GetExp()->ToRecord());
  }
  std::string why;
  if (!SaveStoreFile(ToStd(path), recs, &why)) {
    if (error) *error = FromStd(why);
    return FALSE;
  }
  return TRUE;
}
