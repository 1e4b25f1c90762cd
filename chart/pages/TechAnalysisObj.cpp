// The indicator object's construction, tables, accessors and base answers; the formula
// binding and sizing. Calculation, extremes, drawing and hit tests are in
// TechAnalysisObj_calc.cpp, commands and export in TechAnalysisObj_export.cpp.
#include "TechAnalysisObj.h"

#include <windows.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <random>

#include "DrawTechKLine.h"
#include "KqLinear.h"
#include "PublicData.h"
#include "TechAnalysisObj_internal.h"

namespace {
// The price-bar names and their chart kinds.
struct KLineName {
  const char* name;
  int kind;
};
// GetTechAnalysisObj searches this table without regard to case; a name found here gives a
// price-bar object of the listed kind.
constexpr KLineName kKLineNames[] = {
    {"KLINE", KQ_CHART_KLINE}, {"CLOSE", KQ_CHART_CLOSE},         {"BAR", KQ_CHART_BAR}, {"TWR", KQ_CHART_TOWER},
    {"CNDEQV", KQ_CHART_CNDEQV}, {"NEWPRICE", KQ_CHART_NEWPRICE}, {"XO", KQ_CHART_XO},
};

// The background entry of the chart settings, whose colour an indicator starts from.
constexpr short kBackgroundColour = 4;

// These two values mean "no extreme yet". Code that reads the extremes compares against them
// before using the numbers.
void EmptyExtremes(ZetDrawData& max, ZetDrawData& min) {
  max.m_dData = TECH_EMPTY_MAX;
  min.m_dData = TECH_EMPTY_MIN;
}
}  // namespace

// Without a background entry m_defColor keeps its own default. The inverted colour is taken
// afterwards so that it matches whichever colour was kept.
CTechAnalysisObj::CTechAnalysisObj() {
  EmptyExtremes(m_dMax, m_dMin);
  if (ColorProperty* background = GetZetPublicData()->GetColorEntry(kBackgroundColour)) m_defColor = *background;
  m_lInvertColor = m_defColor.GetInvertColor();
}

CTechAnalysisObj::~CTechAnalysisObj() { DestroyObj(); }

// Creates the object for a name, and the caller owns it. A price-bar name gives a
// CTechAnalysisKLine with its kind set. Another name gives a plain, still unbound object, or null
// when klineOnly is set; a null name gives a plain object in both cases.
CTechAnalysisObj* CTechAnalysisObj::GetTechAnalysisObj(const char* name, int klineOnly) {
  if (name == nullptr) return new CTechAnalysisObj;
  for (const KLineName& entry : kKLineNames) {
    if (CString(name).CompareNoCase(entry.name) != 0) continue;
    auto* kline = new CTechAnalysisKLine;
    kline->SetType(entry.kind);
    return kline;
  }
  return klineOnly != 0 ? nullptr : new CTechAnalysisObj;
}

void CTechAnalysisObj::Serialize(CArchive& ar) { (void)ar; }

BOOL CTechAnalysisObj::IsKindOfThis() { return IsKindOf(RUNTIME_CLASS(CTechAnalysisObj)); }

void CTechAnalysisObj::CalcCurMaxMinValue(CDrawTechKLine*, int, int) {}

// The first parameter is taken whatever its sign, so a lone -3 gives -3 and not 0. Without
// parameters the answer is 0.
int CTechAnalysisObj::GetMaxParam() {
  int largest = 0;
  for (int i = 0; i < m_nParamCount && m_pParam != nullptr; ++i)
    if (i == 0 || m_pParam[i] > largest) largest = m_pParam[i];
  return largest;
}

void CTechAnalysisObj::SetYRefParam(CGraphics* axis, double yMin, double yMax, double third, double reference,
                                    int unit, int decimals, int seventh, CKqBaseDC* dc) {
  if (axis != nullptr) axis->SetYRefParam(yMin, yMax, third, reference, unit, decimals, seventh, dc);
}

