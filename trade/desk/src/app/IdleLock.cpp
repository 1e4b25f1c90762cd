/*
 * Measures the gap between two successive inputs, so a pause is noticed only when the next input
 * arrives.
 */
#include "app/IdleLock.h"

#include "app/AppContext.h"
#include "app/resource.h"
#include "views/TradeOptions.h"

int64_t& IdleLockLastInput() {
  static int64_t last = 0;
  return last;
}

void IdleLockInput(const MSG& msg, HWND mainWnd, int64_t nowSeconds) {
  const bool key = msg.message >= 256 && msg.message <= 265;
  const bool mouse = msg.message >= 512 && msg.message <= 526;
  if (!key && !mouse) return;
  int64_t& last = IdleLockLastInput();
  const TradeOptions& o = GetTradeOptions();
  if (o.m_bAutoLock != 1) {
    // Forgetting the time keeps a period with locking switched off from counting as idle later.
    last = 0;
    return;
  }
  if (last == 0) {
    last = nowSeconds;
    return;
  }
  const int64_t idle = nowSeconds - last;
  // Strictly more: with 5 minutes, 300 seconds pass and 301 lock.
  if (idle > (int64_t)o.m_nLockMinutes * 60 && !GetAppContext().m_strUserName.IsEmpty() && mainWnd &&
      ::IsWindowVisible(mainWnd))
    ::PostMessage(mainWnd, WM_COMMAND, ID_FRAME_LOCK, 0);
  last = nowSeconds;
}
