// Reading, writing and finding the external program records.
#include "settings/ExternalPrograms.h"

#include <evalcore/expression.h>

#include "KqTools.h"
#include "settings/ClientRegistration.h"

namespace {
// Counts both an empty text and the "无" that FillDefaults writes as absent.
bool IsNone(const CString& s) { return s.IsEmpty() || s == "无"; }

}  // namespace

void ExternalLinkItem::FillDefaults() {
  if (strTitle.IsEmpty()) strTitle = "[无标题]";
  if (strCommand.IsEmpty()) strCommand = "无";
  if (strParams.IsEmpty()) strParams = "无";
  if (strIdent.IsEmpty()) strIdent = "无";
  if (!strFolder.IsEmpty()) return;
  // Reached only with an empty folder, so a command that comes with a folder keeps its forward
  // slashes. Otherwise "C:/tools/a.exe" becomes "C:\tools\a.exe" in the item itself and gives the
  // folder "C:\tools\".
  strCommand.Replace('/', '\\');
  const int slash = strCommand.ReverseFind('\\');
  if (strCommand.Find(':') == 1 && slash >= 0)
    strFolder = strCommand.Left(slash + 1);
  else if (!IsNone(strCommand))
    strFolder = "无";
}

int ExternalLinkItem::IsDllTitle() const {
  return strTitle.GetLength() > 4 && strTitle.Right(4).CompareNoCase(".dll") == 0 ? 1 : 0;
}

bool ExternalLinkItem::IsComplete() const { return !IsNone(strTitle) && !IsNone(strCommand); }

CString ExternalSection() {
  CString s;
  if (!s.LoadString(30553) || s.IsEmpty()) s = "外部程序";
  return s;
}

// The texts must hold no ";", because ParseExternalRecord splits the value there.
CString FormatExternalRecord(const ExternalLinkItem& i) {
  CString s;
  s.Format("%s;%s;%s;%s;%s;%d", (LPCTSTR)i.strTitle, (LPCTSTR)i.strCommand, (LPCTSTR)i.strParams,
           (LPCTSTR)i.strIdent, (LPCTSTR)i.strFolder, i.nKind);
  return s;
}

// Not for ParseExternalRecord, which would take "xiadan" for the command.
CString FormatOrderRecord(const ExternalLinkItem& i) {
  CString s;
  s.Format("%s;xiadan;%s;%s;%s;%s;%d", (LPCTSTR)i.strTitle, (LPCTSTR)i.strCommand, (LPCTSTR)i.strParams,
           (LPCTSTR)i.strIdent, (LPCTSTR)i.strFolder, i.nKind);
  return s;
}

// Fields the value lacks keep what pItem already holds, so a two-part value leaves a fresh item's
// kind at 48. With a null pItem just the title is fetched.
CString ParseExternalRecord(const CString& value, ExternalLinkItem* pItem) {
  if (value.IsEmpty()) return CString();
  CStringArray parts;
  AnalyzeStr(value, ";", parts);
  if (parts.GetSize() < 2) return CString();
  if (pItem) {
    pItem->strTitle = parts[0];
    pItem->strCommand = parts[1];
    if (parts.GetSize() > 2) pItem->strParams = parts[2];
    if (parts.GetSize() > 3) pItem->strIdent = parts[3];
    if (parts.GetSize() > 4) pItem->strFolder = parts[4];
    if (parts.GetSize() > 5) pItem->nKind = atoi(parts[5]);
  }
  return parts[0];
}

CString ReadExternalByKey(const CString& key, ExternalLinkItem* pItem) {
  CWinApp* app = AfxGetApp();
  if (!app) return CString();
  return ParseExternalRecord(app->GetProfileString(ExternalSection(), key, ""), pItem);
}

CString ReadExternalById(UINT nID, ExternalLinkItem* pItem) {
  // An id out of range answers like a missing record, with an empty title.
  if (nID < kFirstExternalId || nID > kDefaultExternalId) return CString();
  CString key;
  key.Format("%u", nID);
  return ReadExternalByKey(key, pItem);
}

int WriteExternalById(UINT nID, ExternalLinkItem& item) {
  CWinApp* app = AfxGetApp();
  if (!app || nID < kFirstExternalId || nID > kDefaultExternalId) return 0;
  // Completes the caller's item in place, so the caller sees the same texts that are stored.
  item.FillDefaults();
  CString key;
  key.Format("%u", nID);
  return app->WriteProfileString(ExternalSection(), key, FormatExternalRecord(item)) ? 1 : 0;
}

int AddExternalProgramsToMenu(CMenu* pMenu) {
  if (!pMenu) return 0;
  int added = 0;
  // The strict bound leaves out 28905, the default order entry.
  for (UINT id = kFirstExternalId; id < kDefaultExternalId; ++id) {
    ExternalLinkItem item;
    const CString title = ReadExternalById(id, &item);
    // Bit 1 keeps a record out of the menus: kind 48 is shown, kind 3 is not.
    if (title.IsEmpty() || (item.nKind & 2)) continue;
    pMenu->AppendMenu(MF_STRING, id, title);
    ++added;
  }
  return added;
}

bool FindDefaultOrderProgram(ExternalLinkItem& item) {
  bool found = false;
  // Id 28894 lies below the records' range and reads as nothing; it is asked as before.
  for (UINT id = kFirstExternalId - 1; id <= kDefaultExternalId && !found; ++id) {
    // A new item on each turn, so that a short record cannot take over fields from the one before
    // it.
    ExternalLinkItem r;
    const CString title = ReadExternalById(id, &r);
    if (title.Find("交易") < 0 && title.Find("委托") < 0 && title.Find("下单") < 0) continue;
    item.strCommand = r.strCommand;
    item.strFolder = r.strFolder;
    item.strIdent = r.strIdent;
    item.strParams = r.strParams;
    item.strTitle = "默认交易委托";
    // Kind 3 sets bits 0 and 1: not deletable and not in menus.
    item.nKind = 3;
    found = true;
  }
  if (!found) {
    const CString folder = CKqTools::ZetGetCurrentExeBasePath();
    const CString pad = folder + "Orderpad.exe";
    CFileStatus st;
    if (CFile::GetStatus(pad, st)) {
      item.strCommand = pad;
      item.strFolder = folder;
      item.strTitle = "默认交易委托";
      item.nKind = 3;
      found = true;
    }
  }
  if (!found) {
    HKEY key = nullptr;
    // The buffers are one byte longer than the sizes passed, so the texts stay terminated even
    // when the registry data has no closing zero.
    char name[261] = {}, title[261] = {};
    DWORD nameSize = 260, titleSize = 260, type = 0;
    bool read = false;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Kqinfo\\Orderpad\\", 0, KEY_READ, &key) == ERROR_SUCCESS) {
      read = ::RegQueryValueExA(key, "Name", nullptr, &type, (BYTE*)name, &nameSize) == ERROR_SUCCESS &&
             ::RegQueryValueExA(key, "Title", nullptr, &type, (BYTE*)title, &titleSize) == ERROR_SUCCESS;
      ::RegCloseKey(key);
    }
    CFileStatus st;
    // An entry whose program file no longer exists does not count as found.
    if (read && CFile::GetStatus(name, st)) {
      item.strCommand = name;
      item.strTitle = title;
      // Kind 7 adds bit 2 to the other two, which locks the title read from the registry.
      item.nKind = 7;
      found = true;
    } else {
      item.strTitle = "默认交易委托";
    }
  }
  // The empty title refreshes "Handle" and "Name" and leaves a stored "Title" alone.
  if (found) WriteMainWindowRecord("");
  return found;
}
