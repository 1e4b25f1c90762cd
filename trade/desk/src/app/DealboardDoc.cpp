/*
 * Walks the views attached to the document, picking them by MFC run-time class.
 */
#include "app/DealboardDoc.h"

#include "views/BaseFormView.h"

IMPLEMENT_DYNCREATE(CDealboardDoc, CDocument)

CDealboardDoc::CDealboardDoc() = default;
CDealboardDoc::~CDealboardDoc() = default;

BOOL CDealboardDoc::OnNewDocument() { return CDocument::OnNewDocument(); }

CView* CDealboardDoc::FindView(CRuntimeClass* pClass) const {
  POSITION pos = GetFirstViewPosition();
  while (pos) {
    CView* v = GetNextView(pos);
    if (v && pClass && v->IsKindOf(pClass)) return v;
  }
  return nullptr;
}

void CDealboardDoc::ResetAllViews() {
  POSITION pos = GetFirstViewPosition();
  while (pos) {
    CView* v = GetNextView(pos);
    // The class check is what makes the static_cast valid; views of other kinds are skipped.
    if (v && v->IsKindOf(RUNTIME_CLASS(CBaseFormView))) static_cast<CBaseFormView*>(v)->ResetView();
  }
}

CDealboardDoc* GetDealboardDoc() {
  CWnd* main = AfxGetMainWnd();
  // dynamic_cast yields null for a missing or non-frame main window, so each failed step ends in a
  // null result.
  auto* frame = dynamic_cast<CFrameWnd*>(main);
  CDocument* doc = frame ? frame->GetActiveDocument() : nullptr;
  return dynamic_cast<CDealboardDoc*>(doc);
}
