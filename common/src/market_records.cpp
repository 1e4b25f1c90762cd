/*
 * Keeps stock records with fixed-width text fields and the key, market type plus code, that
 * identifies them. StockUserInfo is copied, archived and searched as a unit; StockUserBlock lets
 * it do its part first and then handles its own longer name. KqPrivateKey takes its value from a
 * code or a record, compares it bytewise and finds the record through CStockManager. The free
 * functions at the end derive a server number from a market type or from a raw request.
 */
#include "MarketRecords.h"

#include <afx.h>

#include <cstring>

#include "StockManager.h"

namespace {

// A text that fills its field, such as a six-character code, has no terminator, so the width ends
// the scan.
CString FixedText(const char* p, int width) {
  int n = 0;
  while (n < width && p[n] != '\0') ++n;
  return CString(p, n);
}

void StoreFixed(char* dst, int width, const CString& s) { StoreFixedText(dst, s, width); }

int Category(const CodeInfo* ci) { return MarketCategory(ci->m_marketType); }

}  // namespace

CString CodeInfo::GetCode() const { return FixedText(m_code, 6); }

StockUserInfo::StockUserInfo() { memset(&m_stockCode, 0, sizeof(m_stockCode)); }

StockUserInfo::StockUserInfo(const StockUserInfo& other) { *this = other; }

StockUserInfo& StockUserInfo::operator=(const StockUserInfo& other) {
  if (this == &other) return *this;
  m_stockCode = other.m_stockCode;
  memcpy(m_stockName, other.m_stockName, sizeof(m_stockName));
  memcpy(m_pinyinCode, other.m_pinyinCode, sizeof(m_pinyinCode));
  m_prevClose = other.m_prevClose;
  m_fiveDayVolume = other.m_fiveDayVolume;
  return *this;
}

CString StockUserInfo::GetName() const { return FixedText(m_stockName, 16); }

CString StockUserInfo::GetPyjc() const { return FixedText(m_pinyinCode, 16); }

// A null source or the record itself changes nothing. Unlike the assignment, which copies the
// name's bytes, the name goes through StoreFixedText here.
void StockUserInfo::Copy(const StockUserInfo* src) {
  if (src == nullptr || src == this) return;
  m_stockCode = src->m_stockCode;
  StoreFixedText(m_stockName, src->m_stockName, sizeof(m_stockName));
  memcpy(m_pinyinCode, src->m_pinyinCode, sizeof(m_pinyinCode));
  m_prevClose = src->m_prevClose;
  m_fiveDayVolume = src->m_fiveDayVolume;
}

// Loading must read the same six values with the same types and order as storing writes them; a
// change to either side makes existing archives unreadable.
void StockUserInfo::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << (WORD)m_stockCode.m_marketType;
    ar << GetCode();
    ar << GetName();
    ar << GetPyjc();
    ar << (int)m_prevClose;
    ar << (unsigned)m_fiveDayVolume;
  } else {
    WORD type = 0;
    CString code, name, pinyin;
    int prevClose = 0;
    unsigned volume = 0;
    ar >> type;
    ar >> code;
    ar >> name;
    ar >> pinyin;
    ar >> prevClose;
    ar >> volume;
    m_stockCode.m_marketType = (short)type;
    StoreFixed(m_stockCode.m_code, 6, code);
    StoreFixed(m_stockName, 16, name);
    StoreFixed(m_pinyinCode, 16, pinyin);
    m_prevClose = prevClose;
    m_fiveDayVolume = volume;
  }
}

// Looks in the code, then the name, then the pinyin, and returns the position in the first field
// that matches, or -1. The fields are put in upper case but text is not, so the caller must pass
// it in upper case.
int StockUserInfo::IsFind(CString& text, int&, int& pos, int&) {
  try {
    CString code = GetCode();
    code.MakeUpper();
    pos = code.Find(text);
    if (pos >= 0) return pos;
    if (!code.IsEmpty() && code[0] == '0' && !text.IsEmpty() && text[0] == '0') {
      pos = code.Mid(1).Find(text);
      if (pos >= 0) return pos;
      if (text.GetLength() > 1) {
        pos = code.Mid(2).Find(text);
        if (pos >= 0) return pos;
      }
    }
    CString name = GetName();
    // The position found next counts from the first non-blank character of the name.
    name.TrimLeft();
    name.MakeUpper();
    pos = name.Find(text);
    if (pos >= 0) return pos;
    CString pinyin = GetPyjc();
    pinyin.MakeUpper();
    pos = pinyin.Find(text);
    return pos >= 0 ? pos : -1;
  } catch (...) {
    return -1;
  }
}

int StockUserInfo::IsFind(const char* text, int& a, int& pos, int& b) {
  CString s(text != nullptr ? text : "");
  return IsFind(s, a, pos, b);
}

// Returns 1 for a match and 0 for none, unlike strcmp. A field has to equal the whole text, apart
// from case.
int StockUserInfo::Compare(CString& text, int&, int&) {
  if (GetName().CompareNoCase(text) == 0) return 1;
  if (GetCode().CompareNoCase(text) == 0) return 1;
  if (GetPyjc().CompareNoCase(text) == 0) return 1;
  return 0;
}

