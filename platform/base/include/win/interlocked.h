#pragma once
#include "win/wintypes.h"
#include "win/winerror.h"
