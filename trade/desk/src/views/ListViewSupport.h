// What the trading lists' views share: the grid put in place of its placeholder and
// anchored, the refresh button's markup, and the money and hand conversions of the wire.
#pragma once

#include <cstdint>

#include "grid/KrReportCtrl.h"
#include "toolkit/XTPButton.h"
#include "toolkit/XTPResize.h"

namespace exchg {
class Contract;
}

namespace dealboard::views {

inline constexpr COLORREF kRed = 255;          // buy, long, rising
inline constexpr COLORREF kBlue = 0xFF0000;    // sell, short
inline constexpr COLORREF kGreen = 0x8000;     // falling, negative

// While it lives the view has its template's size, so that the anchors set meanwhile are
// taken against the layout the template draws whatever size the layout made the view at;
// at its end the view gets its own size back and its children follow their anchors.
class TemplateLayout {
 public:
  explicit TemplateLayout(CXTPResizeFormView* view);
  ~TemplateLayout();
  TemplateLayout(const TemplateLayout&) = delete;
  TemplateLayout& operator=(const TemplateLayout&) = delete;

 private:
  CXTPResizeFormView* m_view;
  CRect m_rect;
};

// Creates the grid in place of the placeholder nID, anchors it to all four sides and loads
// the column set; false when the placeholder is missing.
bool SetUpGrid(CXTPResizeFormView* view, CKrReportCtrl& grid, UINT nID, LPCSTR group);
// The refresh button (1058) with its bold red caption, kept at the bottom-right corner.
void SetUpRefreshButton(CXTPResizeFormView* view, CXTPButton& button);
// The colour of a profit: red above 0, green below, black at 0.
COLORREF ProfitColour(double p);
// Units in hands of a contract; a contract without units per hand gives the units.
int64_t Hands(int64_t units, const exchg::Contract& c);
// The record a grid notification points at, null when none.
CKrReportRecord* NotifiedRecord(NMHDR* pNMHDR);
// Selects the contract of the record a grid notification points at, on the buy side,
// linking the quote client's symbol and asking for its quote.
void SelectNotifiedContract(NMHDR* pNMHDR, const void* sender);
// A wire moment yyyymmddhhmmss as local "%Y.%m.%d %H:%M:%S"; the digits themselves when
// they are no moment from 1900 on.
CString WireMoment(int64_t v);
// Whether a list view that becomes active should ask again: the view losing the
// activation is another trade view, not the layout's host.
bool ActivatedFromTradeView(BOOL bActivate, CView* pDeactiveView);

}  // namespace dealboard::views