CDispMaxMinValue* CTechAnalysisObj::GetCurMinValue() { return nullptr; }
CDispMaxMinValue* CTechAnalysisObj::GetCurMaxValue() { return nullptr; }
void CTechAnalysisObj::SetDefColor(ColorProperty* colour) { (void)colour; }
ColorProperty* CTechAnalysisObj::GetDefColor() { return nullptr; }
int CTechAnalysisObj::GetType() { return -1; }
void CTechAnalysisObj::SetType(int type) { (void)type; }
BOOL CTechAnalysisObj::IsType(int type) {
  (void)type;
  return 0;
}

BOOL CTechAnalysisObj::IsJadewingMike() { return 0; }

BOOL CTechAnalysisObj::IsPKLine() { return 0; }


void CTechAnalysisObj::Create(const char* name, int, int, int) {
  m_nameProperty.m_strName = name != nullptr ? name : "";
  SetParamKey(m_nameProperty.m_strName);
}

// strncpy writes no terminator when the name fills the field, so the last byte is set by hand. A
// longer name is cut, and SetPeriod then looks up the cut name.
void CTechAnalysisObj::SetParamKey(const char* name) {
  strncpy(m_szParamKey, name != nullptr ? name : "", sizeof m_szParamKey - 1);
  m_szParamKey[sizeof m_szParamKey - 1] = '\0';
}


void CTechAnalysisObj::RemoveLinesFrom(int first) {
  if (first < 0) first = 0;
  for (INT_PTR i = m_ayLine.GetSize() - 1; i >= first; --i) delete m_ayLine[i];
  if (first < m_ayLine.GetSize()) m_ayLine.SetSize(first);
}

// The count here is a number of lines, not of bars: m_nDataSize stays as it is, and a count above
// the present number adds nothing.
void CTechAnalysisObj::SetDataSize(int count) { RemoveLinesFrom(count); }

void CTechAnalysisObj::DeleteData() { RemoveLinesFrom(0); }

// Brings the object back to an empty state. Pointers are nulled and counts zeroed as their memory
// goes, so a second call, such as the destructor's, finds nothing left to free.
void CTechAnalysisObj::DestroyObj() {
  DeleteData();
  delete[] m_pParam;
  m_pParam = nullptr;
  m_nParamCount = 0;
  for (void*& buffer : m_pBuffer) {
    delete[] static_cast<char*>(buffer);
    buffer = nullptr;
  }
  FreeCurves();
  m_nDataSize = 0;
  EmptyExtremes(m_dMax, m_dMin);
}

CString CTechAnalysisObj::GetPeriod() const {
  // The stored period is at most 15 characters, but a full field has no terminator.
  return CString(m_szPeriod, static_cast<int>(strnlen(m_szPeriod, sizeof m_szPeriod)));
}

// The pointer is lent; it is valid until FreeCurves runs, which AllocCurves also calls.
int32_t* CTechAnalysisObj::GetCurveData(int index) const {
  if (index < 0 || index >= m_nCurveCount || m_ppCurve == nullptr) return nullptr;
  return m_ppCurve[index];
}

void* CTechAnalysisObj::GetDataBuffer(int which) const {
  if (which == 1) return m_pParam;
  if (which == 2) return m_pBuffer[1];
  return nullptr;
}

// The type bits are part of the key, so the same name under another formula type is a different
// lookup.
CExpression* CTechAnalysisObj::GetExpress() {
  return GetZetPublicData()->GetExpress(m_nameProperty.m_strName, m_nameProperty.m_wStyle & TECH_TYPE_MASK);
}

CLineProperty* CTechAnalysisObj::GetDataAt(int index) const {
  if (index < 0 || index >= m_ayLine.GetSize()) return nullptr;
  return m_ayLine[index];
}

// The minimum comes first in the argument list. Either value may still be the "empty" one when no
// extremes have been calculated.
void CTechAnalysisObj::GetMaxMinValue(ZetDrawData& min, ZetDrawData& max) const {
  min = m_dMin;
  max = m_dMax;
}


