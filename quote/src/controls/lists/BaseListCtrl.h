// The base of the client's report lists: full-row selection, columns dragged into another
// order, the shared list background, and optionally an own header object it subclasses onto
// the list's header and destroys with the list.
#pragma once

#include <afxwin.h>
#include <afxcmn.h>

class CHeaderCtrlEx;

class CBaseListCtrl : public CListCtrl {
 public:
  CBaseListCtrl() = default;
  ~CBaseListCtrl() override;

  // Called by the owning dialog once the list exists.
  void SubclassHeader(int nOption);

  CImageList m_imageList;
  CHeaderCtrlEx* m_pHeader = nullptr;

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnDestroy();
  afx_msg void OnHeaderItemChanged(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
  DECLARE_MESSAGE_MAP()

 private:
  bool m_bSyncingWidth = false;
};
