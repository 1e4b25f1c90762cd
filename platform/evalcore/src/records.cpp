// File heads, requests, selection conditions and back-test records.
#include <evalcore/records.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

// The static members below are one set of values for the whole program, shared by all objects of
// their classes.
double EXCH_POUNDAGE = 0.003;
short g_nZETSerializeVer = 2;
// Dates are held as yyyymmdd numbers. Zero means no range is set, and TCaclResult::Total then
// leaves the day count alone.
long TExchBuy::m_lBeginDate = 0;
long TExchBuy::m_lEndDate = 0;
double TDealFlowStock::m_dAllMoney = 100000;
double TDealFlowStock::s_dLastMonery = 100000;
BYTE TDealFlowStock::m_bLastSell = 1;
long TDealFlowStock::m_lLastBuy = 0;

namespace {
// Counts read from archives are bounded so damaged bytes cannot ask for huge allocations.
constexpr int kMaxArchivedItems = 100000;
// Passes a count from 0 to 100000 through and throws on anything else. Loaders call it right after
// reading the count, before they allocate or loop.
int CheckedCount(int n) {
  if (n < 0 || n > kMaxArchivedItems) AfxThrowArchiveException(CArchiveException::badIndex);
  return n;
}
}  // namespace

// strncpy fills the rest of its range with zeros but is told to stop one byte short, so the last
// byte keeps the member's initial value.
KqFormulaFileHead::KqFormulaFileHead(const char* name, int count) : m_nCount(count) {
  if (name) std::strncpy(m_szName, name, sizeof m_szName - 1);
}

void KqFormulaFileHead::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    // The magic travels as an unsigned in both directions, so the stored size does not depend on
    // the member's own type. The load branch must read in this same order.
    ar << m_nCount << static_cast<unsigned>(m_dwMagic) << m_wVersion;
    ar.Write(m_szName, sizeof m_szName);
  } else {
    unsigned magic = 0;
    ar >> m_nCount >> magic >> m_wVersion;
    m_dwMagic = magic;
    if (ar.Read(m_szName, sizeof m_szName) != sizeof m_szName) m_dwMagic = 0;  // short: not valid
    // The name is raw bytes from the archive and may hold no zero, so a terminator is forced.
    m_szName[sizeof m_szName - 1] = 0;
  }
}

CString KqCurKeyInfo::GetText() const { return CString(m_szText); }

// A null text still sets the type to kText.
void KqCurKeyInfo::Copy(const char* text) {
  Empty();
  m_nType = kText;
  if (text) std::strncpy(m_szText, text, sizeof m_szText - 1);
}

void KqCurKeyInfo::Copy(const CodeInfo* code) {
  Empty();
  if (code == nullptr) return;
  m_nType = kCode;
  // Copies 8 raw bytes starting at m_nMarket, and the next line then reads m_szCode. The members
  // from m_nMarket on must therefore keep the same layout as CodeInfo.
  std::memcpy(&m_nMarket, code, 8);
  std::memcpy(m_szText, m_szCode, sizeof m_szCode);
}

void KqShowKeyboardInfo::SetCode(const char* code) {
  std::memset(m_szCode, 0, sizeof m_szCode);
  if (code) std::strncpy(m_szCode, code, sizeof m_szCode - 1);
}

// The top four bits pick the class: 0x1101 masks to 0x1000 and sets m_wStock. The other fields are
// not cleared, so several calls add up to a set of classes; an unlisted class changes nothing.
void KqShowKeyboardInfo::SetMarketClass(WORD market) {
  switch (market & 0xF000) {
    case 0x1000: m_wStock = 0x1000; break;
    case 0x2000: m_wHongKong = 0x2000; break;
    case 0x4000: m_wFutures = 0x4000; break;
    case 0x5000: m_wForeign = 0x5000; break;
    case 0x8000: m_wForex = 0x8000; break;
  }
}

// The code may fill its array with no terminator, so the length is bounded by the array size.
CString PageViewInfo::GetCode() const { return CString(m_szCode, (int)strnlen(m_szCode, sizeof m_szCode)); }

CString PageViewInfo::GetBlockName() const {
  return CString(m_szBlockName, (int)strnlen(m_szBlockName, sizeof m_szBlockName));
}

