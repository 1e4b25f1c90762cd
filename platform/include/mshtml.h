// The HTML document's scripting interfaces (the browser control's HTML view).
#pragma once
#include "windows.h"
#include "win/ole_ui.h"
#include "win/mshtml_web.h"
