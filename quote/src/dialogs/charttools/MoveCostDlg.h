// CMoveCostDlg ("成本分布设置"): the day algorithm of the move-cost distribution and its two
// lists of extra distributions, N days before ("火焰山") and within the last N days
// ("活跃度"). It edits the program-wide record in place: every change shows at once in the
// active K-line page and list edits are saved at once; there is nothing to cancel.
#pragma once

#include <afxcmn.h>
#include <afxwin.h>

#include "ZetBaseDialog.h"
#include "settings/lists/KqListBox.h"

namespace kqmovecost {
struct BvqMoveCostData;
}

namespace kr::quote::movecost {
enum AddResult : int { kAdded = 1, kPresent = 0, kFull = -1 };
// N into the first free entry of the ten, then the valid ones first in ascending order and
// -1 after them.
AddResult AddDay(int (&days)[10], int& count, int n);
// The entry emptied and the rest compacted as above.
void RemoveDay(int (&days)[10], int& count, int index);
}  // namespace kr::quote::movecost

class CMoveCostDlg : public CZetBaseDialog {
 public:
  static constexpr UINT kTemplate = 425;
  enum : int { kUniform = 1166, kTriangular = 1167, kTabs = 1100, kList = 1005, kAdd = 1306, kDelete = 1016,
               kApply = 1936, kFine = 1935 };

  explicit CMoveCostDlg(CWnd* parent = nullptr);

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;

  // The rows of one tab: "%i天%s成本分布" in the shade of its index.
  void FillCostList(int colourEntry, const int (&days)[10], int count, LPCSTR suffix);
  void FillCurrentTab();
  int CurrentTab() const;

  CKqListBox m_list;
  CTabCtrl m_tabs;
  int m_bUniform = 0;
  CButton m_fine;
  kqmovecost::BvqMoveCostData* m_pData;

 protected:
  afx_msg void OnUniform();
  afx_msg void OnTriangular();
  afx_msg void OnAdd();
  afx_msg void OnDelete();
  afx_msg void OnApply() {}
  afx_msg void OnTabChange(NMHDR* pNMHDR, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()

 private:
  void Changed(bool save);
};
