// The tab bar's tab item.
#include "dui/controls/DuiTabItemUI.h"

#include <cstring>

namespace kr::quote::dui {

// Adds the tab's own interface name to those the option answers, and stops a repeated selection
// before it reaches the kit.
LPVOID CDuiTabItemUI::GetInterface(LPCTSTR pstrName) {
  if (pstrName && strcmp(pstrName, "DuiTabItem") == 0) return this;
  return DuiLib::COptionUI::GetInterface(pstrName);
}

void CDuiTabItemUI::Select(bool bSelected, bool bNotify) {
  if (m_bSelected == bSelected) return;
  DuiLib::COptionUI::Selected(bSelected, bNotify);
}

}  // namespace kr::quote::dui
