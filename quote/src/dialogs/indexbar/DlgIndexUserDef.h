// CDlgIndexUserDef: the instruments of the status line's index bar ("指数条设置"): three
// groups of at most six, the scroll interval and whether the bar shows. It reads and writes
// the status window's index table itself; the status window binds the interval and the
// show flag, the router's opener binds neither.
#pragma once

#include <afx/cmn/drag_list_box.h>
#include <afxwin.h>

#include "ZetBaseDialog.h"

struct KqCurKeyInfo;

class CDlgIndexUserDef : public CZetBaseDialog {
 public:
  static constexpr UINT kTemplate = 10166;
  enum : int { kGroup1 = 10158, kGroup2 = 16134, kGroup3 = 10317, kAdd = 10066, kDelete = 10065, kSeconds = 10036,
               kShow = 10377 };
  static constexpr int kGroups = 3;
  static constexpr int kPerGroup = 6;

  explicit CDlgIndexUserDef(CWnd* parent = nullptr);

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;

  // Adds the key's instrument to the current group: 0 without a group or key (nothing
  // done), 1 without a page frame, else the page frame's window handle.
  LRESULT AddStock(const KqCurKeyInfo* key);

  CDragListBox m_lists[kGroups];
  CDragListBox* m_pCurList = nullptr;
  int* m_pSeconds = nullptr;
  int m_bShow = 0;

 protected:
  afx_msg void OnListFocus(UINT id);
  afx_msg void OnSecondsFocus();
  afx_msg void OnSetFocus(CWnd* pOldWnd);
  afx_msg void OnAddButton();
  afx_msg void OnDeleteButton();
  afx_msg LRESULT OnDragData(WPARAM wParam, LPARAM lParam);
  afx_msg void OnIgnored(UINT) {}
  afx_msg void OnIgnoredEdit() {}
  DECLARE_MESSAGE_MAP()
};

// The status window's opener: seconds and show flag in and out; true on OK.
bool RunIndexBarSettings(CWnd* owner, int* seconds, unsigned char* show);
