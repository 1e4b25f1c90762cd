// The formula objects over the engine core.
#include <evalcore/expression.h>
#include <kr/gbk.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

using namespace kr::eval;

namespace {

CString Upper(const CString& s) {
  CString r = s;
  r.MakeUpper();  // ASCII only: GBK bytes are left alone
  return r;
}

CString FromStd(const std::string& s) { return CString(s.c_str(), static_cast<int>(s.size())); }
std::string ToStd(const CString& s) { return std::string(static_cast<LPCTSTR>(s), s.GetLength()); }

// Keys of formulas in the store: the name, then a tab and the type (so that an indicator and
// a condition of one name can live side by side).
CString TypedKey(const CString& name, int type) {
  CString k = Upper(name);
  if (type) k.AppendFormat("\t%d", type);
  return k;
}

BOOL ContainsNoCase(const CString& text, const CString& keyword) {
  return Upper(text).Find(Upper(keyword)) >= 0;
}

std::mutex g_wndMutex;
HWND g_curWnd = nullptr;
CExpression::MessageSender g_sender = nullptr;
CKqDataSource* g_dataSource = nullptr;

}  // namespace

// ---- errors ------------------------------------------------------------------------------
int GetErrorCount() { return kr::eval::ErrorCount(); }

CString jwGetErrorInfoByErrorNum(int number) {
  const char* t = ErrorTemplate(number);
  if (!t) return CString();
  CString s = t;
  s.Replace(" %s", "");
  s.Replace("%s", "");
  return s;
}

// ---- colours -----------------------------------------------------------------------------
COLORREF ColorProperty::GetInvertColor() const {
  COLORREF inv = (~m_lColor) & 0xFFFFFF;
  // Mid greys invert to themselves; push them to black or white instead.
  int r = m_lColor & 0xFF, g = (m_lColor >> 8) & 0xFF, b = (m_lColor >> 16) & 0xFF;
  if (std::abs(r - 128) < 32 && std::abs(g - 128) < 32 && std::abs(b - 128) < 32)
    return (r + g + b) / 3 >= 128 ? 0x000000 : 0xFFFFFF;
  return inv;
}

CFont* FontProperty::m_pDefaultFont = nullptr;

// ---- data source -------------------------------------------------------------------------
CKqDataSource::CKqDataSource(void* request, DWORD style) : m_pRequest(request), m_dwStyle(style) {}

void CKqDataSource::SetAsk(void* request, int period) {
  m_pRequest = request;
  if (period > 0) m_bars.period = period;
  Touch(false);
}

int CKqDataSource::SetDayWords(const void* days, size_t stride, int count, long volumeDivisor, long priceUnit,
                               int decimals) {
  Bars b;
  b.period = m_bars.period;
  b.capital = m_bars.capital;
  b.finance = m_bars.finance;
  b.intervalBegin = m_bars.intervalBegin;
  b.intervalEnd = m_bars.intervalEnd;
  b.otherPeriod = m_bars.otherPeriod;
  b.hostValue = m_bars.hostValue;
  if (!days || count < 0) count = 0;
  if (priceUnit <= 0) priceUnit = 1;
  if (volumeDivisor <= 0) volumeDivisor = 1;
  b.Resize(static_cast<size_t>(count));
  const auto* base = static_cast<const unsigned char*>(days);
  for (int i = 0; i < count; ++i) {
    int32_t w[7];
    std::memcpy(w, base + stride * static_cast<size_t>(i), sizeof w);
    b.date[i] = w[0];
    b.open[i] = static_cast<double>(w[1]) / priceUnit;
    b.high[i] = static_cast<double>(w[2]) / priceUnit;
    b.low[i] = static_cast<double>(w[3]) / priceUnit;
    b.close[i] = static_cast<double>(w[4]) / priceUnit;
    b.amount[i] = static_cast<double>(w[5]);
    b.vol[i] = static_cast<double>(static_cast<uint32_t>(w[6])) / volumeDivisor;
  }
  // Only the last bar differing (or bars appended) lets formulas update incrementally.
  bool lastOnly = m_bars.Size() > 0 && b.Size() >= m_bars.Size();
  for (size_t i = 0; lastOnly && i + 1 < m_bars.Size(); ++i)
    lastOnly = b.date[i] == m_bars.date[i] && b.close[i] == m_bars.close[i] && b.open[i] == m_bars.open[i] &&
               b.high[i] == m_bars.high[i] && b.low[i] == m_bars.low[i] && b.vol[i] == m_bars.vol[i] &&
               b.amount[i] == m_bars.amount[i];
  m_bars = std::move(b);
  m_lPriceUnit = priceUnit;
  m_nDecimals = decimals;
  Touch(lastOnly);
  return count;
}

