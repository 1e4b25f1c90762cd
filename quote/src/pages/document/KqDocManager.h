// The document manager of the client: page files with its own dialog, the map from page
// type to template, find-or-open by type and by page name, and the home page at start.
#pragma once

#include <afxwin.h>

#include "pages/document/KqMultiDocTemplate.h"
#include "pages/document/QuoteboardDoc.h"

struct KqCurKeyInfo;

class CKqDocManager : public CDocManager {
 public:
  // The page type of the template every page file opens with, and that stands in for a
  // type without a template of its own.
  static constexpr int kDefaultPageType = 26043;
  // The type map goes with the manager that owns its templates.
  ~CKqDocManager() override { ClearTemplateTypes(); }

  // Records the path as the last opened page file, unquotes it, follows a shortcut and
  // opens it with the default template (a second open makes a second frame).
  CDocument* OpenDocumentFile(LPCTSTR lpszFileName) override;
  BOOL DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                        CDocTemplate* pTemplate) override;
  // The start page: [Env] HomePage in the information page, else the page of the home
  // page type.
  void OnFileNew() override;
  void OnFileOpen() override;
  // Sets the initial folder (the second of eight strings) to the pages folder.
  virtual void SetDialogFolder(CString* pSettings);

  // The template map is one for the process; a null template is not stored.
  static void RegisterTemplateType(int nPageType, CKqMultiDocTemplate* pTemplate);
  static CKqMultiDocTemplate* GetTemplateByType(int nPageType);
  static CKqMultiDocTemplate* FindPageDocTemplate(int nPageType) { return GetTemplateByType(nPageType); }
  // The page type a template is registered under (the first), or 0.
  static int GetTypeOfTemplate(const CDocTemplate* pTemplate);
  // Forgets every registration (the templates themselves belong to the manager's list).
  static void ClearTemplateTypes();

  // The page frame of the type, or null; the shell's OpenPageFrame is the caller.
  CFrameWnd* OpenPageByType(int nPageType, int bCreate, KqCurKeyInfo* pKey, int* pCommand);
};

// Find-or-open in one template.
CFrameWnd* OpenPageInTemplate(CKqMultiDocTemplate* pTemplate, int nPageType, int bCreate, KqCurKeyInfo* pKey,
                              int* pCommand);
// 1 when a frame shows the named page (empty: the default page) afterwards.
int OpenNamedPage(LPCTSTR lpszName, CFrameWnd** ppFrame);
// [Version] Trade of UIConfig.ini: 1 (default) 26236, 2 26238, else 26203.
int GetHomePageType();
