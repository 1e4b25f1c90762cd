// The number check of the Gann parameter dialogs: blanks trimmed, an empty text passes,
// otherwise only digits, '-' and '+' (and '.' unless integers only) may stand in it. A text
// that passes is read as the C library reads it: the leading number, the rest ignored.
#pragma once

#include <afx.h>

class CWnd;

namespace kr::quote::gann {

bool IsNumberText(const CString& text, bool integersOnly);

// The text of the dialog's item id, as the check reads it.
CString ItemText(CWnd* dlg, int id);
// Tells the user which entry failed the check; the dialog stays open on it.
void Refuse(CWnd* dlg, const char* text);

}  // namespace kr::quote::gann
