// The MFC core that callers include as <afx.h>: strings, objects and run-time classes,
// collections, times, files and archives, exceptions.
#pragma once

#include "windows.h"
#include "tchar.h"
#include "afx/cstring.h"
#include "afx/exceptions.h"
#include "afx/cobject.h"
#include "afx/coll.h"
#include "afx/ctime.h"
#include "afx/cfile.h"
#include "afx/carchive.h"
