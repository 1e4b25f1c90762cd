// The whole kit in one include, as the frames take it.
#pragma once

#include "controlbars/ExtButton.h"
#include "controlbars/ExtCmdManager.h"
#include "controlbars/ExtControlBar.h"
#include "controlbars/ExtPaintManager.h"
#include "controlbars/ExtPopupMenuWnd.h"
#include "controlbars/ExtToolControlBar.h"