// A name as long as the array is stored without a terminator, which is why GetBlockName measures
// with strnlen. Longer names are cut at the array size, in bytes.
void PageViewInfo::SetBlockName(const char* name) {
  std::memset(m_szBlockName, 0, sizeof m_szBlockName);
  if (name) std::memcpy(m_szBlockName, name, strnlen(name, sizeof m_szBlockName));
}

// The object is archived as its raw memory, so the member order, sizes and padding are the file
// format. Changing any of them makes older archives unreadable.
void PageViewInfo::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar.Write(this, sizeof *this);
    return;
  }
  // Read into a temporary, so a short read throws and leaves this object as it was.
  PageViewInfo read;
  if (ar.Read(&read, sizeof read) != sizeof read) AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
  *this = read;
}

// ---- selection ---------------------------------------------------------------------------
namespace {
// Indexed by m_cCompare, so the order must match cases 0 to 7 of SingleSelCondition::IsTrue.
const char* const kCompare[] = {"大于", "小于", "等于", "介于", "上穿", "下破", "周期后上穿", "周期后下破"};
}

namespace {
// A typed operand that starts as a number does ("12", "-3", ".5"); anything else names a line.
bool IsNumberText(const CString& t) {
  // Just the first character decides, so a line named 5MA is taken as a number, and atof later
  // reads it as 5.
  const char c = t.IsEmpty() ? 0 : t[0];
  return std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '.';
}
}  // namespace

// Must equal the number of kCompare texts. Codes 8 to 10 take no operand, and GetDescribe words
// them itself.
int GetSelCompareCount() { return 8; }
const char* GetSelCompareStr(int index) { return index >= 0 && index < 8 ? kCompare[index] : ""; }

const char* GetExpTypeName(int type) {
  switch (type) {
    case 1: return "技术指标";
    case 2: return "条件筛选";
    case 4: return "交易系统";
    case 8: return "五彩Ｋ线";
  }
  return "";
}

// Builds prefix, expression, line and comparison in that order. Expression MA with line MA1 and
// comparison 0 gives "MA.MA1 大于 " followed by the first operand.
void SingleSelCondition::GetDescribe(CString& out, const char* prefix) const {
  out.Empty();
  if (prefix && *prefix) out.Format("%s:", prefix);
  out += m_strExp;
  if (!m_strLine.IsEmpty()) out += "." + m_strLine;
  switch (m_cCompare) {
    case 8: out += " 条件成立"; return;
    case 9: out += " 交易信号"; return;
    case 10: out += " 五彩Ｋ线信号"; return;
  }
  // For these two the first operand is a bar count and goes before the phrase, while the second
  // names the line or level that is crossed.
  if (m_cCompare == 6 || m_cCompare == 7) {
    out += " " + jwSubZero(m_strValue1) + GetSelCompareStr(m_cCompare) + " " + m_strValue2;
    return;
  }
  out += CString(" ") + GetSelCompareStr(m_cCompare) + " " + jwSubZero(m_strValue1);
  if (m_cCompare == 3) out += " 与 " + jwSubZero(m_strValue2);
}

// Both branches must list the same fields in the same order, since the archive holds no field
// names.
void SingleSelCondition::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << m_strExp << m_nType << m_nPeriod << m_strLine << m_cCompare << m_strValue1 << m_strValue2;
  } else {
    ar >> m_strExp >> m_nType >> m_nPeriod >> m_strLine >> m_cCompare >> m_strValue1 >> m_strValue2;
  }
}

// Turns the names in the condition into series of the compiled formula, then leaves the comparison
// to the overload below. Line names match without regard to case.
BOOL SingleSelCondition::IsTrue(CExpression* exp, int bar) const {
  if (!exp || !exp->IsCompile() || bar < 0) return FALSE;
  CMapVariabile* outs = exp->GetExpDraw();
  auto lineOf = [&](const CString& name) -> int {
    for (INT_PTR i = 0; i < outs->GetValueCount(); ++i)
      if (outs->GetValueAt(i)->GetName().CompareNoCase(name) == 0) return static_cast<int>(i);
    return -1;
  };
  // An empty line name means the formula's first output; a name that is not found makes the
  // condition false.
  int li = m_strLine.IsEmpty() ? 0 : lineOf(m_strLine);
  if (li < 0) return FALSE;
  const std::vector<double> L = exp->GetOutputValues(li);
  // An operand that is no number names another line; an unknown name has no values.
  auto named = [&](const CString& text) -> std::vector<double> {
    CString t = CString(text).Trim();
    // An empty vector tells the overload to parse the operand's text as a number instead of
    // reading a series.
    if (t.IsEmpty() || IsNumberText(t)) return {};
    int oi = lineOf(t);
    return oi < 0 ? std::vector<double>(L.size(), kr::eval::kNoValue) : exp->GetOutputValues(oi);
  };
  const std::vector<double> a = named(m_strValue1), b = named(m_strValue2);
  return IsTrue(L, a, b, bar);
}

