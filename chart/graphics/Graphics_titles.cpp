// CGraphics title rows and the mouse tip's value: the strip above the chart that names an
// indicator, its parameters and its lines' values at the cursor bar, and the value under
// the pointer's height.
#include <cmath>
#include <cstdarg>
#include <cstring>

#include "DcScopes.h"
#include "Graphics.h"
#include "ImageListEx.h"
#include "KqBase.h"
#include "KqBaseDC.h"
#include "PublicData.h"
#include "TechAnalysisObj.h"

namespace {

enum : short {
  kColourFrame = 21,
  kColourHighlightBack = 89,
};
// SetSizeByFont measures the top margin with this same font kind, which is what makes the title
// row fit its strip.
constexpr int kTitleFont = 11;
constexpr int kAlignLeft = 0, kAlignMiddle = 4;
constexpr int kMarkerUp = 256, kMarkerDown = 4096;

// Title styles.
constexpr WORD kTitleNoName = 256, kTitleNoParam = 512, kTitleSecondName = 2048;
// Line styles.
constexpr DWORD kLineInTitle = 0x200000, kLineNotInTitle = 0x20000;
// Figure, kind and frame bits.
constexpr DWORD kFigureSignal = 0x40000;
constexpr DWORD kKindCondition = 0x2, kKindTrading = 0x4, kKindColouredBars = 0x8;
// The bits that CGraphics::IsSelected sets on a hit, one for each kind of signal.
constexpr DWORD kSelectionMarks = 0x20000000 | 0x40000000 | 0x80000000;
constexpr DWORD kFrameAxis = 0x800;
constexpr DWORD kMainFigure = 0x20000;
constexpr int64_t kStyleRightAxis = 0x100000;
// Marks a bar without a value; the title then shows the line's label alone.
constexpr double kNoValue = 2147483647.0;

CPublicData* Settings() { return GetZetPublicData(); }

// A missing entry or missing settings give 0, which is black.
COLORREF SettingsColour(short id) {
  CPublicData* data = Settings();
  ColorProperty* colour = data ? data->GetColorProperty(id) : nullptr;
  return colour ? colour->m_lColor : 0;
}

// A list without a handle is returned as null, so callers need only one test before drawing.
CImageListEx* ChartImages() {
  CPublicData* data = Settings();
  CImageListEx* images = data ? data->GetExpressImages(0) : nullptr;
  return images && images->GetSafeHandle() ? images : nullptr;
}

int TextWidth(CKqBaseDC* dc, const CString& text) {
  return dc->GetTextExtent(text, text.GetLength()).cx;
}

// A filled triangle before a value, pointing down for a negative text.
void Triangle(CGraphics& g, int x, int y, const CString& text) {
  // An empty text counts as not negative and gets the upward marker.
  g.DrawMarker(x, y, !text.IsEmpty() && text[0] == '-' ? kMarkerDown : kMarkerUp, 6);
}

// The item rows of the list forms. fillHeight < 0: the highlight spans the explain text
// rectangle; else from the pixel top down by that height. measureValue: a value that does
// not fit ends the row too.
int ItemRow(CGraphics& g, CToptextType<double>* const* items, int count, bool arrayForm) {
  // Paints items from left to right and returns the x behind the last one painted. arrayForm
  // chooses both the height of the highlight and whether values are checked against the right
  // limit.
  CKqBaseDC* dc = g.m_pDC;
  chartpaint::FontIn font(dc, g.GetFont(kTitleFont));
  g.SetStringAlign(kAlignLeft, kAlignMiddle);
  const CRect textRect = g.GetExplainTextRect();
  const int limit = textRect.right;
  // The middle of the strip between pixel top and chart top, matching the middle alignment set
  // above.
  const int y = (g.m_nChartTop + g.m_rcPixel.top) / 2 + 1;
  int x = g.m_nChartLeft + 1;
  for (int i = 0; i < count; ++i) {
    CToptextType<double>* item = items[i];
    if (!item) continue;
    dc->SetTextColor(item->m_lColor);
    const int w = TextWidth(dc, item->m_strName);
    // The first name that does not fit, with 20 pixels to spare, ends the row, so later and
    // shorter items are not tried.
    if (x + w + 20 > limit) break;
    if (item->m_cStyle & CToptextType<double>::kHighlight) {
      // The pixel rectangle's left edge joins the running x here, and stays in it.
      x += g.m_rcPixel.left;
      const int top = arrayForm ? g.m_rcPixel.top : textRect.top;
      // The array form highlights one text height from the pixel top, the other form the full
      // height of the explain row.
      const int bottom = arrayForm ? g.m_rcPixel.top + dc->GetTextExtent("A", 1).cy : textRect.bottom;
      dc->FillSolidRect(CRect(x, top, x + w + 4, bottom), SettingsColour(kColourHighlightBack));
    }
    g.PrintString(x, y, 0, item->m_strName, nullptr, 1);
    x += w + 4;
    // A value of exactly 0 is not printed; such an item shows its name only.
    if (item->m_dValue == 0.0) continue;
    CString value;
    g.Format(item->m_nDecimal, value, item->m_dValue);
    if (item->m_cStyle & CToptextType<double>::kTriangle) {
      CBrush brush(item->m_lColor);
      CBrush* oldBrush = dc->SelectObject(&brush);
      chartpaint::PenIn pen(dc, PS_SOLID, 1, item->m_lColor);
      Triangle(g, x + 4, y, value);
      // The local brush must leave the DC before it is destroyed at the end of this block.
      dc->SelectObject(oldBrush);
      x += 12;
    }
    const int v = TextWidth(dc, value);
    // Only the array form drops a value that does not fit. Its name has been printed by then and x
    // already stands behind it.
    if (arrayForm && x + v + 20 > limit) break;
    g.PrintString(x, y, 0, value, nullptr, 1);
    x += v + 4;
  }
  return x;
}

// The line's title label: "NAME:", or with a marked parameter whose key ends the name, the
// name's head followed by the parameter's value ("MAN" with N = 5 gives "MA5:").
CString LineLabel(const CString& name, CMapVariabile* params) {
  // Only parameters with the marking style take part, and the first whose key ends the name wins.
  // Without a match, or with no map, the plain name is used.
  if (params) {
    for (INT_PTR i = 0; i < params->GetValueCount(); ++i) {
      CValue* value = params->GetValueAt(i);
      if (!value || !value->IsStyle(KQ_PARAM_STYLE)) continue;
      // A parameter without a name of its own goes by the name under which the map holds it.
      const CString key = value->GetName().IsEmpty() ? params->GetObjectName(value) : value->GetName();
      if (key.IsEmpty()) continue;
      const int at = name.Find(key);
      if (at < 0 || at + key.GetLength() != name.GetLength()) continue;
      CString number;
      // %f always writes six decimals, 5.000000 for 5, so the number goes through jwSubZero before
      // it joins the label.
      number.Format("%f", value->GetValue());
      return name.Left(at) + jwSubZero(number) + ":";
    }
  }
  return name + ":";
}

}  // namespace

