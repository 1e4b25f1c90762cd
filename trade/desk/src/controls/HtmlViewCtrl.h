// The web view dialogs place in their layout: created over a placeholder control, never
// showing the browser's context menu.
#pragma once

#include <afx/htmlview.h>

// The placeholder a dialog leaves for the view; the view takes its id.
constexpr UINT IDC_HTML_PLACEHOLDER = 1111;

class CHtmlViewCtrl : public CHtmlView {
 public:
  // Replaces the parent's placeholder 1111 with a visible view of the same place and id;
  // FALSE without a placeholder.
  BOOL CreateInPlace(CWnd* pParent);
  BOOL PreTranslateMessage(MSG* pMsg) override;

 protected:
  // A member of its dialog, not a frame's view: the dialog owns it.
  void PostNcDestroy() override {}
};

