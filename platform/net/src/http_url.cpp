/*
 * Splits URLs into their parts, downloads a URL to a local file and turns internet error codes
 * into Chinese message text. InternetCrackUrl works out positions in a private copy of the URL,
 * and Fill then applies them to the caller's own string, so offsets in the two must stay
 * identical. URLDownloadToFile opens its own session and request, checks the HTTP status and only
 * then creates a file. Failures are reported through SetLastError.
 */
#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "kr/paths.h"
#include "urlmon.h"
#include "win/wininet_api.h"

namespace {

// Holds a component as offset and length into the URL. One that was not found keeps a length of 0.
struct Piece {
  size_t pos = 0, len = 0;
  bool present = false;
};

// Fills one component the Windows way: a null pointer with a non-zero length asks for a
// pointer into the URL; a buffer asks for a NUL-terminated copy.
bool Fill(const char* url, const Piece& p, LPSTR* ptr, DWORD* len) {
  if (!len || (*len == 0 && !*ptr)) return true;  // not asked for
  // Nothing is copied or terminated here: the pointer lives only as long as the caller's URL, and
  // *len is needed to find the end.
  if (!*ptr) {
    *ptr = const_cast<LPSTR>(url + p.pos);
    *len = (DWORD)p.len;
    return true;
  }
  // The buffer must also hold the NUL: a host of 4 characters needs 5. On failure *len becomes
  // that 5; on success it is 4, without the NUL.
  if (*len < p.len + 1) {
    *len = (DWORD)p.len + 1;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return false;
  }
  memcpy(*ptr, url + p.pos, p.len);
  (*ptr)[p.len] = 0;
  *len = (DWORD)p.len;
  return true;
}

}  // namespace

