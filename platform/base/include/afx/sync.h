// The MFC synchronisation classes over the kernel objects of win/synch.h.
#pragma once
#include "windows.h"
#include "afx/cobject.h"

// Puts kernel wait handles and a critical section behind one Lock/Unlock interface, and adds two
// scope guards that release what they acquired. The base class owns m_hObject: the semaphore,
// mutex and event constructors fill it, the base Lock waits on it and the base destructor closes
// it. The critical section leaves the handle NULL and overrides locking to work on m_sect. The
// guards keep plain pointers to the lock objects and track what they hold in flags, so those
// objects must outlive them.
class CSyncObject : public CObject {
  DECLARE_DYNAMIC(CSyncObject)

 public:
  explicit CSyncObject(LPCTSTR pstrName) { (void)pstrName; }
  virtual ~CSyncObject() {
    if (m_hObject) ::CloseHandle(m_hObject);
  }
  CSyncObject(const CSyncObject&) = delete;
  CSyncObject& operator=(const CSyncObject&) = delete;

  operator HANDLE() const { return m_hObject; }
  virtual BOOL Lock(DWORD dwTimeout = INFINITE) {
    DWORD r = ::WaitForSingleObject(m_hObject, dwTimeout);
    // An abandoned mutex counts as locked: its last owner ended without releasing it and this
    // thread owns it now, though the data it guards may be half updated. A timeout or a failed
    // wait gives FALSE.
    return r == WAIT_OBJECT_0 || r == WAIT_ABANDONED;
  }
  virtual BOOL Unlock() = 0;
  virtual BOOL Unlock(LONG lCount, LPLONG lpPrevCount = NULL) {
    (void)lCount;
    (void)lpPrevCount;
    return TRUE;
  }

  HANDLE m_hObject = NULL;
};

class CSemaphore : public CSyncObject {
 public:
  explicit CSemaphore(LONG lInitialCount = 1, LONG lMaxCount = 1, LPCTSTR pstrName = NULL,
                      LPSECURITY_ATTRIBUTES lpsaAttributes = NULL)
      : CSyncObject(pstrName) {
    m_hObject = ::CreateSemaphore(lpsaAttributes, lInitialCount, lMaxCount, pstrName);
  }
  BOOL Unlock() override { return Unlock(1, NULL); }
  BOOL Unlock(LONG lCount, LPLONG lpPrevCount = NULL) override {
    return ::ReleaseSemaphore(m_hObject, lCount, lpPrevCount);
  }
};

class CMutex : public CSyncObject {
 public:
  explicit CMutex(BOOL bInitiallyOwn = FALSE, LPCTSTR lpszName = NULL, LPSECURITY_ATTRIBUTES lpsaAttribute = NULL)
      : CSyncObject(lpszName) {
    m_hObject = ::CreateMutex(lpsaAttribute, bInitiallyOwn, lpszName);
  }
  BOOL Unlock() override { return ::ReleaseMutex(m_hObject); }
  using CSyncObject::Unlock;
};

class CEvent : public CSyncObject {
 public:
  explicit CEvent(BOOL bInitiallyOwn = FALSE, BOOL bManualReset = FALSE, LPCTSTR lpszName = NULL,
                  LPSECURITY_ATTRIBUTES lpsaAttribute = NULL)
      : CSyncObject(lpszName) {
    // CreateEvent takes the manual-reset flag before the initial state, the reverse of this
    // constructor's order. bInitiallyOwn here means that the event starts signalled.
    m_hObject = ::CreateEvent(lpsaAttribute, bManualReset, bInitiallyOwn, lpszName);
  }
  BOOL SetEvent() { return ::SetEvent(m_hObject); }
  BOOL PulseEvent() { return ::PulseEvent(m_hObject); }
  BOOL ResetEvent() { return ::ResetEvent(m_hObject); }
  // There is nothing to give back after waiting on an event, and TRUE lets a guard clear its flag.
  BOOL Unlock() override { return TRUE; }
  using CSyncObject::Unlock;
};

class CCriticalSection : public CSyncObject {
 public:
  CCriticalSection() : CSyncObject(NULL) { ::InitializeCriticalSection(&m_sect); }
  ~CCriticalSection() override { ::DeleteCriticalSection(&m_sect); }
  operator CRITICAL_SECTION*() { return &m_sect; }
  BOOL Lock() {
    ::EnterCriticalSection(&m_sect);
    return TRUE;
  }
  // A critical section has no timeout: MFC waits without one as well.
  BOOL Lock(DWORD dwTimeout) override {
    (void)dwTimeout;
    return Lock();
  }
  BOOL Unlock() override {
    ::LeaveCriticalSection(&m_sect);
    return TRUE;
  }
  using CSyncObject::Unlock;

