// The common dialogs and property sheets: all with the window classes.
#pragma once
#include "afxwin.h"
