// The "实时解盘设置" page: which categories of the servers' real-time commentary are shown,
// or none at all.
#pragma once

#include "ZetListCtrlBase.h"
#include "settings/sheet/KqPropertyPageBase.h"

class CDlgRealTimeInfoSetting : public CKqPropertyPageBase {
 public:
  explicit CDlgRealTimeInfoSetting(CWnd* pParent);

  CZetListCtrlBase m_wndList;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnSwitchOff();
  DECLARE_MESSAGE_MAP()
};

// The site of the connection of a server type (258, 263 to 267) without its kind word,
// "未知" for another type or a connection that does not exist or has no site.
CString GetServerTypeName(long nServerType);

// Whether the category is among the hidden ids of the profile's list ("1;7;12").
bool IsCommentaryHidden(const CString& hiddenList, long id);
