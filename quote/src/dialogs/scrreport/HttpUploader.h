// The feedback upload: one local file posted to the feedback server, progress and the
// server's verdict told to a handler through four notification codes.
#pragma once

#include <afx.h>

#include <cstdint>

// Codes: 2000 failed or refused (a = the reply number, -1 when the exchange broke off),
// 2001 stored, 2002 a text to show (a = the address id of a GBK text, valid during the
// call: DqtIdToAddress), 2003 progress (a = bytes sent, b = the file's length).
class IHttpNotifyHandler {
 public:
  virtual int32_t OnHttpNotify(int32_t code, int32_t a, int32_t b) = 0;

 protected:
  ~IHttpNotifyHandler() = default;
};

constexpr int32_t kHttpFailed = 2000, kHttpStored = 2001, kHttpText = 2002, kHttpProgress = 2003;

class CHttpUploader {
 public:
  IHttpNotifyHandler* m_pHandler = nullptr;

  // The handler's answer, -1 without one.
  int32_t Notify(int32_t code, int32_t a, int32_t b);
  // Posts the file as the body of a POST to the URL with the two multipart header lines;
  // 1 when the request went out and its reply was read (whatever it says), 0 otherwise.
  // Every failure tells the handler why (2002) and then 2000 (-1).
  int PostMultipartFile(const char* url, const char* path, const char* description);

  // Test hook: the bytes of each piece sent (16384 unless set).
  static void SetPieceSizeForTest(DWORD size);
};

// "Content-Type: multipart/form-data; boundary=<b>\r\nFile-Description: text=<d> \r\n".
CString FormatMultipartHeaders(const char* boundary, const char* description);
// The GBK text as UTF-8 (through UTF-16); the caller deletes the text with delete[].
char* ToUtf8(const char* text);
// The reply number as the C library's atoi reads it (leading blanks, a sign, digits).
int32_t ReplyNumber(const char* reply);
// The folder name as a query value: bytes outside letters, digits and "-._~" as %XX.
CString PercentEncoded(const char* text);
