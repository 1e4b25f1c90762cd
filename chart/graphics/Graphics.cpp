// CGraphics state: construction, defaults, the settings calls, the figure relations and
// the value tests.
#include "Graphics.h"

#include <cstdarg>
#include <cstring>

#include "KqBase.h"
#include "KqDrawObj.h"
#include "PublicData.h"

// Static, so every CGraphics shares one font description: SetFontName on one object changes it for
// all.
LOGFONT CGraphics::m_LogFont = {};
SIZE CGraphics::m_MenuSize = {0, 0};
CImageList CGraphics::m_MenuBitmap;
CGraphics::CurrentActiveStatus CGraphics::m_curAtiveStatus;

namespace {

// A function-local static is built on first use, so the callbacks can be set or read even while
// other static objects are still being constructed.
GraphicsFigureAccess& Access() {
  static GraphicsFigureAccess access;
  return access;
}

// Set by the first Defaut call, so that later constructions do not undo a face chosen through
// SetFontName.
bool g_bLogFontReady = false;

// Default colour entries of the seven slots, in slot order.
constexpr short kSlotColours[7] = {47, 20, 19, 21, 22, 24, 46};

}  // namespace

// Stores one set of callbacks for all objects. The figure queries below go through it and test
// each callback before use, so an unset one gives null, 0 or false.
void CGraphics::SetFigureAccess(const GraphicsFigureAccess& access) { Access() = access; }
const GraphicsFigureAccess& CGraphics::GetFigureAccess() { return Access(); }

CGraphics::CGraphics() { Defaut(); }

CGraphics::CGraphics(CKqBase* owner) {
  Defaut();
  m_pOwner = owner;
}

CGraphics::~CGraphics() { FreeSlots(); }

// Frees the one-element arrays but not the colour entries in them, which were only borrowed from
// the public data. The pointers must be null or come from new[] on entry; they are nulled here, so
// a second call does no harm.
void CGraphics::FreeSlots() {
  for (ColorProperty*** slot : {&m_pBackColor, &m_pVerGridColor, &m_pHorGridColor, &m_pBorderColor, &m_pTickLineColor,
                                &m_pTickTextColor, &m_pTitleColor}) {
    delete[] * slot;
    *slot = nullptr;
  }
}

// The base class has no scale of its own to set: it ignores the range and reports false.
bool CGraphics::SetRange(double, double, double, double) { return false; }

void CGraphics::Defaut() {
  m_dRatioLeft = 0;
  m_dRatioTop = 0;
  m_dRatioRight = 1.0;
  m_dRatioBottom = 1.0;
  m_pDrawList = nullptr;
  m_pDragObj = nullptr;

  // Releases the arrays of an earlier call before new ones are allocated.
  FreeSlots();
  CPublicData* data = GetZetPublicData();
  // This order must match kSlotColours: index 2, for example, gives the horizontal grid entry 19.
  // Without public data each slot holds a null entry, but the array itself still exists, which
  // SetGridColor relies on.
  ColorProperty*** slots[7] = {&m_pBackColor,     &m_pVerGridColor,  &m_pHorGridColor, &m_pBorderColor,
                               &m_pTickLineColor, &m_pTickTextColor, &m_pTitleColor};
  for (int i = 0; i < 7; ++i) {
    *slots[i] = new ColorProperty*[1];
    (*slots[i])[0] = data ? data->GetColorEntry(kSlotColours[i]) : nullptr;
  }

  // The tick counts equal grid count times label step, 10 * 5 = 50, the relation that
  // SetXNumOfTicks and SetYNumOfTicks keep up.
  m_nXTickCount = 50;
  m_nYTickCount = 50;
  m_nXGridCount = 10;
  m_nYGridCount = 10;
  m_cTickLen[0] = 3;
  m_cTickLen[1] = 3;
  m_cTickLen[2] = 3;
  m_cTickLen[3] = 4;
  m_nXLabelStep = 5;
  m_nYLabelStep = 5;
  m_nAlignHor = 0;
  m_nAlignVer = 0;
  m_nXDecimal = 0;
  m_nYDecimal = 0;
  m_bLegend = false;
  m_bLegendShadow = false;
  m_bMemoryDraw = false;
  SetXRefParam(0, 0, 1.0, 0, 1, 0, 0);
  SetYRefParam(0, 0, 1.0, 0, 1, 0, 0);
  // The sides run left, top, right, bottom, and the first number of each matches the rectangle
  // passed to SetMargin below.
  m_margin[0] = {66, 45, 70};
  m_margin[1] = {20, 20, 30};
  m_margin[2] = {50, 35, 60};
  m_margin[3] = {23, 20, 30};
  // Has to come before SetMargin, which reads the style flags to decide which sides get a margin.
  m_dwAxesStyle = 0x50010;
  SetMargin(CRect(66, 20, 50, 23));
  m_rcExplain.SetRectEmpty();
  m_nSelectedStyle = -1;

  if (!g_bLogFontReady) {
    g_bLogFontReady = true;
    memset(&m_LogFont, 0, sizeof(m_LogFont));
    m_LogFont.lfWeight = 400;
    m_LogFont.lfCharSet = 1;
    strncpy(m_LogFont.lfFaceName, "宋体", LF_FACESIZE - 1);
    m_MenuSize = {0, 0};
  }
}