// Evaluates the condition at one bar. A missing value in the line or in a needed operand makes the
// result false, so bars where an indicator has not started yet do not match.
BOOL SingleSelCondition::IsTrue(std::span<const double> L, std::span<const double> line1,
                                std::span<const double> line2, int bar) const {
  if (bar < 0 || bar >= static_cast<int>(L.size())) return FALSE;
  // An operand is a number, or the value of another line at that bar.
  auto operand = [&](const CString& text, std::span<const double> line, int at) -> double {
    if (at < 0) return kr::eval::kNoValue;
    if (!line.empty()) return at < static_cast<int>(line.size()) ? line[at] : kr::eval::kNoValue;
    CString t = CString(text).Trim();
    return !t.IsEmpty() && IsNumberText(t) ? std::atof(t) : kr::eval::kNoValue;
  };
  double l = L[bar], a = operand(m_strValue1, line1, bar), b = operand(m_strValue2, line2, bar);
  auto ok = [](double v) { return !std::isnan(v); };
  switch (m_cCompare) {
    case 0: return ok(l) && ok(a) && l > a;
    case 1: return ok(l) && ok(a) && l < a;
    // Doubles from calculations seldom match exactly, so values closer than 0.0001 count as equal:
    // 10.00005 equals 10.
    case 2: return ok(l) && ok(a) && std::fabs(l - a) < 0.0001;
    // The bounds may come in either order: with operands 20 and 10, a value of 15 is inside, and
    // both ends count.
    case 3: return ok(l) && ok(a) && ok(b) && l >= std::min(a, b) && l <= std::max(a, b);
    // A cross needs the bar before as well, so bar 0 cannot match. For code 4, 9.9 against 10
    // followed by 10.1 against 10 is a cross. Touching the other line on the earlier bar is
    // allowed; touching it on the current bar is not enough.
    case 4: case 5: {
      if (bar < 1) return FALSE;
      double lp = L[bar - 1], ap = operand(m_strValue1, line1, bar - 1);
      if (!ok(l) || !ok(lp) || !ok(a) || !ok(ap)) return FALSE;
      return m_cCompare == 4 ? (lp <= ap && l > a) : (lp >= ap && l < a);
    }
    case 6: case 7: {  // after N bars on one side, crosses the other line
      // The bar count is cut to a whole number, so "3.7" gives 3. Text that is no number gives 0
      // and is refused, as is a bar with fewer than n bars before it.
      int n = static_cast<int>(std::atof(m_strValue1));
      if (n < 1 || bar < n) return FALSE;
      double lb = b;
      if (!ok(l) || !ok(lb) || (m_cCompare == 6 ? !(l > lb) : !(l < lb))) return FALSE;
      // All n earlier bars must lie strictly on the opposite side. With code 6, n = 3 and bar 10,
      // the line is above at bar 10 and below at bars 9, 8 and 7; one equal or missing value there
      // fails it.
      for (int k = 1; k <= n; ++k) {
        double lk = L[bar - k], bk = operand(m_strValue2, line2, bar - k);
        if (!ok(lk) || !ok(bk) || (m_cCompare == 6 ? !(lk < bk) : !(lk > bk))) return FALSE;
      }
      return TRUE;
    }
    // The fraction is dropped first, so 0.9 counts as no signal while 1 and -1 both count as one.
    case 8: case 9: case 10: return ok(l) && std::trunc(l) != 0;
  }
  return FALSE;
}

// The array owns its conditions. Resetting the pointer makes a repeated call harmless and marks
// the group as having none.
void UnionSelConditionSub::Free() {
  if (!m_pConditions) return;
  for (INT_PTR i = 0; i < m_pConditions->GetSize(); ++i) delete (*m_pConditions)[i];
  delete m_pConditions;
  m_pConditions = nullptr;
}

