// The formula objects over the engine core: formulas and the values that stand for them.
#include "expression_internal.h"

#include <kr/gbk.h>

#include <cctype>
#include <mutex>
#include <span>
#include <string>
#include <vector>

using namespace kr::eval;
using namespace kr::eval::objects;

namespace {

// Held while the window and the sender are stored, and while ChangeExpression copies the two as a
// matching pair. It is released before any message goes out, so a handler may call SetCurWnd or
// SetMessageSender without deadlocking.
std::mutex g_wndMutex;
HWND g_curWnd = nullptr;
CExpression::MessageSender g_sender = nullptr;

}  // namespace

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

// A null first map falls back to the shared static map as it stands at this moment. Compile
// repeats the fallback, so a shared map set after construction is still found.
CExpression::CExpression(CMapVariabile* externExpression, CMapVariabile* externVariabile,
                         CMapVariabile* externFunction)
    : m_pExpressionMap(externExpression ? externExpression : m_pExternExpression) {
  (void)externVariabile;
  (void)externFunction;
}

// The outputs point back to this formula without owning it, so deleting them here does not delete
// the formula a second time. The parameters are owned outright.
CExpression::~CExpression() {
  ClearOutputs();
  for (INT_PTR i = 0; i < m_params.m_ayValues.GetSize(); ++i) delete m_params.m_ayValues[i];
  m_params.RemoveAll();
}

void CExpression::SetName(const CString& name) { m_strName = Upper(name); }

// The description is used alone when it already begins with the name. With the name MA, "MA
// average" stays as it is and "average" becomes "MA average"; an empty description gives just the
// name.
CString CExpression::GetWholeName() const {
  if (m_strDescribe.IsEmpty() || m_strDescribe.Find(m_strName) == 0) return m_strDescribe.IsEmpty() ? m_strName : m_strDescribe;
  return m_strName + " " + m_strDescribe;
}

// Builds one line per parameter in list order, as name(min-max), replacing whatever the array
// held. The casts to LPCTSTR are there because Format takes variable arguments and needs plain
// character pointers.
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

// Only the hash is kept. An empty password clears it, and GetImageIndex takes an empty hash to
// mean the formula is not locked.
void CExpression::SetPWD(const CString& password) {
  m_strPwdHash = password.IsEmpty() ? CString() : FromStd(HashPassword(ToStd(password)));
}

BOOL CExpression::IsValidPWD(const CString& password) const {
  return CheckPassword(ToStd(m_strPwdHash), ToStd(password)) ? TRUE : FALSE;
}

// Takes ownership of the value and files it under the upper-cased name; a null value is ignored.
void CExpression::AddParamer(const CString& name, CNumericValue* value) {
  if (!value) return;
  CString key = Upper(name);
  value->ReName(key);
  value->AddStyle(KQ_PARAM_STYLE);
  CValue* old = nullptr;
  // A different value already under this name is deleted, but only after the new one has been
  // added. The comparison with the incoming pointer matters: adding the same object again must not
  // free it.
  if (m_params.CTypedPtrMap::Lookup(key, old) && old != value) {
    m_params.Add(key, value);
    delete old;
  } else {
    m_params.Add(key, value);
  }
  m_program.reset();  // parameters are part of the compiled form
}

// The values come in the order of m_ayValues, the same order in which Compile declares the
// parameters to the engine. The evaluator gets plain numbers without names, so the two orders must
// stay equal.
std::vector<double> CExpression::ParamValues() const {
  std::vector<double> v;
  for (INT_PTR i = 0; i < m_params.m_ayValues.GetSize(); ++i)
    v.push_back(static_cast<CNumericValue*>(m_params.m_ayValues[i])->m_dValue);
  return v;
}

// Returns the number of compile errors, so 0 means none were reported. Errors are sent only when
// both a window and a sender are set.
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
  // Each message carries a pointer into m_errors. The next Compile clears that list, so a receiver
  // must copy whatever it wants to keep.
  if (wnd && send)
    for (const auto& e : m_errors) send(wnd, KQ_WM_EXPRESS_ERROR, 0, reinterpret_cast<LPARAM>(&e));
  return static_cast<int>(m_errors.size());
}

