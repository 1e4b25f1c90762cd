// What the capture tool's commands do with a picture: the clipboard image (27206), and the
// screenshot file opened in the feedback report (the main frame's 50108).
#pragma once

#include <afxwin.h>

namespace kr::quote {

// Writes the bitmap as a BMP file of the screen's colour depth (1, 4, 8 or 24 bits), the
// file replaced whole; FALSE when it cannot be written.
BOOL SaveBitmapToFile(HBITMAP hBitmap, LPCSTR lpszPath);
// The login name as part of a file name: "\ / : * ? " < > |", control characters and ".."
// become "_" (double-byte characters stay whole).
CString SafeFileNamePart(const CString& text);
// "<user>_<yyyymmdd>_<hhmmss>" of the local time.
CString ScreenShotName(const CString& user, const CTime& when);
// Runs the capture tool; the result stays on the clipboard. The dialog's result.
int RunScreenCapture(CWnd* owner);
// Runs the capture tool and, with a picture, saves it in the screenshot folder and opens
// the feedback report on it.
void CaptureScreenAndReport();

}  // namespace kr::quote
