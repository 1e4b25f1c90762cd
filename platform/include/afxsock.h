// MFC's socket classes.
#pragma once
#include "afx/afxsock.h"