// 2.5 gives 3 and -2.5 gives -3. The limits are tested before the cast because converting a double
// outside the int range is undefined.
int CTechAnalysisObj::trimdouble(double x) {
  double rounded = std::round(x);  // halves away from zero
  if (rounded >= 2147483647.0) return 2147483647;
  if (rounded <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int>(rounded);
}


// Each curve is a locked global block known here by its address alone, so the handle is looked up
// from the address before unlocking and freeing. The count is reset last because the loop depends
// on it.
void CTechAnalysisObj::FreeCurves() {
  for (int i = 0; i < m_nCurveCount && m_ppCurve != nullptr; ++i) {
    if (m_ppCurve[i] == nullptr) continue;
    HGLOBAL block = ::GlobalHandle(m_ppCurve[i]);
    ::GlobalUnlock(block);
    ::GlobalFree(block);
  }
  delete[] m_ppCurve;
  m_ppCurve = nullptr;
  m_nCurveCount = 0;
}

// Replaces the curves with zeroed ones; old values are not carried over. A count or size below 1
// leaves the object without curves.
void CTechAnalysisObj::AllocCurves(int count, int size) {
  FreeCurves();
  if (count < 1 || size < 1) return;
  m_ppCurve = new int32_t*[count]();
  m_nCurveCount = count;
  for (int i = 0; i < count; ++i) {
    // The block is movable but stays locked until FreeCurves, which keeps the stored address
    // fixed. A failed allocation leaves null in that slot.
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(int32_t) * static_cast<size_t>(size));
    m_ppCurve[i] = block != nullptr ? static_cast<int32_t*>(::GlobalLock(block)) : nullptr;
  }
}

CString CTechAnalysisObj::GetParamString(CExpression* expression) {
  // The leading :: picks the global function; without it the member would call itself.
  return expression != nullptr ? ::GetParamString(expression) : CString();
}

namespace techobj {

CMapVariabile* Outputs(const CNameProperty& name) {
  return GetZetPublicData()->GetExpDraw(name.m_strName, name.m_wStyle & TECH_TYPE_MASK);
}

int DrawCount(CMapVariabile* outputs) {
  return outputs != nullptr ? outputs->GetDrawCount() : 0;
}

CGraphics* Axis(CDrawTechKLine* figure) { return figure != nullptr ? figure->GetLinear() : nullptr; }

// The library's own generator, seeded once on first use: reseeding the process's rand
// would disturb its other users (the server choice draws from it), and reseeding from the
// clock within one second would repeat the colours.
COLORREF RandomColour() {
  static std::minstd_rand generator(
      static_cast<std::minstd_rand::result_type>(std::chrono::steady_clock::now().time_since_epoch().count()));
  const auto r1 = generator(), r2 = generator(), r3 = generator();
  return static_cast<COLORREF>((r1 & 0xFF) << 16 | (r2 & 0xFF) << 8 | (r3 & 0xFF));
}

}  // namespace techobj

namespace {

// The attribute as an integer; -1 (none) when absent.
int Attribute(CArray<CValue*, CValue*>* attrs, int index) {
  if (attrs == nullptr || index >= attrs->GetSize() || attrs->GetAt(index) == nullptr) return -1;
  return static_cast<int>(attrs->GetAt(index)->GetValue(nullptr));
}

// Exactly one type bit is accepted, so a combination such as 3 is refused.
bool IsFormulaType(int type) { return type == 1 || type == 2 || type == 4 || type == 8; }

}  // namespace

int CTechAnalysisObj::UpDate(CExpression* expression) {
  if (expression == nullptr) return 0;
  return UpDate(expression->GetName(), expression->GetExpressType());
}

