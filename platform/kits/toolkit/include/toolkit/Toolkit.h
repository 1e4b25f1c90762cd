// The toolkit's frame, status bar, resizable windows and controls.
#pragma once

#include "toolkit/XTPButton.h"
#include "toolkit/XTPFrameWnd.h"
#include "toolkit/XTPResize.h"
#include "toolkit/XTPSpinButtonCtrl.h"
#include "toolkit/XTPStatusBar.h"