// Makes a deep copy, so the two groups can be changed and freed independently. The self check must
// come first, because Free would destroy the source.
void UnionSelConditionSub::Copy(const UnionSelConditionSub& src) {
  if (&src == this) return;
  Free();
  m_strLabel = src.m_strLabel;
  m_nBegin = src.m_nBegin;
  m_nEnd = src.m_nEnd;
  // The reserved bytes are carried over by a copy but are not part of the archive.
  std::memcpy(m_cReserved, src.m_cReserved, sizeof m_cReserved);
  m_cAll = src.m_cAll;
  if (src.m_pConditions) {
    m_pConditions = new CArray<SingleSelCondition*, SingleSelCondition*>;
    for (INT_PTR i = 0; i < src.m_pConditions->GetSize(); ++i) {
      auto* c = new SingleSelCondition;
      c->Copy(*(*src.m_pConditions)[i]);
      m_pConditions->Add(c);
    }
  }
}

void UnionSelConditionSub::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    int n = m_pConditions ? static_cast<int>(m_pConditions->GetSize()) : 0;
    ar << m_strLabel << m_nBegin << m_nEnd << m_cAll << n;
    for (int i = 0; i < n; ++i) (*m_pConditions)[i]->Serialize(ar);
    return;
  }
  // Loading replaces the old conditions instead of adding to them.
  Free();
  int n = 0;
  ar >> m_strLabel >> m_nBegin >> m_nEnd >> m_cAll >> n;
  CheckedCount(n);
  // A loaded group has an array even when the count is 0, while a fresh or freed one may have a
  // null pointer. Code that walks the conditions must accept both.
  m_pConditions = new CArray<SingleSelCondition*, SingleSelCondition*>;
  for (int i = 0; i < n; ++i) {
    auto* c = new SingleSelCondition;
    m_pConditions->Add(c);  // owned before it is read, so a throw frees it with the rest
    c->Serialize(ar);
  }
}

void UnionSelCondition::Free() {
  if (!m_pGroups) return;
  for (INT_PTR i = 0; i < m_pGroups->GetSize(); ++i) delete (*m_pGroups)[i];
  delete m_pGroups;
  m_pGroups = nullptr;
}

void UnionSelCondition::Copy(const UnionSelCondition& src) {
  if (&src == this) return;
  Free();
  m_strName = src.m_strName;
  if (src.m_pGroups) {
    m_pGroups = new CArray<UnionSelConditionSub*, UnionSelConditionSub*>;
    for (INT_PTR i = 0; i < src.m_pGroups->GetSize(); ++i) {
      auto* g = new UnionSelConditionSub;
      g->Copy(*(*src.m_pGroups)[i]);
      m_pGroups->Add(g);
    }
  }
}

// Groups without conditions do not count, so a selection with three bare groups is still empty.
BOOL UnionSelCondition::IsEmpty() const {
  if (!m_pGroups) return TRUE;
  for (INT_PTR i = 0; i < m_pGroups->GetSize(); ++i) {
    auto* g = (*m_pGroups)[i];
    if (g && g->m_pConditions && g->m_pConditions->GetSize() > 0) return FALSE;
  }
  return TRUE;
}

void UnionSelCondition::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    int n = m_pGroups ? static_cast<int>(m_pGroups->GetSize()) : 0;
    ar << m_strName << n;
    for (int i = 0; i < n; ++i) (*m_pGroups)[i]->Serialize(ar);
    return;
  }
  Free();
  int n = 0;
  ar >> m_strName >> n;
  CheckedCount(n);
  m_pGroups = new CArray<UnionSelConditionSub*, UnionSelConditionSub*>;
  for (int i = 0; i < n; ++i) {
    auto* g = new UnionSelConditionSub;
    // The group joins the owning array before it is read, so an exception inside its Serialize
    // does not leak it.
    m_pGroups->Add(g);
    g->Serialize(ar);
  }
}

// ---- back-test -------------------------------------------------------------------------
CString TExchExp::GetParamStr() const {
  CString p = GetParamString(m_pExp);
  return p.IsEmpty() ? CString() : "(" + p + ")";
}

// Archives a reference to the formula, its name and type, not the formula itself. On loading it is
// looked up in the given store; with no store or no match m_pExp becomes null, so callers must
// check it.
void TExchExp::Serialize(CArchive& ar, CMapVariabile* store) {
  if (ar.IsStoring()) {
    CString name = m_pExp ? m_pExp->GetName() : CString();
    int type = m_pExp ? m_pExp->GetExpressType() : 0;
    ar << name << type << m_nPeriod << m_bExactExRights;
    return;
  }
  CString name;
  int type = 0;
  ar >> name >> type >> m_nPeriod >> m_bExactExRights;
  CValue* v = nullptr;
  // The pointer is borrowed from the store's value, so the store has to outlive its use here.
  m_pExp = store && store->Lookup(name, type, v) && v ? v->GetExp() : nullptr;
}

