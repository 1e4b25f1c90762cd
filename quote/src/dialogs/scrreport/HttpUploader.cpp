// The feedback upload over the Internet API: the file's bytes as the request body under a
// declared length, in pieces with a progress notification after each, then the reply's
// number.
#include "dialogs/scrreport/HttpUploader.h"

#include <CommunicationDllConnect.h>
#include <kr/paths.h>
#include <win/wininet_api.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

namespace {
// Sends one local file as the body of a POST through blocking Internet API calls and tells a
// handler how it goes. PostMultipartFile cracks the URL, opens the file, adds the header lines,
// writes the body in pieces and reads the reply, whose leading number is the verdict. Each way out
// first notifies the handler, with a stored code or a failed one, and the Handles destructor
// closes what was opened. Everything runs on the calling thread, so the handler is called there as
// well.
constexpr const char* kBoundary = "IllBeVerySurprisedIfThisTurnsUp";
constexpr DWORD kPiece = 16384;
// No verdict of the feedback server comes near this.
constexpr size_t kReplyLimit = 64 * 1024;
constexpr size_t kErrorTextSize = 260;
std::atomic<DWORD> g_piece{kPiece};

// Closes what the upload opened, in reverse order, whatever path it leaves by.
struct Handles {
  HINTERNET session = nullptr, connection = nullptr, request = nullptr;
  FILE* file = nullptr;
  ~Handles() {
    if (request) InternetCloseHandle(request);
    if (connection) InternetCloseHandle(connection);
    if (session) InternetCloseHandle(session);
    if (file) std::fclose(file);
  }
};
}  // namespace

// Zero restores the default size.
void CHttpUploader::SetPieceSizeForTest(DWORD size) { g_piece = size ? size : kPiece; }

int32_t CHttpUploader::Notify(int32_t code, int32_t a, int32_t b) {
  return m_pHandler ? m_pHandler->OnHttpNotify(code, a, b) : -1;
}

int CHttpUploader::PostMultipartFile(const char* url, const char* path, const char* description) {
  // A text for the user, then the failure that gives the button back.
  auto fail = [this](const char* text) {
    // Holds at most 259 bytes and the terminator; a longer text is cut. A null or empty one
    // becomes the general failure text.
    char cut[kErrorTextSize] = {};
    std::snprintf(cut, sizeof cut, "%s", text && *text ? text : "上传失败");
    // The id stands for this local buffer and is released right after the call, so a handler that
    // needs the text later must copy it.
    const DWORD id = DqtAddressToId(cut);
    Notify(kHttpText, (int32_t)id, 0);
    DqtReleaseAddressId(id);
    Notify(kHttpFailed, -1, 0);
    return 0;
  };
  // Takes the error as a value so that GetLastError is read straight after the failed call, before
  // other calls can change it.
  auto netFail = [&](DWORD error) {
    const char* text = kr::InternetErrorText(error);
    return fail(text && *text ? text : "网络错误");
  };
  Handles h;
  h.session = InternetOpen(nullptr, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
  if (!h.session) return netFail(GetLastError());

  // InternetCrackUrl copies the parts into these buffers and fails when one does not fit, so an
  // overlong host or path ends as an invalid address.
  char host[256] = {}, object[2048] = {};
  URL_COMPONENTS parts{};
  parts.dwStructSize = sizeof parts;
  parts.lpszHostName = host;
  parts.dwHostNameLength = sizeof host;
  parts.lpszUrlPath = object;
  parts.dwUrlPathLength = sizeof object;
  char extra[2048] = {};
  parts.lpszExtraInfo = extra;
  parts.dwExtraInfoLength = sizeof extra;
  if (!url || !InternetCrackUrl(url, 0, 0, &parts) || !*host) return fail("上传地址无效");
  // The query is cracked apart from the path and has to be joined on again: "/er/" and
  // "?dir=Tickwell" make "/er/?dir=Tickwell". An empty path becomes "/".
  const std::string target = std::string(*object ? object : "/") + extra;
  const INTERNET_PORT port = parts.nPort ? parts.nPort : INTERNET_DEFAULT_HTTP_PORT;

  std::string native;
  if (!path || !kr::ResolvePath(path, &native) || !(h.file = std::fopen(native.c_str(), "rb")))
    return fail("无法打开截图文件");
  // The length is needed before sending, because the request declares it in advance.
  std::fseek(h.file, 0, SEEK_END);
  const long length = std::ftell(h.file);
  std::fseek(h.file, 0, SEEK_SET);
  if (length < 0) return fail("无法读取截图文件");
  // Read once, so the buffer and all reads into it use one size even if the setting changes
  // meanwhile.
  const DWORD piece = g_piece;
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[piece]);
  if (!buffer) return fail("内存不足");

  h.connection = InternetConnect(h.session, host, port, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0);
  if (!h.connection) return netFail(GetLastError());
  h.request = HttpOpenRequest(h.connection, "POST", target.c_str(), nullptr, nullptr, nullptr,
                              INTERNET_FLAG_EXISTING_CONNECT, 0);
  if (!h.request) return netFail(GetLastError());
  // A line break would end the header line and start another of the sender's making.
  CString text = description ? description : "";
  text.Remove('\r');
  text.Remove('\n');
  const CString headers = FormatMultipartHeaders(kBoundary, text);
  // One line at a time, each only when the request has none of that name yet.
  for (int start = 0; start < headers.GetLength();) {
    const int end = headers.Find("\r\n", start);
    // Each line keeps its line break. Text after the last break, if there were some, would go as a
    // final line.
    const CString line = headers.Mid(start, (end < 0 ? headers.GetLength() : end + 2) - start);
    HttpAddRequestHeaders(h.request, line, (DWORD)-1, HTTP_ADDREQ_FLAG_ADD_IF_NEW);
    start = end < 0 ? headers.GetLength() : end + 2;
  }
  INTERNET_BUFFERS body{};
  body.dwStructSize = sizeof body;
  // Declares the body's length; the loop below has to deliver that many bytes.
  body.dwBufferTotal = (DWORD)length;
  if (!HttpSendRequestEx(h.request, &body, nullptr, 0, 0)) return netFail(GetLastError());
  DWORD sent = 0;
  // A 40000-byte file goes as pieces of 16384, 16384 and 7232 bytes, with three progress
  // notifications. An empty file sends none.
  while (sent < (DWORD)length) {
    const size_t n = std::fread(buffer.get(), 1, piece, h.file);
    // Nothing more to read before the declared length is reached: a read error or a file that has
    // become shorter.
    if (n == 0) return fail("读取截图文件错误");
    DWORD written = 0;
    if (!InternetWriteFile(h.request, buffer.get(), (DWORD)n, &written) || written != n)
      return netFail(GetLastError());
    sent += (DWORD)n;
    Notify(kHttpProgress, (int32_t)sent, (int32_t)length);
  }
  // Closes the body; the reply can be read only after this.
  if (!HttpEndRequest(h.request, nullptr, 0, 0)) return netFail(GetLastError());
  std::string reply;
  for (;;) {
    DWORD available = 0;
    if (!InternetQueryDataAvailable(h.request, &available, 0, 0)) return netFail(GetLastError());
    if (available == 0) break;
    DWORD got = 0;
    // The server may have more ready than the buffer holds; the rest comes in the next round.
    const DWORD want = available < piece ? available : piece;
    if (!InternetReadFile(h.request, buffer.get(), want, &got)) return netFail(GetLastError());
    if (got == 0) break;
    reply.append(buffer.get(), got);
    if (reply.size() > kReplyLimit) {
      // Returns 1 although it reports a failure, since the request did go out and was answered.
      fail("无法识别服务器的响应");
      return 1;
    }
  }
  const int32_t number = ReplyNumber(reply.c_str());
  if (number == 0)
    Notify(kHttpStored, 0, 0);
  else
    Notify(kHttpFailed, number, 0);
  return 1;
}

