// The frames' stand-ins: the platform's popup, log lines for the windows not there yet.
#include "standins/FrameStandIns.h"

#include "Log.h"
#include "app/QuoteboardApp.h"

UINT TrackExtPopupMenu(CWnd* pOwner, CMenu* pMenu, int x, int y, UINT nFlags, int) {
  if (!pMenu || !pMenu->GetSafeHmenu()) return 0;
  return static_cast<UINT>(::TrackPopupMenu(pMenu->GetSafeHmenu(), nFlags | TPM_RETURNCMD, x, y, 0,
                                            pOwner ? pOwner->GetSafeHwnd() : nullptr, nullptr));
}

void OpenNoticeAsync(LPCSTR lpszAddress, int) { Log::info("公告窗口: %s", lpszAddress ? lpszAddress : ""); }
void ShowNoticeSized(LPCSTR lpszAddress, int cx, int cy) {
  Log::info("公告窗口 %dx%d: %s", cx, cy, lpszAddress ? lpszAddress : "");
}
void ShowInInfoPage(LPCSTR lpszAddress) { Log::info("资讯页面: %s", lpszAddress ? lpszAddress : ""); }

int BuildVersionFile(CPtrList* pEntries, int bRegenerate) {
  if (!pEntries) return 0;
  if (bRegenerate) pEntries->RemoveAll();
  return static_cast<int>(pEntries->GetCount());
}
