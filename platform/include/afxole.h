// The OLE framework header callers include: the clipboard classes and the drop target.
#pragma once
#include "afxwin.h"
#include "afx/oledata.h"
#include "afx/oledrop.h"
