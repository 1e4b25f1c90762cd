// The framework with the wrappers of the standard and common controls.
#pragma once
#include "afxwin.h"
#include "afx/afxcmn_ui.h"
