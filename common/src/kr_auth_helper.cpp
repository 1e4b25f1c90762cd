// User authentication over HTTP and the version file.
#include "KrAuthHelper.h"

#include <afxwin.h>
#include <curl/curl.h>
#include <rapidjson/document.h>

#include <basekit/md5.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "KqFilePath.h"
#include "KqTools.h"
#include "kr/paths.h"
#include "UIConfigKeys.h"

// The constructor leaves this object in state 0, so StartAuthority starts no login on it until
// Initialize has run.
CKrAuthHelper g_authHelper;

namespace {

// libcurl calls this for each piece that arrives, with user being the std::string set by WRITEDATA
// or HEADERDATA. It has to return the full byte count: any other value makes curl abort the
// transfer.
size_t AppendBody(char* data, size_t size, size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

bool HasHighBytes(const std::string& s) {
  // The bytes are read as unsigned, because a signed char would be negative above 0x7F and would
  // never reach 0x80.
  for (unsigned char c : s)
    if (c >= 0x80) return true;
  return false;
}

// UTF-8 text of the server in the narrow code page.
CString FromUtf8(const std::string& s) {
  // Plain ASCII is the same in UTF-8 and code page 936, so it needs no conversion.
  if (!HasHighBytes(s)) return CString(s.c_str(), (int)s.size());
  // Each conversion runs twice: the call without a buffer only returns the needed size, the second
  // fills the buffer. If a sizing call gives 0 or less, the original bytes are returned
  // unconverted.
  int n = MultiByteToWideChar(CP_UTF8, 0, s.c_str(), (int)s.size(), NULL, 0);
  if (n <= 0) return CString(s.c_str(), (int)s.size());
  std::u16string wide((size_t)n, u'\0');
  MultiByteToWideChar(CP_UTF8, 0, s.c_str(), (int)s.size(), (LPWSTR)wide.data(), n);
  int m = WideCharToMultiByte(936, 0, (LPCWSTR)wide.data(), n, NULL, 0, NULL, NULL);
  if (m <= 0) return CString(s.c_str(), (int)s.size());
  std::string narrow((size_t)m, '\0');
  WideCharToMultiByte(936, 0, (LPCWSTR)wide.data(), n, narrow.data(), m, NULL, NULL);
  return CString(narrow.c_str(), m);
}

CString Md5Text(const CString& s) {
  MD5Sum md5;
  return CString(md5.Calculate((LPCSTR)s, (size_t)s.GetLength()));
}


}  // namespace

// Returns the curl code, 0 meaning that the transfer completed. An HTTP error status still gives
// 0, with its page as the body, so the caller must judge the content. Whatever arrived is appended
// to *pResponse, even after a failure.
int HttpClient::Post(LPCSTR pszUrl, LPCSTR pszBody, CString* pResponse) {
  // A function static, so the global set-up of curl runs once, at the first Post.
  static const bool s_init = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  (void)s_init;
  CURL* curl = curl_easy_init();
  if (!curl) return CURLE_FAILED_INIT;
  std::string body, header;
  curl_easy_setopt(curl, CURLOPT_URL, pszUrl ? pszUrl : "");
  curl_easy_setopt(curl, CURLOPT_POST, 1L);
  // curl keeps only the pointer to these fields, so pszBody must stay valid until
  // curl_easy_perform returns.
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, pszBody ? pszBody : "");
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, AppendBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, AppendBody);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &header);
  // Keeps curl from using signals for its timeouts; Post runs on the worker thread of DoAuth,
  // where they would be unsafe.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
  // This limit covers the whole transfer, the up to 30 seconds for connecting included.
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, 120L);
  CURLcode rc = curl_easy_perform(curl);
  curl_easy_cleanup(curl);
  if (pResponse) *pResponse += CString(body.c_str(), (int)body.size());
  return (int)rc;
}

// Takes the result of Post; DoAuth shows the text to the user. Codes without a case of their own,
// such as 6 for an unresolved host, get the default text.
CString HttpClient::GetErrorText(int nCode) {
  switch (nCode) {
    case 0: return "none";
    case 1: return "unsupported protocol";
    case 7: return "could not connect";
    case 28: return "operation timeout";
    default: return "unkown error";
  }
}

