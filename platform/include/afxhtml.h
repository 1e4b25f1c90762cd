// The HTML views: CHtmlView (the browser control as a view's pane) and CHtmlEditView (the
// same with its page in design mode and the page's editing commands).
#pragma once
#include "afxext.h"
#include "afx/htmlview.h"
#include "win/afxhtml_web.h"
