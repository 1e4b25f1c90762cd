// The DirectUI layer's paint manager, as far as start-up sets it: the instance whose
// folder anchors the resources, the resource folder, the resource archive and the file of
// default control attributes. Windows, controls and skins come with their users.
#pragma once

#include <windows.h>
#include <afx.h>

namespace DuiLib {

// The layer's text type; its strings are the system's 8-bit (GBK) strings.
using CDuiString = CString;

class CPaintManagerUI {
 public:
  static HINSTANCE GetInstance();
  static void SetInstance(HINSTANCE hInst);
  // The folder of the instance's module file, ending in a separator; empty before
  // SetInstance.
  static CDuiString GetInstancePath();
  // The folder resources are read from; a trailing separator is added when missing.
  static const CDuiString& GetResourcePath();
  static void SetResourcePath(LPCTSTR pStrPath);
  // The archive inside the resource folder that holds the resources; empty for none.
  static const CDuiString& GetResourceZip();
  static bool IsCachedResourceZip();
  static void SetResourceZip(LPCTSTR pstrZip, bool bCachedResourceZip = false);
  // The INI file whose sections are attribute sets applied to controls by style name.
  static const CDuiString& GetDefaultAttrFile();
  static void SetDefaultAttrFile(LPCTSTR pstrFile);
};

}  // namespace DuiLib