// Keeps the two array pointers without copying, so the arrays must outlive their use here.
void CGraphics::SetRelating(CArray<CKqDrawObj*, CKqDrawObj*>* drawList,
                            CArray<CDragObjManager*, CDragObjManager*>* groups) {
  m_pDrawList = drawList;
  m_pDragObj = groups;
}

// An argument of -1 leaves its field as it was, which lets Draw change the range alone. The two
// bounds are the exception and are always stored. The reference also ignores 2147483647, the
// no-value marker.
void CGraphics::SetYRefParam(double yMin, double yMax, double third, double reference, int unit, int decimals,
                             int seventh, CKqBaseDC*) {
  m_dYMin = yMin;
  m_dYMax = yMax;
  if (third != -1.0) m_dYThird = third;
  if (reference != -1.0 && reference != 2147483647.0) m_dYReference = reference;
  if (unit != -1) m_nYUnit = unit;
  if (decimals != -1) m_nYDecimals = decimals;
  if (seventh != -1) m_nYSeventh = seventh;
}

// Unlike the Y form, -1.0 means "leave unchanged" for the two bounds as well.
void CGraphics::SetXRefParam(double xMin, double xMax, double third, double timeOffset, int unit, int decimals,
                             int seventh, CKqBaseDC*) {
  if (xMin != -1.0) m_dXMin = xMin;
  if (xMax != -1.0) m_dXMax = xMax;
  if (third != -1.0) m_dXThird = third;
  if (timeOffset != -1.0) m_dXTimeOffset = timeOffset;
  if (unit != -1) m_nXUnit = unit;
  if (decimals != -1) m_nXDecimals = decimals;
  if (seventh != -1) m_nXSeventh = seventh;
}

// A NaN compares unequal to 0.0, so it counts as set.
int CGraphics::IsValueRangeSet() const { return (m_dYMin != 0.0 || m_dYMax != 0.0) ? 1 : 0; }

// A side whose axes flag is off gets margin 0 whatever was passed. Changing the flags later does
// not update the stored rectangle; SetMargin must be called again.
void CGraphics::SetMargin(CRect margin) {
  m_rcMargin.left = IsAxesStyle(KQ_AXES_MARGIN_LEFT) ? margin.left : 0;
  m_rcMargin.top = IsAxesStyle(KQ_AXES_MARGIN_TOP) ? margin.top : 0;
  m_rcMargin.right = IsAxesStyle(KQ_AXES_MARGIN_RIGHT) ? margin.right : 0;
  m_rcMargin.bottom = IsAxesStyle(KQ_AXES_MARGIN_BOTTOM) ? margin.bottom : 0;
}

