// Frames, control bars, splitters and form views: all with the window classes.
#pragma once
#include "afxwin.h"