extern "C" {

BOOL InternetCrackUrl(LPCSTR url, DWORD urlLength, DWORD, LPURL_COMPONENTS uc) {
  if (!url || !uc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string u = urlLength ? std::string(url, strnlen(url, urlLength)) : std::string(url);
  size_t sep = u.find("://");
  if (sep == std::string::npos || sep == 0) {
    SetLastError(ERROR_INTERNET_UNRECOGNIZED_SCHEME);
    return FALSE;
  }
  Piece scheme{0, sep, true}, user, pass, host, path, extra;
  std::string s = u.substr(0, sep);
  // Lower case serves the comparison only; the caller gets the scheme as it was spelled.
  for (char& c : s) c = (char)tolower((unsigned char)c);
  INTERNET_SCHEME nScheme = s == "http" ? INTERNET_SCHEME_HTTP : s == "https" ? INTERNET_SCHEME_HTTPS
                            : s == "ftp"  ? INTERNET_SCHEME_FTP
                            : s == "file" ? INTERNET_SCHEME_FILE
                                          : INTERNET_SCHEME_UNKNOWN;
  size_t authStart = sep + 3;
  size_t authEnd = u.find_first_of("/?#", authStart);
  if (authEnd == std::string::npos) authEnd = u.size();
  std::string auth = u.substr(authStart, authEnd - authStart);
  size_t at = auth.rfind('@');
  size_t hostStart = authStart;
  if (at != std::string::npos) {
    // The first colon ends the user name and the last '@' ends the password, so a password may
    // contain either character.
    size_t colon = auth.find(':');
    if (colon != std::string::npos && colon < at) {
      user = {authStart, colon, true};
      pass = {authStart + colon + 1, at - colon - 1, true};
    } else {
      user = {authStart, at, true};
    }
    hostStart = authStart + at + 1;
  }
  std::string hostPort = u.substr(hostStart, authEnd - hostStart);
  long port = 0;
  size_t hostLen = hostPort.size();
  size_t close = hostPort.rfind(']');
  size_t colon = hostPort.rfind(':');
  // A colon counts as the port separator only after a closing bracket. "[::1]:8080" gives port
  // 8080, while "[::1]" has its last colon inside the brackets and gives none.
  if (colon != std::string::npos && (close == std::string::npos || colon > close)) {
    std::string digits = hostPort.substr(colon + 1);
    char* end = nullptr;
    port = strtol(digits.c_str(), &end, 10);
    // An explicit port 0 is refused, which leaves 0 free to mean that no port was given when the
    // default is chosen below.
    if (digits.empty() || *end || port <= 0 || port > 65535) {
      SetLastError(ERROR_INTERNET_INVALID_URL);
      return FALSE;
    }
    hostLen = colon;
  }
  if (hostLen == 0 && nScheme != INTERNET_SCHEME_FILE) {
    SetLastError(ERROR_INTERNET_INVALID_URL);
    return FALSE;
  }
  host = {hostStart, hostLen, true};
  size_t q = u.find_first_of("?#", authEnd);
  size_t pathEnd = q == std::string::npos ? u.size() : q;
  path = {authEnd, pathEnd - authEnd, true};
  extra = {pathEnd, u.size() - pathEnd, q != std::string::npos};
  if (!port)
    port = nScheme == INTERNET_SCHEME_HTTPS ? INTERNET_DEFAULT_HTTPS_PORT
           : nScheme == INTERNET_SCHEME_FTP ? 21
           : nScheme == INTERNET_SCHEME_HTTP ? INTERNET_DEFAULT_HTTP_PORT
                                             : 0;
  uc->nScheme = nScheme;
  uc->nPort = (INTERNET_PORT)port;
  // Filling stops at the first buffer that is too small, so later components keep the caller's
  // values.
  return Fill(url, scheme, &uc->lpszScheme, &uc->dwSchemeLength) &&
                 Fill(url, host, &uc->lpszHostName, &uc->dwHostNameLength) &&
                 Fill(url, user, &uc->lpszUserName, &uc->dwUserNameLength) &&
                 Fill(url, pass, &uc->lpszPassword, &uc->dwPasswordLength) &&
                 Fill(url, path, &uc->lpszUrlPath, &uc->dwUrlPathLength) &&
                 Fill(url, extra, &uc->lpszExtraInfo, &uc->dwExtraInfoLength)
             ? TRUE
             : FALSE;
}

// The file is written beside its final name and moved there only when the whole body
// arrived, so a broken download never leaves half a file under the name.
HRESULT URLDownloadToFile(void*, LPCSTR szURL, LPCSTR szFileName, DWORD, void*) {
  std::string target;
  DWORD err = 0;
  if (!szURL || !szFileName || !kr::ResolvePath(szFileName, &target, &err)) {
    SetLastError(err ? err : ERROR_INVALID_PARAMETER);
    return E_INVALIDARG;
  }
  HINTERNET session = InternetOpen(nullptr, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
  if (!session) return E_FAIL;
  HINTERNET req = InternetOpenUrl(session, szURL, nullptr, 0, INTERNET_FLAG_RELOAD, 0);
  if (!req) {
    // The code is saved across the close so that the caller sees why the open failed.
    DWORD e = GetLastError();
    InternetCloseHandle(session);
    SetLastError(e);
    return E_FAIL;
  }
  HRESULT hr = E_FAIL;
  DWORD status = 0, len = sizeof status;
  if (!HttpQueryInfo(req, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &len, nullptr) ||
      status >= 400) {
    SetLastError(ERROR_INTERNET_EXTENDED_ERROR);
  } else {
    // The suffix goes on the full target path, which keeps both names in one directory and lets
    // rename replace the target in one step. mkstemp writes the real name into tmp.
    std::string tmp = target + ".partXXXXXX";
    int fd = mkstemp(tmp.data());
    if (fd < 0) {
      SetLastError(kr::Win32ErrorFromErrno(errno));
    } else {
      bool ok = true;
      char buf[65536];
      for (;;) {
        DWORD got = 0;
        if (!InternetReadFile(req, buf, sizeof buf, &got)) {
          ok = false;
          break;
        }
        if (!got) break;
        // write may take fewer bytes than offered, so the rest is offered again.
        for (DWORD done = 0; done < got;) {
          ssize_t w = write(fd, buf + done, got - done);
          if (w <= 0) {
            ok = false;
            break;
          }
          done += (DWORD)w;
        }
        if (!ok) break;
      }
      // The data is flushed before the rename, so the final name is not given to contents still
      // waiting to reach the disk.
      ok = ok && fsync(fd) == 0;
      // mkstemp creates the file readable by its owner only.
      fchmod(fd, 0644);
      // close stands first in the expression so that the descriptor is released after a failure
      // too.
      ok = (close(fd) == 0) && ok;
      if (ok && rename(tmp.c_str(), target.c_str()) == 0) {
        hr = S_OK;
      } else {
        SetLastError(ERROR_WRITE_FAULT);
        unlink(tmp.c_str());
      }
    }
  }
  InternetCloseHandle(req);
  InternetCloseHandle(session);
  return hr;
}

}  // extern "C"

namespace kr {
// Returns a string literal, which the caller must not free.
const char* InternetErrorText(DWORD error) {
  switch (error) {
    case ERROR_INTERNET_TIMEOUT: return "操作超时";
    case ERROR_INTERNET_INVALID_URL: return "URL 无效";
    case ERROR_INTERNET_UNRECOGNIZED_SCHEME: return "无法识别 URL 的协议";
    case ERROR_INTERNET_NAME_NOT_RESOLVED: return "无法解析服务器的名称或地址";
    case ERROR_INTERNET_CANNOT_CONNECT: return "无法与服务器建立连接";
    case ERROR_INTERNET_CONNECTION_ABORTED: return "与服务器的连接被意外终止";
    case ERROR_INTERNET_CONNECTION_RESET: return "与服务器的连接被重置";
    case ERROR_INTERNET_SEC_CERT_ERRORS:
    case ERROR_INTERNET_INVALID_CA:
    case ERROR_INTERNET_SEC_CERT_CN_INVALID:
    case ERROR_INTERNET_SEC_CERT_DATE_INVALID: return "服务器的安全证书无效";
    case ERROR_INTERNET_SECURITY_CHANNEL_ERROR: return "安全通道出错";
    case ERROR_HTTP_INVALID_SERVER_RESPONSE: return "服务器返回的响应无效";
    case ERROR_HTTP_HEADER_NOT_FOUND: return "找不到请求的标头";
    case ERROR_HTTP_INVALID_HEADER: return "标头无效";
    case ERROR_HTTP_REDIRECT_FAILED: return "重定向失败";
    case ERROR_INTERNET_INTERNAL_ERROR: return "内部错误";
    default: return "";
  }
}
}  // namespace kr
