/*
 * Helpers shared by the Gann parameter dialogs: ItemText fetches a field, IsNumberText checks
 * which characters it holds, and Refuse shows the warning, after which the caller returns with the
 * dialog still open.
 */
#include "dialogs/drawing/GannParamCheck.h"

#include <afxwin.h>

namespace kr::quote::gann {

bool IsNumberText(const CString& text, bool integersOnly) {
  CString t = text;
  t.Trim();
  for (int i = 0; i < t.GetLength(); ++i) {
    const char c = t[i];
    if ((c >= '0' && c <= '9') || c == '-' || c == '+') continue;
    if (c == '.' && !integersOnly) continue;
    return false;
  }
  return true;
}

CString ItemText(CWnd* dlg, int id) {
  CString text;
  dlg->GetDlgItemText(id, text);
  return text;
}

void Refuse(CWnd* dlg, const char* text) { dlg->MessageBox(text, "提示", MB_OK | MB_ICONEXCLAMATION); }

}  // namespace kr::quote::gann
