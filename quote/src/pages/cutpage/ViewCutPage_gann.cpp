// CViewCutPage: the Gann diagrams' parameter dialogs.
#include "dialogs/drawing/DlgGannHexagon.h"
#include "dialogs/drawing/DlgGannSquareParam.h"
#include "pages/cutpage/ViewCutPage.h"

// Opens a modal dialog on the caller's record; kind must match the type data points to, since the
// cast is unchecked, and only OK returns 1.
int CViewCutPage::SetGannParam(long kind, void* data) {
  if (data == nullptr) return 0;
  switch (kind) {
    case GANN_PARAM_SQUARE: {
      CDlgGannSquareParam dlg(this, static_cast<GannSquareParam*>(data));
      return dlg.DoModal() == IDOK ? 1 : 0;
    }
    case GANN_PARAM_HEXAGON: {
      CDlgGannHexagon dlg(this, static_cast<GannHexagonParam*>(data));
      return dlg.DoModal() == IDOK ? 1 : 0;
    }
    default:
      return 0;
  }
}
