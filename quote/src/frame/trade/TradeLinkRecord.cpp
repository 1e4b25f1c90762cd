// The link record's wire form.
#include "frame/trade/TradeLinkRecord.h"

#include <cstring>

namespace {

// Shifting the value out byte by byte fixes the order as little-endian on any host: 0x0102 is
// stored as 02 01 00 00.
void PutU32(BYTE* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = (BYTE)(v >> (8 * i));
}
uint32_t GetU32(const BYTE* p) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= (uint32_t)p[i] << (8 * i);
  return v;
}
// The double goes through a 64-bit integer by memcpy, which takes its bits unchanged without an
// aliasing cast; GetF64 reverses it.
void PutF64(BYTE* p, double d) {
  uint64_t v;
  memcpy(&v, &d, 8);
  for (int i = 0; i < 8; ++i) p[i] = (BYTE)(v >> (8 * i));
}
double GetF64(const BYTE* p) {
  uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v |= (uint64_t)p[i] << (8 * i);
  double d;
  memcpy(&d, &v, 8);
  return d;
}

}  // namespace

TradeLinkRecord::Bytes TradeLinkRecord::ToBytes() const {
  Bytes b{};
  PutU32(&b[0], m_hTradeWnd);
  PutU32(&b[4], m_hQuoteWnd);
  memcpy(&b[8], m_szCode, sizeof m_szCode);
  PutF64(&b[14], m_dPrice);
  PutU32(&b[22], m_dwReserved);
  b[26] = (BYTE)m_chSide;
  PutU32(&b[27], (uint32_t)m_nValue);
  memcpy(&b[31], m_szText, sizeof m_szText);
  return b;
}

// Fields are read into a local record that is assigned last, so *pOut keeps its old content when
// the size or a pointer is refused.
bool TradeLinkRecord::FromBytes(const void* pData, size_t cbData, TradeLinkRecord* pOut) {
  if (!pData || cbData != kSize || !pOut) return false;
  const BYTE* b = (const BYTE*)pData;
  TradeLinkRecord r;
  r.m_hTradeWnd = GetU32(b);
  r.m_hQuoteWnd = GetU32(b + 4);
  memcpy(r.m_szCode, b + 8, sizeof r.m_szCode);
  r.m_dPrice = GetF64(b + 14);
  r.m_dwReserved = GetU32(b + 22);
  r.m_chSide = (char)b[26];
  r.m_nValue = (int32_t)GetU32(b + 27);
  memcpy(r.m_szText, b + 31, sizeof r.m_szText);
  *pOut = r;
  return true;
}

CString TradeLinkRecord::CodeOf(const void* pData, size_t cbData) {
  if (!pData || cbData <= 8) return CString();
  const char* p = (const char*)pData + 8;
  // The search for the terminator may run on past the 6-byte field but stops at the record's end;
  // "12345678" then comes back as "123456".
  size_t n = strnlen(p, cbData - 8);
  return CString(p, (int)(n < 6 ? n : 6));
}

void TradeLinkRecord::SetCode(const char* pszCode) {
  // Clearing first keeps the tail of a longer earlier code out of the record.
  memset(m_szCode, 0, sizeof m_szCode);
  if (pszCode) memcpy(m_szCode, pszCode, strnlen(pszCode, sizeof m_szCode));
}

void TradeLinkRecord::SetText(const char* pszText) {
  memset(m_szText, 0, sizeof m_szText);
  // The copy stops one byte short, so the last byte stays zero from the memset and ends the text.
  if (pszText) memcpy(m_szText, pszText, strnlen(pszText, sizeof m_szText - 1));
}
