// How the table builders of a cut page find the page that hosts a table of a view type
// (the report, detail, analysis, information and multi-stock pages): through the shell's
// page opener unless another is installed.
#pragma once

class CFrameWnd;

namespace kr::quote {

// The frame showing the page of that view type; with bCreate it is opened when there is
// none. Null when none can be found or opened.
using TablePageOpener = CFrameWnd* (*)(int nViewType, int bCreate);

// Installs the opener; null puts the shell's back. Answers the one before.
TablePageOpener SetTablePageOpener(TablePageOpener opener);

}  // namespace kr::quote
