// Crash dumps of the current process (MiniDumpWriteDump).
#pragma once
#include "windows.h"
#include "win/dbghelp.h"