void CGraphics::SetMargin(const CMarginParam& param, int side) {
  if (side >= 0 && side < 4) m_margin[side] = param;
}

// Points at the live entry, so a caller can edit the margin in place, as RecalAxisScalePos does
// for side 1. Any side outside 0 to 3 gives null.
CMarginParam* CGraphics::GetMargin(int side) { return side >= 0 && side < 4 ? &m_margin[side] : nullptr; }

void CGraphics::SetTickLineLen(BYTE left, BYTE top, BYTE right, BYTE bottom) {
  m_cTickLen[0] = left;
  m_cTickLen[1] = top;
  m_cTickLen[2] = right;
  m_cTickLen[3] = bottom;
}

void CGraphics::SetRatio(double left, double top, double right, double bottom) {
  m_dRatioLeft = left;
  m_dRatioTop = top;
  m_dRatioRight = right;
  m_dRatioBottom = bottom;
}

// Four grid cells with a label step of 5 give 20 ticks. The product is taken now, so a later
// change of the step needs another call.
void CGraphics::SetXNumOfTicks(int n) {
  m_nXGridCount = n;
  m_nXTickCount = n * m_nXLabelStep;
}

void CGraphics::SetYNumOfTicks(int n) {
  m_nYGridCount = n;
  m_nYTickCount = n * m_nYLabelStep;
}

void CGraphics::SetXAxisPoints(const std::vector<int32_t>& points, int total) {
  m_ayXPoints = points;
  m_nXPointsTotal = total;
}

// A non-zero clear empties the list and drops value; it does not replace the list with it.
void CGraphics::AddUsrDefAxis(double value, int clear) {
  if (clear != 0)
    m_ayUsrDefAxis.RemoveAll();
  else
    m_ayUsrDefAxis.Add(value);
}

void CGraphics::SetStringAlign(int horizontal, int vertical) {
  m_nAlignHor = horizontal;
  m_nAlignVer = vertical;
}

void CGraphics::SetFontName(const char* face) {
  if (!face) return;
  // Zeroing the whole buffer first keeps the name terminated, as the copy leaves the last byte
  // alone. Longer names are cut.
  memset(m_LogFont.lfFaceName, 0, sizeof(m_LogFont.lfFaceName));
  strncpy(m_LogFont.lfFaceName, face, LF_FACESIZE - 1);
}

// Keeps the pointers, not copies, so the colour entries must stay alive as long as they are used
// for painting.
void CGraphics::SetGridColor(ColorProperty* vertical, ColorProperty* horizontal) {
  m_pVerGridColor[0] = vertical;
  m_pHorGridColor[0] = horizontal;
}

CDrawTechKLine* CGraphics::GetPKLine() const { return m_pOwner && Access().kLine ? Access().kLine(m_pOwner) : nullptr; }

int CGraphics::IsUp(int index) const {
  if (!m_pOwner || !Access().isUp) return 0;
  return Access().isUp(m_pOwner, index);
}

CDispMaxMinValue* CGraphics::GetMaxMin(int which) const {
  if (!m_pOwner || !Access().maxMin) return nullptr;
  return Access().maxMin(m_pOwner, which);
}

bool CGraphics::IsOwnerIntraday() const {
  // Only the lowest bit of the figure's draw type decides.
  return m_pOwner && Access().drawType && (Access().drawType(m_pOwner) & 1) != 0;
}

// ---- figure relations -------------------------------------------------------------------

BOOL CGraphics::IsMainChart() const {
  // Only the first group counts as the main chart; an owner found in a later group gives FALSE.
  if (!m_pDragObj || m_pDragObj->GetSize() < 1 || !m_pDragObj->GetAt(0) || !m_pOwner || !Access().groupFind)
    return FALSE;
  return Access().groupFind(m_pDragObj->GetAt(0), m_pOwner->GetID(), nullptr) ? TRUE : FALSE;
}

