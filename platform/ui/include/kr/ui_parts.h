// The parts every control paints, as pure functions of a DC, a rectangle and state flags:
// nothing is read from a window, so a grid cell, a chart panel or a skinned control draws
// the same check box, header button or tree box as the standard controls do.
#pragma once

#include "win/wingdi.h"
#include "win/winuser.h"

namespace kr::ui::parts {

// State flags; a part ignores the ones that mean nothing to it.
constexpr UINT kPressed = 1u << 0;  // held down by the mouse or the space bar
constexpr UINT kChecked = 1u << 1;  // ticked, chosen, or a toggle that stays down
constexpr UINT kMixed = 1u << 2;    // a three-state check box's third state
constexpr UINT kDefault = 1u << 3;  // the dialog's default push button: a black frame around it
constexpr UINT kDisabled = 1u << 4; // greyed: the window is disabled

// A 3-D edge (EDGE_* or BDR_* on the BF_* sides).
void Edge(HDC dc, RECT rc, UINT edge, UINT sides);
// The raised or sunken frame around buttons, thumbs and fields.
void Frame3D(HDC dc, RECT rc, bool sunken);
// A frame control (DFC_BUTTON, DFC_SCROLL, DFC_CAPTION ... with its DFCS_* state).
void FrameControl(HDC dc, RECT rc, UINT type, UINT state);
// A push button's face: raised, flat in the shadow colour while held (kPressed), sunken
// for a push-like toggle that is down (kChecked), inside a black frame for the default
// (kDefault); returns the face inside the default frame, whose 2-pixel edge the caption
// and the focus frame keep inside.
RECT PushButton(HDC dc, RECT rc, UINT state);
// A check box's 13 x 13 box: a sunken well with the tick (kPressed, kChecked, kMixed,
// kDisabled).
void CheckBox(HDC dc, RECT box, UINT state);
// A radio button's 12 x 12 circle at the box's top-left: a sunken ring round a white well
// and the dot (kPressed, kChecked, kDisabled).
void RadioButton(HDC dc, RECT box, UINT state);
// A caption in the DC's font and the DC's text colour; disabled, embossed in the button
// face's highlight and shadow instead (DrawText's format).
void Caption(HDC dc, const char* text, int n, RECT rc, UINT format, bool disabled);
// One column heading of a header control (kPressed).
void HeaderButton(HDC dc, RECT rc, UINT state);
// A tree view's +/- box; expanded shows the minus.
void TreeBox(HDC dc, RECT box, bool expanded);
// A tree view's check box state image (kChecked draws the tick).
void TreeCheck(HDC dc, RECT box, UINT state);
// The dotted focus frame (drawn with XOR: twice removes it).
void FocusRect(HDC dc, RECT rc);
// A scroll bar's arrow button or thumb: a raised box on the button face.
void ScrollBox(HDC dc, RECT rc);
// A small solid arrow head centred in rc (drop-down buttons, month stepping).
enum class Arrow { Down, Left, Right, Up };
void ArrowHead(HDC dc, RECT rc, Arrow direction);
// A button with an arrow (up-downs, spin boxes): raised, or flat in the shadow colour when
// pressed (the arrow one pixel down and right); disabled arrows embossed (kPressed,
// kDisabled).
void ArrowButton(HDC dc, RECT rc, Arrow direction, UINT state);
// The gripper a rebar band is dragged by.
void Grip(HDC dc, RECT rc);

}  // namespace kr::ui::parts