// Unlike Serialize, this also carries the host callback and the stock list. A new member must be
// added here by hand, or copies will lack it.
void TExchModel::Copy(const TExchModel& o) {
  m_bSingle = o.m_bSingle;
  m_nMaxHold = o.m_nMaxHold;
  m_bBuyAll = o.m_bBuyAll;
  m_nMaxBuy = o.m_nMaxBuy;
  m_bRandom = o.m_bRandom;
  m_bSortByIndicator = o.m_bSortByIndicator;
  m_bDescending = o.m_bDescending;
  m_dMoney = o.m_dMoney;
  m_dPoundage = o.m_dPoundage;
  m_pHostCallback = o.m_pHostCallback;
  m_ayStocks.Copy(o.m_ayStocks);
}

// The host callback is not archived either; after loading it keeps the value it had before.
void TExchModel::Serialize(CArchive& ar) {
  // The stock list is the host's and is not archived.
  if (ar.IsStoring())
    ar << m_bSingle << m_nMaxHold << m_bBuyAll << m_nMaxBuy << m_bRandom << m_bSortByIndicator << m_bDescending << m_dMoney
       << m_dPoundage;
  else
    ar >> m_bSingle >> m_nMaxHold >> m_bBuyAll >> m_nMaxBuy >> m_bRandom >> m_bSortByIndicator >> m_bDescending >> m_dMoney >>
        m_dPoundage;
}

void TExchBuy::Serialize(CArchive& ar) {
  if (ar.IsStoring())
    ar << m_nDays << m_bForceClose << m_strLine << m_cCompare << m_strValue1 << m_strValue2 << m_nSizing << m_fSizing
       << m_nAdd << m_fAdd << m_bIgnore << m_nIgnore << static_cast<int>(m_lBeginDate) << static_cast<int>(m_lEndDate);
  else {
    // The dates are archived as int, so they are read into ints first and then widened to the long
    // members.
    int b = 0, e = 0;
    ar >> m_nDays >> m_bForceClose >> m_strLine >> m_cCompare >> m_strValue1 >> m_strValue2 >> m_nSizing >> m_fSizing >>
        m_nAdd >> m_fAdd >> m_bIgnore >> m_nIgnore >> b >> e;
    // The range is static, so loading one buy rule changes it for all of them and for the day
    // count in TCaclResult::Total.
    m_lBeginDate = b;
    m_lEndDate = e;
  }
}

void TExchSell::Serialize(CArchive& ar) {
  if (ar.IsStoring())
    ar << m_bPeriod << m_fPeriod << m_bProfit << m_fProfit << m_bLoss << m_fLoss << m_bDrawdown << m_nDrawdownDays
       << m_nDrawdownPercent << m_bSideways << m_nSidewaysDays << m_nSidewaysPercent;
  else
    ar >> m_bPeriod >> m_fPeriod >> m_bProfit >> m_fProfit >> m_bLoss >> m_fLoss >> m_bDrawdown >> m_nDrawdownDays >>
        m_nDrawdownPercent >> m_bSideways >> m_nSidewaysDays >> m_nSidewaysPercent;
}

TExchParam& TExchParam::operator=(const TExchParam& o) {
  // New frees the current values, so without this check a self assignment would lose them.
  if (&o == this) return *this;
  m_nID = o.m_nID;
  // New sets m_nCount itself. If the allocation fails the count is 0 and the loop below copies
  // nothing.
  New(o.m_nCount);
  for (int i = 0; i < m_nCount; ++i) m_pValues[i] = o.m_pValues[i];
  return *this;
}

// Discards the old values and makes count zeroed ones. A count of 0 succeeds with a null array; a
// negative count or a failed allocation returns FALSE and leaves the object empty.
BOOL TExchParam::New(int count) {
  delete[] m_pValues;
  m_pValues = nullptr;
  m_nCount = 0;
  if (count < 0) return FALSE;
  if (count == 0) return TRUE;
  m_pValues = new (std::nothrow) double[count]();
  if (!m_pValues) return FALSE;
  // Set last, so the count does not claim values that were not allocated.
  m_nCount = count;
  return TRUE;
}