BOOL CExpression::Compile() {
  // Calculate already holds this mutex when it calls Compile, so it has to be one that the same
  // thread can lock twice.
  std::lock_guard compiling(m_compileMutex);
  std::vector<ParamDef> params;
  for (INT_PTR i = 0; i < m_params.m_ayValues.GetSize(); ++i) {
    auto* p = static_cast<CNumericValue*>(m_params.m_ayValues[i]);
    params.push_back(ParamDef{ToStd(p->GetName()), p->m_dMin, p->m_dMax, p->m_dValue, p->m_dTestStep});
  }
  CMapVariabile* store = m_pExpressionMap ? m_pExpressionMap : m_pExternExpression;
  std::vector<std::string> visiting = {ToStd(m_strName)};
  // Turns a formula name used in the source into its compiled program. The result is null for the
  // formula's own name, for a name not in the store, for a value without a formula, and when the
  // other formula has no program after its own compile.
  FormulaResolver resolver = [&](const std::string& name) -> ProgramPtr {
    for (const auto& v : visiting)
      if (v == name) return nullptr;
    CValue* val = nullptr;
    // An indicator of this name is preferred; the lookup without a type is tried only when there
    // is none. Formulas of different types can share a name, so the order decides which one is
    // used.
    if (!store || !store->Lookup(FromStd(name), kTypeIndicator, val) || !val) {
      if (!store || !store->Lookup(FromStd(name), val) || !val) return nullptr;
    }
    CExpression* other = val->GetExp();
    if (!other || other == this) return nullptr;
    // A referenced formula is compiled on demand, so formulas need not be compiled in order of
    // dependence.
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
    // The evaluator was built on the old program and must go together with it. Clearing
    // m_pLastSource makes the next Calculate run over all bars, because a null source is refused
    // there and can never match.
    std::lock_guard lk(m_evalMutex);
    m_program = r.program;
    m_eval.reset();
    m_pLastSource = nullptr;
  }
  // The old output values are deleted here, so a pointer to one of them does not survive a
  // recompile.
  BuildOutputs();
  return m_program ? TRUE : FALSE;
}

void CExpression::ClearOutputs() {
  for (INT_PTR i = 0; i < m_outputs.m_ayValues.GetSize(); ++i) delete m_outputs.m_ayValues[i];
  m_outputs.RemoveAll();
}

// Needs the new program in place, since each CExpValue reads its name, style and attributes from
// it by index.
void CExpression::BuildOutputs() {
  ClearOutputs();
  if (!m_program) return;
  const auto& outs = m_program->Outputs();
  for (size_t i = 0; i < outs.size(); ++i) {
    auto* v = new CExpValue(this, static_cast<int>(i));
    CString key = outs[i].name.empty() ? CString() : FromStd(outs[i].name);
    // A nameless output gets a key from its position, counted from 1: the third output, index 2,
    // is filed as NONAME3.
    if (key.IsEmpty()) key.Format("%s%d", "NONAME", static_cast<int>(i) + 1);
    m_outputs.Add(key, v);
  }
}

// Appends a copy of each output name and returns how many were added, or 0 when the formula cannot
// be compiled. The caller owns the copies and frees each with delete[]. A nameless output gives an
// empty string.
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

// The unlocked images take 1 to 4 and the locked ones 5 to 8. A trading formula has base 3, so
// with a password it gets 3 + 4 = 7.
int CExpression::GetImageIndex() const {
  // Images of the formula tree: one per type, the locked form after them.
  int base = m_cType == kTypeCondition ? 2 : m_cType == kTypeTrading ? 3 : m_cType == kTypeColorKLine ? 4 : 1;
  return m_strPwdHash.IsEmpty() ? base : base + 4;
}

// Brings the evaluator up to date with the source by the cheapest route the generation numbers
// allow. FALSE means no source or no compiled program.
BOOL CExpression::Calculate(CKqDataSource* source) {
  if (!source) return FALSE;
  {
    // Checking and compiling under one lock keeps two threads from both compiling. It is released
    // before m_evalMutex is taken below; Compile takes the two in the order compile, then eval.
    std::lock_guard compiling(m_compileMutex);
    if (!IsCompile() && !Compile()) return FALSE;
  }
  std::lock_guard lk(m_evalMutex);
  // Compile drops the evaluator, so the first calculation after it makes a new one on the current
  // program.
  if (!m_eval) m_eval = std::make_unique<Evaluator>(m_program);
  auto params = ParamValues();
  const bool sameSource = m_pLastSource == source;
  // The early return below leaves the stamp as it was, which tells output lines written at that
  // stamp that they are still current.
  if (sameSource && m_nLastGeneration == source->GetGeneration()) {
    m_eval->Update(source->GetBars(), params);  // unchanged bars: parameters may have changed
    if (m_eval->LastWasIncremental()) return TRUE;  // the same values as the last evaluation
  } else if (sameSource && source->LastChangeWasLastBar() && m_nLastGeneration + 1 == source->GetGeneration()) {
    m_eval->Update(source->GetBars(), params);
  } else {
    m_eval->Run(source->GetBars(), params);
  }
  m_pLastSource = source;
  m_nLastGeneration = source->GetGeneration();
  // Output lines compare this stamp with the one they were written at.
  m_nFirstRecomputed = m_eval->FirstRecomputed();
  // Advances once per evaluation that may have changed values. CExpValue::Calculate uses the
  // distance between stamps to decide how much of a line to rewrite.
  ++m_nEvalStamp;
  return TRUE;
}

