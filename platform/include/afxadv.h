// The framework's advanced classes callers include: the shared memory file.
#pragma once
#include "afxwin.h"
#include "afx/oledata.h"
