// The page template: one per page view class, making a page document, a page frame from
// resource 129 and one view, and handing the new frame the definition it shows.
#pragma once

#include <afxwin.h>

struct PageDefine;
class CKqChildFrame;

class CKqMultiDocTemplate : public CMultiDocTemplate {
  DECLARE_DYNAMIC(CKqMultiDocTemplate)

 public:
  CKqMultiDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                      CRuntimeClass* pViewClass);

  CDocument* OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible = TRUE) override;
  // The document name and the untitled count plus one, else the framework's untitled text.
  void SetDefaultTitle(CDocument* pDocument) override;

  // A page document, new (no path) or read from the file; null when it cannot be made or
  // read (only a document or frame that cannot be made for a new page is reported).
  virtual CDocument* OpenPageDocument(LPCTSTR lpszPathName, BOOL bMakeVisible, PageDefine* pDefine);

  // The resource id every page frame loads from.
  static constexpr UINT kFrameResource = 129;
  CKqChildFrame* CreatePageFrame(CDocument* pDoc, CFrameWnd* pOther, PageDefine* pDefine);
  // The frame that shows the page: the open one brought forward, else opened from its file.
  CFrameWnd* OpenPageFile(PageDefine* pDefine);
  // An empty page of this template; the active page frame afterwards.
  CFrameWnd* OpenNewPage();
};
