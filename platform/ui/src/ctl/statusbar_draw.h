// The status bar's size grip, shared with the framework's own status bar.
#pragma once

#include "win/wingdi.h"
#include "win/winuser.h"

namespace kr::ui::ctl {

// The grip's square at the bottom right of a status bar's client rectangle.
RECT SizeGripRect(const RECT& client);
// Three ridges across the corner of `g`, each lit on its upper left and shaded below it.
void PaintSizeGrip(HDC dc, RECT g);

}  // namespace kr::ui::ctl
