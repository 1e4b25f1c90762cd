// The one document: of the main view and of every trading view inside the layout.
#pragma once

#include <afxwin.h>

class CDealboardDoc : public CDocument {
  DECLARE_DYNCREATE(CDealboardDoc)

 public:
  CDealboardDoc();
  ~CDealboardDoc() override;

  // The first view of that class or one derived from it; null when there is none.
  CView* FindView(CRuntimeClass* pClass) const;
  // ResetView of every trading view (at log-out).
  void ResetAllViews();
  BOOL OnNewDocument() override;
};

// The document of the main frame, null before it exists.
CDealboardDoc* GetDealboardDoc();
