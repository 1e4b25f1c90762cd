// The notice viewer: every stored notice in a tree of system messages and announcements,
// one shown at a time; reading, deleting and clearing are saved at once.
#pragma once

#include <afxcmn.h>
#include <richedit.h>

#include "toolkit/XTPResize.h"

class CDlgNotifyViewer : public CXTPResizeDialog {
 public:
  CDlgNotifyViewer();
  ~CDlgNotifyViewer() override;

  static CDlgNotifyViewer& Instance();

  BOOL OnInitDialog() override;
  // The two roots and a leaf per notice, last received first.
  void RebuildTree();
  // Shows the notice of that id and marks it read; false when there is none.
  bool ShowNotice(int noticeId);
  // Removes the notice of that id (the others keep their order).
  bool DeleteNotice(int noticeId);
  void ClearNotices();

  CTreeCtrl& Tree() { return m_tree; }
  HTREEITEM SystemRoot() const { return m_hSystem; }
  HTREEITEM AnnouncementRoot() const { return m_hAnnounce; }
  CString ShownText();

 protected:
  void OnOK() override {}
  void OnCancel() override { ShowWindow(SW_HIDE); }
  afx_msg void OnClear();
  afx_msg void OnSelChanged(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnRightClick(NMHDR* pNMHDR, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()

 private:
  HTREEITEM FindItem(int noticeId);
  CTreeCtrl m_tree;
  CImageList m_images;
  HTREEITEM m_hSystem = nullptr, m_hAnnounce = nullptr;
  CHARFORMAT2 m_cfTitle{}, m_cfTime{}, m_cfText{};
};

// Makes the viewer on first use (centred), rebuilds the tree and shows it.
void ShowNotifyViewer();
void DestroyNotifyViewer();
