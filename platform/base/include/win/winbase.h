// The kernel side of the Win32 API: clock, files and paths, profiles, registry, code
// pages, processes, libraries, threads and synchronisation.
#pragma once

#include "win/wintypes.h"
#include "win/winerror.h"

extern "C" {
DWORD GetTickCount();
ULONGLONG GetTickCount64();
DWORD timeGetTime();
void Sleep(DWORD dwMilliseconds);
void GetLocalTime(LPSYSTEMTIME lpSystemTime);
void GetSystemTime(LPSYSTEMTIME lpSystemTime);
BOOL QueryPerformanceCounter(LARGE_INTEGER* lpPerformanceCount);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* lpFrequency);
BOOL CloseHandle(HANDLE hObject);
}

#include "win/codepage.h"
#include "win/fileapi.h"
#include "win/profileapi.h"
#include "win/registry.h"
#include "win/process.h"
#include "win/module.h"
#include "win/thread.h"
#include "win/threadpool.h"
#include "win/synch.h"
#include "win/interlocked.h"
#include "win/globalmem.h"
#include "win/errhandlingapi.h"
#include "win/sysinfo.h"