// Binds the object to a formula and brings its lines in step with the formula's outputs: style,
// name, colour, pen and width. Returns 1 when bound, even if the outputs are not there yet, and 0
// for a bad name or type, a different formula than the bound one, or a formula that draws nothing.
int CTechAnalysisObj::UpDate(const char* name, int type) {
  m_bFinance = 0;
  if (name == nullptr || *name == '\0' || !IsFormulaType(type)) return 0;
  // Bound once: only the same formula may come again (a refreshed store).
  if (!m_nameProperty.IsEmpty() && m_nameProperty.IsStyle(TECH_TYPE_MASK) != 0 &&
      (m_nameProperty.m_strName.CompareNoCase(name) != 0 || m_nameProperty.IsStyle(static_cast<WORD>(type)) == 0))
    return 0;

  CPublicData* settings = GetZetPublicData();
  // The waiting mark is dropped first and put back below only if the outputs are still missing.
  m_nameProperty.RemoveStyle(TECH_NAME_WAITING);
  CExpression* expression = settings->GetExpress(name, type);
  // This replaces the whole style word, while the name property merely gains the type bit.
  m_dwStyle = static_cast<DWORD>(type);
  m_nameProperty.AddStyle(static_cast<WORD>(type));
  if (expression != nullptr && expression->GetExpressType() == 1) {
    m_nameProperty.m_strTitle.Format("%s", (const char*)expression->GetName());
    m_nameProperty.AddStyle(TECH_NAME_TITLED);
  }
  // The settings section the per-period parameters are stored under.
  SetParamKey(name);

  CGraphics* axis = techobj::Axis(m_pPKLine);
  if (axis != nullptr) axis->AddUsrDefAxis(0.0, 1);

  CMapVariabile* outputs = settings->GetExpDraw(name, m_nameProperty.m_wStyle & TECH_TYPE_MASK);
  if (outputs == nullptr) {
    // The mark makes CalculateValue call UpDate again later; until then no lines are made.
    m_nameProperty.AddStyle(TECH_NAME_WAITING);
  } else {
    const int count = techobj::DrawCount(outputs);
    if (count == 0) {
      DeleteData();
      m_nameProperty.m_strName = name;
      return 0;
    }
    // Only surplus lines go. The remaining ones are updated in place, so a refreshed formula keeps
    // their data.
    RemoveLinesFrom(count);
    int colourIndex = 0;
    // The index advances only when a line takes a default colour, so lines with a colour of their
    // own use up no entry. When the settings have no entry for the index, the colour is random.
    auto nextColour = [&](CLineProperty* line) {
      if (ColorProperty* colour = settings->GetDefTechColor(colourIndex++)) {
        line->m_lColor = *colour;
      } else {
        line->m_lColor.m_nPenStyle = 0;
        line->m_lColor.m_lColor = techobj::RandomColour();
      }
    };
    for (int i = 0; i < count; ++i) {
      auto* output = dynamic_cast<CExpValue*>(outputs->GetValueAt(i));
      if (output == nullptr) continue;
      // The parameter text belongs to the formula, so it is built once, at the first output. It is
      // emptied first so that a formula without parameters shows no old text.
      if (i == 0 && expression != nullptr) {
        const CString params = GetParamString(expression);
        m_nameProperty.m_strParam.Empty();
        if (!params.IsEmpty()) m_nameProperty.m_strParam.Format("(%s)", (const char*)params);
      }
      CLineProperty* line = GetDataAt(i);
      if (line == nullptr) {
        line = new CLineProperty;
        m_ayLine.Add(line);
      }
      // An output that is not a line keeps its entry in m_ayLine, because lines and outputs are
      // matched by index; it just loses the drawing style.
      if (output->IsStyle(KQ_VALUE_LINE) == 0) {
        line->RemoveStyle(KQ_VALUE_LINE);
        continue;
      }
      line->SetStyle(KQ_VALUE_LINE);
      line->m_strName = output->IsStyle(KQ_VALUE_NONAME) != 0 ? CString() : outputs->GetObjectName(output);
      CArray<CValue*, CValue*>* attrs = output->GetParam();
      const int attrCount = attrs != nullptr ? static_cast<int>(attrs->GetSize()) : 0;
      // A REFLINE output is not drawn as a curve. Its value and its attributes become reference
      // levels on the axis: value 20 with attributes 80 and -1 adds 20 and 80. CalcMaxMinValue
      // later counts these levels into the range.
      if (line->m_strName.CompareNoCase("REFLINE") == 0) {
        line->RemoveStyle(KQ_VALUE_LINE);
        if (axis != nullptr && (expression == nullptr || expression->IsStyle(8) == 0)) {
          auto reference = [axis](double v) {
            if (v != -1 && v != KQ_NO_VALUE && !std::isnan(v)) axis->AddUsrDefAxis(v, 0);
          };
          reference(output->GetValue(nullptr));
          for (int a = 0; a < attrCount; ++a)
            if (attrs->GetAt(a) != nullptr) reference(attrs->GetAt(a)->GetValue(nullptr));
        }
        continue;
      }
      bool coloured = false;
      // Attributes go by position: style bits, colour, pen style, width. Later ones are ignored,
      // and -1 means not given.
      for (int a = 0; a < attrCount && a < 4; ++a) {
        int value = Attribute(attrs, a);
        switch (a) {
          case 0:
            if (value == -1) break;
            // The line bit must also leave value, or the AddStyle below would switch the hidden
            // line on again.
            if ((value & KQ_VALUE_HIDE_LINE) != 0) {
              line->RemoveStyle(KQ_VALUE_LINE);
              value &= ~static_cast<int>(KQ_VALUE_LINE);
            }
            line->AddStyle(static_cast<DWORD>(value));
            break;
          case 1:
            if (value == -1) {
              nextColour(line);
            } else {
              line->m_lColor.m_lColor = static_cast<COLORREF>(value);
            }
            // Set for a default colour too, otherwise the check after the loop would take a second
            // one for the same line.
            coloured = true;
            break;
          case 2:
            // Pen style 5 is kept and 6 becomes 0; the width below works the same way with its
            // limit at 10.
            if (value != -1) line->m_lColor.m_nPenStyle = value > 5 ? 0 : value;
            break;
          case 3:
            if (value != -1) line->m_lColor.m_nWidth = value > 10 ? 0 : value;
            break;
        }
      }
      if (!coloured) nextColour(line);
    }
  }
  m_nameProperty.m_strName = name;
  // The finance flag lets CalculateValue accept the range 0 to 0 and fill lines that have no room
  // yet.
  m_bFinance = expression != nullptr && expression->IsStyle(0x10000000) != 0 ? 1 : 0;
  return 1;
}

