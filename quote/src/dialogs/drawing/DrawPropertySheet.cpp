// The view's property sheet of a drawn line.
#include <algorithm>
#include <cstring>

#include "DrawLine.h"
#include "KqMinuteFigure.h"
#include "KqPropertySheetBase.h"
#include "dialogs/drawing/LinePropertyPages.h"
#include "pages/base/KqBaseView.h"

// Takes the caller's list of tagged pointers, edits copies of the data on the pages and writes
// back through the pointers only after OK. The result is IDOK, the sheet's other answer, or 0 when
// the list or a usable pen is lacking.
int CKqBaseView::OpenDrawPreperty(DrawProperty* records) {
  if (records == nullptr) return 0;
  CDrawLine* tool = nullptr;
  CKqMinuteFigure* figure = nullptr;
  LOGPEN* pen = nullptr;
  const char* key = nullptr;
  DWORD* style = nullptr;
  double* levels = nullptr;
  // A null data pointer ends the list, so an optional entry without data must be left out;
  // otherwise it would hide those after it.
  for (const DrawProperty* r = records; r->m_pData != nullptr; ++r) {
    switch (r->m_nKind) {
      case DRAWPROP_TOOL: tool = static_cast<CDrawLine*>(r->m_pData); break;
      case DRAWPROP_FIGURE: figure = static_cast<CKqMinuteFigure*>(r->m_pData); break;
      case DRAWPROP_PEN:
        // A block smaller than a LOGPEN is ignored, since the whole structure is read and later
        // written through this pointer.
        if (r->m_nSize >= (int32_t)sizeof(LOGPEN)) pen = static_cast<LOGPEN*>(r->m_pData);
        break;
      case DRAWPROP_KEY: key = static_cast<const char*>(r->m_pData); break;
      case DRAWPROP_STYLE: style = static_cast<DWORD*>(r->m_pData); break;
      case DRAWPROP_LEVELS:
        if (r->m_nSize >= (int32_t)(CLineStatPage::kRatios * sizeof(double))) levels = static_cast<double*>(r->m_pData);
        break;
      default: break;
    }
  }
  if (pen == nullptr) return 0;

  CKqPropertySheetBase sheet("属性", this);
  sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
  CLineStylePage stylePage;
  stylePage.SetPen(*pen);
  // The sides and the text are not edited here: the line tools keep their own.
  stylePage.m_bAllowOpen = FALSE;
  stylePage.m_bAllowText = FALSE;
  if (style != nullptr) {
    // Loaded although the page does not allow editing them, because OK writes both flags back;
    // without this the page's own defaults would replace the line's.
    stylePage.m_bLeftOpen = (*style & DRAWLINE_LEFT_OPEN) != 0;
    stylePage.m_bRightOpen = (*style & DRAWLINE_RIGHT_OPEN) != 0;
  }
  sheet.AddPage(&stylePage);
  CLineStatPage statPage;
  if (levels != nullptr) {
    std::copy(levels, levels + CLineStatPage::kRatios, statPage.m_dRatios);
    sheet.AddPage(&statPage);
  }
  const INT_PTR answer = sheet.DoModal();
  if (answer != IDOK) return (int)answer;

  *pen = stylePage.GetPen();
  if (style != nullptr) {
    *style = stylePage.m_bLeftOpen ? (*style | DRAWLINE_LEFT_OPEN) : (*style & ~(DWORD)DRAWLINE_LEFT_OPEN);
    *style = stylePage.m_bRightOpen ? (*style | DRAWLINE_RIGHT_OPEN) : (*style & ~(DWORD)DRAWLINE_RIGHT_OPEN);
  }
  if (levels != nullptr) {
    // The ratios above 0 move to the front in their order; the rest are 0.
    double packed[CLineStatPage::kRatios] = {};
    // Levels beginning 0, 0.382, 0, 0.618 come out as 0.382, 0.618, 0, 0.
    int n = 0;
    for (double v : statPage.m_dRatios)
      if (v > 0) packed[n++] = v;
    std::copy(packed, packed + CLineStatPage::kRatios, levels);
  }
  // Saving under the key needs both the tool and a non-empty key; without them the edit still
  // reaches the caller's data.
  if (tool != nullptr && key != nullptr && *key != '\0') {
    tool->SavePenStyle(key);
    if (levels != nullptr) CDrawLine::SaveLinePercent(key, levels, CLineStatPage::kRatios);
  }
  if (figure != nullptr) {
    // The figure's whole position is marked for redrawing so that the new pen shows.
    figure->SetInvalidRect(figure->GetPosition());
    InvalObject(figure);
  }
  return IDOK;
}
