/*
 * Turns a target host, a port and credentials into the exact bytes of a proxy request: SOCKS 4 and
 * 5 messages, an HTTP CONNECT, or a GET that carries a payload in its URL. The functions keep no
 * state and send nothing; the session picks one by proxy kind and step and sends the result.
 * Builders that can meet input they cannot encode return an empty string, which the caller has to
 * test before sending. CommIsDottedHost decides for the SOCKS requests whether an address or a
 * name is written.
 */
#include "ProxyRecords.h"

#include <cstdio>
#include <cstring>

bool CommIsDottedHost(LPCSTR pszHost, BYTE* pAddress) {
  if (!pszHost || !*pszHost) return false;
  int nDots = 0;
  for (const char* p = pszHost; *p; ++p) {
    if (*p == '.')
      ++nDots;
    else if (*p < '0' || *p > '9')
      return false;
  }
  if (nDots != 3) return false;
  unsigned v[4];
  char tail;
  if (sscanf(pszHost, "%u.%u.%u.%u%c", &v[0], &v[1], &v[2], &v[3], &tail) != 4) return false;
  for (unsigned x : v)
    if (x > 255) return false;
  if (pAddress)
    for (int i = 0; i < 4; ++i) pAddress[i] = (BYTE)v[i];
  return true;
}

namespace {
// High byte first: 8080 is 0x1F90 and goes out as 1F 90.
void PutPort(std::string& s, int nPort) {
  s += (char)((nPort >> 8) & 0xFF);
  s += (char)(nPort & 0xFF);
}
// Digits and dots with three dots, which a dotted address can be at most 15 of.
bool LooksDotted(LPCSTR psz) {
  int nDots = 0;
  for (const char* p = psz; *p; ++p) {
    if (*p == '.')
      ++nDots;
    else if (*p < '0' || *p > '9')
      return false;
  }
  return nDots == 3;
}
}  // namespace

std::string CommBuildSocks4Request(LPCSTR pszHost, int nPort, LPCSTR pszUserId) {
  if (!pszHost) pszHost = "";
  if (LooksDotted(pszHost) && strlen(pszHost) > 16) return {};
  std::string s;
  s += (char)4;
  s += (char)1;
  PutPort(s, nPort);
  BYTE addr[4] = {0, 0, 0, 1};
  bool bDotted = CommIsDottedHost(pszHost, addr);
  s.append((const char*)addr, 4);
  s += pszUserId ? pszUserId : "";
  s += '\0';
  if (!bDotted) {
    s += pszHost;
    s += '\0';
  }
  return s;
}

std::string CommBuildSocks4ResolvedRequest(const BYTE address[4], int nPort) {
  std::string s;
  s += (char)4;
  s += (char)1;
  PutPort(s, nPort);
  s.append((const char*)address, 4);
  s += '\0';
  return s;
}

std::string CommBuildSocks5Greeting(bool bWithCredentials) {
  // The lengths are given because the literals contain zero bytes. With credentials two methods
  // are offered, 2 (user name and password) and 0 (none); without, just 0.
  return bWithCredentials ? std::string("\x05\x02\x02\x00", 4) : std::string("\x05\x01\x00", 3);
}

std::string CommBuildSocks5Auth(LPCSTR pszUser, LPCSTR pszPassword) {
  std::string user = pszUser ? pszUser : "", pw = pszPassword ? pszPassword : "";
  // Both lengths travel in a single byte, so 255 is the limit.
  if (user.size() > 255 || pw.size() > 255) return {};
  std::string s;
  s += (char)1;
  s += (char)user.size();
  s += user;
  s += (char)pw.size();
  s += pw;
  return s;
}

std::string CommBuildSocks5Connect(LPCSTR pszHost, int nPort) {
  if (!pszHost) pszHost = "";
  std::string s("\x05\x01\x00", 3);
  BYTE addr[4];
  if (CommIsDottedHost(pszHost, addr)) {
    s += (char)1;
    s.append((const char*)addr, 4);
  } else {
    size_t n = strlen(pszHost);
    // A name is sent as type 3, a length byte and its characters: 11 characters make 3 + 1 + 1 +
    // 11 + 2 = 18 bytes with the port.
    if (n == 0 || n > 255) return {};
    s += (char)3;
    s += (char)n;
    s += pszHost;
  }
  PutPort(s, nPort);
  return s;
}

bool CommIsHeaderText(LPCSTR psz) {
  for (const unsigned char* p = (const unsigned char*)(psz ? psz : ""); *p; ++p)
    if (*p < 0x20 || *p == 0x7F) return false;
  return true;
}

std::string CommBuildHttpConnect(LPCSTR pszHost, int nPort) {
  // A line break in the host would end the request line and start a header of its own.
  if (!CommIsHeaderText(pszHost)) return {};
  std::string host = pszHost ? pszHost : "";
  std::string port = std::to_string(nPort);
  return "CONNECT " + host + ":" + port + " HTTP/1.0\r\nHost: " + host + ":" + port +
         "\r\nProxy-Connection: Keep-Alive\r\n\r\n";
}

// Two letters a byte, low part first: 0x35 is 53, so 53 % 16 = 5 gives F and 53 / 16 = 3 gives D.
// Bytes from 0x80 up are read as negative: 0xFF is -1 and becomes "@A".
std::string CommTunnelLetters(const void* pData, int nLength) {
  std::string s;
  const signed char* p = (const signed char*)pData;
  for (int i = 0; p && i < nLength; ++i) {
    int b = p[i];
    s += (char)('A' + b % 16);
    s += (char)('A' + b / 16);
  }
  return s;
}

std::string CommBuildTunnelRequest(int nKind, LPCSTR pszHost, int nPort, LPCSTR pszProxyHost, int nProxyPort,
                                   LPCSTR pszAuth, unsigned nCounter, const void* pData, int nLength) {
  if (!CommIsHeaderText(pszHost) || !CommIsHeaderText(pszProxyHost) || !CommIsHeaderText(pszAuth)) return {};
  std::string s = "GET http://" + std::string(pszHost ? pszHost : "") + ":" + std::to_string(nPort) + "/hqqvb.dll?";
  if (nKind == 3) {
    char counter[16];
    // Padded to eight digits, so the letters start at the same place until the counter passes
    // 99999999.
    snprintf(counter, sizeof counter, "%08u", nCounter);
    s += counter;
    s += CommTunnelLetters(pData, nLength);
  } else {
    // Unencoded bytes go into the request line as they are, so only those that cannot
    // end or split it are taken.
    const unsigned char* p = (const unsigned char*)pData;
    for (int i = 0; i < nLength; ++i)
      if (p[i] < 0x21 || p[i] > 0x7E) return {};
    if (nLength > 0) s.append((const char*)pData, (size_t)nLength);
  }
  s += " HTTP/1.1\r\nHost: " + std::string(pszProxyHost ? pszProxyHost : "") + ":" + std::to_string(nProxyPort);
  s += "\r\nProxy-Connection: Keep-Alive";
  s += "\r\nProxy-Authorization: Basic " + std::string(pszAuth ? pszAuth : "");
  s += "\r\n\r\n";
  return s;
}
