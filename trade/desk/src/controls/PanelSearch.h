// The drop-down of the contract-code edits: one panel for the process, listing the cached
// contracts as "code(name)" in code order, shown under whichever edit opened it last.
#pragma once

#include <string>
#include <vector>

#include "toolkit/XTPSpinButtonCtrl.h"
#include "views/BasePanel.h"

class CPanelSearch : public CBasePanel {
 public:
  CPanelSearch();
  BOOL OnInitDialog() override;

  // Sends the chosen contract (the selection, else the first entry) to the target edit and
  // hides the panel; nothing is sent for an empty list.
  void OnOK() override;

  CXTPListBox m_list;
  HWND m_hTarget = nullptr;
  // The listed codes by list index: the cache may replace its contracts while the panel is
  // shown, so the contract is looked up again when one is chosen.
  std::vector<std::string> m_codes;

 protected:
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnListDblClk();
  DECLARE_MESSAGE_MAP()
};

// The panel, made on first use (as a child of the main window) when `create` is set.
CPanelSearch* GetSearchPanel(bool create);
// Fills the panel for `text` and, when anything matches, shows it under the edit without
// taking the focus from it.
void ShowSearchPanel(LPCSTR text, CWnd* edit);
// Lists the contracts whose code holds `text` (any letter case; all for "") and whose state
// is below 4; returns how many.
int FillSearchList(LPCSTR text, CWnd* edit);
