// The precompiled header many callers start with: the window framework.
#pragma once
#include "afxwin.h"