void CKqDataSource::SetBars(const Bars& bars) {
  m_bars = bars;
  Touch(false);
}

void CKqDataSource::EmptyData() {
  int period = m_bars.period;
  m_bars = Bars();
  m_bars.period = period;
  Touch(false);
}

namespace {
std::mutex g_selectLock;
std::map<std::string, std::vector<KqSelectStockPoint>> g_selectPoints;

// The key of a CodeInfo: its market word and the code up to the first NUL.
std::string SelectKey(const CodeInfo* code) {
  const auto* b = reinterpret_cast<const unsigned char*>(code);
  std::string key(reinterpret_cast<const char*>(b), 2);
  for (int i = 2; i < 8 && b[i] != 0; ++i) key += static_cast<char>(b[i]);
  return key;
}
}  // namespace

void CKqDataSource::AddSeleckStockPoint(const CodeInfo* code, long date, const char* condition) {
  if (!code) return;
  KqSelectStockPoint p;
  p.m_lDate = date;
  p.m_strCondition = condition ? condition : "";
  std::lock_guard<std::mutex> lock(g_selectLock);
  auto& list = g_selectPoints[SelectKey(code)];
  auto at = std::lower_bound(list.begin(), list.end(), date,
                             [](const KqSelectStockPoint& a, long d) { return a.m_lDate < d; });
  for (auto it = at; it != list.end() && it->m_lDate == date; ++it)
    if (it->m_strCondition == p.m_strCondition) return;  // a rerun finds the same point again
  while (at != list.end() && at->m_lDate == date) ++at;
  list.insert(at, p);
}

void CKqDataSource::RemoveAllSeleckStockPoints() {
  std::lock_guard<std::mutex> lock(g_selectLock);
  g_selectPoints.clear();
}

const std::vector<KqSelectStockPoint>* CKqDataSource::SetSeleckStockData(const CodeInfo* code) {
  m_aySelect.clear();
  if (!code) return nullptr;
  std::lock_guard<std::mutex> lock(g_selectLock);
  auto it = g_selectPoints.find(SelectKey(code));
  if (it != g_selectPoints.end()) m_aySelect = it->second;
  return &m_aySelect;
}

ZetDrawData CKqDataSource::CAPITAL() const {
  ZetDrawData d;
  d.m_dData = std::isnan(m_bars.capital) ? KQ_NO_VALUE : m_bars.capital;
  return d;
}

ZetDrawData CKqDataSource::GetFinaceDataByID(int id) const {
  ZetDrawData d;
  auto it = m_bars.finance.find(id);
  d.m_dData = it == m_bars.finance.end() ? KQ_NO_VALUE : it->second;
  return d;
}

void SetJwDataSource(CKqDataSource* source) { g_dataSource = source; }
CKqDataSource* GetJwDataSource() { return g_dataSource; }

// ---- lines -------------------------------------------------------------------------------
CLineProperty::~CLineProperty() {
  Free();
  FreeStr();
}

BOOL CLineProperty::Alloc(int newCount, int oldCount) {
  if (newCount <= 0) {
    Free();
    return TRUE;
  }
  auto* p = new (std::nothrow) ZetDrawData[newCount];
  if (!p) return FALSE;
  int keep = std::min({newCount, std::max(oldCount, 0), m_nSize});
  for (int i = 0; i < keep; ++i) p[i] = m_pData[i];
  for (int i = keep; i < newCount; ++i) p[i].m_dData = KQ_NO_VALUE;
  delete[] m_pData;
  m_pData = p;
  m_nSize = newCount;
  return TRUE;
}

