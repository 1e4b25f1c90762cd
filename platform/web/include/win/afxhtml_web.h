// CHtmlEditView: an HTML view whose pages are edited. Each page, once in, is put in design
// mode; the page's editing commands (the CGID_MSHTML group, mshtmcid.h) run on it.
#pragma once

#include "afx/htmlview.h"

class CHtmlEditView : public CHtmlView {
  DECLARE_DYNCREATE(CHtmlEditView)

 public:
  CHtmlEditView() = default;

  // Design mode on or off for the page shown (IDM_EDITMODE, IDM_BROWSEMODE).
  HRESULT SetDesignMode(BOOL bMode);
  // A command of the page's group (or of `pGuid`'s): what the page answers, E_FAIL with
  // no page.
  HRESULT ExecCommand(long cmdID, long cmdExecOpt, VARIANT* pInVar = nullptr, VARIANT* pOutVar = nullptr);
  HRESULT ExecCommand(const GUID* pGuid, long cmdID, long cmdExecOpt, VARIANT* pInVar = nullptr,
                      VARIANT* pOutVar = nullptr);
  // The command's OLECMDF flags (supported, enabled, latched), 0 with no page.
  long QueryStatus(long cmdID) const;

 protected:
  void OnPageLoaded() override;
};
