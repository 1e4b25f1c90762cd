// Work items on the process's one thread pool: each queued function runs once, on a pool
// thread, and the pool grows while every thread is busy so that an item that waits for a
// later one cannot stall it.
#pragma once
#include "win/thread.h"

#define WT_EXECUTEDEFAULT 0x00000000u
#define WT_EXECUTEINIOTHREAD 0x00000001u
#define WT_EXECUTEINPERSISTENTTHREAD 0x00000080u
#define WT_EXECUTELONGFUNCTION 0x00000010u

extern "C" {
// Every flag runs the item the same way on the one pool. Fails with
// ERROR_INVALID_PARAMETER for a null function, ERROR_NOT_ENOUGH_MEMORY when no thread starts.
BOOL QueueUserWorkItem(LPTHREAD_START_ROUTINE Function, PVOID Context, ULONG Flags);
}
