// A record of an instrument's memo index file ("<code>.idx" in the instrument's memo
// folder): 335 bytes, integers little-endian.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct ZetInfoIndex {
  char m_reserved0[2];
  uint8_t m_cState;  // in memory only: 0 saved, 1 changed, 0xFF new
  char m_reserved1[2];
  char m_szSubject[158];  // GBK, NUL-terminated
  char m_reserved2[32];
  uint32_t m_lDate;     // YYYYMMDD
  uint32_t m_lContent;  // names the content file "<number>.cnt"
  char m_reserved3[132];
};
#pragma pack(pop)
static_assert(sizeof(ZetInfoIndex) == 335 && offsetof(ZetInfoIndex, m_lDate) == 195);
