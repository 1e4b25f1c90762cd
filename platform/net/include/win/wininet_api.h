// The HTTP client subset of the Internet API that the programs use, in blocking calls:
// HttpSendRequest (or HttpEndRequest, or InternetOpenUrl) returns once the reply's status
// and headers are in, and InternetReadFile hands the body over as it arrives, failing when
// the server stays silent past the receive time-out. A redirect from https to http fails
// with ERROR_INTERNET_HTTPS_TO_HTTP_ON_REDIR unless INTERNET_FLAG_IGNORE_REDIRECT_TO_HTTP
// is given. Certificates are always verified; the flags that would switch that off are
// accepted and ignored.
#pragma once

#include "win/wintypes.h"
#include "win/winerror.h"

// Declares a blocking HTTP client interface built on one opaque handle type. InternetOpen yields a
// session, InternetConnect a connection within it and HttpOpenRequest a request on that
// connection; sending the request makes its status and headers available to HttpQueryInfo and its
// body to InternetReadFile. InternetOpenUrl goes from a session to a readable handle in one call.
// Since the handles are plain void pointers, the compiler does not notice when one kind is passed
// for another. The constants fall into separate groups, each meant for particular parameters, and
// equal numbers recur between groups.
typedef void* HINTERNET;
typedef HINTERNET* LPHINTERNET;
// Sixteen bits wide, so check a wider port number before converting it: 65616 would turn into 80.
typedef WORD INTERNET_PORT;

// The access types for InternetOpen are not consecutive; there is no 2 here.
#define INTERNET_OPEN_TYPE_PRECONFIG 0
#define INTERNET_OPEN_TYPE_DIRECT 1
#define INTERNET_OPEN_TYPE_PROXY 3
#define INTERNET_OPEN_TYPE_PRECONFIG_WITH_NO_AUTOPROXY 4

#define INTERNET_SERVICE_FTP 1
#define INTERNET_SERVICE_GOPHER 2
#define INTERNET_SERVICE_HTTP 3

#define INTERNET_INVALID_PORT_NUMBER 0
#define INTERNET_DEFAULT_HTTP_PORT 80
#define INTERNET_DEFAULT_HTTPS_PORT 443

// Request flags are single bits to be combined with OR. INTERNET_FLAG_DONT_CACHE and
// INTERNET_FLAG_OFFLINE are second names for existing bits, so code cannot tell which of the two
// spellings a caller used.
#define INTERNET_FLAG_RELOAD 0x80000000u
#define INTERNET_FLAG_RAW_DATA 0x40000000u
#define INTERNET_FLAG_EXISTING_CONNECT 0x20000000u
#define INTERNET_FLAG_ASYNC 0x10000000u
#define INTERNET_FLAG_PASSIVE 0x08000000u
#define INTERNET_FLAG_NO_CACHE_WRITE 0x04000000u
#define INTERNET_FLAG_DONT_CACHE INTERNET_FLAG_NO_CACHE_WRITE
#define INTERNET_FLAG_MAKE_PERSISTENT 0x02000000u
#define INTERNET_FLAG_FROM_CACHE 0x01000000u
#define INTERNET_FLAG_OFFLINE INTERNET_FLAG_FROM_CACHE
// In WinINet this flag, not port 443, is what selects TLS for HttpOpenRequest.
#define INTERNET_FLAG_SECURE 0x00800000u
#define INTERNET_FLAG_KEEP_CONNECTION 0x00400000u
#define INTERNET_FLAG_NO_AUTO_REDIRECT 0x00200000u
#define INTERNET_FLAG_READ_PREFETCH 0x00100000u
#define INTERNET_FLAG_NO_COOKIES 0x00080000u
#define INTERNET_FLAG_NO_AUTH 0x00040000u
// Named after the target of the redirect: this one concerns https to http, the next one http to
// https.
#define INTERNET_FLAG_IGNORE_REDIRECT_TO_HTTP 0x00008000u
#define INTERNET_FLAG_IGNORE_REDIRECT_TO_HTTPS 0x00004000u
#define INTERNET_FLAG_IGNORE_CERT_DATE_INVALID 0x00002000u
#define INTERNET_FLAG_IGNORE_CERT_CN_INVALID 0x00001000u
#define INTERNET_FLAG_RESYNCHRONIZE 0x00000800u
#define INTERNET_FLAG_HYPERLINK 0x00000400u
#define INTERNET_FLAG_NO_UI 0x00000200u
#define INTERNET_FLAG_PRAGMA_NOCACHE 0x00000100u
#define INTERNET_FLAG_TRANSFER_ASCII 0x00000001u
#define INTERNET_FLAG_TRANSFER_BINARY 0x00000002u

