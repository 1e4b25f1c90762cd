// The page document: the unit a page file is read into and written from, closed as a
// whole. It owns none of the page's content; the views hold it and write their records.
#pragma once

#include <afxwin.h>

struct PageDefine;

class CKqDoc : public CDocument {
  DECLARE_DYNCREATE(CKqDoc)

 public:
  CKqDoc();

  // The page file: u16 view count, u16 version, each view's record, then the 44-byte
  // placement when the first view's frame is a page frame.
  void Serialize(CArchive& ar) override;
  // A page never takes a title from the framework.
  void SetTitle(LPCTSTR lpszTitle) override;
  BOOL OnNewDocument() override;
  // Nonzero when the file was read and its view count matched; sending is off meanwhile.
  BOOL OnOpenDocument(LPCTSTR lpszPathName) override;
  // Refused for the last page (unless all pages close); saves the definition to the page
  // table, then closes the page's frames. Never writes the page file.
  void OnCloseDocument() override;

  // Saves under the page file of pDefine. nMode 1: unless the page may not be overwritten;
  // 2: always; 4: as 1, then closes (answers 1); others: nothing (0).
  int SavePageFile(PageDefine* pDefine, int nMode);

  afx_msg void OnFileClose();
  afx_msg void OnFileSave();
  afx_msg void OnFileSaveAs();

  // 0 once a page file with another view count was read; never set back.
  int m_bLoadOk = 1;

 protected:
  DECLARE_MESSAGE_MAP()
};