// Returns a copy, because the evaluator's own buffer may change once the lock is released. A bad
// index, or a formula not evaluated yet, gives an empty vector.
std::vector<double> CExpression::GetOutputValues(int i) {
  std::lock_guard lk(m_evalMutex);
  if (!m_eval || i < 0 || static_cast<size_t>(i) >= m_eval->OutputCount()) return {};
  auto s = m_eval->Output(static_cast<size_t>(i));
  return {s.begin(), s.end()};
}

// The second series of a drawing output, which FillRecords uses for things such as the icon number
// or the other end of a stick.
std::vector<double> CExpression::GetOutputValues2(int i) {
  std::lock_guard lk(m_evalMutex);
  if (!m_eval || i < 0 || static_cast<size_t>(i) >= m_eval->OutputCount()) return {};
  auto s = m_eval->Output2(static_cast<size_t>(i));
  return {s.begin(), s.end()};
}

// Translates engine style bits into the platform's line code. The hide bit applies to every kind
// of output, and several bits may combine: a hidden volume stick gives KQ_VALUE_HIDE_LINE |
// KQ_LINE_BAR. A plain visible line gives 0.
DWORD KqLineStyleCode(uint32_t engineStyle, DrawKind kind) {
  DWORD code = (engineStyle & kLineNoDraw) ? KQ_VALUE_HIDE_LINE : 0;
  // A drawing function paints from its records alone; its own bits (the hollow stick)
  // travel in the records.
  if (kind != DrawKind::Line) return code | KQ_LINE_RECORDS;
  static const struct {
    uint32_t engine;
    DWORD code;
  } table[] = {
      {kLineStick, KQ_LINE_STICK},      {kLineColorStick, KQ_LINE_SIGNED}, {kLineVolStick, KQ_LINE_BAR},
      {kLineLineStick, KQ_LINE_STICK},  {kLineCrossDot, KQ_LINE_CROSS},    {kLineCircleDot, KQ_LINE_CIRCLE},
      {kLinePointDot, KQ_LINE_DOTS},
  };
  // Dotted and dashed lines are pen styles (attribute 2), not line styles.
  for (const auto& row : table)
    if (engineStyle & row.engine) code |= row.code;
  return code;
}

// Parameters are written in list order, and the password travels only as its hash.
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

// Replaces the whole definition. The name is upper-cased as in SetName, so lookups and comparisons
// see one spelling.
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
  // The old parameters go before the new ones are added, otherwise parameters absent from the
  // record would stay in the list.
  for (INT_PTR i = 0; i < m_params.m_ayValues.GetSize(); ++i) delete m_params.m_ayValues[i];
  m_params.RemoveAll();
  for (const auto& p : r.params)
    AddParamer(FromStd(p.name), new CNumericValue(p.defValue, p.minValue, p.maxValue, p.step));
  // The compiled program and the outputs describe the previous source, so both are dropped; the
  // outputs come back with the next Compile.
  m_program.reset();
  ClearOutputs();
}

