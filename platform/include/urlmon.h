// URLDownloadToFile.
#pragma once
#include "windows.h"
#include "wininet.h"
#include "win/urlmon_api.h"