void CLineProperty::Free() {
  delete[] m_pData;
  m_pData = nullptr;
  m_nSize = 0;
}

void CLineProperty::DefMinMax() {
  m_dMax.m_dData = -2147483648.0;
  m_dMin.m_dData = KQ_NO_VALUE;
}

BOOL CLineProperty::IsTrue(int i) const {
  if (!m_pData || i < 0 || i >= m_nSize) return FALSE;
  double v = m_pData[i].m_dData;
  return v != 0 && v != KQ_NO_VALUE && !std::isnan(v);
}

CString CLineProperty::GetFormat(int i, int decimals) const {
  CString s;
  if (!m_pData || i < 0 || i >= m_nSize) return s;
  double v = m_pData[i].m_dData;
  if (v == KQ_NO_VALUE || std::isnan(v)) return s;
  s.Format("%.*f", std::clamp(decimals, 0, 10), v);
  return s;
}

char* CLineProperty::AllocStr(int length) {
  FreeStr();
  if (length < 0) return nullptr;
  m_pText = new (std::nothrow) char[length + 1];
  if (m_pText) std::memset(m_pText, 0, length + 1);
  return m_pText;
}

void CLineProperty::FreeStr() {
  delete[] m_pText;
  m_pText = nullptr;
}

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
  if (CTypedPtrMap::Lookup(TypedKey(name, type), value)) return TRUE;
  CValue* v = nullptr;  // a plain key whose formula has that type
  if (CTypedPtrMap::Lookup(Upper(name), v) && v && v->GetExp() && v->GetExp()->GetExpressType() == type) {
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
  Add(e ? TypedKey(name, e->GetExpressType()) : Upper(name), value);
}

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
    map->Add(f.name, new CFunExpresion(&f));
  }
}

// ---- functions ---------------------------------------------------------------------------
CFunExpresion::CFunExpresion(const FunctionInfo* info) : m_pInfo(info) {
  if (info) m_strName = info->name;
}

CString CFunExpresion::GetDescribe() const { return m_pInfo ? CString(m_pInfo->description) : CString(); }
int CFunExpresion::GetFunType() const { return m_pInfo ? static_cast<int>(m_pInfo->category) : -1; }
CString CFunExpresion::GetFunTypeName() const {
  return m_pInfo ? CString(CategoryName(m_pInfo->category)) : CString();
}
int CFunExpresion::GetOperator() const {
  return m_pInfo && m_pInfo->category == FunctionCategory::Operator ? 1 : 0;
}
CString CFunExpresion::GetFunDefMode() const { return m_pInfo ? CString(m_pInfo->templ) : CString(); }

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

// ---- formulas ----------------------------------------------------------------------------
CMapVariabile* CExpression::m_pExternExpression = nullptr;
CMapVariabile* CExpression::m_pExternVariabile = nullptr;
CMapVariabile* CExpression::m_pExternFunction = nullptr;
void* CExpression::m_expressImages = nullptr;

void CExpression::SetCurWnd(HWND wnd) {
  std::lock_guard lk(g_wndMutex);
  g_curWnd = wnd;
}
HWND CExpression::GetCurWnd() {
  std::lock_guard lk(g_wndMutex);
  return g_curWnd;
}
void CExpression::SetMessageSender(MessageSender sender) {
  std::lock_guard lk(g_wndMutex);
  g_sender = sender;
}

CExpression::MessageSender CExpression::GetMessageSender() { return g_sender; }

CExpression::CExpression(CMapVariabile* externExpression, CMapVariabile* externVariabile,
                         CMapVariabile* externFunction)
    : m_pExpressionMap(externExpression ? externExpression : m_pExternExpression) {
  (void)externVariabile;
  (void)externFunction;
}

CExpression::~CExpression() {
  ClearOutputs();
  for (INT_PTR i = 0; i < m_params.m_ayValues.GetSize(); ++i) delete m_params.m_ayValues[i];
  m_params.RemoveAll();
}

