// Grows with the window library: the kernel and core MFC parts are here already.
#pragma once
#include "afx.h"
#include "afxtempl.h"
#include "afxmt.h"
#include "afx/winthread.h"
#if __has_include("afx/gdi.h")
#include "afx/types_ui.h"
#include "afx/gdi.h"
#endif
#if __has_include("afx/afxwin_ui.h")
#include "afx/afxwin_ui.h"
#endif
#if __has_include("afx/afxcmn_ui.h")
#include "afx/afxcmn_ui.h"
#endif
