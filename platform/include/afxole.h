// The OLE framework header callers include: here only the clipboard classes.
#pragma once
#include "afxwin.h"
#include "afx/oledata.h"
