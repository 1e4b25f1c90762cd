// The per-user settings block of the quote server's login answer, spread over the
// client's setting files and profile, and the company-information items of the
// information tree file.
#pragma once

#include <afx.h>

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
// The login answer as received; the settings text follows the head.
struct AnsLogin {
  uint16_t m_nType;  // 258: the quote server's answer
  char m_cReserved0[14];
  int16_t m_nStatus;  // negative: not to be used
  char m_cReserved1[2];
  uint32_t m_nLength;  // bytes of the settings text
  char m_szText[1];    // INI text, not zero-terminated
};
#pragma pack(pop)
static_assert(offsetof(AnsLogin, m_nStatus) == 16);
static_assert(offsetof(AnsLogin, m_szText) == 24);

// Applies the settings of the answer: only the sections the client knows are written,
// each to its own place; the markets under "限制查看" are removed (with their market
// files) and restricted. pHomePage receives the home page when the answer has one.
// nRecordLength, when given, bounds the text to the bytes actually received. 0 for a
// null record or a negative status, else 1.
int WriteAnsLoginData(const AnsLogin* pAnswer, CString* pHomePage, CStringArray* pUnused,
                      long nRecordLength = -1);