namespace {
// One formula's store block as Serialize writes it, into bytes.
void ReadFormulaBytes(CArchive& ar, std::vector<uint8_t>& bytes) {
  unsigned n = 0;
  ar >> n;
  // The limit is 64 MiB, or 67,108,864 bytes. It is tested before the buffer is sized, so a
  // damaged length cannot ask for a huge allocation.
  if (n > (64u << 20)) AfxThrowArchiveException(CArchiveException::badIndex);
  bytes.resize(n);
  if (ar.Read(bytes.data(), n) != n) AfxThrowArchiveException(CArchiveException::endOfFile);
}

// The same, read into a record.
FormulaRecord ReadFormulaBlock(CArchive& ar) {
  std::vector<uint8_t> bytes;
  ReadFormulaBytes(ar, bytes);
  FormulaRecord record;
  if (!ReadStoreRecord(bytes, record)) AfxThrowArchiveException(CArchiveException::badSchema);
  return record;
}

// The view borrows the string's characters and is valid only while that string lives unchanged.
std::string_view View(const CString& s) { return {static_cast<LPCTSTR>(s), static_cast<size_t>(s.GetLength())}; }

// Compares by length and bytes, so no temporary CString is made. The empty case is settled first
// because an empty view may have a null data pointer.
bool Same(const CString& a, std::string_view b) {
  return static_cast<size_t>(a.GetLength()) == b.size() &&
         (b.empty() || std::memcmp(static_cast<LPCTSTR>(a), b.data(), b.size()) == 0);
}

// a against b upper-cased as names are (single-byte letters only), without making the copy.
bool SameUpper(const CString& a, std::string_view b) {
  // Equal lengths let both pointers advance together without a separate end check for a.
  if (static_cast<size_t>(a.GetLength()) != b.size()) return false;
  const char* p = a;
  const char* end = b.data() + b.size();
  for (const char* q = b.data(); q < end;) {
    // Steps by whole characters because the second byte of a double-byte character can fall in the
    // range a to z. Upper-casing it would turn it into another character.
    const size_t n = kr::GbkCharLen(q, end);
    const char c = n == 1 && *q >= 'a' && *q <= 'z' ? static_cast<char>(*q - 'a' + 'A') : *q;
    if (*p != c || (n > 1 && std::memcmp(p + 1, q + 1, n - 1) != 0)) return false;
    p += n;
    q += n;
  }
  return true;
}
}  // namespace

BOOL CExpression::IsSameRecord(const FormulaRecord& record) const {
  // Backing storage for the parameter fields; it must outlive the comparison on the next line.
  std::vector<ParamFields> params;
  return IsSameRecord(FieldsOf(record, params));
}

// Tells whether loading this record would leave the formula as it is. The names are compared
// upper-cased and the type as a byte because FromRecord stores them that way. The whole name is
// left out, being derived from the name and description.
BOOL CExpression::IsSameRecord(const FormulaFields& r) const {
  if (m_cType != static_cast<BYTE>(r.type) || m_dwStyle != r.style || m_dwDisablePeriod != r.disabledPeriods ||
      m_dwDefaultPeriod != r.defaultPeriod || !SameUpper(m_strName, r.name) || !Same(m_strDescribe, r.description) ||
      !Same(m_strNotes, r.notes) || !Same(m_strEidolon, r.paramGuide) || !Same(m_strPwdHash, r.passwordHash) ||
      !Same(m_strSource, r.source) || m_params.m_ayValues.GetSize() != static_cast<INT_PTR>(r.params.size()))
    return FALSE;
  // The sizes were found equal above, so one index fits both lists. Order counts: the same
  // parameters in another order make a different record. Numbers are compared exactly, without
  // tolerance.
  for (size_t i = 0; i < r.params.size(); ++i) {
    auto* p = static_cast<CNumericValue*>(m_params.m_ayValues[static_cast<INT_PTR>(i)]);
    const ParamFields& d = r.params[i];
    if (!p || !SameUpper(p->GetName(), d.name) || p->m_dValue != d.defValue || p->m_dMin != d.minValue ||
        p->m_dMax != d.maxValue || p->m_dTestStep != d.step)
      return FALSE;
  }
  return TRUE;
}

