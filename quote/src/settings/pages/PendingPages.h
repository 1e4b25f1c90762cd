// The sheet's pages whose editors are not in the client yet (common indicators, indicator
// groups, the keyboard template): the page with its template's caption and nothing on it,
// so the sheet keeps its tabs in their places and a start at one of them opens it.
#pragma once

#include "settings/sheet/KqPropertyPageBase.h"

class CPendingSettingsPage : public CKqPropertyPageBase {
 public:
  CPendingSettingsPage(UINT nIDTemplate, CWnd* pParent) : CKqPropertyPageBase(nIDTemplate, pParent) {}
};