CString TExchParam::ToStr() const {
  CString s;
  for (int i = 0; i < m_nCount; ++i) {
    CString v;
    // %f keeps six decimals, so 0.0000004 is already 0.000000 when jwSubZero gets it.
    v.Format("%f", m_pValues[i]);
    if (i) s += ",";
    s += jwSubZero(v);
  }
  return s;
}

void TExchParam::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << m_nID << m_nCount;
    for (int i = 0; i < m_nCount; ++i) ar << m_pValues[i];
    return;
  }
  int id = 0, n = 0;
  ar >> id >> n;
  CheckedCount(n);
  New(n);
  m_nID = id;
  for (int i = 0; i < n; ++i) ar >> m_pValues[i];
}

// Counts the values from minimum to maximum, both included: 5 to 20 by 5 gives 15 / 5 + 1 = 4. A
// step that is not positive, or a reversed range, leaves one value, the minimum.
int TExchOptimizeItem::StepCount() const {
  if (!(m_dStep > 0) || m_dMax < m_dMin) return 1;
  // The small addition absorbs rounding: 0.3 / 0.1 comes out just under 3, and floor alone would
  // lose the last step.
  return static_cast<int>(std::floor((m_dMax - m_dMin) / m_dStep + 1e-9)) + 1;
}

// Builds one item per formula parameter, in the same order, so that item i and value i of a
// TExchParam belong together. A null formula leaves the list empty.
void TExchOptimize::ConvertFromExpress(CExpression* exp, int mode) {
  m_ayItems.clear();
  if (!exp) return;
  CMapVariabile* params = exp->GetParamVar();
  for (INT_PTR i = 0; i < params->GetValueCount(); ++i) {
    // The cast is unchecked and relies on the parameter map holding CNumericValue objects.
    auto* p = static_cast<CNumericValue*>(params->GetValueAt(i));
    TExchOptimizeItem it;
    it.m_strName = p->GetName();
    it.m_dMin = p->GetMinValue();
    it.m_dMax = p->GetMaxValue();
    it.m_dStep = p->GetTestStep();
    it.m_bValid = FALSE;
    (void)mode;  // items start invalid; the wizard marks the ones to vary
    m_ayItems.push_back(it);
  }
}

BOOL TExchOptimize::IsValid() const {
  for (const auto& it : m_ayItems)
    if (it.m_bValid) return TRUE;
  return FALSE;
}

// Multiplies the step counts of the valid items: 4 and 3 steps make 12 combinations. The product
// is capped at 2^30 after each factor, so it cannot overflow and fits the int result.
int TExchOptimize::GetCaclUionCount() const {
  if (!IsValid()) return 0;
  long long n = 1;
  for (const auto& it : m_ayItems)
    if (it.m_bValid) n = std::min<long long>(n * it.StepCount(), 1 << 30);
  return static_cast<int>(n);
}

// Reads the index as a number whose digits are the steps of the valid items, the first one
// changing fastest. With A = 5, 10, 15, 20 and B = 1, 2, 3, index 6 gives 6 % 4 = 2, so A is 15,
// then 6 / 4 = 1, so B is 2.
BOOL TExchOptimize::GetCaclUionItem(int index, TExchParam& param) const {
  if (index < 0 || index >= GetCaclUionCount() || param.m_nCount != static_cast<int>(m_ayItems.size())) return FALSE;
  long long rest = index;
  for (size_t i = 0; i < m_ayItems.size(); ++i) {
    const auto& it = m_ayItems[i];
    // The value of an item that is not varied is left untouched, so the caller must have filled it
    // in beforehand. The param must already be sized to one value per item.
    if (!it.m_bValid) continue;
    int c = it.StepCount();
    param.m_pValues[i] = it.m_dMin + static_cast<double>(rest % c) * it.m_dStep;
    rest /= c;
  }
  param.m_nID = index;
  return TRUE;
}

void TExchOptimize::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << static_cast<int>(m_ayItems.size());
    for (const auto& it : m_ayItems) ar << it.m_strName << it.m_dMin << it.m_dMax << it.m_dStep << it.m_bValid;
    return;
  }
  int n = 0;
  ar >> n;
  CheckedCount(n);
  // Filled on the side and moved in at the end, so an exception while reading keeps the old items.
  std::vector<TExchOptimizeItem> items(static_cast<size_t>(n));
  for (auto& it : items) ar >> it.m_strName >> it.m_dMin >> it.m_dMax >> it.m_dStep >> it.m_bValid;
  m_ayItems = std::move(items);
}

