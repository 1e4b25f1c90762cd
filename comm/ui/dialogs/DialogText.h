// Text helpers the server, proxy and dial-up dialogs share: GBK-safe cuts, the number at
// the start of a typed text, and fixed fields of the stored records.
#pragma once

#include <afxwin.h>

// At most nMax bytes, never half of a double-byte character.
CString CommCutText(const CString& strText, int nMax);
// The decimal number the text begins with (after blanks, with a sign); 0 when it begins
// with anything else. Saturates instead of overflowing.
long long CommLeadingNumber(const CString& strText);
// The field is cleared and takes the text's first nSize bytes (cut as above); a text that
// fills the field has no terminating zero.
void CommPutField(char* pField, int nSize, const CString& strText);
// The text of a fixed field: up to its size, or to the first zero.
CString CommFieldText(const char* pField, int nSize);
// The window text of a dialog item.
CString CommItemText(CWnd* pDialog, int nID);
