// The list and tree views: with the other views in the window classes.
#pragma once
#include "afxwin.h"
