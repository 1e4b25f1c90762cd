// Frames, control bars, splitters and form views: all with the window classes; the
// rectangle tracker.
#pragma once
#include "afxwin.h"
#include "afx/tracker.h"
