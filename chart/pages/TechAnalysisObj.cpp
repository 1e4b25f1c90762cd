// The indicator object's construction, tables, accessors and base answers. The formula
// binding, calculation, drawing, hit test and export are the chart pages' and answer
// their empty values here until they come.
#include "TechAnalysisObj.h"

#include <windows.h>

#include <cmath>

#include "Graphics.h"
#include "PublicData.h"

namespace {
// The price-bar names and their chart kinds.
struct KLineName {
  const char* name;
  int kind;
};
constexpr KLineName kKLineNames[] = {
    {"KLINE", KQ_CHART_KLINE}, {"CLOSE", KQ_CHART_CLOSE},         {"BAR", KQ_CHART_BAR}, {"TWR", KQ_CHART_TOWER},
    {"CNDEQV", KQ_CHART_CNDEQV}, {"NEWPRICE", KQ_CHART_NEWPRICE}, {"XO", KQ_CHART_XO},
};

// The background entry of the chart settings, whose colour an indicator starts from.
constexpr short kBackgroundColour = 4;

void EmptyExtremes(ZetDrawData& max, ZetDrawData& min) {
  max.m_dData = TECH_EMPTY_MAX;
  min.m_dData = TECH_EMPTY_MIN;
}
}  // namespace

CTechAnalysisObj::CTechAnalysisObj() {
  EmptyExtremes(m_dMax, m_dMin);
  if (ColorProperty* background = GetZetPublicData()->GetColorEntry(kBackgroundColour)) m_defColor = *background;
  m_lInvertColor = m_defColor.GetInvertColor();
}

CTechAnalysisObj::~CTechAnalysisObj() { DestroyObj(); }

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

void CTechAnalysisObj::SetPeriod(const char* period) { (void)period; }

int CTechAnalysisObj::OnOpen() { return 0; }

int CTechAnalysisObj::DrawExplainText(CKqBaseDC*, CDrawTechKLine*, int, int, int, int, int) { return 0; }

void CTechAnalysisObj::CalcMaxMinValue(CDrawTechKLine*, int, int, int) {}

void CTechAnalysisObj::CalcCurMaxMinValue(CDrawTechKLine*, int, int) {}

int CTechAnalysisObj::GetMaxParam() {
  int largest = 0;
  for (int i = 0; i < m_nParamCount && m_pParam != nullptr; ++i)
    if (i == 0 || m_pParam[i] > largest) largest = m_pParam[i];
  return largest;
}

void CTechAnalysisObj::CalculateValue(StockDay*, int, int) {}

void CTechAnalysisObj::Draw(CKqBaseDC*, const CRect&, CDrawTechKLine*, int, int) {}

int CTechAnalysisObj::SaveToClipboard() { return 0; }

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

long CTechAnalysisObj::GetSelLine(CDrawTechKLine*, CPoint&, int, int, DWORD, int) { return -1; }

long CTechAnalysisObj::MenuMsg(UINT, LPARAM) { return 0; }

int CTechAnalysisObj::AeraCopyData(CDrawTechKLine*) { return 0; }

BOOL CTechAnalysisObj::IsJadewingMike() { return 0; }

BOOL CTechAnalysisObj::IsPKLine() { return 0; }

int CTechAnalysisObj::UpDate(const char*, int) { return 0; }

int CTechAnalysisObj::UpDate(CExpression* expression) {
  (void)expression;
  return 0;
}

void CTechAnalysisObj::Create(const char* name, int, int, int) { m_nameProperty.m_strName = name != nullptr ? name : ""; }

// Resizing the lines against the formula's outputs comes with the formula binding; until
// then the lines stay as they are and only the bar count follows.
void CTechAnalysisObj::SetValueNumber(int count) { m_nDataSize = count; }

void CTechAnalysisObj::RemoveLinesFrom(int first) {
  if (first < 0) first = 0;
  for (INT_PTR i = m_ayLine.GetSize() - 1; i >= first; --i) delete m_ayLine[i];
  if (first < m_ayLine.GetSize()) m_ayLine.SetSize(first);
}

