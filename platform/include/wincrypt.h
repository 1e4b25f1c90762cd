// Data protection for the current user (CryptProtectData, CryptUnprotectData).
#pragma once
#include "windows.h"
#include "win/dpapi.h"
