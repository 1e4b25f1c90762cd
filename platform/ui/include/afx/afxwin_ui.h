// The window side of the framework: command targets and message maps, windows, menus,
// the application and its threads, dialogs and data exchange, frames, documents and
// views, splitters, control bars and property sheets.
#pragma once

#include "afx/msgmap.h"
#include "afx/menu.h"
#include "afx/wnd.h"
#include "afx/app.h"
#if __has_include("afx/dialog.h")
#include "afx/dialog.h"
#endif
#if __has_include("afx/frame.h")
#include "afx/frame.h"
#endif
#if __has_include("afx/mdi.h")
#include "afx/mdi.h"
#endif
#if __has_include("afx/splitter.h")
#include "afx/splitter.h"
#endif
#if __has_include("afx/bars.h")
#include "afx/bars.h"
#endif
#if __has_include("afx/propsheet.h")
#include "afx/propsheet.h"
#endif
#include "afx/views.h"
#include "afx/print.h"
#if __has_include("afx/commdlg.h")
#include "afx/commdlg.h"
#endif
