// The window side of the framework: command targets and message maps, windows, menus,
// the application and its threads, dialogs and data exchange, frames, documents and
// views, splitters, control bars and property sheets.
#pragma once

#include "afx/msgmap.h"
#include "afx/menu.h"
#include "afx/wnd.h"
#include "afx/app.h"
#include "afx/app_shell.h"
#include "afx/dialog.h"
#include "afx/frame.h"
#include "afx/mdi.h"
#include "afx/splitter.h"
#include "afx/bars.h"
#include "afx/propsheet.h"
#include "afx/views.h"
#include "afx/print.h"
#include "afx/commdlg.h"
