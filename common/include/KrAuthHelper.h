// User authentication against the configured HTTP server, on a worker thread of its
// own. The outcome reaches the message window as a sent WM_COMMAND 51000 with lParam 1
// (authenticated) or 0 (refused or failed; the reason has been shown in a message box).
#pragma once

#include <windows.h>
#include <afx.h>

#define KR_AUTH_RESULT_COMMAND 51000

// A small HTTP client over libcurl without state of its own.
class HttpClient {
 public:
  // libcurl's result code: 0 when a reply arrived (whatever its HTTP status), 2 when no
  // handle could be had. The reply body is appended to *pResponse.
  static int Post(LPCSTR pszUrl, LPCSTR pszBody, CString* pResponse);
  static CString GetErrorText(int nCode);
  // The text percent-encoded as a form value (every byte but letters, digits and "-._~").
  static CString EncodeFormValue(LPCSTR pszText);
};

class CKrAuthHelper {
 public:
  CKrAuthHelper();

  // Reads the server of section "Auth" of "UIConfig.ini" in the setting folder and builds
  // the request URL. Returns 1.
  int Initialize(HWND hMsgWnd);
  void SetMsgWnd(HWND hWnd) { m_hMsgWnd = hWnd; }
  // Starts the check on a worker thread when initialised and not yet authenticated.
  void StartAuthority(CString strLoginId, CString strPassword);
  // The check itself (the worker's thread function); returns 0.
  static UINT DoAuth(LPVOID pParam);

  int m_nState;
  HWND m_hMsgWnd;
  CString m_strReserved;
  CString m_strAuthUrl;
  CString m_strToken;
  CString m_strLoginIdMd5;
  CString m_strPasswordMd5;
  CString m_strLoginId;
  CString m_strPassword;  // emptied (and its bytes overwritten) as soon as it is digested
  int m_nLevel;

 private:
  LRESULT NotifyMsgWnd(UINT nMsg, WPARAM wParam, LPARAM lParam, BOOL bPost);
  void Fail(LPCSTR pszReason);
};

extern CKrAuthHelper g_authHelper;

// The installation's version file "version.dat" of the setting folder: a 160-byte image.
class CVersionHelper {
 public:
  static const int kImageSize = 160;

  CVersionHelper();
  static CVersionHelper* GetSingleTon();
  void loadKeyFile();
  const GUID& getVersionID() const { return m_guid; }
  CString getVersionStr() const;
  CString getVersionCode() const;
  DWORD getSubVersion() const;
  BOOL IsLoaded() const { return m_bLoaded; }

  // The GUID of its text form "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}" (braces may be
  // left out); all zero and false for any other text.
  static bool ParseGuid(LPCSTR pszText, GUID* pGuid);

 private:
  unsigned char m_image[kImageSize];
  GUID m_guid;
  BOOL m_bLoaded;
};
