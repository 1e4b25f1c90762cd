// The dial-up functions.
#pragma once
#include "windows.h"
#include "win/ras_api.h"
