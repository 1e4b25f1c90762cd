// Attribute sets of DefualtDuiAttr.ini (the setting folder) given to controls made at run
// time.
#pragma once

#include <directui/UIlib.h>

namespace kr::quote::dui {

// Sets each key of the section as an attribute of the control, in the order the keys
// stand, an empty value too (the kit's own "style" skips empty values). Nothing for a null
// control or an empty section name.
void ApplyDefaultAttributes(DuiLib::CControlUI* pControl, LPCTSTR pszSection);

}  // namespace kr::quote::dui
