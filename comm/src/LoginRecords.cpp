/*
 * Builds login records of several layouts as byte strings and keeps the shared login settings. The
 * settings go in and out as whole copies under one lock, so a caller works on its own copy and
 * cannot see a half-made change. The binary records start as zeroed strings of fixed size, into
 * which numbers are written low byte first and texts at fixed offsets.
 */
#include "LoginRecords.h"

#include <basekit/md5.h>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace {

// Filled while the library loads, before this file's objects are sure to exist.
std::mutex g_loginLock;
CommLoginSettings& Login() {
  static CommLoginSettings login;
  return login;
}

void PutU16(std::string& s, size_t at, uint16_t v) {
  s[at] = (char)(v & 0xFF);
  s[at + 1] = (char)(v >> 8);
}
void PutU32(std::string& s, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = (char)((v >> (8 * i)) & 0xFF);
}
// Copied with a length limit; a text that fills its field has no terminating zero.
void PutText(std::string& s, size_t at, size_t field, LPCSTR psz) {
  if (!psz) return;
  size_t n = std::min(strlen(psz), field);
  memcpy(&s[at], psz, n);
}
// Exactly n characters: cut, or filled up with blanks.
std::string Fixed(LPCSTR psz, size_t n) {
  std::string s = psz ? psz : "";
  s.resize(std::min(s.size(), n));
  s.resize(n, ' ');
  return s;
}

}  // namespace

CommLoginSettings CommGetLoginSettings() {
  std::lock_guard<std::mutex> lock(g_loginLock);
  return Login();
}

void CommSetLoginSettings(const CommLoginSettings& settings) {
  std::lock_guard<std::mutex> lock(g_loginLock);
  Login() = settings;
}

std::string CommBuildLogin48(LPCSTR pszUser, LPCSTR pszPassword) {
  std::string s(48, '\0');
  PutU16(s, 0, 0x0A00);
  PutText(s, 16, 16, pszUser);
  PutText(s, 32, 16, pszPassword);
  return s;
}

std::string CommBuildLogin148(uint32_t dwServerType, bool bFlag8, LPCSTR pszUser, LPCSTR pszPassword) {
  std::string s(148, '\0');
  PutU16(s, 0, (uint16_t)dwServerType);
  PutU32(s, 4, 3);
  PutU16(s, 16, 16);
  PutU16(s, 18, bFlag8 ? 8 : 0);
  PutText(s, 20, 64, pszUser);
  MD5Sum md5;
  // A missing password is hashed as an empty text, so the field is filled in either case.
  const char* pw = pszPassword ? pszPassword : "";
  PutText(s, 84, 64, md5.Calculate(pw, strlen(pw)));
  return s;
}

std::string CommBuildTextLoginQuery(LPCSTR pszToken, LPCSTR pszFixedPassword) {
  // The token is 24 characters followed by 8 blanks.
  std::string token = Fixed(pszToken, 24) + std::string(8, ' ');
  return "ball=5&w=0&ww=0&srv=1001&lg=TRUE&SN=" + token + "&User=1&PW=" + Fixed(pszFixedPassword, 32);
}

std::string CommBuildTextLogin(LPCSTR pszToken, LPCSTR pszFixedPassword) {
  std::string text = CommBuildTextLoginQuery(pszToken, pszFixedPassword);
  std::string s(6, '\0');
  PutU16(s, 0, 1974);
  // The length counts the text alone, without the six bytes of this head.
  PutU32(s, 2, (uint32_t)text.size());
  return s + text;
}

std::string CommBuildCookieRecord(LPCSTR pszAccount, const void* pCookie, int nCookieLength) {
  // A negative length, or a length without data, is treated as no cookie.
  if (nCookieLength < 0 || (!pCookie && nCookieLength > 0)) nCookieLength = 0;
  uint32_t L = (uint32_t)nCookieLength;
  std::string s(58, '\0');
  PutU16(s, 0, 0x1DBB);
  // Counts what follows the first six bytes: a 100-byte cookie gives 152 here and a record of 158.
  PutU32(s, 2, L + 52);
  PutU16(s, 6, 0xFA01);
  // 8 + 5 + 1 characters fill 30 to 43 exactly, up to the cookie mark at 44.
  std::string account = "account=" + Fixed(pszAccount, 5) + "\n";
  memcpy(&s[30], account.data(), 14);
  memcpy(&s[44], "[cookie]{", 9);
  PutU32(s, 53, L);
  s[57] = '}';
  if (L) s.append((const char*)pCookie, L);
  return s;
}