void CExpression::Serialize(CArchive& ar) {
  // One formula travels as a one-record store block (README.md), length first.
  if (ar.IsStoring()) {
    // The block ToRecord and WriteStore would give, written from the fields themselves into
    // the thread's buffers (a page of formulas writes one block each; Serialize does not
    // call itself).
    thread_local std::string wholeName;
    thread_local std::vector<ParamFields> params;
    thread_local std::vector<uint8_t> bytes;
    // GetWholeName's text, put together without making a string of it.
    if (m_strDescribe.IsEmpty() || m_strDescribe.Find(m_strName) == 0) {
      const CString& whole = m_strDescribe.IsEmpty() ? m_strName : m_strDescribe;
      wholeName.assign(whole, static_cast<size_t>(whole.GetLength()));
    } else {
      wholeName.assign(m_strName, static_cast<size_t>(m_strName.GetLength()));
      wholeName += ' ';
      wholeName.append(m_strDescribe, static_cast<size_t>(m_strDescribe.GetLength()));
    }
    // The buffer keeps its contents between calls on a thread, so the previous formula's
    // parameters must be cleared out.
    params.clear();
    for (INT_PTR i = 0; i < m_params.m_ayValues.GetSize(); ++i) {
      auto* p = static_cast<CNumericValue*>(m_params.m_ayValues[i]);
      params.push_back(ParamFields{View(p->GetName()), p->m_dMin, p->m_dMax, p->m_dValue, p->m_dTestStep});
    }
    FormulaFields f;
    f.name = View(m_strName);
    // Set only after wholeName is complete. The fields borrow the text and parameter buffers, so
    // none of these may change until WriteStoreRecord has run.
    f.wholeName = wholeName;
    f.type = m_cType;
    f.style = m_dwStyle;
    f.description = View(m_strDescribe);
    f.notes = View(m_strNotes);
    f.paramGuide = View(m_strEidolon);
    f.passwordHash = View(m_strPwdHash);
    f.disabledPeriods = m_dwDisablePeriod;
    f.defaultPeriod = m_dwDefaultPeriod;
    f.params = params;
    f.source = View(m_strSource);
    WriteStoreRecord(f, bytes);
    // ReadFormulaBytes expects this same order: an unsigned byte count, then exactly that many
    // bytes.
    ar << static_cast<unsigned>(bytes.size());
    ar.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    return;
  }
  // The whole block is read and parsed first. If that throws, this formula has not been touched.
  FromRecord(ReadFormulaBlock(ar));
}

// ---- formula values ----------------------------------------------------------------------
CExpValue::CExpValue(CExpression* exp) : m_pExp(exp), m_bOwner(true) {
  if (exp) m_strName = exp->GetName();
}

// An output value only refers to its parent and never deletes it. The parent must already have a
// program, and index must lie within its outputs.
CExpValue::CExpValue(CExpression* parent, int index) : m_pExp(parent), m_bOwner(false), m_nIndex(index) {
  const auto& o = parent->GetProgram()->Outputs()[static_cast<size_t>(index)];
  m_strName = FromStd(o.name);
  bool drawn = !(o.style & kLineNoDraw);
  if (drawn) AddStyle(KQ_VALUE_LINE);
  if (o.name.empty()) AddStyle(KQ_VALUE_NONAME);
  BuildAttributes();
}

CExpValue::~CExpValue() { Clean(); }

void CExpValue::SetValue(CExpression* exp) {
  // Without this test, setting the formula already owned would delete it in Clean and then store
  // the dead pointer.
  if (m_bOwner && m_pExp == exp) return;
  Clean();
  m_pExp = exp;
  m_bOwner = true;
  m_nIndex = -1;
  if (exp) m_strName = exp->GetName();
}

// The attributes are always freed, the formula only when it is owned. The pointer is cleared in
// both cases, so calling Clean again does no harm.
void CExpValue::Clean() {
  for (INT_PTR i = 0; i < m_attrs.GetSize(); ++i) delete m_attrs[i];
  m_attrs.RemoveAll();
  if (m_bOwner) delete m_pExp;
  m_pExp = nullptr;
}