// Works on a raw record with fields of 6, 8 and 4 bytes at 0, 6 and 14. Only the field's width is
// compared, so the text "ABCDE" matches a last field of "ABCD", while "ABC" does not.
int StockUserInfo::Compare(const unsigned char* rec, const unsigned char* text, int&, int&) {
  if (rec == nullptr || text == nullptr) return 0;
  auto startsWith = [&](const unsigned char* field, int n) {
    return strncmp((const char*)field, (const char*)text, n) == 0;
  };
  return startsWith(rec, 6) || startsWith(rec + 6, 8) || startsWith(rec + 14, 4) ? 1 : 0;
}

StockUserBlock::StockUserBlock() { memset(m_blockName, 0, sizeof(m_blockName)); }

StockUserBlock::StockUserBlock(const StockUserBlock& other) : StockUserInfo(other) {
  memcpy(m_blockName, other.m_blockName, sizeof(m_blockName));
}

StockUserBlock& StockUserBlock::operator=(const StockUserBlock& other) {
  StockUserInfo::operator=(other);
  memcpy(m_blockName, other.m_blockName, sizeof(m_blockName));
  return *this;
}

CString StockUserBlock::GetName() const { return FixedText(m_blockName, 32); }

void StockUserBlock::Copy(const StockUserInfo* src) {
  if (src == nullptr || src == this) return;
  StockUserInfo::Copy(src);
  // Only blocks carry a block name; a plain record leaves ours as it is.
  if (auto* block = dynamic_cast<const StockUserBlock*>(src)) {
    memcpy(m_blockName, block->m_blockName, sizeof(m_blockName));
  }
}

// The base part comes first in both directions, with the block name behind it.
void StockUserBlock::Serialize(CArchive& ar) {
  StockUserInfo::Serialize(ar);
  if (ar.IsStoring()) {
    ar << GetName();
  } else {
    CString name;
    ar >> name;
    StoreFixed(m_blockName, 32, name);
  }
}

KqPrivateKey::KqPrivateKey() { memset(&m_code, 0, sizeof(m_code)); }

KqPrivateKey& KqPrivateKey::operator=(const CodeInfo& ci) {
  m_code = ci;
  return *this;
}

KqPrivateKey& KqPrivateKey::operator=(const StockUserInfo& rec) {
  m_code = rec.m_stockCode;
  return *this;
}

// A value other than 0 is taken as the address of a StockUserInfo, which must be valid during the
// call; its code is copied and the address not kept.
KqPrivateKey& KqPrivateKey::operator=(const long& value) {
  if (value == 0) {
    memset(&m_code, 0, sizeof(m_code));
  } else {
    m_code = reinterpret_cast<const StockUserInfo*>(value)->m_stockCode;
  }
  return *this;
}

// Orders by raw bytes, not by market number, and reduces the result to -1, 0 or 1. Bytes behind a
// short code's terminator count too, so equal codes need equal padding.
int KqPrivateKey::Compare(const CodeInfo& ci) const {
  int r = memcmp(&m_code, &ci, sizeof(CodeInfo));
  return r == 0 ? 0 : (r < 0 ? -1 : 1);
}

int KqPrivateKey::Compare(const StockUserInfo& rec) const { return Compare(rec.m_stockCode); }
// A null pointer gives 0, the same result as equality.
int KqPrivateKey::Compare(const CodeInfo* ci) const { return ci == nullptr ? 0 : Compare(*ci); }
int KqPrivateKey::Compare(const StockUserInfo* rec) const {
  return rec == nullptr ? 0 : Compare(rec->m_stockCode);
}

// Empty means all bytes zero, as the constructor and the assignment of 0 leave it.
bool KqPrivateKey::IsEmpty() const {
  static const CodeInfo zero = {};
  return memcmp(&m_code, &zero, sizeof(zero)) == 0;
}

const StockUserInfo* KqPrivateKey::GetStock() const {
  return CStockManager::GetStockUserInfo(&m_code, 1);
}

int IsMarket(short a, short b) { return MarketCategory(a) == MarketCategory(b) ? 1 : 0; }

// The top four bits of the category choose the server number; a null code or another market gives
// -1.
int GetOperatorByCode(const CodeInfo* ci) {
  if (ci == nullptr) return -1;
  switch (Category(ci) & 0xF000) {
    case kMarketStock: return 1;
    case kMarketFutures: return 2;
    case kMarketForex: return 4;
    case kMarketHongKong: return 5;
    case kMarketForeign: return 6;
    default: return -1;
  }
}

int GetRequestSrv(void* pRequest, int nLength) {
  if (pRequest == nullptr || nLength < 16) return -1;
  const auto* bytes = static_cast<const unsigned char*>(pRequest);
  int op = (signed char)bytes[3];
  // The upper six bits of byte 3 name the server directly when one is set: 0x08 gives 2. The byte
  // is read as signed, so 0xFC gives -1.
  if ((op & 0xFC) != 0) return op >> 2;
  uint16_t type;
  memcpy(&type, bytes, 2);
  // Otherwise the server follows from a code in the request, and 28 bytes are needed to reach the
  // second one, 8 bytes at offset 20.
  if (type == kAskComposite || nLength < 28) return -1;
  CodeInfo ci;
  memcpy(&ci, bytes + 8, sizeof(ci));
  // A first code without a market type is passed over for the second.
  if (ci.m_marketType == 0) memcpy(&ci, bytes + 20, sizeof(ci));
  return GetOperatorByCode(&ci);
}
