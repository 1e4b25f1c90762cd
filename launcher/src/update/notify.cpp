/*
 * Posts progress codes and log texts to the dialog's window; a log text travels as a heap copy
 * that the receiver owns once posting succeeds.
 */
#include "update/notify.h"

namespace launcher {
namespace {
const UINT g_msgDownload = RegisterWindowMessage("MSG_DOWNLOAD");
}  // namespace

UINT MsgDownload() { return g_msgDownload; }

void PostCode(HWND notify, WPARAM code, LPARAM arg) {
  if (notify) PostMessage(notify, g_msgDownload, code, arg);
}

void PostLog(HWND notify, const std::string& text) {
  if (!notify) return;
  std::string* copy = new std::string(text);
  if (!PostMessage(notify, g_msgDownload, kMsgLog, (LPARAM)copy)) delete copy;
}

}  // namespace launcher
