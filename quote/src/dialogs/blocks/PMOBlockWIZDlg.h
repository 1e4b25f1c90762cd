// PMOBlockWIZDlg: the user-block wizard ("板块向导"): page 1 chooses or names a block, page
// 2 assembles its members; "完成" writes the block.
#pragma once

#include <afxwin.h>

#include <vector>

#include "ZetBaseDialog.h"
#include "dialogs/blocks/PMOBlockPPageBlock.h"
#include "dialogs/blocks/PMOBlockPPageT.h"

class PMOBlockWIZDlg : public CZetBaseDialog {
 public:
  static constexpr UINT kTemplate = 10263;
  enum : int { kBack = 12323, kNext = 12324 };
  struct PageRecord {
    CString m_strTitle;
    CWnd* m_pPage;
  };

  explicit PMOBlockWIZDlg(CWnd* parent = nullptr);

  BOOL OnInitDialog() override;
  void OnOK() override;

  void ShowPage(int index);
  void UpdateButtons();
  void OnBack();
  void OnNext();

  PMOBlockPPageBlock m_pageBlock;
  PMOBlockPPageT m_pageT;
  std::vector<PageRecord> m_ayPages;
  int m_nMargin = 10;
  int m_nCurPage = 0;
  int m_nLastPage = 0;
  CString m_strBlock;
  CString m_strCategory;

 protected:
  DECLARE_MESSAGE_MAP()

 private:
  void AddPage(const char* title, CWnd* page);
};