// Returns 3 when the name is accepted and 0 when it is refused. Nothing is changed before all the
// checks have passed.
int CExpValue::ReName(const CString& name, CMapVariabile* map) {
  CExpression* exp = GetExp();
  if (!exp || !map || name.IsEmpty()) return 0;
  // A name: a letter, '_' or a double-byte character first, then those or digits.
  const auto first = static_cast<unsigned char>(name[0]);
  // The byte was made unsigned because isalpha is undefined for negative values, which double-byte
  // characters would give where char is signed.
  if (!(isalpha(first) || first == '_' || first >= 0x80)) return 0;
  for (int i = 0; i < name.GetLength(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (!(isalnum(c) || c == '_' || c >= 0x80)) return 0;
  }
  CValue* other = nullptr;
  // Only a formula of the same type blocks the name. Finding this very value means it already has
  // the name, which counts as success.
  if (map->Lookup(name, exp->GetExpressType(), other)) return other == this ? 3 : 0;
  // The value leaves the map while it still carries its old name, and is filed again below only if
  // it was there before.
  const bool filed = map->DeleteAt(this);
  exp->SetName(name);
  ReName(name);
  if (filed) map->AddExpress(name, this);
  return 3;
}

// Adds five attributes whose position is their meaning: style, colour, pen, thickness and text.
// The order must not change. In style, pen and thickness, -1 stands for no setting.
void CExpValue::BuildAttributes() {
  const auto& o = m_pExp->GetProgram()->Outputs()[static_cast<size_t>(m_nIndex)];
  const DWORD style = KqLineStyleCode(o.style, o.kind);
  // When both bits are set, dotted wins over dashed.
  double pen = (o.style & kLineDotLine) ? 2 : (o.style & kLineDashLine) ? 1 : -1;  // PS_DOT, PS_DASH
  // DRAWLINE and STICKLINE keep their mode and width in the records, not in the pen.
  const bool thickIsPen = o.kind != DrawKind::StraightLine && o.kind != DrawKind::StickLine;
  m_attrs.Add(new CNumericValue(style ? static_cast<double>(style) : -1));
  m_attrs.Add(new CNumericValue(o.color));
  m_attrs.Add(new CNumericValue(pen));
  m_attrs.Add(new CNumericValue(thickIsPen ? o.thick : -1));
  // The text sits in the description of this attribute; its number is only a filler.
  auto* text = new CNumericValue(-1);
  text->m_strDescribe = FromStd(o.text);
  m_attrs.Add(text);
}

// Gives the formula only for a value that owns one; an output value gets null. The compile result
// is not passed on, so the formula returned may still have no program.
CExpression* CExpValue::GetExpByCompile() {
  if (m_bOwner && m_pExp && !m_pExp->IsCompile()) m_pExp->Compile();
  return m_bOwner ? m_pExp : nullptr;
}

// An output is shown with its formula in front: output DIF of formula MACD reads "MACD.DIF".
CString CExpValue::GetWholeName() {
  if (!m_pExp) return m_strName;
  return m_bOwner ? m_pExp->GetWholeName() : m_pExp->GetName() + "." + m_strName;
}

CString CExpValue::GetNotes() { return m_pExp ? m_pExp->GetNotes() : CString(); }

// Reports only the first matching text, tried in the order of the table: name, description, notes,
// parameter guide, source. Output values and values without a formula use the base class search.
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
      // The finders read the result as: the formula's type digit, its name, "公式全名", its
      // description, "公式描述", then the text that held the keyword.
      CString digit;
      digit.Format("%d", e->GetExpressType() & 0x0F);
      found = digit.Left(1) + e->GetName() + "公式全名" + e->GetDescribe() + "公式描述" + it.text;
      return TRUE;
    }
  return FALSE;
}

// Writes the value's own fields, a byte telling whether a formula follows, then the formula. Only
// an owned formula is stored. ReadRecord and ReadFields read the same layout and must change with
// it.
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
      // Held by a unique_ptr while loading, so a bad block that throws frees the half-read formula
      // and leaves this value without one.
      auto e = std::make_unique<CExpression>();
      e->Serialize(ar);
      m_pExp = e.release();
      m_bOwner = true;
      m_strName = m_pExp->GetName();
    }
  }
}

// The name read here is discarded, as the record has its own. On FALSE the style has been set, the
// record is untouched, and the archive stands after this value.
BOOL CExpValue::ReadRecord(CArchive& ar, DWORD& style, FormulaRecord& record) {
  // The value's own fields, as CValue::Serialize reads them (without making a value to
  // read them into: a page's file holds one per formula).
  CString name;
  unsigned shapeStyle = 0;
  ar >> name >> shapeStyle;
  style = shapeStyle;
  BYTE has = 0;
  ar >> has;
  if (!has) return FALSE;
  record = ReadFormulaBlock(ar);
  return TRUE;
}

BOOL CExpValue::ReadFields(CArchive& ar, DWORD& style, std::vector<uint8_t>& block, FormulaFields& fields,
                           std::vector<ParamFields>& params) {
  CString name;  // the value's own fields, as ReadRecord reads them
  unsigned shapeStyle = 0;
  ar >> name >> shapeStyle;
  style = shapeStyle;
  BYTE has = 0;
  ar >> has;
  if (!has) return FALSE;
  // The fields refer to this block and to params rather than copying the text, so the caller must
  // keep both alive and unchanged while using them.
  ReadFormulaBytes(ar, block);
  if (!ReadStoreRecord(block, fields, params)) AfxThrowArchiveException(CArchiveException::badSchema);
  return TRUE;
}

