// How the key dispatch of a cut page opens the pages an Enter asks for (the report page,
// the information pages, the multi-stock page): through the shell's page opener unless
// another is installed.
#pragma once

class CFrameWnd;

namespace kr::quote {

// The frame showing the page of that type, opened when needed; null when none.
using CutPageOpener = CFrameWnd* (*)(int nPageType);

// Installs the opener; null puts the shell's back. Answers the one before.
CutPageOpener SetCutPageOpener(CutPageOpener opener);
// The frame of that page type through the installed opener (-1: the default page frame).
CFrameWnd* OpenCutPageFrame(int nPageType);

}  // namespace kr::quote
