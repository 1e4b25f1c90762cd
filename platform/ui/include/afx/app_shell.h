// The application's shell side: the parsed command line and the shell-command step, the
// recent-file list with its commands, and the start-up switches for controls that need no
// set-up here (ActiveX containment, rich edit).
#pragma once

#include "afx/app.h"
#include "afx/msgmap.h"

#ifndef ID_FILE_NEW
#define ID_FILE_NEW 0xE100
#define ID_FILE_OPEN 0xE101
#define ID_FILE_CLOSE 0xE102
#define ID_FILE_SAVE 0xE103
#define ID_FILE_SAVE_AS 0xE104
#endif
#ifndef ID_FILE_MRU_FILE1
#define ID_FILE_MRU_FIRST 0xE110
#define ID_FILE_MRU_FILE1 0xE110
#define ID_FILE_MRU_FILE2 0xE111
#define ID_FILE_MRU_FILE3 0xE112
#define ID_FILE_MRU_FILE4 0xE113
#define ID_FILE_MRU_FILE5 0xE114
#define ID_FILE_MRU_FILE6 0xE115
#define ID_FILE_MRU_FILE7 0xE116
#define ID_FILE_MRU_FILE8 0xE117
#define ID_FILE_MRU_FILE9 0xE118
#define ID_FILE_MRU_FILE10 0xE119
#define ID_FILE_MRU_FILE11 0xE11A
#define ID_FILE_MRU_FILE12 0xE11B
#define ID_FILE_MRU_FILE13 0xE11C
#define ID_FILE_MRU_FILE14 0xE11D
#define ID_FILE_MRU_FILE15 0xE11E
#define ID_FILE_MRU_FILE16 0xE11F
#define ID_FILE_MRU_LAST 0xE11F
#endif
#ifndef ID_APP_ABOUT
#define ID_APP_ABOUT 0xE140
#define ID_APP_EXIT 0xE141
#endif
#ifndef AFX_IDS_APP_TITLE
#define AFX_IDS_APP_TITLE 0xE000
#endif
// The framework's text for a document that cannot be created.
#ifndef AFX_IDP_FAILED_TO_CREATE_DOC
#define AFX_IDP_FAILED_TO_CREATE_DOC 0xF104
#endif
// The framework's own strings (Chinese texts unless the program's resources have the id):
// the open-file dialog title, a document that cannot be opened or saved, a failed command.
#ifndef AFX_IDS_OPENFILE
#define AFX_IDS_OPENFILE 0xF000
#define AFX_IDS_SAVEFILE 0xF001
#define AFX_IDS_UNTITLED 0xF002
#define AFX_IDP_FAILED_TO_OPEN_DOC 0xF103
#define AFX_IDP_FAILED_TO_SAVE_DOC 0xF105
#define AFX_IDP_COMMAND_FAILURE 0xF109
#endif
namespace kr::afx {
// String nID of the resources, else the framework's own text of that id, else empty.
CString FrameworkString(UINT nID);
}  // namespace kr::afx
#define AFX_ABBREV_FILENAME_LEN 30

class CCommandLineInfo : public CObject {
 public:
  enum {
    FileNew,
    FileOpen,
    FilePrint,
    FilePrintTo,
    FileDDE,
    AppRegister,
    AppUnregister,
    FileNothing = -1
  };

  CCommandLineInfo() = default;
  ~CCommandLineInfo() override = default;

  // One word of the command line: bFlag when it began with '-' or '/' (which is then
  // cut off), bLast for the final word.
  virtual void ParseParam(const char* pszParam, BOOL bFlag, BOOL bLast);

  BOOL m_bShowSplash = TRUE;
  BOOL m_bRunEmbedded = FALSE;
  BOOL m_bRunAutomated = FALSE;
  int m_nShellCommand = FileNew;
  CString m_strFileName;
  CString m_strPrinterName;
  CString m_strDriverName;
  CString m_strPortName;

 private:
  void ParseFlag(const char* pszParam);
  void ParseFile(const char* pszParam);
  // Words still owed to /pt: printer, driver, port.
  int m_nPrintToArgs = 0;
};

// The most recently used files, newest first, kept in a profile section as "File1"...
class CRecentFileList {
 public:
  CRecentFileList(UINT nStart, LPCTSTR lpszSection, LPCTSTR lpszEntryFormat, int nSize,
                  int nMaxDispLen = AFX_ABBREV_FILENAME_LEN);
  virtual ~CRecentFileList() = default;

  int GetSize() const { return m_nSize; }
  // The entry, or an empty text where the list has none yet.
  CString& operator[](int nIndex);
  // Puts the full path of the file at the top; the same file (any case) moves up.
  virtual void Add(LPCTSTR lpszPathName);
  virtual void Remove(int nIndex);
  // Fills the menu from the placeholder item the update is for: one numbered item a file,
  // ids from nStart; an empty list leaves the placeholder disabled.
  virtual void UpdateMenu(CCmdUI* pCmdUI);
  // The name shown in the menu: the file name alone when it lies in the current folder,
  // else the path shortened to nMaxDispLen characters. FALSE for an empty entry.
  virtual BOOL GetDisplayName(CString& strName, int nIndex, LPCTSTR lpszCurDir, int nCurDir,
                              BOOL bAtLeastName = TRUE) const;
  virtual void ReadList();
  virtual void WriteList();

  UINT m_nStart;
  CString m_strSectionName;
  CString m_strEntryFormat;
  int m_nMaxDisplayLength;
  CString m_strOriginal;  // the placeholder's text

 private:
  int m_nSize;
  CStringArray m_arrNames;
};

// Control containment and the rich edit controls are always available: nothing to set up.
class COccManager;
void AfxEnableControlContainer(COccManager* pOccManager = nullptr);
BOOL AfxInitRichEdit();
BOOL AfxInitRichEdit2();
