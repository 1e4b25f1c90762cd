// CFileName: a path with its parts (drive, directory, file name, extension), its shell
// type name and whether it exists.
#pragma once

#include <afx.h>
// The dialogs' GetFileTitle macro renames the member, as it does for every caller.
#include <commdlg.h>

class CFileName {
 public:
  CFileName(CString path = "");
  CFileName(const CFileName& other);
  CFileName& operator=(const CFileName& other);
  virtual ~CFileName();

  void SetFileName(CString path);
  CString GetFileName();   // name and extension
  CString GetRoot();       // drive and directory, with its trailing separator
  CString GetFileTitle();  // name without the extension
  CString GetDescription();
  bool Exist();

 private:
  void Split();

  CString m_szPath;
  char m_szDrive[_MAX_DRIVE];
  char m_szDir[_MAX_DIR];
  char m_szFname[_MAX_FNAME];
  char m_szExt[_MAX_EXT];
};
