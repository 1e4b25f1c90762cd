// The whole DirectUI kit: paint manager, controls, window and dialog builder.
#pragma once

#include "directui/PaintManagerUI.h"
#include "directui/UIControl.h"
#include "directui/UIList.h"
#include "directui/UITreeView.h"
#include "directui/UIWindow.h"
