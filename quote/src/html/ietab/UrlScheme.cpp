/*
 * Decides from text alone what an address may do. A page's address is checked against the trusted
 * authorities and the program folder, a scheme address is turned into one action, and identity
 * placeholders are replaced by the values given. Nothing here navigates or keeps state, so callers
 * have to combine the checks: ParseSchemeUrl judges the target of an action, not the page that
 * asked for it, and FillPlaceholders puts in its values without looking at the host.
 */
#include "html/ietab/UrlScheme.h"

#include <cstdlib>

namespace kr::quote::html {

namespace {

// FillPlaceholders pairs this list with its values by index, so a new entry needs its value at the
// same place there and a higher loop bound.
constexpr const char* kPlaceholders[] = {"$ENTGUID$", "$MD5USER$", "$MD5PWD$", "$USER$", "$TOKEN$", "$HTTPHOST$"};
constexpr int kSchemeLength = 9;  // "pelion://"

bool StartsNoCase(const CString& text, const char* prefix) {
  const int n = (int)strlen(prefix);
  return text.GetLength() >= n && text.Left(n).CompareNoCase(prefix) == 0;
}

// The path of a file address or a bare path, slashes forward; empty for anything else.
CString FilePath(const CString& address) {
  CString path;
  if (StartsNoCase(address, "file:///")) path = address.Mid(7);
  else if (StartsNoCase(address, "file://")) path = address.Mid(7);
  else if (StartsNoCase(address, "file:")) path = address.Mid(5);
  else if (address.GetLength() > 0 && (address[0] == '/' || address[0] == '\\')) path = address;
  else return CString();
  path.Replace('\\', '/');
  const int q = path.FindOneOf("?#");
  if (q >= 0) path = path.Left(q);
  return path;
}

bool InsideFolder(const CString& address, const CString& programFolder) {
  CString path = FilePath(address);
  if (path.IsEmpty() || programFolder.IsEmpty()) return false;
  CString folder = programFolder;
  folder.Replace('\\', '/');
  // The closing slash keeps a sibling folder out: "/opt/app2/a.htm" does not begin with
  // "/opt/app/".
  if (folder.Right(1) != "/") folder += "/";
  // A way out of the folder is no file of it.
  if (path.Find("/../") >= 0 || path.Right(3) == "/..") return false;
  return path.GetLength() > folder.GetLength() && path.Left(folder.GetLength()).CompareNoCase(folder) == 0;
}

bool IsWebAddress(const CString& address) { return StartsNoCase(address, "http://") || StartsNoCase(address, "https://"); }

}  // namespace

bool HasPlaceholder(const CString& address) {
  for (const char* p : kPlaceholders)
    if (address.Find(p) >= 0) return true;
  return false;
}

CString FillPlaceholders(const CString& address, const UrlIdentity& id) {
  const CString* values[] = {&id.enterpriseDigest, &id.userDigest, &id.passwordDigest,
                             &id.user,             &id.token,      &id.httpHost};
  CString out = address;
  for (int i = 0; i < 6; ++i) out.Replace(kPlaceholders[i], *values[i]);
  return out;
}

CString UrlAuthority(const CString& address) {
  int start;
  if (StartsNoCase(address, "http://")) start = 7;
  else if (StartsNoCase(address, "https://")) start = 8;
  else return CString();
  CString rest = address.Mid(start);
  const int end = rest.FindOneOf("/?#\\");
  if (end >= 0) rest = rest.Left(end);
  const int at = rest.ReverseFind('@');
  if (at >= 0) rest = rest.Mid(at + 1);
  rest.MakeLower();
  return rest;
}

bool IsTrustedPage(const CString& page, const CString* trusted, int count, const CString& programFolder) {
  if (StartsNoCase(page, "res:") || StartsNoCase(page, "about:")) return true;
  if (InsideFolder(page, programFolder)) return true;
  const CString authority = UrlAuthority(page);
  if (authority.IsEmpty()) return false;
  for (int i = 0; i < count; ++i) {
    CString t = trusted[i];
    t.Trim();
    t.MakeLower();
    if (t.IsEmpty()) continue;
    if (authority == t) return true;
    // A configured bare host names its web server's usual port.
    if (t.Find(':') < 0 && StartsNoCase(page, "http://") && authority == t + ":80") return true;
  }
  return false;
}

bool IsSchemeUrl(const CString& address) {
  CString lower = address;
  lower.MakeLower();
  return lower.Find("pelion://") >= 0;
}

CString ReplaceRandom(const CString& address, unsigned number) {
  CString out = address;
  CString n;
  n.Format("%u", number);
  out.Replace("$random$", n);
  return out;
}

SchemeAction ParseSchemeUrl(const CString& address, const CString& programFolder) {
  SchemeAction a;
  if (address.GetLength() < kSchemeLength) return a;
  CString r = address.Mid(kSchemeLength);
  r.Trim('/');
  auto rest = [&](const char* key) {
    CString s = r;
    s.Replace(key, "");
    return s;
  };
  if (r.Find("command=") == 0) {
    a.kind = SchemeAction::kCommand;
    a.text = r.Mid(8);
  } else if (r.Find("page=") >= 0) {
    a.kind = SchemeAction::kPage;
    a.text = r.Mid(5);
  } else if (r.Find("report=") >= 0) {
    a.kind = SchemeAction::kReport;
    // Read as hexadecimal up to the first character that is no hex digit: "report=1f" gives 31,
    // and a value without leading hex digits gives 0.
    a.market = (unsigned)std::strtoul((const char*)r.Mid(7), nullptr, 16);
  } else if (r.Find("popwnd") >= 0) {
    a.text = rest("popwnd=");
    if (IsWebAddress(a.text) || InsideFolder(a.text, programFolder)) a.kind = SchemeAction::kPopup;
  } else if (r.Find("ts://innerie") >= 0) {
    a.text = rest("innerie=");
    // The form keeps its "ts://" before the address; the address behind it is what loads.
    CString target = a.text;
    if (target.Find("ts://") == 0) target = target.Mid(5);
    if (IsWebAddress(target) || InsideFolder(target, programFolder)) a.kind = SchemeAction::kInnerBrowser;
  } else if (r.Find("outterie") >= 0) {
    a.text = rest("outterie=");
    if (IsWebAddress(a.text)) a.kind = SchemeAction::kOuterBrowser;
  } else if (r.Find("instrument") >= 0) {
    a.kind = SchemeAction::kInstrument;
    a.text = rest("instrument=");
  }
  // A target that failed its check has set text but no kind; clearing it keeps the refused address
  // from reaching the caller.
  if (a.kind == SchemeAction::kNone) a.text.Empty();
  return a;
}

}  // namespace kr::quote::html