// Figures by id, as used for the list rows; 1, 2, 3 and 5 are percentages. A profit of 5000 on
// 100000 gives 5 for id 1, and over 73 days 5 * 365 / 73 = 25 for id 2, without compounding. A
// zero divisor or unknown id gives 0.
double TCaclResult::GetIDData(int id) const {
  switch (id) {
    case 1: return m_dMoney > 0 ? m_dProfit / m_dMoney * 100 : 0;
    case 2: return m_dMoney > 0 && m_nDays > 0 ? m_dProfit / m_dMoney * 100 * 365 / m_nDays : 0;
    case 3: return m_nDeals > 0 ? 100.0 * m_nWins / m_nDeals : 0;
    case 4: return m_nDeals;
    case 5: return m_nSignals > 0 ? 100.0 * m_nSignalWins / m_nSignals : 0;
  }
  return 0;
}

void TCaclResult::Add(const TCaclResult& o) {
  m_dProfit += o.m_dProfit;
  m_dMoney += o.m_dMoney;
  m_nDeals += o.m_nDeals;
  m_nWins += o.m_nWins;
  m_nSignals += o.m_nSignals;
  m_nSignalWins += o.m_nSignalWins;
  // Days are not summed: merging results of 100 and 250 days gives 250.
  m_nDays = std::max(m_nDays, o.m_nDays);
}

// Finishes a result after the parts have been merged with Add. It must come last, because without
// the single flag it overwrites the summed money.
BOOL TCaclResult::Total(BOOL single) {
  // With one shared account the money invested is the starting money, not a sum per stock.
  if (!single) m_dMoney = TDealFlowStock::m_dAllMoney;
  // Derives the days from the test range when none were counted and a proper range is set.
  if (m_nDays <= 0 && TExchBuy::m_lBeginDate > 0 && TExchBuy::m_lEndDate >= TExchBuy::m_lBeginDate) {
    auto days = [](long d) {
      // Splits yyyymmdd: 20240315 becomes year 2024, month 3, day 15.
      int y = static_cast<int>(d / 10000), m = static_cast<int>(d / 100 % 100), dd = static_cast<int>(d % 100);
      // days from civil date (proleptic Gregorian)
      y -= m <= 2;
      // The year has been shifted to begin in March, so a leap day falls at its end and needs no
      // special case. Eras are blocks of 400 years, and the -399 makes the division round down for
      // negative years.
      long era = (y >= 0 ? y : y - 399) / 400;
      long yoe = y - era * 400;
      // Day within the March-based year: March counts as month 0 and February as 11, so 1 March
      // gives 0.
      long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + dd - 1;
      long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
      // 400 Gregorian years have 146097 days. The starting point does not matter, as just the
      // difference of two results is used.
      return era * 146097 + doe;
    };
    // The first day is not counted: 20240101 to 20241231 gives 365, and equal dates give 0, for
    // which the yearly figure is 0.
    m_nDays = static_cast<int>(days(TExchBuy::m_lEndDate) - days(TExchBuy::m_lBeginDate));
  }
  return TRUE;
}

void TCaclResult::Serialize(CArchive& ar) {
  if (ar.IsStoring()) ar << m_dProfit << m_dMoney << m_nDeals << m_nWins << m_nSignals << m_nSignalWins << m_nDays;
  else ar >> m_dProfit >> m_dMoney >> m_nDeals >> m_nWins >> m_nSignals >> m_nSignalWins >> m_nDays;
}

TDealFlowStock::TDealFlowStock(const CString& code, const CString& name, double money)
    : m_strCode(code), m_strName(name), m_dMoney(money) {}

// Returns the days stored with the newest buy while shares are held, searching from the end. -1
// means no open position or no buy on record.
int TDealFlowStock::GetLastCaclDays() const {
  if (m_nShares <= 0) return -1;
  for (auto it = m_ayDeals.rbegin(); it != m_ayDeals.rend(); ++it)
    if (it->m_nType == 100) return it->m_nDays;
  return -1;
}

// Gives the average cost per held share, not a market quote: a cost of 1050 for 100 shares gives
// 10.5. -1 means no position.
double TDealFlowStock::GetLastPrice() const {
  if (m_nShares <= 0) return -1;
  return m_dCost / m_nShares;
}

