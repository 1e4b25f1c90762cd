// Input for tests, delivered exactly as the display backends deliver it: a point on the
// screen is hit-tested (WM_NCHITTEST through the window tree, disabled windows skipped),
// capture wins over the hit test, non-client areas get WM_NC* messages, clicks activate
// and set the cursor, double clicks are synthesised for CS_DBLCLKS classes, keys go to
// the focus window through the keyboard hooks. Nothing is dispatched here: the messages
// wait in the owning thread's queue; pump with kr::ui::PumpPending() or a message loop.
#pragma once

#include <string>
#include <vector>

#include "win/winuser.h"

namespace kr::ui::testinput {

enum class Button { Left, Right, Middle };

void MoveTo(POINT screen);
void ButtonDown(POINT screen, Button button = Button::Left);
void ButtonUp(POINT screen, Button button = Button::Left);
// Down and up at one point.
void Click(POINT screen, Button button = Button::Left);
void DoubleClick(POINT screen, Button button = Button::Left);
// delta in WHEEL_DELTA units (120 per notch, positive away from the user).
void Wheel(POINT screen, int delta);
void KeyDown(UINT vk);
void KeyUp(UINT vk);
// Down and up.
void PressKey(UINT vk);
// Types GBK text: each character as the key events a keyboard and input method give
// (WM_KEYDOWN/WM_CHAR/WM_KEYUP; double-byte characters as two WM_CHAR).
void Type(const std::string& gbk);
// Files dropped at a screen point, as a file manager drops them: the window under the point,
// or its nearest ancestor, that accepts files gets WM_DROPFILES posted; false when none
// does (the drop is refused).
bool DropFiles(POINT screen, const std::vector<std::string>& paths);
// The screen point of a client point of hwnd (for clicking at a control).
POINT ClientPoint(HWND hwnd, int x, int y);

}  // namespace kr::ui::testinput