// A modifier word splits into an index in the low 16 bits and flags in the high 16.
// HTTP_ADDREQ_FLAG_ADD | HTTP_ADDREQ_FLAG_REPLACE is 0xA0000000 with index 0, the usual WinINet
// way to set a header whether or not it is already there.
#define HTTP_ADDREQ_INDEX_MASK 0x0000FFFFu
#define HTTP_ADDREQ_FLAGS_MASK 0xFFFF0000u
#define HTTP_ADDREQ_FLAG_ADD_IF_NEW 0x10000000u
#define HTTP_ADDREQ_FLAG_ADD 0x20000000u
#define HTTP_ADDREQ_FLAG_COALESCE_WITH_COMMA 0x40000000u
#define HTTP_ADDREQ_FLAG_COALESCE_WITH_SEMICOLON 0x01000000u
#define HTTP_ADDREQ_FLAG_COALESCE HTTP_ADDREQ_FLAG_COALESCE_WITH_COMMA
#define HTTP_ADDREQ_FLAG_REPLACE 0x80000000u

// The info level of HttpQueryInfo is one of these numbers, optionally combined with the flag bits
// at the end of the group. The list is not in numeric order, so look through all of it before
// adding a value.
#define HTTP_QUERY_MIME_VERSION 0
#define HTTP_QUERY_CONTENT_TYPE 1
#define HTTP_QUERY_CONTENT_TRANSFER_ENCODING 2
#define HTTP_QUERY_CONTENT_ID 3
#define HTTP_QUERY_CONTENT_DESCRIPTION 4
#define HTTP_QUERY_CONTENT_LENGTH 5
#define HTTP_QUERY_CONTENT_LANGUAGE 6
#define HTTP_QUERY_DATE 9
#define HTTP_QUERY_EXPIRES 10
#define HTTP_QUERY_LAST_MODIFIED 11
#define HTTP_QUERY_STATUS_CODE 19
#define HTTP_QUERY_STATUS_TEXT 20
#define HTTP_QUERY_RAW_HEADERS 21
#define HTTP_QUERY_RAW_HEADERS_CRLF 22
#define HTTP_QUERY_CONNECTION 23
#define HTTP_QUERY_LOCATION 33
#define HTTP_QUERY_SERVER 37
#define HTTP_QUERY_SET_COOKIE 43
#define HTTP_QUERY_CONTENT_ENCODING 29
#define HTTP_QUERY_TRANSFER_ENCODING 63
// Fills the low 16 bits completely and still leaves the flag bits free. In WinINet the buffer then
// carries the header's name in and its value out.
#define HTTP_QUERY_CUSTOM 65535
#define HTTP_QUERY_FLAG_REQUEST_HEADERS 0x80000000u
#define HTTP_QUERY_FLAG_SYSTEMTIME 0x40000000u
// Asks for a DWORD instead of text: HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER is 0x20000013,
// and the buffer must then be a DWORD with its size as the length.
#define HTTP_QUERY_FLAG_NUMBER 0x20000000u

#define HTTP_STATUS_OK 200
#define HTTP_STATUS_NOT_FOUND 404
#define HTTP_STATUS_SERVER_ERROR 500

