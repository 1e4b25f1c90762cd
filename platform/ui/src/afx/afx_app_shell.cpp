// The application's shell side: command line, shell-command step, recent files, printer
// set-up, and the control start-up switches that need nothing on this system.
#include <afxwin.h>

#include <cstring>
#include <string>
#include <vector>

#include "afx/app_shell.h"

// ---- the command line -----------------------------------------------------------------------------

void CCommandLineInfo::ParseParam(const char* pszParam, BOOL bFlag, BOOL bLast) {
  if (bFlag) ParseFlag(pszParam);
  else ParseFile(pszParam);
  if (bLast) {
    if (m_nShellCommand == FileNew && !m_strFileName.IsEmpty()) m_nShellCommand = FileOpen;
    m_bShowSplash = !m_bRunEmbedded && !m_bRunAutomated;
  }
}

void CCommandLineInfo::ParseFlag(const char* pszParam) {
  CString flag = pszParam;
  m_nPrintToArgs = 0;
  if (flag.CompareNoCase("pt") == 0) {
    m_nShellCommand = FilePrintTo;
    m_nPrintToArgs = 3;
  } else if (flag.CompareNoCase("p") == 0) {
    m_nShellCommand = FilePrint;
  } else if (flag.CompareNoCase("dde") == 0) {
    m_nShellCommand = FileDDE;
  } else if (flag.CompareNoCase("register") == 0 || flag.CompareNoCase("regserver") == 0) {
    m_nShellCommand = AppRegister;
  } else if (flag.CompareNoCase("unregister") == 0 || flag.CompareNoCase("unregserver") == 0) {
    m_nShellCommand = AppUnregister;
  } else if (flag.CompareNoCase("embedding") == 0) {
    m_bRunEmbedded = TRUE;
    m_bShowSplash = FALSE;
    if (m_nShellCommand == FileNew) m_nShellCommand = FileNothing;
  } else if (flag.CompareNoCase("automation") == 0) {
    m_bRunAutomated = TRUE;
    m_bShowSplash = FALSE;
    if (m_nShellCommand == FileNew) m_nShellCommand = FileNothing;
  }
  // Unknown flags are the program's own business.
}

void CCommandLineInfo::ParseFile(const char* pszParam) {
  // The file comes first, then /pt's printer, driver and port; more words are ignored.
  if (m_strFileName.IsEmpty()) {
    m_strFileName = pszParam;
    return;
  }
  if (m_nShellCommand != FilePrintTo || m_nPrintToArgs == 0) return;
  CString* slot = m_nPrintToArgs == 3 ? &m_strPrinterName : m_nPrintToArgs == 2 ? &m_strDriverName : &m_strPortName;
  *slot = pszParam;
  --m_nPrintToArgs;
}

namespace {

// Words of a command line: blanks separate, double quotes group (and are dropped).
// Backslashes are path separators here, never escapes.
std::vector<std::string> SplitCommandLine(const char* line) {
  std::vector<std::string> words;
  if (!line) return words;
  std::string cur;
  bool inWord = false, quoted = false;
  for (const char* p = line; *p; ++p) {
    char c = *p;
    if (c == '"') {
      quoted = !quoted;
      inWord = true;
    } else if (!quoted && (c == ' ' || c == '\t' || c == '\r' || c == '\n')) {
      if (inWord) words.push_back(cur);
      cur.clear();
      inWord = false;
    } else {
      cur += c;
      inWord = true;
    }
  }
  if (inWord) words.push_back(cur);
  return words;
}

}  // namespace

void CWinApp::ParseCommandLine(CCommandLineInfo& rCmdInfo) {
  std::vector<std::string> words = SplitCommandLine(m_lpCmdLine);
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& w = words[i];
    bool flag = w.size() > 1 && (w[0] == '-' || w[0] == '/');
    // A lone word starting with '/' that names a file is a path, not a flag.
    if (flag && w[0] == '/' && w.find('/', 1) != std::string::npos) flag = false;
    rCmdInfo.ParseParam(flag ? w.c_str() + 1 : w.c_str(), flag, i + 1 == words.size());
  }
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& rCmdInfo) {
  switch (rCmdInfo.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
      if (!OnCmdMsg(ID_FILE_NEW, CN_COMMAND, nullptr, nullptr)) OnFileNew();
      return m_pMainWnd != nullptr;
    case CCommandLineInfo::FileOpen:
      return OpenDocumentFile(rCmdInfo.m_strFileName) != nullptr;
    case CCommandLineInfo::FilePrint:
    case CCommandLineInfo::FilePrintTo: {
      // Print without showing anything, then end: the program ran only for this job.
      m_nCmdShow = SW_HIDE;
      if (OpenDocumentFile(rCmdInfo.m_strFileName) && m_pMainWnd) {
        m_pMainWnd->SendMessage(WM_COMMAND, ID_FILE_PRINT_DIRECT);
        m_pMainWnd->SendMessage(WM_CLOSE);
      }
      return FALSE;
    }
    case CCommandLineInfo::FileDDE:
      // No shell conversation arrives here: the program goes on as started plainly.
      return TRUE;
    case CCommandLineInfo::AppRegister:
    case CCommandLineInfo::AppUnregister:
      // There are no shell file types to write or remove; the program ends as it does
      // after registering.
      return FALSE;
    default:
      return TRUE;
  }
}

