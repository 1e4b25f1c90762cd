/*
 * Stores the fetched manifest and then tells the dialog, in that order, so the file is complete
 * when the message is handled.
 */
#include "update/manifest.h"

#include "app/folders.h"
#include "kr/clock.h"
#include "update/notify.h"
#include "update/shared_file.h"

namespace launcher {

std::string ManifestFile() { return SettingFolder() + "UpdateLogs.cfg"; }

void OnManifestFetched(HWND dialog, uint64_t startTickMs, const std::string& body, int code,
                       const std::string& message) {
  (void)message;  // a failed manifest is not shown: the client simply starts
  bool fetched = code == 0 && save_whole_file(ManifestFile(), body);
  uint64_t now = kr::ProcessClock().TickMs();
  // Started at 1000 and now 2500, it sleeps 1500 ms. Comparing first keeps the unsigned
  // subtraction from wrapping.
  if (now < startTickMs + 3000) Sleep((DWORD)(startTickMs + 3000 - now));
  PostCode(dialog, kMsgManifest, fetched ? 0 : 1);
}

}  // namespace launcher
