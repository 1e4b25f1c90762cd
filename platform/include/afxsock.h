// MFC's socket classes.
#pragma once
#include "afxwin.h"
#include "afx/afxsock.h"
