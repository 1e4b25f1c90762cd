// Saving the manifest as it arrives, and holding the splash up while it comes.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace launcher {

// Setting\UpdateLogs.cfg.
std::string ManifestFile();

// The manifest fetch's completion: a whole 200 answer replaces Setting\UpdateLogs.cfg;
// any failure leaves the old file and tells the dialog there is nothing to offer. Then it
// waits until 3 s have passed since startTickMs and posts code 0.
void OnManifestFetched(HWND dialog, uint64_t startTickMs, const std::string& body, int code,
                       const std::string& message);

}  // namespace launcher