#define INTERNET_OPTION_CALLBACK 1
#define INTERNET_OPTION_CONNECT_TIMEOUT 2
#define INTERNET_OPTION_CONNECT_RETRIES 3
#define INTERNET_OPTION_CONNECT_BACKOFF 4
#define INTERNET_OPTION_SEND_TIMEOUT 5
// The CONTROL names are aliases of options 5 and 6, whereas the DATA time-outs below have numbers
// of their own, 7 and 8.
#define INTERNET_OPTION_CONTROL_SEND_TIMEOUT INTERNET_OPTION_SEND_TIMEOUT
#define INTERNET_OPTION_RECEIVE_TIMEOUT 6
#define INTERNET_OPTION_CONTROL_RECEIVE_TIMEOUT INTERNET_OPTION_RECEIVE_TIMEOUT
#define INTERNET_OPTION_DATA_SEND_TIMEOUT 7
#define INTERNET_OPTION_DATA_RECEIVE_TIMEOUT 8
#define INTERNET_OPTION_HANDLE_TYPE 9
#define INTERNET_OPTION_USERNAME 28
#define INTERNET_OPTION_PASSWORD 29
#define INTERNET_OPTION_PROXY 38
#define INTERNET_OPTION_USER_AGENT 41
#define INTERNET_OPTION_PROXY_USERNAME 43
#define INTERNET_OPTION_PROXY_PASSWORD 44
#define INTERNET_OPTION_SETTINGS_CHANGED 39
#define INTERNET_OPTION_REFRESH 37

// Bits that InternetGetConnectedState reports through lpdwFlags. Test them with AND, since several
// can be set: a configured LAN connection is 0x42.
#define INTERNET_CONNECTION_MODEM 0x01
#define INTERNET_CONNECTION_LAN 0x02
#define INTERNET_CONNECTION_PROXY 0x04
#define INTERNET_CONNECTION_MODEM_BUSY 0x08
#define INTERNET_RAS_INSTALLED 0x10
#define INTERNET_CONNECTION_OFFLINE 0x20
#define INTERNET_CONNECTION_CONFIGURED 0x40

// INTERNET_SCHEME is a signed int, which lets -1 stand apart from the real schemes. HTTPS has a
// scheme number but no service number; such connections use INTERNET_SERVICE_HTTP.
#define INTERNET_SCHEME_UNKNOWN (-1)
#define INTERNET_SCHEME_DEFAULT 0
#define INTERNET_SCHEME_FTP 1
#define INTERNET_SCHEME_GOPHER 2
#define INTERNET_SCHEME_HTTP 3
#define INTERNET_SCHEME_HTTPS 4
#define INTERNET_SCHEME_FILE 5

// Flags for InternetCrackUrl only. Their values equal INTERNET_FLAG_RELOAD and
// INTERNET_FLAG_ASYNC, so they must not be mixed into request flags.
#define ICU_ESCAPE 0x80000000u
#define ICU_DECODE 0x10000000u

#define HSR_INITIATE 0x00000008

