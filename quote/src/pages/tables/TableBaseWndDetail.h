// CTableBaseWndDetail: the table window of the detail pages (ticks, price table, minute
// details of one instrument). It has no report tabs: a binding clears them and shows the
// detail's own name; the grid is made anew by page type for every binding.
#pragma once

#include "pages/tables/TableBaseWnd.h"

class CTableBaseWndDetail : public CTableBaseWnd {
  DECLARE_DYNCREATE(CTableBaseWndDetail)

 public:
  CTableBaseWndDetail() = default;
  ~CTableBaseWndDetail() override = default;

  CString GetTabCaption(PageViewInfo* pPage, CString& strText) override;
  CKqGridTable* CreateTable(const CString& strCaption, PageViewInfo* pPage, TabItemData* pTab, UINT nID) override;
  TabItemData* SelectTabByNameCopy(CString strName, PageViewInfo* pPage, int* pIndex) override;
  int ReloadPage(PageViewInfo* pPage, int nValue1, int nValue2, int nValue3, int bReload) override;

  // The detail grid class of a (normalised) page type; null for a type without one.
  static const char* GridClassOf(int nPageType);
  // The detail name of a (normalised) page type; empty for a type without one.
  static CString DetailNameOf(int nPageType);
};

// Brings the page type into the detail range the key (F1 0x70, F2 0x71, else none) and the
// page's instrument allow (an index has its own detail pages); 0 for a page type that stays.
int NormalizeDetailType(PageViewInfo* pPage, int nKey);