void CExpression::SetName(const CString& name) { m_strName = Upper(name); }

CString CExpression::GetWholeName() const {
  if (m_strDescribe.IsEmpty() || m_strDescribe.Find(m_strName) == 0) return m_strDescribe.IsEmpty() ? m_strName : m_strDescribe;
  return m_strName + " " + m_strDescribe;
}

int CExpression::GetDefEidolon(CStringArray& lines) const {
  lines.RemoveAll();
  for (INT_PTR i = 0; i < m_params.m_ayValues.GetSize(); ++i) {
    auto* p = static_cast<CNumericValue*>(m_params.m_ayValues[i]);
    CString line, lo, hi;
    lo.Format("%f", p->m_dMin);
    hi.Format("%f", p->m_dMax);
    line.Format("%s(%s-%s)", static_cast<LPCTSTR>(p->GetName()), static_cast<LPCTSTR>(jwSubZero(lo)),
                static_cast<LPCTSTR>(jwSubZero(hi)));
    lines.Add(line);
  }
  return static_cast<int>(lines.GetSize());
}

void CExpression::SetPWD(const CString& password) {
  m_strPwdHash = password.IsEmpty() ? CString() : FromStd(HashPassword(ToStd(password)));
}

BOOL CExpression::IsValidPWD(const CString& password) const {
  return CheckPassword(ToStd(m_strPwdHash), ToStd(password)) ? TRUE : FALSE;
}

void CExpression::AddParamer(const CString& name, CNumericValue* value) {
  if (!value) return;
  CString key = Upper(name);
  value->ReName(key);
  value->AddStyle(KQ_PARAM_STYLE);
  CValue* old = nullptr;
  if (m_params.CTypedPtrMap::Lookup(key, old) && old != value) {
    m_params.Add(key, value);
    delete old;
  } else {
    m_params.Add(key, value);
  }
  m_program.reset();  // parameters are part of the compiled form
}

std::vector<double> CExpression::ParamValues() const {
  std::vector<double> v;
  for (INT_PTR i = 0; i < m_params.m_ayValues.GetSize(); ++i)
    v.push_back(static_cast<CNumericValue*>(m_params.m_ayValues[i])->m_dValue);
  return v;
}

int CExpression::ChangeExpression(const CString& source) {
  m_strSource = source;
  Compile();
  HWND wnd;
  MessageSender send;
  {
    std::lock_guard lk(g_wndMutex);
    wnd = g_curWnd;
    send = g_sender;
  }
  if (wnd && send)
    for (const auto& e : m_errors) send(wnd, KQ_WM_EXPRESS_ERROR, 0, reinterpret_cast<LPARAM>(&e));
  return static_cast<int>(m_errors.size());
}

BOOL CExpression::Compile() {
  std::lock_guard compiling(m_compileMutex);
  std::vector<ParamDef> params;
  for (INT_PTR i = 0; i < m_params.m_ayValues.GetSize(); ++i) {
    auto* p = static_cast<CNumericValue*>(m_params.m_ayValues[i]);
    params.push_back(ParamDef{ToStd(p->GetName()), p->m_dMin, p->m_dMax, p->m_dValue, p->m_dTestStep});
  }
  CMapVariabile* store = m_pExpressionMap ? m_pExpressionMap : m_pExternExpression;
  std::vector<std::string> visiting = {ToStd(m_strName)};
  FormulaResolver resolver = [&](const std::string& name) -> ProgramPtr {
    for (const auto& v : visiting)
      if (v == name) return nullptr;
    CValue* val = nullptr;
    if (!store || !store->Lookup(FromStd(name), kTypeIndicator, val) || !val) {
      if (!store || !store->Lookup(FromStd(name), val) || !val) return nullptr;
    }
    CExpression* other = val->GetExp();
    if (!other || other == this) return nullptr;
    if (!other->IsCompile()) {
      visiting.push_back(name);
      other->Compile();
      visiting.pop_back();
    }
    return other->m_program;
  };
  CompileResult r = kr::eval::Compile(ToStd(m_strSource), params, resolver);
  m_errors.clear();
  for (const auto& e : r.errors) m_errors.emplace_back(e.number, e.start, e.end, FromStd(e.text));
  {
    std::lock_guard lk(m_evalMutex);
    m_program = r.program;
    m_eval.reset();
    m_pLastSource = nullptr;
  }
  BuildOutputs();
  return m_program ? TRUE : FALSE;
}

