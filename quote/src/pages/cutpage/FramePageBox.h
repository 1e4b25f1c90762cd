// The data box a page frame keeps for its cut pages, made on first use with the frame as
// its parent and owner. Kept here, by the frame's window, until the page frame holds its
// own box; a box whose frame went is destroyed at the next look-up.
#pragma once

class CCutPageBox;
class CFrameWnd;

namespace kr::quote {

// The frame's box, made when it has none yet; null without a live frame or when the box
// window cannot be made.
CCutPageBox* FramePageBox(CFrameWnd* pFrame);
// The frame's box when it has one; never makes one.
CCutPageBox* FindFramePageBox(CFrameWnd* pFrame);
// Destroys the frame's box (nothing when it has none).
void DeleteFramePageBox(CFrameWnd* pFrame);

}  // namespace kr::quote