// ---- recent files -----------------------------------------------------------------------------------

CRecentFileList::CRecentFileList(UINT nStart, LPCTSTR lpszSection, LPCTSTR lpszEntryFormat, int nSize,
                                 int nMaxDispLen)
    : m_nStart(nStart),
      m_strSectionName(lpszSection ? lpszSection : ""),
      m_strEntryFormat(lpszEntryFormat ? lpszEntryFormat : "File%d"),
      m_nMaxDisplayLength(nMaxDispLen),
      m_nSize(nSize < 0 ? 0 : nSize) {
  m_arrNames.SetSize(m_nSize);
}

CString& CRecentFileList::operator[](int nIndex) {
  if (nIndex < 0 || nIndex >= m_nSize) AfxThrowInvalidArgException();
  return m_arrNames[nIndex];
}

void CRecentFileList::Add(LPCTSTR lpszPathName) {
  if (!lpszPathName || !*lpszPathName || m_nSize == 0) return;
  char full[MAX_PATH * 4] = {0};
  DWORD n = ::GetFullPathNameA(lpszPathName, sizeof full, full, nullptr);
  CString path = (n && n < sizeof full) ? CString(full) : CString(lpszPathName);
  int at = m_nSize - 1;  // the oldest drops out unless the file is already listed
  for (int i = 0; i < m_nSize; ++i)
    if (m_arrNames[i].CompareNoCase(path) == 0) {
      at = i;
      break;
    }
  for (int i = at; i > 0; --i) m_arrNames[i] = m_arrNames[i - 1];
  m_arrNames[0] = path;
}

void CRecentFileList::Remove(int nIndex) {
  if (nIndex < 0 || nIndex >= m_nSize) AfxThrowInvalidArgException();
  for (int i = nIndex; i < m_nSize - 1; ++i) m_arrNames[i] = m_arrNames[i + 1];
  m_arrNames[m_nSize - 1].Empty();
}

namespace {

bool IsSep(char c) { return c == '\\' || c == '/'; }

// The path shortened to at most maxLen characters: its root, "...", and as many of its
// last components as fit; the file name alone when even that is too long.
CString Abbreviate(const CString& path, int maxLen, BOOL atLeastName) {
  std::string p = (LPCTSTR)path;
  if (maxLen <= 0 || (int)p.size() <= maxLen) return path;
  size_t nameAt = p.find_last_of("\\/");
  std::string name = nameAt == std::string::npos ? p : p.substr(nameAt + 1);
  if ((int)name.size() > maxLen) return atLeastName ? CString(name.c_str()) : CString();
  size_t rootEnd = 0;
  while (rootEnd < p.size() && IsSep(p[rootEnd])) ++rootEnd;
  size_t firstSep = p.find_first_of("\\/", rootEnd);
  std::string root = firstSep == std::string::npos ? std::string() : p.substr(0, firstSep + 1);
  std::string tail = name;
  char sep = nameAt == std::string::npos ? '\\' : p[nameAt];
  // Grow the tail by whole components while root + "..." + sep + tail still fits.
  size_t end = nameAt;
  while (end != std::string::npos && end > 0) {
    size_t start = p.find_last_of("\\/", end - 1);
    if (start == std::string::npos || start + 1 <= root.size()) break;
    std::string more = p.substr(start + 1, end - start - 1) + sep + tail;
    if ((int)(root.size() + 3 + 1 + more.size()) > maxLen) break;
    tail = more;
    end = start;
  }
  std::string out = root + "..." + sep + tail;
  if ((int)out.size() > maxLen) return CString(name.c_str());
  return CString(out.c_str());
}

}  // namespace

BOOL CRecentFileList::GetDisplayName(CString& strName, int nIndex, LPCTSTR lpszCurDir, int nCurDir,
                                     BOOL bAtLeastName) const {
  if (nIndex < 0 || nIndex >= m_nSize || m_arrNames[nIndex].IsEmpty()) return FALSE;
  const CString& path = m_arrNames[nIndex];
  std::string p = (LPCTSTR)path;
  size_t nameAt = p.find_last_of("\\/");
  if (lpszCurDir && nCurDir > 0 && nameAt != std::string::npos) {
    std::string dir = p.substr(0, nameAt);
    std::string cur(lpszCurDir, strnlen(lpszCurDir, (size_t)nCurDir));
    while (!cur.empty() && IsSep(cur.back())) cur.pop_back();
    if (CString(dir.c_str()).CompareNoCase(cur.c_str()) == 0) {
      strName = p.substr(nameAt + 1).c_str();
      return TRUE;
    }
  }
  strName = Abbreviate(path, m_nMaxDisplayLength, bAtLeastName);
  return TRUE;
}

