// CStateLock: one run-state value that several threads set and test. Every access waits at
// most a second for the lock and reports failure rather than blocking a caller longer, so a
// worker that hangs while holding it can never freeze the thread that asks it to stop.
#pragma once

#include <afxmt.h>

class CStateLock {
 public:
  CStateLock() : m_Mutex(FALSE, nullptr, nullptr) {}
  CStateLock(const CStateLock&) = delete;
  CStateLock& operator=(const CStateLock&) = delete;

  // FALSE when the lock could not be taken in time; the state keeps its old value then.
  BOOL SetState(int value);
  // 1 when the state equals value. A lock not taken in time also answers FALSE, which the
  // caller cannot tell from "unequal": callers poll until they read what they wait for.
  BOOL IsState(int value);

 protected:
  static constexpr DWORD kWaitMs = 1000;

  CMutex m_Mutex;
  int m_nState = 0;
};
