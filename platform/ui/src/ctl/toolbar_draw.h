// What every tool bar draws alike, the control's and the framework's own: a disabled image
// and the face of a button that stays down.
#pragma once

#include "win/wingdi.h"

namespace kr::ui::ctl {

// The w x h image at (sx, sy) of src, as a disabled button shows it: its dark pixels
// embossed into the face (a lit copy one pixel down and right, the shadow over it); light
// pixels and the background vanish. Nothing of the image's colour is kept.
void DrawDisabledImage(HDC dc, int x, int y, int w, int h, HDC src, int sx, int sy);
// A strip's image drawn with the button face left out, so that what is under it (the dithered
// face of a checked button) shows through.
void DrawToolImage(HDC dc, int x, int y, int w, int h, HDC src, int sx, int sy);
// A strip loaded from resources is drawn in the classic four greys and black; they become the
// system's colours for the face, shadow, highlight and text, in place.
void MapToolColours(HBITMAP strip);
// Text of a disabled button, embossed the same way.
void DrawDisabledText(HDC dc, const char* text, int len, RECT rc, UINT format);
// The face of a checked button that is not held down: face and highlight in a checkerboard.
void FillCheckedFace(HDC dc, RECT rc);

}  // namespace kr::ui::ctl
