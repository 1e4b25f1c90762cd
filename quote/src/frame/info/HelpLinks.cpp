// Help, online help and the forum of the workspace frame.
#include <InfoRequests.h>
#include <KqBase.h>
#include <KqFilePath.h>
#include <KqTools.h>
#include <Log.h>
#include <kr/paths.h>

#include "dialogs/progress/ProgressDlg.h"
#include "frame/KqChildFrame.h"
#include "frame/info/InfoItems.h"
#include "frame/links/ExternalLinks.h"
#include "net/CommSend.h"

using namespace kr::quote::info;

namespace kr::quote::info {
namespace {
bool g_helpPending = false;
}  // namespace

void SetHelpDownloadPending(bool pending) { g_helpPending = pending; }
bool IsHelpDownloadPending() { return g_helpPending; }

// The flag drops only after the file is written. A path that fails to resolve or a failed write
// leaves the download pending and the progress dialog open, so a later answer can still be taken.
bool TakeHelpFileAnswer(const char* data, long length) {
  if (!g_helpPending || !data || length <= 0) return false;
  std::string native;
  if (!kr::ResolvePath(CKqFilePath::GetPath(4) + "help.chm", &native)) return false;
  if (!kr::WriteFileAtomically(native, std::string(data, (size_t)length))) {
    Log::warn("the help file could not be written");
    return false;
  }
  g_helpPending = false;
  if (CProgressDlg* progress = CProgressDlg::Current()) progress->Close();
  return true;
}
}  // namespace kr::quote::info

namespace {
CString OwnProfileValue(const char* section, const char* key) {
  for (const IniEntry& e : ReadIniEntries(ProfilePath()))
    if (e.section.CompareNoCase(section) == 0 && e.key.CompareNoCase(key) == 0) return e.value;
  return CString();
}
}  // namespace

void CKqChildFrame::OnContextHelp() {
  const CString file = CKqTools::ZetGetCurrentExeBasePath() + "help.chm";
  kr::quote::links::ShellOpen(m_hWnd, nullptr, file, nullptr, nullptr, SW_SHOWNORMAL);
}

void CKqChildFrame::OnHelpTopics() {
  // The same path TakeHelpFileAnswer writes to, so a finished download is found here on the next
  // call. OnContextHelp opens the program folder's copy instead.
  const CString file = CKqFilePath::GetPath(4) + "help.chm";
  CFileStatus status;
  if (CFile::GetStatus(file, status)) {
    kr::quote::links::ShellOpen(m_hWnd, "open", file, nullptr, nullptr, SW_SHOWNORMAL);
    return;
  }
  if (::MessageBoxA(m_hWnd, "帮助文件不存在，是否下载？", "提示", MB_YESNO | MB_ICONWARNING) != IDYES) return;
  if (GetConnectedCount() <= 0) {
    ::MessageBoxA(m_hWnd, "由于没有连接服务器，无法完成此功能。\n请在保持连接的情况下使用此功能！", "提示",
                  MB_OK | MB_ICONWARNING);
    return;
  }
  short length = 0;
  char* request = ZetRequestFile(file, GetPacketIndex(1), length, 1, 0);
  if (request && length > 0) {
    SendData(request, length, 1, 0);
    // Set only once a request has gone out: TakeHelpFileAnswer has no other sign that the data it
    // gets was asked for.
    SetHelpDownloadPending(true);
  }
  delete[] request;
  if (CProgressDlg* old = CProgressDlg::Current()) old->Close();
  if (CProgressDlg* progress = CProgressDlg::Open(nullptr, CProgressDlg::kDataJob))
    progress->AppendText("正在下载帮助，正常情况下请别退出...");
}

// Tries three sources in turn: the InfoTree.ini key of this name, the key whose name the profile
// gives under "system", then the built-in address. That one ends in ";URL" because OpenInfoItem
// splits at semicolons and takes the second field as the kind.
void CKqChildFrame::OnOnlineHelp() {
  CString key, section;
  CString address = FindIniValue("InfoTree.ini", 0, &key, &section, "网上帮助");
  if (address.IsEmpty()) {
    const CString name = OwnProfileValue("system", "网上帮助");
    if (!name.IsEmpty()) address = FindIniValue("InfoTree.ini", 0, &key, &section, name);
  }
  if (address.IsEmpty()) {
    address = CString(kInfoServer) + "/download/hqhelp/help.htm;URL";
    key.Empty();
    section.Empty();
  }
  OpenInfoItem(address, section, key);
}

void CKqChildFrame::OnUpdateOnlineHelp(CCmdUI* pCmdUI) {
  const CString name = OwnProfileValue("system", "网上帮助");
  if (name.IsEmpty()) return;
  CString text;
  // A first byte of 0x80 or more begins a double-byte character and gets two leading spaces; other
  // names get three. Without a name in the profile the menu text stays as it was.
  text.Format((unsigned char)name[0] >= 0x80 ? "  %s" : "   %s", (LPCSTR)name);
  pCmdUI->SetText(text);
}

void CKqChildFrame::OnForum() {
  CString address = FindIniValue("InfoTree.ini", 0, nullptr, nullptr, "Vistamere论坛");
  // The string resource is tried only when the file gave no address, and the built-in address only
  // when string 30443 cannot be loaded.
  if (address.IsEmpty() && !address.LoadString(30443)) address = CString(kInfoServer) + "/kqinfobbs/list.asp?boardid=3";
  if (address.IsEmpty()) return;
  // A server's file names addresses: only web addresses go to the shell.
  kr::quote::links::OpenWebAddress(m_hWnd, address);
}
