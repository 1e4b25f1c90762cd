// The page document of every page template.
#include "pages/document/QuoteboardDoc.h"

// The runtime class lets a template create this document from a CRuntimeClass pointer, so it must
// stay constructible without arguments.
IMPLEMENT_DYNCREATE(CQuoteboardDoc, CKqDoc)

void CQuoteboardDoc::Serialize(CArchive& ar) { CKqDoc::Serialize(ar); }
void CQuoteboardDoc::SetTitle(LPCTSTR lpszTitle) { CKqDoc::SetTitle(lpszTitle); }
BOOL CQuoteboardDoc::OnNewDocument() { return CKqDoc::OnNewDocument() ? TRUE : FALSE; }
void CQuoteboardDoc::OnCloseDocument() { CKqDoc::OnCloseDocument(); }
