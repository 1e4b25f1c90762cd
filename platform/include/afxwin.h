// The framework a window program includes: the core classes, collections and
// synchronisation, threads, drawing objects and the window classes.
#pragma once
#include "afx.h"
#include "afxtempl.h"
#include "afxmt.h"
#include "afx/winthread.h"
#include "afx/types_ui.h"
#include "afx/gdi.h"
#include "afx/afxwin_ui.h"