#ifndef ERROR_INTERNET_OUT_OF_HANDLES
// A single guard covers this whole block: if INTERNET_OUT_OF_HANDLES's macro is already defined,
// none of these lines takes effect. A code added here would then be absent too, which is why the
// two codes below carry guards of their own.
#define ERROR_INTERNET_OUT_OF_HANDLES 12001L
#define ERROR_INTERNET_EXTENDED_ERROR 12003L
#define ERROR_INTERNET_INTERNAL_ERROR 12004L
#define ERROR_INTERNET_INVALID_URL 12005L
#define ERROR_INTERNET_UNRECOGNIZED_SCHEME 12006L
#define ERROR_INTERNET_PROTOCOL_NOT_FOUND 12008L
#define ERROR_INTERNET_INVALID_OPTION 12009L
#define ERROR_INTERNET_BAD_OPTION_LENGTH 12010L
#define ERROR_INTERNET_OPTION_NOT_SETTABLE 12011L
#define ERROR_INTERNET_INCORRECT_HANDLE_TYPE 12018L
#define ERROR_INTERNET_INCORRECT_HANDLE_STATE 12019L
#define ERROR_INTERNET_CONNECTION_RESET 12031L
#define ERROR_INTERNET_SEC_CERT_DATE_INVALID 12037L
#define ERROR_INTERNET_SEC_CERT_CN_INVALID 12038L
#define ERROR_INTERNET_INVALID_CA 12045L
#define ERROR_INTERNET_SEC_CERT_ERRORS 12055L
#define ERROR_HTTP_HEADER_NOT_FOUND 12150L
#define ERROR_HTTP_INVALID_SERVER_RESPONSE 12152L
#define ERROR_HTTP_INVALID_HEADER 12153L
#define ERROR_HTTP_REDIRECT_FAILED 12156L
#define ERROR_INTERNET_SECURITY_CHANNEL_ERROR 12157L
#endif
#ifndef ERROR_INTERNET_HTTPS_TO_HTTP_ON_REDIR
#define ERROR_INTERNET_HTTPS_TO_HTTP_ON_REDIR 12040L
#endif
#ifndef ERROR_INTERNET_OPERATION_CANCELLED
#define ERROR_INTERNET_OPERATION_CANCELLED 12017L
#endif

// The value of INTERNET_OPTION_PROXY. In a WinINet query the strings are placed behind the
// structure in the same buffer, so that buffer must be larger than sizeof(INTERNET_PROXY_INFO).
typedef struct {
  DWORD dwAccessType;
  LPCSTR lpszProxy;
  LPCSTR lpszProxyBypass;
} INTERNET_PROXY_INFO, *LPINTERNET_PROXY_INFO;

typedef int INTERNET_SCHEME;
typedef struct {
  DWORD dwStructSize;
  LPSTR lpszScheme;
  DWORD dwSchemeLength;
  INTERNET_SCHEME nScheme;
  LPSTR lpszHostName;
  DWORD dwHostNameLength;
  INTERNET_PORT nPort;
  LPSTR lpszUserName;
  DWORD dwUserNameLength;
  LPSTR lpszPassword;
  DWORD dwPasswordLength;
  LPSTR lpszUrlPath;
  DWORD dwUrlPathLength;
  LPSTR lpszExtraInfo;
  DWORD dwExtraInfoLength;
} URL_COMPONENTS, URL_COMPONENTSA, *LPURL_COMPONENTS;

typedef struct {
  DWORD dwStructSize;
  void* Next;
  LPCSTR lpcszHeader;
  DWORD dwHeadersLength;
  DWORD dwHeadersTotal;
  LPVOID lpvBuffer;
  DWORD dwBufferLength;
  // In WinINet the length of the whole body, while dwBufferLength covers only the part in
  // lpvBuffer.
  DWORD dwBufferTotal;
  DWORD dwOffsetLow;
  DWORD dwOffsetHigh;
} INTERNET_BUFFERS, INTERNET_BUFFERSA, *LPINTERNET_BUFFERS;

