// CBaseListCtrl: the library's list control — its images (bitmap 133) and full-row
// selection; a double click hands the row's item data to the parent as 1125.
#pragma once

#include <afxcmn.h>

class CBaseListCtrl : public CListCtrl {
 public:
  CBaseListCtrl() = default;
  ~CBaseListCtrl() override = default;
  // Nothing when the list has its images already; else bitmap 133 as the small images and
  // the full-row, header-drag extended styles.
  void InitListStyle();
  // The sortable header comes with the stock-selection dialogs: nothing is subclassed yet.
  void SubclassHeader(int) {}

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
  DECLARE_MESSAGE_MAP()

 private:
  CImageList m_images;
};
