// A tab of the DirectUI tab bar: an option whose own tag field keeps what the bar makes of a
// selection (its kind), beside the kit's tag for the embedding code's value.
#pragma once

#include <directui/UIlib.h>

#include <cstdint>

#include "dui/controls/CommandButtonUI.h"

namespace kr::quote::dui {

class CDuiTabItemUI : public DuiLib::COptionUI, public IPzDuiControl {
 public:
  // The chosen tab stands out also when the default attributes are not there.
  CDuiTabItemUI() {
    m_dwSelectedBkColor = 0xFF2F6FC0;
    m_dwSelectedTextColor = 0xFFFFFFFF;
    m_dwHotBkColor = 0xFFD8E4F4;
  }
  LPCTSTR GetClass() const override { return "DuiTabItemUI"; }
  LPVOID GetInterface(LPCTSTR pstrName) override;
  DuiLib::CControlUI* GetControlUI() override { return this; }
  uint32_t GetItemTag() const { return m_nItemTag; }
  void SetItemTag(uint32_t n) { m_nItemTag = n; }
  // Nothing when the state is the present one; a selected member of a group deselects the
  // others; notify sends "selectchanged".
  void Select(bool bSelected, bool bNotify);

 private:
  uint32_t m_nItemTag = 0;
};

}  // namespace kr::quote::dui