void CExpression::ClearOutputs() {
  for (INT_PTR i = 0; i < m_outputs.m_ayValues.GetSize(); ++i) delete m_outputs.m_ayValues[i];
  m_outputs.RemoveAll();
}

void CExpression::BuildOutputs() {
  ClearOutputs();
  if (!m_program) return;
  const auto& outs = m_program->Outputs();
  for (size_t i = 0; i < outs.size(); ++i) {
    auto* v = new CExpValue(this, static_cast<int>(i));
    CString key = outs[i].name.empty() ? CString() : FromStd(outs[i].name);
    if (key.IsEmpty()) key.Format("%s%d", "NONAME", static_cast<int>(i) + 1);
    m_outputs.Add(key, v);
  }
}

int CExpression::GetDraw(CArray<char*, char*>& lines) {
  if (!IsCompile() && !Compile()) return 0;
  const auto& outs = m_program->Outputs();
  for (size_t i = 0; i < outs.size(); ++i) {
    const std::string& n = outs[i].name;
    char* t = new char[n.size() + 1];
    std::memcpy(t, n.c_str(), n.size() + 1);
    lines.Add(t);
  }
  return static_cast<int>(outs.size());
}

int CExpression::GetImageIndex() const {
  // Images of the formula tree: one per type, the locked form after them.
  int base = m_cType == kTypeCondition ? 2 : m_cType == kTypeTrading ? 3 : m_cType == kTypeColorKLine ? 4 : 1;
  return m_strPwdHash.IsEmpty() ? base : base + 4;
}

BOOL CExpression::Calculate(CKqDataSource* source) {
  if (!source) return FALSE;
  {
    std::lock_guard compiling(m_compileMutex);
    if (!IsCompile() && !Compile()) return FALSE;
  }
  std::lock_guard lk(m_evalMutex);
  if (!m_eval) m_eval = std::make_unique<Evaluator>(m_program);
  auto params = ParamValues();
  const bool sameSource = m_pLastSource == source;
  if (sameSource && m_nLastGeneration == source->GetGeneration()) {
    m_eval->Update(source->GetBars(), params);  // unchanged bars: parameters may have changed
  } else if (sameSource && source->LastChangeWasLastBar() && m_nLastGeneration + 1 == source->GetGeneration()) {
    m_eval->Update(source->GetBars(), params);
  } else {
    m_eval->Run(source->GetBars(), params);
  }
  m_pLastSource = source;
  m_nLastGeneration = source->GetGeneration();
  return TRUE;
}

std::vector<double> CExpression::GetOutputValues(int i) {
  std::lock_guard lk(m_evalMutex);
  if (!m_eval || i < 0 || static_cast<size_t>(i) >= m_eval->OutputCount()) return {};
  auto s = m_eval->Output(static_cast<size_t>(i));
  return {s.begin(), s.end()};
}

FormulaRecord CExpression::ToRecord() const {
  FormulaRecord r;
  r.name = ToStd(m_strName);
  r.wholeName = ToStd(GetWholeName());
  r.type = m_cType;
  r.style = m_dwStyle;
  r.description = ToStd(m_strDescribe);
  r.notes = ToStd(m_strNotes);
  r.paramGuide = ToStd(m_strEidolon);
  r.passwordHash = ToStd(m_strPwdHash);
  r.disabledPeriods = m_dwDisablePeriod;
  r.defaultPeriod = m_dwDefaultPeriod;
  r.source = ToStd(m_strSource);
  for (INT_PTR i = 0; i < m_params.m_ayValues.GetSize(); ++i) {
    auto* p = static_cast<CNumericValue*>(m_params.m_ayValues[i]);
    r.params.push_back(ParamDef{ToStd(p->GetName()), p->m_dMin, p->m_dMax, p->m_dValue, p->m_dTestStep});
  }
  return r;
}