// Gives the last bar's value from the latest evaluation and does not start a new one. NaN, an
// empty series or a value that owns a formula gives KQ_NO_VALUE.
double CExpValue::GetValue(KqCurDataInfoStatus* status) {
  (void)status;
  if (m_bOwner || !m_pExp) return KQ_NO_VALUE;
  auto v = m_pExp->GetOutputValues(m_nIndex);
  return v.empty() || std::isnan(v.back()) ? KQ_NO_VALUE : v.back();
}

// Writes this output's values for bars [start, end) into the line, evaluating the formula first. A
// null source falls back to the platform's current one.
BOOL CExpValue::Calculate(CLineProperty** line, int start, int end, int flags, CKqDataSource* source) {
  (void)flags;
  if (m_bOwner || !m_pExp || !line || !*line || start < 0 || end < start) return FALSE;
  CKqDataSource* src = source ? source : GetJwDataSource();
  if (src && !m_pExp->Calculate(src)) return FALSE;
  CLineProperty* l = *line;
  // The line holds this output's values of the evaluation just before: only the bars the
  // engine computed again can differ, so a tick writes one value, not the whole line.
  int from = start;
  // The stamp may be just one step on, since m_nFirstRecomputed covers only the latest evaluation.
  // With bars 0 to 99 written before, end now 101 and first recomputed 99, writing starts at
  // min(99, 100) = 99, so two bars are written.
  if (l == m_pLastLine && l->m_nSize == m_nLastLineSize && m_nLastStart == start && m_nLastEnd <= end &&
      m_nLastStamp + 1 == m_pExp->m_nEvalStamp)
    from = std::max(start, std::min(static_cast<int>(m_pExp->m_nFirstRecomputed), m_nLastEnd));
  else if (l == m_pLastLine && m_nLastStamp == m_pExp->m_nEvalStamp && l->m_nSize == m_nLastLineSize &&
           m_nLastStart == start && m_nLastEnd == end)
    from = end;  // nothing was evaluated since this line was written
  if (l->m_nSize < end) l->Alloc(end, l->m_nSize);
  {
    // Held through the copy loop because the span points straight into the evaluator's buffer.
    std::lock_guard lk(m_pExp->m_evalMutex);
    std::span<const double> v;
    if (m_pExp->m_eval && static_cast<size_t>(m_nIndex) < m_pExp->m_eval->OutputCount())
      v = m_pExp->m_eval->Output(static_cast<size_t>(m_nIndex));
    // Bars beyond the series and NaN values both become KQ_NO_VALUE, so the line never receives a
    // NaN.
    for (int i = from; i < end && i < l->m_nSize; ++i)
      l->m_pData[i].m_dData = static_cast<size_t>(i) < v.size() && !std::isnan(v[i]) ? v[i] : KQ_NO_VALUE;
  }
  m_pLastLine = l;
  // Taken after any growth, so the next call compares against the size the line really has.
  m_nLastLineSize = l->m_nSize;
  m_nLastStart = start;
  m_nLastEnd = end;
  m_nLastStamp = m_pExp->m_nEvalStamp;
  const auto& o = m_pExp->GetProgram()->Outputs()[static_cast<size_t>(m_nIndex)];
  if (!o.text.empty()) {
    char* t = l->AllocStr(static_cast<int>(o.text.size()));
    if (t) std::memcpy(t, o.text.data(), o.text.size());
  }
  // Records are filled again over the whole range, not just from the first recomputed bar, because
  // a straight line starting at an early bar depends on later ones. Both getters lock m_evalMutex
  // themselves and are called outside the guarded block.
  if (o.kind != DrawKind::Line)
    FillRecords(*l, o, m_pExp->GetOutputValues(m_nIndex), m_pExp->GetOutputValues2(m_nIndex), start, end);
  return TRUE;
}

