// The automation header callers include; there is no COM here, only the window classes.
#pragma once
#include "afxwin.h"
#include "afx/olectl.h"