void CExpression::FromRecord(const FormulaRecord& r) {
  m_strName = Upper(FromStd(r.name));
  m_cType = static_cast<BYTE>(r.type);
  m_dwStyle = r.style;
  m_strDescribe = FromStd(r.description);
  m_strNotes = FromStd(r.notes);
  m_strEidolon = FromStd(r.paramGuide);
  m_strPwdHash = FromStd(r.passwordHash);
  m_dwDisablePeriod = r.disabledPeriods;
  m_dwDefaultPeriod = r.defaultPeriod;
  m_strSource = FromStd(r.source);
  for (INT_PTR i = 0; i < m_params.m_ayValues.GetSize(); ++i) delete m_params.m_ayValues[i];
  m_params.RemoveAll();
  for (const auto& p : r.params)
    AddParamer(FromStd(p.name), new CNumericValue(p.defValue, p.minValue, p.maxValue, p.step));
  m_program.reset();
  ClearOutputs();
}

void CExpression::Serialize(CArchive& ar) {
  // One formula travels as a one-record store block (README.md), length first.
  if (ar.IsStoring()) {
    auto bytes = WriteStore({ToRecord()});
    ar << static_cast<unsigned>(bytes.size());
    ar.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    return;
  }
  unsigned n = 0;
  ar >> n;
  if (n > (64u << 20)) AfxThrowArchiveException(CArchiveException::badIndex);
  std::vector<uint8_t> bytes(n);
  if (ar.Read(bytes.data(), n) != n) AfxThrowArchiveException(CArchiveException::endOfFile);
  std::vector<FormulaRecord> recs;
  if (!ReadStore(bytes, recs) || recs.size() != 1) AfxThrowArchiveException(CArchiveException::badSchema);
  FromRecord(recs[0]);
}

// ---- formula values ----------------------------------------------------------------------
CExpValue::CExpValue(CExpression* exp) : m_pExp(exp), m_bOwner(true) {
  if (exp) m_strName = exp->GetName();
}

CExpValue::CExpValue(CExpression* parent, int index) : m_pExp(parent), m_bOwner(false), m_nIndex(index) {
  const auto& o = parent->GetProgram()->Outputs()[static_cast<size_t>(index)];
  m_strName = FromStd(o.name);
  bool drawn = !(o.style & kLineNoDraw);
  if (drawn) AddStyle(KQ_VALUE_LINE);
  if (o.name.empty()) AddStyle(KQ_VALUE_NONAME);
  BuildAttributes();
}

CExpValue::~CExpValue() { Clean(); }

void CExpValue::Clean() {
  for (INT_PTR i = 0; i < m_attrs.GetSize(); ++i) delete m_attrs[i];
  m_attrs.RemoveAll();
  if (m_bOwner) delete m_pExp;
  m_pExp = nullptr;
}

void CExpValue::BuildAttributes() {
  const auto& o = m_pExp->GetProgram()->Outputs()[static_cast<size_t>(m_nIndex)];
  // Style: our line bits, plus the "not a line" bit for NODRAW.
  double style = (o.style & ~static_cast<uint32_t>(kLineNoDraw)) | ((o.style & kLineNoDraw) ? KQ_VALUE_HIDE_LINE : 0);
  double pen = (o.style & kLineDotLine) ? 2 : (o.style & kLineDashLine) ? 1 : -1;  // PS_DOT, PS_DASH
  m_attrs.Add(new CNumericValue(o.style ? style : -1));
  m_attrs.Add(new CNumericValue(o.color));
  m_attrs.Add(new CNumericValue(pen));
  m_attrs.Add(new CNumericValue(o.thick));
  auto* text = new CNumericValue(-1);
  text->m_strDescribe = FromStd(o.text);
  m_attrs.Add(text);
}

CExpression* CExpValue::GetExpByCompile() {
  if (m_bOwner && m_pExp && !m_pExp->IsCompile()) m_pExp->Compile();
  return m_bOwner ? m_pExp : nullptr;
}

