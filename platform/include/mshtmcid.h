// The HTML document's editing command ids (the browser control's HTML view).
#pragma once
#include "windows.h"
#include "win/mshtmcid_web.h"
