// CBaseListCtrl: the library's list control — its images (bitmap 133) and full-row
// selection; a double click hands the row's item data to the parent as 1125. The client
// has a list of this name too: the library's lives in its own namespace, so that each
// program part runs its own code in the one process.
#pragma once

#include <afxcmn.h>

namespace formulary {
namespace blocks {
class CHeaderCtrlEx;
}

class CBaseListCtrl : public CListCtrl {
 public:
  CBaseListCtrl() = default;
  // Nothing when the list has its images already; else bitmap 133 as the small images and
  // the full-row, header-drag extended styles.
  void InitListStyle();
  ~CBaseListCtrl() override;
  // Subclasses the list's header with a CHeaderCtrlEx of this mode (the header's right-click
  // menu for the list's parent); the list owns it.
  void SubclassHeader(int mode);

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
  DECLARE_MESSAGE_MAP()

 private:
  CImageList m_images;
  blocks::CHeaderCtrlEx* m_pHeader = nullptr;
};

}  // namespace formulary

using formulary::CBaseListCtrl;