// The argument list must end with a null pointer, since that alone stops the loop; without it
// va_arg would read past the arguments. The result is 0 whether or not something was painted.
int CGraphics::DrawVarTitle(CToptextType<double>* first, ...) {
  if (!m_pDC) return 0;
  CArray<CToptextType<double>*, CToptextType<double>*> items;
  va_list args;
  va_start(args, first);
  for (CToptextType<double>* item = first; item; item = va_arg(args, CToptextType<double>*)) items.Add(item);
  va_end(args);
  try {
    ItemRow(*this, items.GetData(), static_cast<int>(items.GetSize()), false);
  } catch (...) {
  }
  return 0;
}

// Unlike the variadic form, this one returns the x behind the row, or 0 without a DC or after an
// exception.
int CGraphics::DrawVarTitle(CArray<CToptextType<double>*, CToptextType<double>*>& items) {
  if (!m_pDC) return 0;
  try {
    return ItemRow(*this, items.GetData(), static_cast<int>(items.GetSize()), true);
  } catch (...) {
    return 0;
  }
}

// Paints one figure's title as button, name, parameters and then each line's label with its value
// at bar. The result is the final x plus the menu width, or 0 if nothing was to be shown or an
// exception ended the painting.
int CGraphics::DrawVarTitle(CKqBase* figure, CNameProperty& title, CArray<CLineProperty*, CLineProperty*>* lines,
                            int bar, int, short decimals, BYTE markerFlags, DWORD frameFlags, DWORD kindFlags) {
  if (!m_pDC) return 0;
  if ((!lines || lines->GetSize() == 0) && title.IsEmpty()) return 0;
  CKqBaseDC* dc = m_pDC;
  int x = m_nChartLeft + m_MenuSize.cx + 1;
  CRect row;
  try {
    chartpaint::FontIn font(dc, GetFont(kTitleFont));
    const int y = (m_nChartTop + m_rcPixel.top) / 2;
    CKqBase* previous = GetPrevObjHaveShow(figure, 0);
    const auto& access = GetFigureAccess();
    // Moves the start behind the title of the previous shown figure. The chart left already in x
    // cancels out, so x becomes the menu width + 1 + that figure's explain width.
    if (previous) x += (access.explainWidth ? access.explainWidth(previous) : 0) - m_nChartLeft;
    row = GetExplainTextRect();
    // Taken before x moves on, because this left edge goes into m_rcExplain at the end.
    row.left = x - 1;
    const int limit = row.right;
    x += 1;
    SetStringAlign(kAlignLeft, kAlignMiddle);
    dc->SetTextColor(title.m_lColor);

    CImageListEx* images = ChartImages();
    // Only a title that follows another one gets a button, and only if the image list is usable.
    const bool button = previous && images;
    int image = 12;
    if (figure && figure->IsStyle(kFigureSignal))
      image = 6;
    else if (kindFlags & kKindCondition)
      image = 22;
    else if (kindFlags & kKindTrading)
      image = 24;
    else if (kindFlags & kKindColouredBars)
      image = 21;
    bool buttonDrawn = false;
    if (button && !title.IsStyle(kTitleNoName)) {
      CTechAnalysisObj* tech = figure && access.techObj ? access.techObj(figure) : nullptr;
      // A figure marked by a hit in IsSelected has its button drawn with style 3 instead of 1.
      const bool marked = tech && tech->GetStyle() >= 0x20000000u && tech->IsStyle(kSelectionMarks);
      images->Draw(dc, image, CPoint(x, m_rcPixel.top), marked ? 3 : 1);
      x += 16;
      buttonDrawn = true;
    }
    if (!title.IsStyle(kTitleNoName)) {
      CString name;
      name.Format("%s", static_cast<const char*>(title.IsStyle(kTitleSecondName) ? title.m_strTitle : title.m_strName));
      const int w = TextWidth(dc, name);
      // A name that does not fit is left out without ending the row, so a shorter parameter text
      // may still appear.
      if (x + w + 10 <= limit) {
        PrintString(x, y, 0, name, nullptr, 1);
        x += w;
      }
    }
    if (!title.IsStyle(kTitleNoParam)) {
      // If the name is hidden the button has not been drawn yet, so the parameter text brings it
      // along; the flag prevents a second one.
      if (!buttonDrawn && button) {
        images->Draw(dc, image, CPoint(x, m_rcPixel.top), 1);
        x += 16;
      }
      CString param;
      param.Format("%s", static_cast<const char*>(title.m_strParam));
      const int w = TextWidth(dc, param);
      if (x + w + 10 <= limit) {
        PrintString(x, y, 0, param, nullptr, 1);
        x += w + 4;
      }
    }

    CMapVariabile* params = nullptr;
    if (CPublicData* data = Settings())
      if (CExpression* exp = data->GetExpress(title.m_strName, title.m_wStyle & 0xFF)) params = exp->GetParamVar();

    const INT_PTR count = lines ? lines->GetSize() : 0;
    for (INT_PTR i = 0; i < count; ++i) {
      CLineProperty* line = lines->GetAt(i);
      // A line needs the title style and must not carry the excluding one, which wins if both are
      // set.
      if (!line || !line->IsStyle(kLineInTitle) || line->IsStyle(kLineNotInTitle)) continue;
      const COLORREF colour = line->m_lColor.m_lColor;
      dc->SetTextColor(colour);
      if (!line->m_strName.IsEmpty()) {
        const CString label = LineLabel(line->m_strName, params);
        const int w = TextWidth(dc, label);
        if (x + w + 10 > limit) break;
        PrintString(x, y, 0, label, nullptr, 1);
        x += w;
      }
      // The cursor bar may lie outside this line's data, so the index is checked before the array
      // is read.
      if (line->m_pData && bar >= 0 && bar < line->m_nSize && line->m_pData[bar].m_dData != kNoValue) {
        CString value;
        // Volumes are whole lots whatever the instrument's price decimals.
        Format(line->m_strName.CompareNoCase("VOLUME") == 0 ? 0 : decimals, value, line->m_pData[bar].m_dData);
        // Bit 0 asks for a triangle before the value. It takes 12 pixels, 4 up to its centre and 8
        // after it, and is filled in the line's colour.
        if (markerFlags & 0x1) {
          if (x + 4 > limit) break;
          CBrush brush(colour);
          CBrush* oldBrush = dc->SelectObject(&brush);
          chartpaint::PenIn pen(dc, line->m_lColor);
          x += 4;
          Triangle(*this, x, y, value);
          dc->SelectObject(oldBrush);
          x += 8;
        }
        const int w = TextWidth(dc, value);
        // Ends the row, not just this value: the label and triangle already painted stay, and the
        // remaining lines are not shown.
        if (x + w + 16 > limit) break;
        PrintString(x, y, 0, value, nullptr, 1);
        x += w;
      }
      if (i != count - 1) x += 8;
    }
  } catch (...) {
    // Leaves before the frame and the explain rectangle are touched, so m_rcExplain keeps its
    // former extent.
    return 0;
  }

  if ((frameFlags & kFrameAxis) && ChartImages()) {
    CPublicData* data = Settings();
    const bool right = data && data->IsStyle(kStyleRightAxis);
    const COLORREF frame = SettingsColour(kColourFrame);
    // Left of the chart the frame is given from chart left - 1 to pixel left + 1; the
    // rectangle is normalised so that it is drawn at all.
    CRect strip = right ? CRect(m_nChartRight + 1, m_rcPixel.top, m_rcPixel.right + 2, m_nChartBottom)
                        : CRect(m_nChartLeft - 1, m_rcPixel.top, m_rcPixel.left + 1, m_nChartBottom);
    strip.NormalizeRect();
    dc->Draw3dRect(&strip, frame, frame);
  }
  // Records the area the title covers, widened to the left by the menu. Main figures and titles
  // without lines leave m_rcExplain alone, and an empty one stays empty.
  if (lines && lines->GetSize() > 0 && !(figure && figure->IsID(kMainFigure))) {
    row.right = x;
    row.left -= m_MenuSize.cx;
    if (!m_rcExplain.IsRectEmpty()) m_rcExplain = row;
  }
  return m_MenuSize.cx + x;
}