CString FormatMultipartHeaders(const char* boundary, const char* description) {
  CString text;
  text.Format("Content-Type: multipart/form-data; boundary=%s\r\nFile-Description: text=%s \r\n", boundary,
              description);
  return text;
}

// Each conversion runs twice, first to get the size and then to fill. The -1 length counts the
// terminator, so one two-byte GBK character needs 2 wide characters and, if it takes three bytes
// in UTF-8, 4 bytes. The arrays start zeroed with at least one element, so a failed conversion
// yields an empty string and not null.
char* ToUtf8(const char* text) {
  if (!text) text = "";
  const int wide = MultiByteToWideChar(936, 0, text, -1, nullptr, 0);
  std::unique_ptr<WCHAR[]> w(new WCHAR[(size_t)(wide > 0 ? wide : 1)]());
  if (wide > 0) MultiByteToWideChar(936, 0, text, -1, w.get(), wide);
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, w.get(), -1, nullptr, 0, nullptr, nullptr);
  char* out = new char[(size_t)(bytes > 0 ? bytes : 1)]();
  if (bytes > 0) WideCharToMultiByte(CP_UTF8, 0, w.get(), -1, out, bytes, nullptr, nullptr);
  return out;
}

// Null or a text without leading digits gives 0. Reading stops at the first character that is not
// a digit.
int32_t ReplyNumber(const char* reply) {
  if (!reply) return 0;
  const char* p = reply;
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  int64_t value = 0;
  while (*p >= '0' && *p <= '9') {
    value = value * 10 + (*p++ - '0');
    // The cap is one above INT32_MAX so that -2147483648 can still be reached; a positive value is
    // clipped below, so 99999999999 gives 2147483647.
    if (value > (int64_t)INT32_MAX + 1) value = (int64_t)INT32_MAX + 1;  // saturated, not undefined
  }
  value = negative ? -value : value;
  if (value > INT32_MAX) value = INT32_MAX;
  return (int32_t)value;
}

CString PercentEncoded(const char* text) {
  CString out;
  // Read as unsigned so that a byte from 0x80 up prints as two hex digits: byte 0xD6 becomes
  // "%D6", where a negative char would print as eight.
  for (const unsigned char* p = (const unsigned char*)(text ? text : ""); *p; ++p) {
    const unsigned char c = *p;
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' || c == '.' ||
        c == '_' || c == '~') {
      out += (char)c;
    } else {
      CString hex;
      hex.Format("%%%02X", c);
      out += hex;
    }
  }
  return out;
}