// Works byte by byte: '&' (0x26) becomes "%26", and a two-byte character becomes two escapes
// unless its second byte is one of the plain characters. Without this an '&' in the login id would
// start a new field in the body built by DoAuth.
CString HttpClient::EncodeFormValue(LPCSTR pszText) {
  static const char kHex[] = "0123456789ABCDEF";
  CString out;
  for (const unsigned char* p = (const unsigned char*)(pszText ? pszText : ""); *p; ++p) {
    unsigned char c = *p;
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~') {
      out += (char)c;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

CKrAuthHelper::CKrAuthHelper() : m_nState(0), m_hMsgWnd(NULL), m_nLevel(5) {}

// Splits the configured address at its first colon into host and port. State 1 is what
// StartAuthority tests for, so this must run first.
int CKrAuthHelper::Initialize(HWND hMsgWnd) {
  m_hMsgWnd = hMsgWnd;
  CString address = UIConfigAuthServer();
  CString host = address;
  int port = 0;
  int colon = address.Find(':');
  if (colon >= 0) {
    host = address.Left(colon);
    port = atoi(address.Mid(colon + 1));
  }
  m_strAuthUrl.Format("http://%s:%d/auth", (LPCSTR)host, port);
  m_nState = 1;
  return 1;
}

// Returns without waiting for the answer, which reaches the window as KR_AUTH_RESULT_COMMAND. The
// thread gets only this object and reads the login id and password from its members, so the object
// must outlive the thread.
void CKrAuthHelper::StartAuthority(CString strLoginId, CString strPassword) {
  m_strLoginId = strLoginId;
  m_strPassword = strPassword;
  CKqTools::WipeText(strPassword);
  // After a success the state is 3, so another login needs a new Initialize. A failed login leaves
  // it at 1 and can be repeated directly.
  if (m_nState != 1) {
    CKqTools::WipeText(m_strPassword);
    return;
  }
  // Without a thread DoAuth never gets to clear the stored password, so it is done here.
  if (!AfxBeginThread(DoAuth, this)) CKqTools::WipeText(m_strPassword);
}

// A sent message holds the calling thread until the window has handled it and returns the window's
// answer. A posted one returns 0 at once, as does a missing window.
LRESULT CKrAuthHelper::NotifyMsgWnd(UINT nMsg, WPARAM wParam, LPARAM lParam, BOOL bPost) {
  if (!m_hMsgWnd || !::IsWindow(m_hMsgWnd)) return 0;
  if (bPost) {
    ::PostMessage(m_hMsgWnd, nMsg, wParam, lParam);
    return 0;
  }
  return ::SendMessage(m_hMsgWnd, nMsg, wParam, lParam);
}

// The last message parameter is 0 for a failure and 1 for a success. The window handles the
// message before the box appears, and the box holds the worker thread until it is closed.
void CKrAuthHelper::Fail(LPCSTR pszReason) {
  NotifyMsgWnd(WM_COMMAND, KR_AUTH_RESULT_COMMAND, 0, FALSE);
  ::MessageBox(NULL, pszReason, NULL, MB_OK);
}

UINT CKrAuthHelper::DoAuth(LPVOID pParam) {
  CKrAuthHelper* self = static_cast<CKrAuthHelper*>(pParam);
  if (!self) return 0;
  // The hash has to be taken before the plain password is wiped.
  self->m_strPasswordMd5 = Md5Text(self->m_strPassword);
  CKqTools::WipeText(self->m_strPassword);
  CString body = "loginid=" + HttpClient::EncodeFormValue(self->m_strLoginId) + "&password=" + self->m_strPasswordMd5;
  CString response;
  int rc = HttpClient::Post(self->m_strAuthUrl, body, &response);
  if (rc != 0) {
    self->Fail(HttpClient::GetErrorText(rc));
    return 0;
  }
  rapidjson::Document doc;
  doc.Parse((LPCSTR)response, (size_t)response.GetLength());
  // Only an explicit "error": 0 is a success; anything else is a refusal or an answer
  // this client cannot read.
  if (doc.HasParseError() || !doc.IsObject() || !doc.HasMember("error") || !doc["error"].IsNumber()) {
    self->Fail("认证服务器的回答无法识别");
    return 0;
  }
  // GetDouble reads integers and fractions alike, so 0 and 0.0 both count as success.
  if (doc["error"].GetDouble() != 0) {
    CString reason = "认证失败";
    if (doc.HasMember("message") && doc["message"].IsString())
      reason = FromUtf8(std::string(doc["message"].GetString(), doc["message"].GetStringLength()));
    self->Fail(reason);
    return 0;
  }
  if (doc.HasMember("token") && doc["token"].IsString())
    self->m_strToken = CString(doc["token"].GetString(), (int)doc["token"].GetStringLength());
  // Token and level are optional; when one is missing or of another type, the member keeps its
  // earlier value, 5 for a fresh level.
  if (doc.HasMember("level") && doc["level"].IsInt()) self->m_nLevel = doc["level"].GetInt();
  self->m_strLoginIdMd5 = Md5Text(self->m_strLoginId);
  // State, token and level are set before the message goes out, because the window's handler runs
  // during that call and may read them.
  self->m_nState = 3;
  self->NotifyMsgWnd(WM_COMMAND, KR_AUTH_RESULT_COMMAND, 1, FALSE);
  return 0;
}

// ---- version.dat ------------------------------------------------------------------

CVersionHelper::CVersionHelper() : m_image(), m_guid(), m_bLoaded(FALSE) {}

// While the file cannot be opened m_bLoaded stays FALSE and each call tries again; after one read
// the image is kept.
CVersionHelper* CVersionHelper::GetSingleTon() {
  static CVersionHelper s_instance;
  if (!s_instance.m_bLoaded) s_instance.loadKeyFile();
  return &s_instance;
}

void CVersionHelper::loadKeyFile() {
  memset(m_image, 0, sizeof m_image);
  memset(&m_guid, 0, sizeof m_guid);
  CString path = CKqFilePath::GetPath(4) + "version.dat";
  std::string native;
  if (!kr::ResolvePath(path, &native)) return;
  FILE* f = fopen(native.c_str(), "rb");
  if (!f) return;
  size_t n = fread(m_image, 1, sizeof m_image, f);
  fclose(f);
  // A short file counts as all zeros: the version text is then empty and the GUID zero, yet the
  // image is marked as loaded and not read again.
  if (n < sizeof m_image) memset(m_image, 0, sizeof m_image);
  ParseGuid(getVersionStr(), &m_guid);
  m_bLoaded = TRUE;
}

// The image holds this text at 64 (48 bytes), the version code at 112 (32 bytes) and the
// sub-version at 144. A text that fills its field has no terminator, hence strnlen.
CString CVersionHelper::getVersionStr() const {
  return CString((const char*)m_image + 64, (int)strnlen((const char*)m_image + 64, 48));
}

CString CVersionHelper::getVersionCode() const {
  return CString((const char*)m_image + 112, (int)strnlen((const char*)m_image + 112, 32));
}

DWORD CVersionHelper::getSubVersion() const {
  DWORD v;
  memcpy(&v, m_image + 144, sizeof v);
  return v;
}

// Takes 36 characters, or 38 with braces. *pGuid is written only at the end, so a refused text
// leaves it all zero.
bool CVersionHelper::ParseGuid(LPCSTR pszText, GUID* pGuid) {
  memset(pGuid, 0, sizeof *pGuid);
  std::string s = pszText ? pszText : "";
  if (s.size() == 38 && s.front() == '{' && s.back() == '}') s = s.substr(1, 36);
  if (s.size() != 36) return false;
  unsigned char bytes[16];
  int k = 0;
  for (size_t i = 0; i < s.size();) {
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      if (s[i] != '-') return false;
      ++i;
      continue;
    }
    auto hex = [](char c) -> int {
      if (c >= '0' && c <= '9') return c - '0';
      if (c >= 'a' && c <= 'f') return c - 'a' + 10;
      if (c >= 'A' && c <= 'F') return c - 'A' + 10;
      return -1;
    };
    // The groups of 8, 4, 4, 4 and 12 digits are all even, so a pair never runs across a hyphen or
    // past the end, and the 32 digits fill exactly 16 bytes.
    int hi = hex(s[i]), lo = hex(s[i + 1]);
    if (hi < 0 || lo < 0) return false;
    bytes[k++] = (unsigned char)(hi * 16 + lo);
    i += 2;
  }
  GUID g;
  // The first three parts are numbers written high byte first: "12345678" gives 0x12345678 on any
  // machine. The last eight bytes are kept in text order.
  g.Data1 = (DWORD)bytes[0] << 24 | (DWORD)bytes[1] << 16 | (DWORD)bytes[2] << 8 | bytes[3];
  g.Data2 = (WORD)(bytes[4] << 8 | bytes[5]);
  g.Data3 = (WORD)(bytes[6] << 8 | bytes[7]);
  memcpy(g.Data4, bytes + 8, 8);
  *pGuid = g;
  return true;
}