// One drawing record on each value of a drawing output, in [start, end). The records live
// in the line; a line resized since the last fill drops every old pointer first.
void CExpValue::FillRecords(CLineProperty& l, const OutputInfo& o, const std::vector<double>& v,
                            const std::vector<double>& v2, int start, int end) {
  // Resizing the vector can move the records, so every pointer into it is cleared before the
  // assign.
  if (l.m_ayRecords.size() != static_cast<size_t>(l.m_nSize)) {
    for (int i = 0; i < l.m_nSize; ++i) l.m_pData[i].m_pData = nullptr;
    l.m_ayRecords.assign(static_cast<size_t>(l.m_nSize), ZetDrawOtherData{});
  }
  l.m_strRecordText = FromStd(o.text);
  // Accepts any index, so callers can look one bar before the first or past the end and simply get
  // false.
  auto valid = [](const std::vector<double>& a, int i) {
    return i >= 0 && static_cast<size_t>(i) < a.size() && !std::isnan(a[i]);
  };
  for (int i = start; i < end && i < l.m_nSize; ++i) {
    ZetDrawOtherData& r = l.m_ayRecords[static_cast<size_t>(i)];
    // Record and pointer are reset before any test, so a bar that no longer draws does not keep
    // its old drawing. Below, a continue leaves it empty, while a break goes on to attach the
    // record.
    r = ZetDrawOtherData{};
    l.m_pData[i].m_pData = nullptr;
    if (!valid(v, i)) continue;
    switch (o.kind) {
      case DrawKind::Icon:
        r.m_cType = ZET_DRAW_ICON;
        // The icon number must fit a byte: 300 becomes 255, and a missing number becomes 0.
        r.m_cParamA = valid(v2, i) ? static_cast<uint8_t>(std::clamp(v2[i], 0.0, 255.0)) : 0;
        break;
      case DrawKind::StraightLine: {
        // From the last bar where the first condition holds before one where the second
        // does: a run of first conditions draws one line, not a fan.
        int j = i + 1;
        while (j < static_cast<int>(v2.size()) && !valid(v2, j) && !valid(v, j) && j - i < 32767) ++j;
        // The scan also stops at another first condition or at the end, and then nothing is drawn.
        // With first conditions at bars 10 and 11 and a second at 15, bar 10 draws nothing and bar
        // 11 gets offset 4. The limit of 32767 is what the int16_t offset can hold.
        if (!valid(v2, j) || j - i > 32767) continue;
        r.m_cType = ZET_DRAW_SEGMENT;
        r.SetOffset(static_cast<int16_t>(j - i));
        r.m_dValue = v2[j];
        r.m_cMode = static_cast<uint8_t>(std::clamp(o.thick, 0, 3));
        break;
      }
      case DrawKind::Text:
        r.m_cType = ZET_DRAW_TEXT;
        // All text records of the line share this one string, which lives in the line itself.
        r.m_pText = &l.m_strRecordText;
        break;
      case DrawKind::PolyLine:
        r.m_cType = ZET_DRAW_POLYLINE;
        // 1 marks the start of a new piece, where the previous bar has no value. Values at bars 3,
        // 4 and 7 give 1, 0 and 1.
        r.m_cParamA = valid(v, i - 1) ? 0 : 1;
        break;
      case DrawKind::StickLine:
        // A stick needs both ends, so a bar with only the first value gets no record.
        if (!valid(v2, i)) continue;
        r.m_cType = ZET_DRAW_STICK;
        // A width outside 0 to 254, such as -1, is stored as 255.
        r.m_cParamA = o.thick < 0 || o.thick > 254 ? 255 : static_cast<uint8_t>(o.thick);
        r.m_cParamB = (o.style & kLineStick) ? 1 : 0;
        r.m_dValue = v2[i];
        break;
      case DrawKind::PartLine: {
        int p = i - 1;
        while (p >= 0 && !valid(v, p)) --p;
        r.m_cType = ZET_DRAW_PARTLINE;
        // Compares with the nearest earlier bar that has a value, across any gap: 5, a gap, then 7
        // gives 1. An equal or lower value, or the first value of all, gives 0.
        r.m_cParamA = p >= 0 && v[i] > v[p] ? 1 : 0;
        break;
      }
      default:
        continue;
    }
    // Points into the line's record vector, so it stays good only until that vector is assigned
    // again.
    l.m_pData[i].m_pData = &r;
  }
}

// Gives the formula's name followed by its parameter values in brackets; without parameters the
// brackets are left out.
CString CExpValue::GetConditionStr() {
  CExpression* e = m_bOwner ? m_pExp : m_pExp;
  if (!e) return CString();
  CString s = e->GetName();
  CString p = GetParamString(e);
  if (!p.IsEmpty()) s += "(" + p + ")";
  return s;
}

// Lists the current parameter values, not their ranges, in list order with commas between them. A
// null formula or one without parameters gives an empty string.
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