  CRITICAL_SECTION m_sect;
};

class CSingleLock {
 public:
  explicit CSingleLock(CSyncObject* pObject, BOOL bInitialLock = FALSE) : m_pObject(pObject) {
    if (bInitialLock) Lock();
  }
  ~CSingleLock() { Unlock(); }
  CSingleLock(const CSingleLock&) = delete;
  CSingleLock& operator=(const CSingleLock&) = delete;

  BOOL Lock(DWORD dwTimeOut = INFINITE) {
    // A guard that already holds the object reports success without waiting again, so one Unlock
    // stays enough. A null object yields FALSE.
    if (!m_pObject || m_bAcquired) return m_bAcquired;
    m_bAcquired = m_pObject->Lock(dwTimeOut);
    return m_bAcquired;
  }
  BOOL Unlock() {
    // The flag stays set when the release fails, so a later Unlock or the destructor tries again.
    // With nothing held the result is TRUE.
    if (m_pObject && m_bAcquired) m_bAcquired = !m_pObject->Unlock();
    return !m_bAcquired;
  }
  BOOL Unlock(LONG lCount, LPLONG lPrevCount = NULL) {
    if (m_pObject && m_bAcquired) m_bAcquired = !m_pObject->Unlock(lCount, lPrevCount);
    return !m_bAcquired;
  }
  BOOL IsLocked() const { return m_bAcquired; }

 protected:
  CSyncObject* m_pObject;
  BOOL m_bAcquired = FALSE;
};

// Waits on several objects at once (not critical sections, which have no handle).
class CMultiLock {
 public:
  CMultiLock(CSyncObject* ppObjects[], DWORD dwCount, BOOL bInitialLock = FALSE)
      : m_ppObjectArray(ppObjects), m_dwCount(dwCount) {
    for (DWORD i = 0; i < dwCount && i < MAXIMUM_WAIT_OBJECTS; ++i) {
      m_hObjects[i] = ppObjects[i]->m_hObject;
      m_bLockedArray[i] = FALSE;
    }
    if (bInitialLock) Lock();
  }
  ~CMultiLock() { Unlock(); }
  CMultiLock(const CMultiLock&) = delete;
  CMultiLock& operator=(const CMultiLock&) = delete;

  // The wake mask of the window library's message wait is not offered here.
  DWORD Lock(DWORD dwTimeOut = INFINITE, BOOL bWaitForAll = TRUE, DWORD dwWakeMask = 0) {
    (void)dwWakeMask;
    DWORD r = ::WaitForMultipleObjects(m_dwCount, m_hObjects, bWaitForAll, dwTimeOut);
    // These must be sorted out before the index is computed: WAIT_TIMEOUT is 258, above
    // WAIT_ABANDONED_0 (128), and would otherwise pass for index 130.
    if (r == WAIT_TIMEOUT || r == WAIT_FAILED) return r;
    // Both success ranges carry the array index: 2 means object 2 was signalled, 130 means object
    // 2 was an abandoned mutex.
    DWORD idx = r >= WAIT_ABANDONED_0 ? r - WAIT_ABANDONED_0 : r - WAIT_OBJECT_0;
    // A wait for all acquires every object at once, so the index does not matter; otherwise just
    // the object that ended the wait is held.
    if (bWaitForAll) {
      for (DWORD i = 0; i < m_dwCount; ++i) m_bLockedArray[i] = TRUE;
    } else if (idx < m_dwCount) {
      m_bLockedArray[idx] = TRUE;
    }
    return r;
  }
  BOOL Unlock() {
    for (DWORD i = 0; i < m_dwCount; ++i)
      if (m_bLockedArray[i]) m_bLockedArray[i] = !m_ppObjectArray[i]->Unlock();
    return TRUE;
  }
  BOOL Unlock(LONG lCount, LPLONG lPrevCount = NULL) {
    BOOL ok = TRUE;
    for (DWORD i = 0; i < m_dwCount; ++i)
      if (m_bLockedArray[i]) {
        BOOL r = m_ppObjectArray[i]->Unlock(lCount, lPrevCount);
        m_bLockedArray[i] = !r;
        // One failed release turns the result FALSE, but the loop still goes on to the remaining
        // objects.
        ok = ok && r;
      }
    return ok;
  }
  BOOL IsLocked(DWORD dwItem) const { return dwItem < m_dwCount && m_bLockedArray[dwItem]; }

 protected:
  CSyncObject** m_ppObjectArray;
  DWORD m_dwCount;
  HANDLE m_hObjects[MAXIMUM_WAIT_OBJECTS] = {};
  BOOL m_bLockedArray[MAXIMUM_WAIT_OBJECTS] = {};
};