void CTechAnalysisObj::SetDataSize(int count) { RemoveLinesFrom(count); }

void CTechAnalysisObj::DeleteData() { RemoveLinesFrom(0); }

void CTechAnalysisObj::DestroyObj() {
  DeleteData();
  delete[] m_pParam;
  m_pParam = nullptr;
  m_nParamCount = 0;
  for (void*& buffer : m_pBuffer) {
    delete[] static_cast<char*>(buffer);
    buffer = nullptr;
  }
  for (int i = 0; i < m_nCurveCount && m_ppCurve != nullptr; ++i) {
    if (m_ppCurve[i] == nullptr) continue;
    HGLOBAL block = ::GlobalHandle(m_ppCurve[i]);
    ::GlobalUnlock(block);
    ::GlobalFree(block);
  }
  delete[] m_ppCurve;
  m_ppCurve = nullptr;
  m_nCurveCount = 0;
  m_nDataSize = 0;
  EmptyExtremes(m_dMax, m_dMin);
}

CString CTechAnalysisObj::GetPeriod() const {
  // The stored period is at most 15 characters, but a full field has no terminator.
  return CString(m_szPeriod, static_cast<int>(strnlen(m_szPeriod, sizeof m_szPeriod)));
}

int32_t* CTechAnalysisObj::GetCurveData(int index) const {
  if (index < 0 || index >= m_nCurveCount || m_ppCurve == nullptr) return nullptr;
  return m_ppCurve[index];
}

void* CTechAnalysisObj::GetDataBuffer(int which) const {
  if (which == 1) return m_pParam;
  if (which == 2) return m_pBuffer[1];
  return nullptr;
}

CExpression* CTechAnalysisObj::GetExpress() {
  return GetZetPublicData()->GetExpress(m_nameProperty.m_strName, m_nameProperty.m_wStyle & TECH_TYPE_MASK);
}

CLineProperty* CTechAnalysisObj::GetDataAt(int index) const {
  if (index < 0 || index >= m_ayLine.GetSize()) return nullptr;
  return m_ayLine[index];
}

void CTechAnalysisObj::GetMaxMinValue(ZetDrawData& min, ZetDrawData& max) const {
  min = m_dMin;
  max = m_dMax;
}

// Sharing one scale with the other objects of a pane comes with the pages; an object
// alone answers its own extreme.
double CTechAnalysisObj::GetMinValue() const { return m_dMin.m_dData == TECH_EMPTY_MIN ? 0.0 : m_dMin.m_dData; }
double CTechAnalysisObj::GetMaxValue() const { return m_dMax.m_dData == TECH_EMPTY_MAX ? 0.0 : m_dMax.m_dData; }

int CTechAnalysisObj::trimdouble(double x) {
  double rounded = std::round(x);  // halves away from zero
  if (rounded >= 2147483647.0) return 2147483647;
  if (rounded <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int>(rounded);
}

double CTechAnalysisObj::GetMinValue(CDrawTechKLine*, double) { return GetMinValue(); }
double CTechAnalysisObj::GetMaxValue(CDrawTechKLine*, double) { return GetMaxValue(); }
CString CTechAnalysisObj::GetParamString(CExpression* expression) {
  return expression != nullptr ? ::GetParamString(expression) : CString();
}
CString CTechAnalysisObj::GetOutToFileTitle(const char*) { return CString(); }
CString CTechAnalysisObj::GetOutToFileData(int, const char*) { return CString(); }
void CTechAnalysisObj::AllocCurves(int, int) {}
void CTechAnalysisObj::FreeCurves() {}
double CTechAnalysisObj::CombinedExtreme(bool max) { return max ? GetMaxValue() : GetMinValue(); }
CString CTechAnalysisObj::ClipboardText(CDrawTechKLine*) { return CString(); }
CString CTechAnalysisObj::AreaText(CDrawTechKLine*, long&, long&) { return CString(); }
