// The URL history store of the browser.
#pragma once
#include "windows.h"
#include "win/ole_ui.h"
#include "win/url_history.h"
