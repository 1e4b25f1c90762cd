// Requests of the proxy handshakes and of the HTTP tunnel. Multi-byte SOCKS fields are
// in network order. A builder answers an empty string for a target it cannot carry.
#pragma once

#include <afx.h>

#include <cstdint>
#include <string>

// Proxy kinds of CommProxyRecord::m_nKind.
enum : int {
  COMM_PROXY_SOCKS4 = 0,
  COMM_PROXY_HTTP_CONNECT = 1,
  COMM_PROXY_SOCKS5 = 2,
  COMM_PROXY_HTTP_GET = 3,      // tunnel, payload as letters
  COMM_PROXY_HTTP_GET_RAW = 4,  // tunnel, payload as it is
  COMM_PROXY_SOCKS4A = 5,       // SOCKS 4 without user id, address resolved here
};

// Digits and dots only, exactly three dots, each number up to 255. Fills the four
// address bytes when given.
bool CommIsDottedHost(LPCSTR pszHost, BYTE* pAddress = nullptr);
// Kind 0: 4, 1, port, address or 0.0.0.1, user id, 0 [, host, 0]. Empty for a host
// that looks dotted but is longer than a dotted address can be.
std::string CommBuildSocks4Request(LPCSTR pszHost, int nPort, LPCSTR pszUserId);
// Kind 5: 4, 1, port, the four address bytes, 0.
std::string CommBuildSocks4ResolvedRequest(const BYTE address[4], int nPort);
std::string CommBuildSocks5Greeting(bool bWithCredentials);
// Empty when the user or the password is longer than 255 bytes.
std::string CommBuildSocks5Auth(LPCSTR pszUser, LPCSTR pszPassword);
// Empty when the host name is longer than 255 bytes.
std::string CommBuildSocks5Connect(LPCSTR pszHost, int nPort);
// False when the text holds a control character (a line break above all), which would end
// a line of an HTTP request and start another: hosts, users and passwords of proxies.
bool CommIsHeaderText(LPCSTR psz);
// Empty when the host holds a control character.
std::string CommBuildHttpConnect(LPCSTR pszHost, int nPort);
// Two letters a byte: 'A' + b % 16 and 'A' + b / 16 of the byte as a signed value.
std::string CommTunnelLetters(const void* pData, int nLength);
// The GET request of one tunnel packet; kind 3 takes the counter value. Empty when a
// kind 4 payload holds bytes that cannot stand in a request line, or a host or the
// authorisation holds a control character.
std::string CommBuildTunnelRequest(int nKind, LPCSTR pszHost, int nPort, LPCSTR pszProxyHost, int nProxyPort,
                                   LPCSTR pszAuth, unsigned nCounter, const void* pData, int nLength);
