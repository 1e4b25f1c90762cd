// The frames' stand-ins: log lines for the windows not there yet.
#include "standins/FrameStandIns.h"

#include "Log.h"
#include "app/QuoteboardApp.h"

void OpenNoticeAsync(LPCSTR lpszAddress, int) { Log::info("公告窗口: %s", lpszAddress ? lpszAddress : ""); }
void ShowNoticeSized(LPCSTR lpszAddress, int cx, int cy) {
  Log::info("公告窗口 %dx%d: %s", cx, cy, lpszAddress ? lpszAddress : "");
}
