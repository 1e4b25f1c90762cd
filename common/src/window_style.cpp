// Window-style configuration.
#include "WindowStyle.h"

#include <cstring>

#include "KqFilePath.h"

CKqWindowStyleConfig* CKqWindowStyleConfig::s_pWindowStyleConfig = NULL;

namespace {
const char kPageStyle[] = "页面风格";
}

CKqWindowStyleConfig::CKqWindowStyleConfig(CString strFile) : m_strWindowStyleFile(strFile) {
  if (m_strWindowStyleFile.IsEmpty()) m_strWindowStyleFile = CKqFilePath::GetPath(4) + "windowstyle.ini";
}

CKqWindowStyleConfig* CKqWindowStyleConfig::GetWindowStyleObj() {
  if (!s_pWindowStyleConfig) s_pWindowStyleConfig = new CKqWindowStyleConfig;
  return s_pWindowStyleConfig;
}

// Fills item and returns 1, or returns 0 for an empty style name or an empty default page. In the
// second case item has already been partly overwritten. The colour template comes from the common
// section, so it is the same for all styles.
int CKqWindowStyleConfig::GetWindowStyleItem(CString strStyle, WindowStyleItem& item) {
  if (strStyle.IsEmpty()) return 0;
  item.m_strStyleName = strStyle;
  item.m_strColorTemplate = ZetGetProfileString(kPageStyle, "配色模板", "");
  item.m_strShortcutTemplate = ZetGetProfileString(strStyle, "快键模板", "");
  item.m_strDefaultPage = ZetGetProfileString(strStyle, "默认页面", "动态显示牌");
  item.m_nIndexBar = (short)ZetGetProfileInt(strStyle, "指数条", 4096);
  if (item.m_strDefaultPage.IsEmpty()) return 0;
  BYTE* data = NULL;
  UINT size = 0;
  ZetGetProfileBinary(strStyle, "默认股票", &data, &size);
  // The stored bytes are copied only when their size matches CodeInfo exactly; otherwise
  // m_defaultCode keeps the value it had.
  if (data && size == sizeof(CodeInfo)) memcpy(&item.m_defaultCode, data, sizeof(CodeInfo));
  delete[] data;
  return 1;
}

CString CKqWindowStyleConfig::GetCurWindowStyleName() { return ZetGetProfileString(kPageStyle, "当前风格", ""); }

int CKqWindowStyleConfig::SetWindowStyleItem(CString strStyle, const WindowStyleItem* pItem) {
  if (!pItem || strStyle.IsEmpty()) return 0;
  ZetWriteProfileString(strStyle, "快键模板", pItem->m_strShortcutTemplate);
  // This goes to the common section, so saving one style changes the colour template of all of
  // them.
  ZetWriteProfileString(kPageStyle, "配色模板", pItem->m_strColorTemplate);
  ZetWriteProfileString(strStyle, "默认页面", pItem->m_strDefaultPage);
  ZetWriteProfileBinary(strStyle, "默认股票", reinterpret_cast<const BYTE*>(&pItem->m_defaultCode), sizeof(CodeInfo));
  ZetWriteProfileInt(strStyle, "指数条", pItem->m_nIndexBar);
  return 1;
}

// Reads the whole item, replaces one text and writes everything back, so the other values survive.
// nWhich selects the colour template (0), the shortcut template (1) or the default page (2). If
// the style cannot be read, nothing is written.
int CKqWindowStyleConfig::SetWindowStyle(CString strStyle, CString strValue, int nWhich) {
  if (nWhich < 0 || nWhich > 2) return 0;
  WindowStyleItem item;
  if (!GetWindowStyleItem(strStyle, item)) return 0;
  if (nWhich == 0) item.m_strColorTemplate = strValue;
  if (nWhich == 1) item.m_strShortcutTemplate = strValue;
  if (nWhich == 2) item.m_strDefaultPage = strValue;
  return SetWindowStyleItem(strStyle, &item);
}

int CKqWindowStyleConfig::SetWindowStyle(CString strStyle, const CodeInfo* pCode) {
  if (!pCode) return 0;
  WindowStyleItem item;
  if (!GetWindowStyleItem(strStyle, item)) return 0;
  // The code is copied, so pCode need not outlive the call.
  item.m_defaultCode = *pCode;
  return SetWindowStyleItem(strStyle, &item);
}

int CKqWindowStyleConfig::SetWindowStyleItem(CString strStyle, short nIndexBar) {
  WindowStyleItem item;
  if (!GetWindowStyleItem(strStyle, item)) return 0;
  item.m_nIndexBar = nIndexBar;
  return SetWindowStyleItem(strStyle, &item);
}
