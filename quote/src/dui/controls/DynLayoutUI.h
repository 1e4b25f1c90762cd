// Layouts that take the width of what they show: a horizontal layout as wide as its visible
// items, and a tab layout as wide as its selected page (the host then lays itself out again).
#pragma once

#include <directui/UIlib.h>

#include "dui/controls/CommandButtonUI.h"

namespace kr::quote::dui {

class CDynHorizontalLayoutUI : public DuiLib::CHorizontalLayoutUI, public IPzDuiControl {
 public:
  LPCTSTR GetClass() const override { return "DynHorizontalLayoutUI"; }
  DuiLib::CControlUI* GetControlUI() override { return this; }
  // The content width: the visible items' widths (their fixed width while unplaced) and the
  // left and right inset.
  int GetWidth() const override;
  // Makes the content width the layout's fixed width; that width.
  int ResizeToContent();
};

class CDynTabLayoutUI : public DuiLib::CTabLayoutUI, public IPzDuiControl {
 public:
  LPCTSTR GetClass() const override { return "DynTabLayoutUI"; }
  DuiLib::CControlUI* GetControlUI() override { return this; }
  bool SelectItem(int iIndex) override;
};

}  // namespace kr::quote::dui