void CRecentFileList::UpdateMenu(CCmdUI* pCmdUI) {
  if (!pCmdUI) return;
  CMenu* menu = pCmdUI->m_pMenu;
  if (m_strOriginal.IsEmpty() && menu) menu->GetMenuString(pCmdUI->m_nID, m_strOriginal, MF_BYCOMMAND);
  if (m_nSize == 0 || m_arrNames[0].IsEmpty()) {
    if (!m_strOriginal.IsEmpty()) pCmdUI->SetText(m_strOriginal);
    pCmdUI->Enable(FALSE);
    return;
  }
  if (!menu) return;
  for (int i = 0; i < m_nSize; ++i) menu->DeleteMenu(m_nStart + (UINT)i, MF_BYCOMMAND);
  char cur[MAX_PATH * 4] = {0};
  DWORD curLen = ::GetCurrentDirectoryA(sizeof cur, cur);
  for (int i = 0; i < m_nSize; ++i) {
    CString name;
    if (!GetDisplayName(name, i, cur, (int)curLen)) break;
    name.Replace("&", "&&");
    CString text;
    if (i < 9) text.Format("&%d %s", i + 1, (LPCTSTR)name);
    else if (i == 9) text.Format("1&0 %s", (LPCTSTR)name);
    else text.Format("%d %s", i + 1, (LPCTSTR)name);
    menu->InsertMenu(pCmdUI->m_nIndex++, MF_STRING | MF_BYPOSITION, m_nStart + (UINT)i, text);
  }
  // The loop over the menu goes on after the items just put in.
  pCmdUI->m_nIndex--;
  pCmdUI->m_nIndexMax = (UINT)menu->GetMenuItemCount();
  pCmdUI->m_bEnableChanged = TRUE;
}

void CRecentFileList::ReadList() {
  CWinApp* app = AfxGetApp();
  if (!app) return;
  for (int i = 0; i < m_nSize; ++i) {
    CString entry;
    entry.Format(m_strEntryFormat, i + 1);
    m_arrNames[i] = app->GetProfileString(m_strSectionName, entry, "");
  }
}

void CRecentFileList::WriteList() {
  CWinApp* app = AfxGetApp();
  if (!app) return;
  // The section is written whole: entries past the list's end go.
  app->WriteProfileString(m_strSectionName, nullptr, nullptr);
  for (int i = 0; i < m_nSize; ++i) {
    if (m_arrNames[i].IsEmpty()) continue;
    CString entry;
    entry.Format(m_strEntryFormat, i + 1);
    app->WriteProfileString(m_strSectionName, entry, m_arrNames[i]);
  }
}

void CWinApp::LoadStdProfileSettings(UINT nMaxMRU) {
  delete m_pRecentFileList;
  m_pRecentFileList = nullptr;
  if (nMaxMRU == 0) return;
  if (nMaxMRU > 16) nMaxMRU = 16;
  m_pRecentFileList = new CRecentFileList(ID_FILE_MRU_FILE1, "Recent File List", "File%d", (int)nMaxMRU);
  m_pRecentFileList->ReadList();
}

void CWinApp::AddToRecentFileList(LPCTSTR lpszPathName) {
  if (m_pRecentFileList) m_pRecentFileList->Add(lpszPathName);
}

BOOL CWinApp::OnOpenRecentFile(UINT nID) {
  if (!m_pRecentFileList || nID < ID_FILE_MRU_FILE1 ||
      nID >= ID_FILE_MRU_FILE1 + (UINT)m_pRecentFileList->GetSize())
    AfxThrowInvalidArgException();
  int index = (int)(nID - ID_FILE_MRU_FILE1);
  if ((*m_pRecentFileList)[index].IsEmpty()) AfxThrowInvalidArgException();
  CString path = (*m_pRecentFileList)[index];
  if (!OpenDocumentFile(path)) m_pRecentFileList->Remove(index);
  return TRUE;
}

void CWinApp::OnUpdateRecentFileMenu(CCmdUI* pCmdUI) {
  if (!pCmdUI) return;
  if (m_pRecentFileList) m_pRecentFileList->UpdateMenu(pCmdUI);
  else pCmdUI->Enable(FALSE);
}

// ---- printer set-up -----------------------------------------------------------------------------------

void CWinApp::OnFilePrintSetup() {
  CPrintDialog dlg(TRUE);
  dlg.m_pd.hDevMode = m_hDevMode;
  dlg.m_pd.hDevNames = m_hDevNames;
  dlg.DoModal();
  // The dialog hands back the blocks it was given, or new ones; the application keeps them.
  m_hDevMode = dlg.m_pd.hDevMode;
  m_hDevNames = dlg.m_pd.hDevNames;
  dlg.m_pd.hDevMode = nullptr;
  dlg.m_pd.hDevNames = nullptr;
}

// ---- controls that need no start-up here ----------------------------------------------------------

void AfxEnableControlContainer(COccManager*) {}
BOOL AfxInitRichEdit() { return TRUE; }
BOOL AfxInitRichEdit2() { return TRUE; }