// Sums up one stock's records. m_nDays is not filled here; Total can derive it later.
TCaclResult TDealFlowStock::TotalTo(TCaclResult* target, BOOL single) const {
  TCaclResult r;
  for (const auto& d : m_ayDeals) {
    // A buy carries no profit yet, so deals are counted by their sales, including partial ones.
    if (d.m_nType == 100) continue;
    if (d.m_nType == 8 && !m_bLastSell) continue;  // the final forced sale left out
    r.m_dProfit += d.m_dProfit;
    ++r.m_nDeals;
    // A sale that breaks even is a deal but not a win.
    if (d.m_dProfit > 0) ++r.m_nWins;
  }
  // With single set, each stock brings the full starting money, so adding three stocks triples it.
  // Otherwise it stays 0 here and TCaclResult::Total puts the shared amount in; pass the same flag
  // to both.
  r.m_dMoney = single ? m_dAllMoney : 0;
  r.m_nSignals = m_nBuySignals;
  r.m_nSignalWins = m_nSignalRise;
  // The target is overwritten, not added to; use Add to merge several stocks.
  if (target) *target = r;
  return r;
}

void TDealFlowStock::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << m_strCode << m_strName << m_nMarket << m_nShares << m_dMoney << m_dFirstPrice << m_dLastPrice << m_nBars << m_nBuySignals
       << m_nSignalRise << m_nSignalUp5 << m_nSignalUp10 << m_nSignalUp20 << m_nSignalUpN << m_dCost << m_nSignalCount
       << m_dMaxFloatProfit << m_dMaxFloatLoss << static_cast<int>(m_ayDeals.size());
    for (const auto& d : m_ayDeals) ar << d.m_nType << d.m_nDate << d.m_dPrice << d.m_nShares << d.m_dProfit << d.m_nDays;
    return;
  }
  int n = 0;
  ar >> m_strCode >> m_strName >> m_nMarket >> m_nShares >> m_dMoney >> m_dFirstPrice >> m_dLastPrice >> m_nBars >> m_nBuySignals >>
      m_nSignalRise >> m_nSignalUp5 >> m_nSignalUp10 >> m_nSignalUp20 >> m_nSignalUpN >> m_dCost >> m_nSignalCount >>
      m_dMaxFloatProfit >> m_dMaxFloatLoss >> n;
  CheckedCount(n);
  // The deals are swapped in after all were read, though the fields above have already been
  // replaced by then.
  std::vector<TDealFlowItem> deals(static_cast<size_t>(n));
  for (auto& d : deals) ar >> d.m_nType >> d.m_nDate >> d.m_dPrice >> d.m_nShares >> d.m_dProfit >> d.m_nDays;
  m_ayDeals = std::move(deals);
}

// Returns the first stock with this code in any market, or null. The flow keeps ownership of the
// object.
TDealFlowStock* TDealFlow::GetFlowFormCode(const CString& code) const {
  for (auto* s : m_ayStocks)
    if (s->m_strCode == code) return s;
  return nullptr;
}

// Needed where the same code exists in more than one market.
TDealFlowStock* TDealFlow::GetFlowFormCode(const CString& code, short market) const {
  for (auto* s : m_ayStocks)
    if (s->m_strCode == code && s->m_nMarket == market) return s;
  return nullptr;
}

// The flow owns its stocks, so pointers obtained from GetFlowFormCode are dead after this call.
void TDealFlow::RemoveAll() {
  for (auto* s : m_ayStocks) delete s;
  m_ayStocks.clear();
}

void TDealFlow::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << static_cast<int>(m_ayStocks.size());
    for (auto* s : m_ayStocks) s->Serialize(ar);
    return;
  }
  int n = 0;
  ar >> n;
  CheckedCount(n);
  // Done after the count is checked, so a bad count throws while the present stocks are still in
  // place.
  RemoveAll();
  for (int i = 0; i < n; ++i) {
    // Created blank and handed to the list first, then filled by its own Serialize.
    auto* s = Add(new TDealFlowStock(CString(), CString(), 0));
    s->Serialize(ar);
  }
}

void TCaclTemp::FreeData() {
  m_ayDays.clear();
  // clear alone keeps the capacity, so this asks for the memory of the days to be given back.
  m_ayDays.shrink_to_fit();
  m_nDayCount = m_nProgressCount = m_nLimit = 0;
  m_ayCondition.clear();
  m_ayValue1.clear();
  m_ayValue2.clear();
}
