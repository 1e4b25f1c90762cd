// Named window styles of the quote client in "windowstyle.ini" of the setting folder:
// per style a shortcut template, default page, default instrument and index-bar setting,
// with one colour template and the current style's name under "页面风格".
#pragma once

#include <afx.h>

#include "KqConfigBase.h"
#include "MarketRecords.h"

struct WindowStyleItem {
  CString m_strStyleName;
  CString m_strColorTemplate;
  CString m_strShortcutTemplate;
  CString m_strDefaultPage;
  CodeInfo m_defaultCode{};
  short m_nIndexBar = 4096;
};

// The profile operations act on the window-style file. Binary values are two characters
// per byte, low half first ('A' plus each half of the unsigned byte); the reader also
// takes the signed form of the communication settings.
class CKqWindowStyleConfig : public CKqConfigBase {
 public:
  explicit CKqWindowStyleConfig(CString strFile = CString());
  CKqWindowStyleConfig(const CKqWindowStyleConfig& o) = default;
  CKqWindowStyleConfig& operator=(const CKqWindowStyleConfig& o) = default;
  ~CKqWindowStyleConfig() override {}

  // The profile operations of CKqConfigBase, on the window-style file.
  CString GetProfileName() override { return m_strWindowStyleFile; }

  // The shared instance on the default file, made on first use and never freed.
  static CKqWindowStyleConfig* GetWindowStyleObj();
  static CKqWindowStyleConfig* s_pWindowStyleConfig;

  // 1 when the style reads with a default page; 0 for an empty name or an empty page.
  int GetWindowStyleItem(CString strStyle, WindowStyleItem& item);
  CString GetCurWindowStyleName();
  int GetCurWindowStyleItem(WindowStyleItem& item) { return GetWindowStyleItem(GetCurWindowStyleName(), item); }
  int SetWindowStyleItem(CString strStyle, const WindowStyleItem* pItem);
  // which: 0 colour template, 1 shortcut template, 2 default page.
  int SetWindowStyle(CString strStyle, CString strValue, int nWhich);
  int SetWindowStyle(CString strStyle, const CodeInfo* pCode);
  int SetWindowStyleItem(CString strStyle, short nIndexBar);

 private:
  CString m_strWindowStyleFile;
};
