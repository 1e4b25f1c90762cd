// CExtControlBarZet: the base of the two resizable side bars on the kit's control bar (the
// information-tree bar and the order-entry bar). The kit docks, floats, sizes and captions
// them; this base only stops the kit from stretching a single child and lets the derived
// bar place its children after every size change.
#pragma once

#include <controlbars/ExtControlBar.h>

class CExtControlBarZet : public CExtControlBar {
  DECLARE_DYNCREATE(CExtControlBarZet)

 public:
  CExtControlBarZet();
  ~CExtControlBarZet() override;

  // ---- own virtuals, in slot order
  virtual afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  virtual afx_msg void OnSize(UINT nType, int cx, int cy);
  virtual void RepositionChildren() {}

  bool OnRepositionSingleChild(int, int, bool) override { return false; }

 protected:
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()
};
