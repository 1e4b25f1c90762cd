// Attribute sets of DefualtDuiAttr.ini.
#include "dui/controls/DefaultAttributes.h"

#include <KqFilePath.h>
#include <WriteReadStandardConfig.h>

namespace kr::quote::dui {

// Lists the section's keys, then reads each value into a fixed buffer, where one longer than 1023
// characters is cut, and passes key and value to the control's own SetAttribute.
void ApplyDefaultAttributes(DuiLib::CControlUI* pControl, LPCTSTR pszSection) {
  if (!pControl || !pszSection || !*pszSection) return;
  const CString file = CKqFilePath::GetPath(4) + "DefualtDuiAttr.ini";
  CStringArray keys;
  CWriteReadStandardConfig::ReadConfigSectionEntry(pszSection, keys, file);
  for (int i = 0; i < keys.GetSize(); ++i) {
    char value[1024] = "";
    ::GetPrivateProfileStringA(pszSection, keys[i], "", value, sizeof value, file);
    pControl->SetAttribute(keys[i], value);
  }
}

}  // namespace kr::quote::dui