// A null object stands for the owner. Returns the first group that contains the object's id, or
// null.
CDragObjManager* CGraphics::GetDragObjManager(CKqBase* object) const {
  if (!m_pDragObj) return nullptr;
  if (!object) object = m_pOwner;
  if (!object || !Access().groupFind) return nullptr;
  for (INT_PTR i = 0; i < m_pDragObj->GetSize(); ++i) {
    CDragObjManager* group = m_pDragObj->GetAt(i);
    if (group && Access().groupFind(group, object->GetID(), nullptr)) return group;
  }
  return nullptr;
}

// Despite the name, a non-zero forward asks for the next figure. The neighbour's index goes to
// groupAt unchecked, so for the first figure that is -1.
CKqBase* CGraphics::GetPrevObj(CKqBase* object, int forward) const {
  CDragObjManager* group = GetDragObjManager(object);
  if (!object) object = m_pOwner;
  short index = -1;
  if (!group || !object || !Access().groupAt || !Access().groupFind(group, object->GetID(), &index)) return nullptr;
  return Access().groupAt(group, static_cast<short>(forward ? index + 1 : index - 1));
}

CKqBase* CGraphics::GetPrevObjHaveShow(CKqBase* object, int forward) const {
  CDragObjManager* group = GetDragObjManager(object);
  if (!object) object = m_pOwner;
  short index = -1;
  if (!group || !object || !Access().groupAt || !Access().groupFind(group, object->GetID(), &index)) return nullptr;
  // Skips hidden figures until a shown one turns up or groupAt gives null. The upper bound keeps
  // the cast to short from wrapping round to a negative index.
  for (int i = forward ? index + 1 : index - 1; i >= 0 && i <= SHRT_MAX; i += forward ? 1 : -1) {
    CKqBase* next = Access().groupAt(group, static_cast<short>(i));
    if (!next) return nullptr;
    if (next->IsShow()) return next;
  }
  return nullptr;
}

// ---- value tests ------------------------------------------------------------------------

namespace {

// The largest and the smallest 32-bit integer both stand for "no value".
bool IsMarker(double v) { return v == 2147483647.0 || v == -2147483648.0; }

// The list ends at the first null pointer, so every call must pass one last, and all arguments
// must be pointers to the same type. One marker is enough for 0; an empty list gives 1.
template <class T, class Convert>
int WalkValues(const T* first, va_list args, Convert convert) {
  for (const T* p = first; p; p = va_arg(args, const T*))
    if (IsMarker(convert(*p))) return 0;
  return 1;
}

}  // namespace

int CGraphics::IsValue(const long* first, ...) {
  va_list args;
  va_start(args, first);
  const int r = WalkValues(first, args, [](long v) { return static_cast<double>(v); });
  va_end(args);
  return r;
}

int CGraphics::IsValue(const unsigned long* first, ...) {
  va_list args;
  va_start(args, first);
  // The unsigned form holds the markers' 32-bit patterns.
  const int r = WalkValues(first, args, [](unsigned long v) { return static_cast<double>(static_cast<int32_t>(v)); });
  va_end(args);
  return r;
}

int CGraphics::IsValue(const double* first, ...) {
  va_list args;
  va_start(args, first);
  const int r = WalkValues(first, args, [](double v) { return v; });
  va_end(args);
  return r;
}

// A float cannot hold 2147483647 and rounds it to 2147483648, so the value goes through
// KqSaturateInt before it is compared with the markers.
int CGraphics::IsValue(const float* first, ...) {
  va_list args;
  va_start(args, first);
  const int r = WalkValues(first, args, [](float v) { return static_cast<double>(KqSaturateInt(v)); });
  va_end(args);
  return r;
}
