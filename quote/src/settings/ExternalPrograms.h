// The outside programs the client starts from its menus: records in the profile's
// "外部程序" section under the menu ids 28895-28905 (28905 the default order entry).
#pragma once

#include <afxwin.h>

struct ExternalLinkItem {
  int nKind = 48;  // bit 0 not deletable, 1 not in menus, 2-5 lock title, command, parameters, identifier
  CString strTitle, strCommand, strParams, strIdent, strFolder;
  // Empty texts become "[无标题]" or "无"; an empty start folder is the command's folder
  // with its backslash when the command has a drive and a folder, else "无" (none for no
  // command).
  void FillDefaults();
  // A title and a command line, neither "无".
  bool IsComplete() const;
  BOOL IsValid() const { return IsComplete() ? TRUE : FALSE; }
  // 1 when the title (not the command) ends in ".dll", in any case, after at least one more
  // character: the settings page then clears the kind bits 16 and 32.
  int IsDllTitle() const;
};

constexpr UINT kFirstExternalId = 28895;
constexpr UINT kDefaultExternalId = 28905;

CString ExternalSection();
// "%s;%s;%s;%s;%s;%d", and the order-entry form with "xiadan" after the title.
CString FormatExternalRecord(const ExternalLinkItem& item);
CString FormatOrderRecord(const ExternalLinkItem& item);
// The record's fields of a value (at least title and command line); the title, empty for a
// value of fewer parts.
CString ParseExternalRecord(const CString& value, ExternalLinkItem* pItem);
CString ReadExternalByKey(const CString& key, ExternalLinkItem* pItem);
CString ReadExternalById(UINT nID, ExternalLinkItem* pItem);
int WriteExternalById(UINT nID, ExternalLinkItem& item);
// Appends the records of 28895-28904 that have a title and may be in menus; how many.
int AddExternalProgramsToMenu(CMenu* pMenu);
// The same as the menus' builder asks for it.
inline int AppendExternalPrograms(CMenu* pMenu) { return AddExternalProgramsToMenu(pMenu); }
// A record of 28894-28905 whose title names trading, else Orderpad.exe in the program
// folder, else the order-entry program's own registry entry.
bool FindDefaultOrderProgram(ExternalLinkItem& item);
