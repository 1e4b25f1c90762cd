// Stand-ins of the page documents: the document manager that knows every template by its
// page id, the page template, and the page document.
#pragma once

#include <afxwin.h>

#include <map>

class CKqMultiDocTemplate : public CMultiDocTemplate {
  DECLARE_DYNAMIC(CKqMultiDocTemplate)

 public:
  CKqMultiDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                      CRuntimeClass* pViewClass);
  // Pages fill the main frame: every page frame comes up maximised.
  void InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible = TRUE) override;
  // The page id the document manager registered this template under.
  int m_nPageType = 0;
};

class CKqDocManager : public CDocManager {
 public:
  void RegisterTemplateType(int nPageType, CKqMultiDocTemplate* pTemplate);
  CKqMultiDocTemplate* GetTemplate(int nPageType) const;
  // The frame that shows the page: an open one first; with bCreate a new one. Null when
  // no template is registered under the id or the frame cannot be made.
  CFrameWnd* OpenPageByType(int nPageType, int bCreate, long lParam1, long lParam2, long lParam3);
  // The home page: the page of the start command that [Version] Trade names, or the
  // information page when [Env] HomePage names an address.
  void OnFileNew();

 private:
  std::map<int, CKqMultiDocTemplate*> m_byType;
};

class CQuoteboardDoc : public CDocument {
  DECLARE_DYNCREATE(CQuoteboardDoc)

 public:
  // The page id of the template that made this document; 0 while it has none.
  int GetPageType() const;
};