CString CExpValue::GetWholeName() {
  if (!m_pExp) return m_strName;
  return m_bOwner ? m_pExp->GetWholeName() : m_pExp->GetName() + "." + m_strName;
}

CString CExpValue::GetNotes() { return m_pExp ? m_pExp->GetNotes() : CString(); }

BOOL CExpValue::Find(const CString& keyword, CString& found, DWORD flags) {
  if (!m_bOwner || !m_pExp) return CValue::Find(keyword, found, flags);
  CExpression* e = m_pExp;
  struct Item {
    DWORD flag;
    CString text;
  } items[] = {{KQ_FIND_NAME, e->GetName()},      {KQ_FIND_DESCRIBE, e->GetDescribe()},
               {KQ_FIND_NOTES, e->GetNotes()},    {KQ_FIND_EIDOLON, e->GetEidolon()},
               {KQ_FIND_SOURCE, e->GetSource()}};
  for (const auto& it : items)
    if ((flags & it.flag) && ContainsNoCase(it.text, keyword)) {
      found = it.text;
      return TRUE;
    }
  return FALSE;
}

void CExpValue::Serialize(CArchive& ar) {
  CValue::Serialize(ar);
  if (ar.IsStoring()) {
    BYTE has = m_bOwner && m_pExp ? 1 : 0;
    ar << has;
    if (has) m_pExp->Serialize(ar);
  } else {
    BYTE has = 0;
    ar >> has;
    Clean();
    if (has) {
      auto e = std::make_unique<CExpression>();
      e->Serialize(ar);
      m_pExp = e.release();
      m_bOwner = true;
      m_strName = m_pExp->GetName();
    }
  }
}

double CExpValue::GetValue(KqCurDataInfoStatus* status) {
  (void)status;
  if (m_bOwner || !m_pExp) return KQ_NO_VALUE;
  auto v = m_pExp->GetOutputValues(m_nIndex);
  return v.empty() || std::isnan(v.back()) ? KQ_NO_VALUE : v.back();
}

BOOL CExpValue::Calculate(CLineProperty** line, int start, int end, int flags, CKqDataSource* source) {
  (void)flags;
  if (m_bOwner || !m_pExp || !line || !*line || start < 0 || end < start) return FALSE;
  CKqDataSource* src = source ? source : GetJwDataSource();
  if (src && !m_pExp->Calculate(src)) return FALSE;
  auto v = m_pExp->GetOutputValues(m_nIndex);
  CLineProperty* l = *line;
  if (l->m_nSize < end) l->Alloc(end, l->m_nSize);
  for (int i = start; i < end && i < l->m_nSize; ++i)
    l->m_pData[i].m_dData = static_cast<size_t>(i) < v.size() && !std::isnan(v[i]) ? v[i] : KQ_NO_VALUE;
  const auto& o = m_pExp->GetProgram()->Outputs()[static_cast<size_t>(m_nIndex)];
  if (!o.text.empty()) {
    char* t = l->AllocStr(static_cast<int>(o.text.size()));
    if (t) std::memcpy(t, o.text.data(), o.text.size());
  }
  return TRUE;
}

CString CExpValue::GetConditionStr() {
  CExpression* e = m_bOwner ? m_pExp : m_pExp;
  if (!e) return CString();
  CString s = e->GetName();
  CString p = GetParamString(e);
  if (!p.IsEmpty()) s += "(" + p + ")";
  return s;
}

CString GetParamString(CExpression* exp) {
  CString s;
  if (!exp) return s;
  CMapVariabile* m = exp->GetParamVar();
  for (INT_PTR i = 0; i < m->m_ayValues.GetSize(); ++i) {
    CString v;
    v.Format("%f", static_cast<CNumericValue*>(m->m_ayValues[i])->m_dValue);
    if (i) s += ",";
    s += jwSubZero(v);
  }
  return s;
}

