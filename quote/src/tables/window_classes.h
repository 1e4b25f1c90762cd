// The program's one list of the window classes it registers itself.
#pragma once

#include <afxwin.h>

struct QuoteWindowClass {
  const char* pszName;
  BOOL (*pfnRegister)();
};

// The list, ended by a null name.
const QuoteWindowClass* GetQuoteWindowClasses();
// Registers every class of the list; FALSE when one of them failed.
BOOL RegisterQuoteWindowClasses();
