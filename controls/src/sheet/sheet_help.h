// The help key of a settings sheet's caption help button.
#pragma once

#include <afxwin.h>
#include <afxdlgs.h>

namespace kr::widgetry {
// "[caption-page]" with an active page, "[caption]" without; empty when the sheet has no
// caption (the press is ignored then).
CString SheetHelpKey(CPropertySheet& sheet);
}  // namespace kr::widgetry
