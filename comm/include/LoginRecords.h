// The login records a session sends once its connection stands, and the deployment
// values they carry.
#pragma once

#include <afx.h>

#include <cstdint>
#include <string>

// Values of the server operator. The library's application object fills them from its
// configuration; nothing here is built in.
struct CommLoginSettings {
  CString strAccessToken;    // text login: up to 24 letters and digits
  CString strFixedPassword;  // text login: the 32-digit value
  CString strAccount;        // cookie record: the 5-digit account number
  BOOL bForwarding = FALSE;  // external-verification forwarding: log in with the cookie record
};
CommLoginSettings CommGetLoginSettings();
void CommSetLoginSettings(const CommLoginSettings& settings);

// 48 bytes: type 0x0A00, zeros, user (16), password (16).
std::string CommBuildLogin48(LPCSTR pszUser, LPCSTR pszPassword);
// 148 bytes: server type, 3, 16, flags (8 under option 0x1000), user (64), MD5 text of the
// password (64).
std::string CommBuildLogin148(uint32_t dwServerType, bool bFlag8, LPCSTR pszUser, LPCSTR pszPassword);
// The 111-character query of the text login.
std::string CommBuildTextLoginQuery(LPCSTR pszToken, LPCSTR pszFixedPassword);
// 1974, text length, text.
std::string CommBuildTextLogin(LPCSTR pszToken, LPCSTR pszFixedPassword);
// 0x1DBB record with the account line and the cookie bytes.
std::string CommBuildCookieRecord(LPCSTR pszAccount, const void* pCookie, int nCookieLength);
