// The main frame's home logo: "home.gif" of the settings folder in an animated picture. It
// fills the shell's animated-picture slot when the program loads.
#pragma once

#include <afxwin.h>

namespace kr::quote {

// A visible child of parent with that id, playing the logo; the picture stays empty when the
// file is missing or unreadable. The caller owns the object.
CWnd* CreateHomePicture(CWnd* parent, UINT id);

}  // namespace kr::quote
