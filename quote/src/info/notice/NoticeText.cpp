/*
 * Works on notice texts without touching a window: it tells their kind, splits address notices
 * into fields, fills placeholders and works out sizes. HTML text is written to Notice.cfg, whose
 * path then serves as the address. File addresses are brought to one spelling before they are
 * tested against the program folder.
 */
#include "info/notice/NoticeText.h"

#include <CommDataManager.h>
#include <KqConfigBase.h>
#include <KqFilePath.h>
#include <KqTools.h>
#include <KrAuthHelper.h>

#include <algorithm>
#include <string>

#include "data/download/DataDownloadThread.h"
#include "html/ietab/KqIEView.h"
#include "html/ietab/UrlScheme.h"
#include "kr/paths.h"

namespace kr::quote::notice {

namespace {
bool StartsNoCase(const CString& text, const char* prefix) {
  const int n = (int)strlen(prefix);
  return text.GetLength() >= n && text.Left(n).CompareNoCase(prefix) == 0;
}
}  // namespace

int ClassifyNoticeText(const CString& text, bool bWebNotice) {
  CString t = text;
  t.TrimLeft();
  t.MakeLower();
  if (StartsNoCase(t, "http:") || StartsNoCase(t, "www") || StartsNoCase(t, bWebNotice ? "file:" : "file:///"))
    return kAddress;
  if (t.Find("html") >= 0 && t.Find('<') >= 0 && t.Find('>') >= 0) return kHtmlText;
  return kPlainText;
}

NoticeFields SplitNoticeFields(const CString& text, char separator) {
  NoticeFields f;
  CString t = text;
  t.TrimLeft();
  f.address = t;
  CStringArray parts;
  const char seps[2] = {separator, 0};
  CKqTools::AnalyzeStr(t, seps, parts);
  // With '|' as separator, "www|400|300" gives the address "www", width 400 and height 300, and
  // leaves the caption empty. A size that is no number becomes 0, not the -1 of a missing one.
  if (parts.GetSize() < 3) return f;
  f.address = parts[0];
  f.width = atoi(parts[1]);
  f.height = atoi(parts[2]);
  if (parts.GetSize() > 3) f.caption = parts[3];
  return f;
}

CString FillCreationPlaceholders(const CString& text) {
  CString out = text;
  if (out.Find("$SERVERIP$") >= 0) {
    UsedHQCommDllParam server{};
    // Without a default server the placeholder is replaced by nothing.
    const CString address = GetDefaultServerParam(&server) ? CString(server.m_szServerAddr) : CString();
    out.Replace("$SERVERIP$", address);
  }
  // The password digest goes only where the identity may go: the rule of the browser tabs.
  if (out.Find("$MD5PWD$") >= 0) out = ExpandUrlPlaceholders(out, nullptr);
  return out;
}

CString FillShowPlaceholders(const CString& text) {
  return kr::quote::html::HasPlaceholder(text) ? ExpandUrlPlaceholders(text, nullptr) : text;
}

CString NoticeCfgPath() { return CKqFilePath::GetPath(4) + "Notice.cfg"; }

bool WriteNoticeCfg(const CString& text) {
  std::string native;
  return kr::ResolvePath(NoticeCfgPath(), &native) &&
         kr::WriteFileAtomically(native, std::string((LPCSTR)text, (size_t)text.GetLength()));
}

CString NormalNoticeAddress(const CString& address) {
  CString a = address;
  a.TrimLeft();
  if (!StartsNoCase(a, "file:")) return a;
  // "file:" + a path of this system's form: the slashes before it are one.
  CString path = a.Mid(5);
  path.Replace('\\', '/');
  path.TrimLeft('/');
  return "file:///" + path;
}

bool IsAllowedNoticeAddress(const CString& address) {
  const CString a = NormalNoticeAddress(address);
  if (!StartsNoCase(a, "file:")) return true;
  return kr::quote::html::IsTrustedPage(a, nullptr, 0, kr::quote::html::ProgramFolderPath());
}

CSize PlainNoticeSize(int lines, int lineHeight, int widest, int mainW, int mainH) {
  // Three lines of height 16 with a widest of 300 give (16 + 7) * 4 + 40 = 132 by 320. The main
  // window's limit is applied after the minimum, so it wins when the two conflict.
  int height = (lineHeight + 7) * (lines + 1) + 40;
  int width = widest + 20;
  width = std::max(width, 200);
  if (mainW > 0) width = std::min(width, mainW - 40);
  height = std::max(height, 100);
  if (mainH > 0) height = std::min(height, mainH - 40);
  return CSize(width, height);
}

}  // namespace kr::quote::notice
