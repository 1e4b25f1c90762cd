// "MSG_DOWNLOAD": every worker's word to the update dialog, posted, never sent.
#pragma once

#include <windows.h>

#include <string>

namespace launcher {

enum DownloadCode : WPARAM {
  kMsgManifest = 0,   // lParam 0; 1 when the manifest fetch failed (nothing to offer)
  kMsgProgress = 1,   // a percentage
  kMsgLog = 2,        // a std::string* the receiver frees, or none
  kMsgDownloaded = 3, // 0 every package downloaded, 1 a download failed
  kMsgInstalled = 4,  // an InstallOutcome
};

enum InstallOutcome : LPARAM {
  kInstalled = 0,
  kInstallFailed = 1,
  kLauncherReplaced = 2,
  kInstallerStarted = 3,
};

// The registered number of "MSG_DOWNLOAD".
UINT MsgDownload();

// No window, no post. A log text that cannot be posted is freed here.
void PostCode(HWND notify, WPARAM code, LPARAM arg);
void PostLog(HWND notify, const std::string& text);

}  // namespace launcher
