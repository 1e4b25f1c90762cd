// The number check of the Gann parameter dialogs: blanks trimmed, an empty text passes,
// otherwise only digits, '-' and '+' (and '.' unless integers only) may stand in it. A text
// that passes is read as the C library reads it: the leading number, the rest ignored.
#pragma once

#include <afx.h>

namespace kr::quote::gann {

bool IsNumberText(const CString& text, bool integersOnly);

}  // namespace kr::quote::gann
