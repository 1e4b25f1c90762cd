/*
 * Both calls hold the mutex through a local CSingleLock, whose destructor releases it on every
 * return.
 */
#include "app/StateLock.h"

BOOL CStateLock::SetState(int value) {
  CSingleLock lock(&m_Mutex);
  if (!lock.Lock(kWaitMs)) return FALSE;
  m_nState = value;
  return TRUE;
}

BOOL CStateLock::IsState(int value) {
  CSingleLock lock(&m_Mutex);
  if (!lock.Lock(kWaitMs)) return FALSE;
  return m_nState == value ? TRUE : FALSE;
}
