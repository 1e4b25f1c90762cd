// The "外部程序" page: the external program records in order, the default order entry
// first when there is one, each edited in the fields below the list.
#pragma once

#include <vector>

#include "settings/ExternalPrograms.h"
#include "settings/sheet/KqPropertyPageBase.h"

class CDlgAddExpPro : public CKqPropertyPageBase {
 public:
  explicit CDlgAddExpPro(CWnd* pParent);
  ~CDlgAddExpPro() override;

  void OnAdd();
  void OnDelete();
  void OnMoveUp();
  void OnMoveDown();
  void OnBrowse();
  void OnSelChange();
  void OnEditChange();
  // Writes the list to the profile.
  void Save();

  CListBox m_wndList;
  bool m_bHasDefault = false;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  DECLARE_MESSAGE_MAP()

 private:
  ExternalLinkItem* Selected();
  void ToEdits(const ExternalLinkItem& item);
  void FromEdits(ExternalLinkItem& item);
  void Swap(int a, int b);
  void Append(ExternalLinkItem* item, int at = -1);
  std::vector<ExternalLinkItem*> m_items;
  bool m_bFilling = false;
};