// ---- free functions ----------------------------------------------------------------------
CString GetIdentifierExpressName(const CString& identifier) {
  int dot = identifier.Find('.');
  CString n = dot >= 0 ? identifier.Left(dot) : identifier;
  int hash = n.Find('#');
  if (hash >= 0) n = n.Left(hash);
  n.Trim();
  return Upper(n);
}

int AnalyzeStr(const CString& text, LPCTSTR separators, CStringArray& parts) {
  parts.RemoveAll();
  if (text.IsEmpty()) return 0;
  const char* sep = separators ? separators : ";";
  CString cur;
  for (int i = 0; i < text.GetLength(); ++i) {
    char c = text[i];
    if (IsChinese(text, i)) {  // a GBK pair is never a separator
      cur += c;
      cur += text[i + 1];
      ++i;
      continue;
    }
    if (c && std::strchr(sep, c)) {
      parts.Add(cur);
      cur.Empty();
    } else {
      cur += c;
    }
  }
  parts.Add(cur);
  return static_cast<int>(parts.GetSize());
}

CString AdjustStr(const CString& text, int& length, CString* rest) {
  const int size = text.GetLength();
  int n = std::clamp(length, 0, size);
  // Walk whole characters: a trail byte can look like a lead byte, so scanning back from the
  // cut would misjudge runs of double-byte text.
  int i = 0;
  while (i < n) {
    int step = IsChinese(text, i) ? 2 : 1;
    if (i + step > n) break;
    i += step;
  }
  length = i;
  if (rest) *rest = text.Mid(i);
  return text.Left(i);
}

BOOL IsChinese(const CString& text, int i) {
  if (i < 0 || i + 1 >= text.GetLength()) return FALSE;
  auto lead = static_cast<unsigned char>(text[i]);
  auto trail = static_cast<unsigned char>(text[i + 1]);
  return kr::IsGbkLead(lead) && kr::IsGbkTrail(trail);
}

CString ReplaceNumber(const CString& text, double value, BOOL all) {
  CString v;
  v.Format("%f", value);
  v = jwSubZero(v);
  CString out;
  bool done = false;
  for (int i = 0; i < text.GetLength();) {
    char c = text[i];
    bool prevIdent = i > 0 && (std::isalnum(static_cast<unsigned char>(text[i - 1])) || text[i - 1] == '_');
    if (std::isdigit(static_cast<unsigned char>(c)) && !prevIdent && (all || !done)) {
      int j = i;
      while (j < text.GetLength() && (std::isdigit(static_cast<unsigned char>(text[j])) || text[j] == '.')) ++j;
      out += v;
      i = j;
      done = true;
      continue;
    }
    if (IsChinese(text, i)) {
      out += c;
      out += text[i + 1];
      i += 2;
      continue;
    }
    out += c;
    ++i;
  }
  return out;
}

CString jwSubZero(const CString& number) {
  CString s = number;
  s.Trim();
  if (s.Find('.') < 0 || s.FindOneOf("eE") >= 0) return s;
  s.TrimRight('0');
  s.TrimRight('.');
  if (s.IsEmpty() || s == "-") s = "0";
  if (s == "-0") s = "0";
  return s;
}

CString jwRelaceReturnKey(const CString& text) {
  CString s = text;
  s.Replace("\r\n", " ");
  s.Replace('\r', ' ');
  s.Replace('\n', ' ');
  return s;
}

namespace {
const char* const kPeriodNames[] = {"1分钟线", "5分钟线", "15分钟线", "30分钟线", "60分钟线",
                                    "日线",    "周线",    "月线",     "多日线"};
}

int GetPeriodNumByName(const CString& name) {
  CString n = CString(name).Trim();
  for (int i = 0; i < 9; ++i)
    if (n == kPeriodNames[i]) return i + 1;
  return 0;
}

CString GetPeriodStr(int number, int* index) {
  if (number >= 1 && number <= 9) {
    if (index) *index = number - 1;
    return kPeriodNames[number - 1];
  }
  if (index) *index = -1;
  return CString();
}

void AddPeriodNameToWnd(CStringArray& names) {
  names.RemoveAll();
  for (const char* n : kPeriodNames) names.Add(n);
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
