// The modal "系统设置" sheet: its pages with their ids, the start page by index or id, OK
// and Cancel only, and the caption's help tip.
#pragma once

#include <afxtempl.h>

#include "KqPropertySheetBase.h"

class CSystemSetProSheet : public CKqPropertySheetBase {
 public:
  struct SystemSetPageInfo {
    UINT32 nFlags = 0;  // bit 0: the caller keeps the page; clear: the sheet deletes it
    CPropertyPage* pPage = nullptr;
    UINT32 nID = 0;
  };

  CSystemSetProSheet(LPCTSTR pszCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
  ~CSystemSetProSheet() override;

  void AddPage(CPropertyPage* pPage, UINT nID, UINT nFlags);
  void AddPage(CRuntimeClass* pClass, UINT nIDTemplate, UINT nIDCaption, UINT nFlags);
  CPropertyPage* GetPage(UINT nID) const;
  using CKqPropertySheetBase::GetPage;
  // Below the page count n is an index, otherwise a page id; 0 when no page has the id.
  BOOL SetActivePage(int n);
  int GetRecordCount() const { return (int)m_ayPages.GetSize(); }

  BOOL OnInitDialog() override;

 private:
  CArray<SystemSetPageInfo*, SystemSetPageInfo*> m_ayPages;
};

// The sheet with its pages over parent at the start page (an index or a page id); the
// modal result.
INT_PTR ShowSystemSettingsSheet(CWnd* pParent, int nStart);
