// Session-wide names: registered window messages and clipboard formats share one atom
// table, as on Windows, so a name gets the same number in every process of the user's
// session and window messages and clipboard formats never collide.
#pragma once

#include "win/wintypes.h"

extern "C" {
// A number in 0xC000–0xFFFF, equal for one name (ASCII case-insensitive) in every process
// of the session; 0 with ERROR_INVALID_PARAMETER for a NULL or empty name, 0 with
// ERROR_NOT_ENOUGH_MEMORY when the table is full.
UINT RegisterWindowMessage(LPCSTR lpString);
UINT RegisterWindowMessageA(LPCSTR lpString);
UINT RegisterClipboardFormat(LPCSTR lpszFormat);
UINT RegisterClipboardFormatA(LPCSTR lpszFormat);
// Copies the name of a registered format; 0 when the number is not registered.
int GetClipboardFormatName(UINT format, LPSTR lpszFormatName, int cchMaxCount);
int GetClipboardFormatNameA(UINT format, LPSTR lpszFormatName, int cchMaxCount);
}
