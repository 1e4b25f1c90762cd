// The command button.
#include "dui/controls/CommandButtonUI.h"

#include <cstdlib>
#include <cstring>

#include "dui/base/BaseWindowImpl.h"

namespace kr::quote::dui {

// Stores a button's command name and decimal value after the kit has seen the attribute;
// GetCommand looks up the name first and uses the value only without one.
void CCommandButtonUI::SetAttribute(LPCTSTR n, LPCTSTR v) {
  CButtonUI::SetAttribute(n, v);
  if (strcmp(n, "command") == 0) m_sCommand = v;
  else if (strcmp(n, "cmdvalue") == 0) m_uCommand = (uint32_t)strtoul(v, nullptr, 10);
}

UINT CCommandButtonUI::GetCommand() const {
  if (!m_sCommand.IsEmpty()) return LookupCommandName(m_sCommand);
  return m_uCommand;
}

}  // namespace kr::quote::dui