// Sizes the lines, or the curves for MIKE, to the bar count. m_nDataSize changes last because
// Alloc needs the old count to know how much to keep. Negative counts are treated as 0.
void CTechAnalysisObj::SetValueNumber(int count) {
  if (count < 1) count = 0;
  if (m_nKind == TECH_KIND_MIKE) {
    // The levels are curves of their own; nothing else sizes them.
    AllocCurves(CTechAnalysisMIKE::kCurves, count);
    m_nDataSize = count;
    return;
  }
  CMapVariabile* outputs = techobj::Outputs(m_nameProperty);
  if (outputs != nullptr) {
    const int n = techobj::DrawCount(outputs);
    // A formula that draws nothing gets size 0, whatever count was asked for.
    if (n == 0) {
      DeleteData();
      count = 0;
    } else {
      RemoveLinesFrom(n);
      for (int i = 0; i < n; ++i) {
        if (outputs->GetValueAt(i) == nullptr) continue;
        CLineProperty* line = GetDataAt(i);
        if (line == nullptr) {
          line = new CLineProperty;
          m_ayLine.Add(line);
        }
        // A new line holds nothing to keep, whatever the old bar count was.
        line->Alloc(count, line->IsEmpty() ? 0 : m_nDataSize);
      }
    }
  }
  m_nDataSize = count;
}
