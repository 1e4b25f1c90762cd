// CDlgNewBlock: asks for the name of a new block ("新建名称", shown as "新建板块"); the
// caller reads m_strName and m_nType after OK.
#pragma once

#include "ZetBaseDialog.h"

class CDlgNewBlock : public CZetBaseDialog {
 public:
  static constexpr UINT kTemplate = 223;
  enum : int { kName = 1177, kNote = 10187, kOwnType = 10213, kBlockType = 10214 };

  explicit CDlgNewBlock(CWnd* parent = nullptr);

  BOOL OnInitDialog() override;
  void OnOK() override;

  CString m_strName;
  int m_nType = 1;  // 0 an own-stock block, 1 a block
};