extern "C" {
HINTERNET InternetOpen(LPCSTR lpszAgent, DWORD dwAccessType, LPCSTR lpszProxy, LPCSTR lpszProxyBypass, DWORD dwFlags);
HINTERNET InternetConnect(HINTERNET hInternet, LPCSTR lpszServerName, INTERNET_PORT nServerPort,
                          LPCSTR lpszUserName, LPCSTR lpszPassword, DWORD dwService, DWORD dwFlags,
                          DWORD_PTR dwContext);
HINTERNET HttpOpenRequest(HINTERNET hConnect, LPCSTR lpszVerb, LPCSTR lpszObjectName, LPCSTR lpszVersion,
                          LPCSTR lpszReferrer, LPCSTR* lplpszAcceptTypes, DWORD dwFlags, DWORD_PTR dwContext);
BOOL HttpAddRequestHeaders(HINTERNET hRequest, LPCSTR lpszHeaders, DWORD dwHeadersLength, DWORD dwModifiers);
BOOL HttpSendRequest(HINTERNET hRequest, LPCSTR lpszHeaders, DWORD dwHeadersLength, LPVOID lpOptional,
                     DWORD dwOptionalLength);
// Streams a request body: HttpSendRequestEx declares its length, InternetWriteFile
// supplies it, HttpEndRequest performs the exchange.
BOOL HttpSendRequestEx(HINTERNET hRequest, LPINTERNET_BUFFERS lpBuffersIn, LPINTERNET_BUFFERS lpBuffersOut,
                       DWORD dwFlags, DWORD_PTR dwContext);
// The pieces must add up to the declared length: a body of 100000 bytes in blocks of 4096 takes 24
// full writes and a last one of 1696.
BOOL InternetWriteFile(HINTERNET hFile, LPCVOID lpBuffer, DWORD dwNumberOfBytesToWrite,
                       LPDWORD lpdwNumberOfBytesWritten);
// The status and headers of a streamed request can be queried only after this call, because the
// exchange takes place here.
BOOL HttpEndRequest(HINTERNET hRequest, LPINTERNET_BUFFERS lpBuffersOut, DWORD dwFlags, DWORD_PTR dwContext);
BOOL HttpQueryInfo(HINTERNET hRequest, DWORD dwInfoLevel, LPVOID lpBuffer, LPDWORD lpdwBufferLength,
                   LPDWORD lpdwIndex);
// By WinINet convention the body ends with TRUE and a count of 0. A count below the requested size
// is not the end, so loop until 0 and treat FALSE as a broken transfer.
BOOL InternetReadFile(HINTERNET hFile, LPVOID lpBuffer, DWORD dwNumberOfBytesToRead, LPDWORD lpdwNumberOfBytesRead);
BOOL InternetQueryDataAvailable(HINTERNET hFile, LPDWORD lpdwNumberOfBytesAvailable, DWORD dwFlags,
                                DWORD_PTR dwContext);
HINTERNET InternetOpenUrl(HINTERNET hInternet, LPCSTR lpszUrl, LPCSTR lpszHeaders, DWORD dwHeadersLength,
                          DWORD dwFlags, DWORD_PTR dwContext);
BOOL InternetCloseHandle(HINTERNET hInternet);
BOOL InternetSetOption(HINTERNET hInternet, DWORD dwOption, LPVOID lpBuffer, DWORD dwBufferLength);
BOOL InternetQueryOption(HINTERNET hInternet, DWORD dwOption, LPVOID lpBuffer, LPDWORD lpdwBufferLength);
BOOL InternetGetConnectedState(LPDWORD lpdwFlags, DWORD dwReserved);
BOOL InternetCrackUrl(LPCSTR lpszUrl, DWORD dwUrlLength, DWORD dwFlags, LPURL_COMPONENTS lpUrlComponents);
// The text of an Internet error number (12001…), for message boxes.
BOOL InternetGetLastResponseInfo(LPDWORD lpdwError, LPSTR lpszBuffer, LPDWORD lpdwBufferLength);
}

// Here the plain names are the functions and the A names the aliases, the reverse of the dial-up
// header.
#define InternetOpenA InternetOpen
#define InternetConnectA InternetConnect
#define HttpOpenRequestA HttpOpenRequest
#define HttpAddRequestHeadersA HttpAddRequestHeaders
#define HttpSendRequestA HttpSendRequest
#define HttpSendRequestExA HttpSendRequestEx
#define HttpEndRequestA HttpEndRequest
#define HttpQueryInfoA HttpQueryInfo
#define InternetOpenUrlA InternetOpenUrl
#define InternetSetOptionA InternetSetOption
#define InternetQueryOptionA InternetQueryOption
#define InternetCrackUrlA InternetCrackUrl

namespace kr {
// The text a message box shows for an Internet error number; empty for other numbers.
const char* InternetErrorText(DWORD error);
// Test hook: the certificate authorities (a PEM file) that every later request trusts
// instead of the system's, for a test's loopback TLS server; nullptr restores the system's.
void SetInternetTrustFile(const char* pemPath);
}
