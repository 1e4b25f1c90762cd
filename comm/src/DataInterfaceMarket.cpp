// Market data of the data interface: the initialisation request and answer, record
// sizes by market kind, the stock lists of report requests and the texts handed over.
// Every walk over an answer is bounded by the bytes received, whatever its counts say.
#include "DataInterface.h"

#include <KqBourseInfo.h>

#include <cstring>
#include <new>

namespace {

// The bytes are joined by hand, low byte first, so a field can be read at any address. The last
// cast brings the sign back: FF FF gives -1, which the count checks below rely on.
int16_t S16(const BYTE* p) { return (int16_t)(uint16_t)(p[0] | (p[1] << 8)); }
int32_t S32(const BYTE* p) {
  return (int32_t)((uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24));
}
void PutU16(BYTE* p, uint16_t v) {
  p[0] = (BYTE)v;
  p[1] = (BYTE)(v >> 8);
}
void PutU32(BYTE* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = (BYTE)(v >> (8 * i));
}

// The top four bits come out as a signed 16-bit value: 0x8100 gives -32768, not 32768. Comparisons
// with this kind therefore need (int)(int16_t)0x8000, while 0x1000 to 0x5000 can be written as
// they are.
int Kind(int nType) { return (int)(int16_t)(uint16_t)(nType & 0xF000); }
int Bourse(int nType) { return nType & 0xFFF0; }
int Category(int nType) { return nType & 0x0F00; }
int ClassOf(int nType) { return nType & 15; }
// With these masks 0x1100 and 0x120E are index types; 0x1101 is not, because of its last digit,
// nor 0x1000, whose category is zero.
bool IsIndexCode(int nType) {
  return Kind(nType) == 0x1000 && Category(nType) != 0 && (ClassOf(nType) == 0 || ClassOf(nType) == 14);
}
bool IsSpecialOuter(int nType) { return Bourse(nType) >= 0x5110 && Bourse(nType) <= 0x51B0; }

// Zero stands for a login code without a kind; BuildInitRequest then fills no entry at all.
int KindOfLogin(int nLoginCode) {
  switch (nLoginCode) {
    case 258: return 0x1000;
    case 263: return 0x2000;
    case 264: return 0x4000;
    case 265: return (int)(int16_t)0x8000;
    case 266: return 0x5000;
    default: return 0;
  }
}

// The code field may use all six bytes and so have no terminating zero; the length is bounded
// before the text is made.
CString CodeText(const BYTE* p) { return CString((const char*)p, (int)strnlen((const char*)p, 6)); }

// Record offsets of the values handed over, by market kind.
const int kFuturesOffsets[] = {32, 36, 40, 44, 48, 52, 56, 60, 64, 68, 72, 76, 12, 24, 28, 20, 16};
// Offsets count from the start of the record, its 32-byte head included. The last value here ends
// at byte 56, exactly the 32 + 24 bytes of a 0x8000 record, so an added offset needs a larger size
// in GetRealTimeDataSize too.
const int kForexOffsets[] = {32, 36, 40, 44, 48, 52};

}  // namespace

// Gives nBase plus the bytes that follow a record's 32-byte head: with base 0, type 0x1101 gives
// 112 and 0x1100 gives 80. Zero, without the base, means that the size cannot be told, and callers
// must test for it before stepping on.
int CDataInterfaceDlg::GetRealTimeDataSize(const CodeInfo* pCode, int nBase) {
  if (!pCode) return 0;
  int nType = (uint16_t)pCode->m_marketType;
  switch (Kind(nType)) {
    case (int)(int16_t)0x8000: return nBase + 24;
    case 0x1000: return nBase + (IsIndexCode(nType) ? 80 : 112);
    case 0x2000: return nBase + 108;
    case 0x4000:
    case 0x5000: return nBase + 96;
    default: return 0;
  }
}

// Works in two passes: the usable markets are gathered first to fix the size, then those of the
// login's kind are written. The caller owns the array and frees it with delete[]; on failure it
// gets null and a length of 0.
BYTE* CDataInterfaceDlg::BuildInitRequest(int nIndex, int nLoginCode, short& nLength) {
  nLength = 0;
  struct Candidate {
    int nType;
    uint32_t dwValue;
  };
  std::vector<Candidate> candidates;
  CKqMarketMap* pMap = CKqBourseInfo::GetMap();
  POSITION pos = pMap->GetStartPosition();
  while (pos) {
    long nKey = 0;
    CKqBourseInfo* pMarket = nullptr;
    pMap->GetNextAssoc(pos, nKey, pMarket);
    int nType = (int)(nKey & 0xFFFF);
    if (nType == 0x1400 || nType == 0xF000 || !pMarket || pMarket->m_date == 0) continue;
    // The check value belongs to the whole bourse, so the last digit is masked off: type 0x1101
    // sends the value of 0x1100, or 0 when that market is not in the map.
    CKqBourseInfo* pBourse = CKqBourseInfo::GetMarketByID((short)Bourse(nType));
    candidates.push_back({nType, pBourse ? pBourse->m_check : 0u});
  }
  // The packet has room for every candidate; only those of the login's kind are filled.
  size_t nSize = 36 + 8 * candidates.size();
  // The length goes back in a short, which leaves room for 4091 candidates (36 + 8 x 4091 =
  // 32764).
  if (nSize > 0x7FFF) return nullptr;
  // The empty parentheses zero the array, so unused entries and unset fields go out as zeros.
  BYTE* p = new (std::nothrow) BYTE[nSize]();
  if (!p) return nullptr;
  PutU16(p, DATAIF_INIT_TYPE);
  p[2] = (BYTE)nIndex;
  // This count covers all candidates plus two, the one at offset 20 only the entries filled. Five
  // candidates, three of them of the login's kind, give 76 bytes with 7 here and 3 there.
  PutU16(p + 16, (uint16_t)(candidates.size() + 2));
  int nKind = KindOfLogin(nLoginCode);
  int nEntries = 0;
  for (const Candidate& c : candidates) {
    if (nKind == 0 || Kind(c.nType) != nKind) continue;
    BYTE* e = p + 24 + 8 * nEntries++;
    PutU16(e, (uint16_t)c.nType);
    PutU32(e + 4, c.dwValue);
  }
  PutU16(p + 20, (uint16_t)nEntries);
  nLength = (short)nSize;
  return p;
}

// Walks the blocks one after another and returns how many were loaded. The walk ends at the first
// block that does not fit or that AddMarketData refuses; blocks loaded before it stay loaded.
int CDataInterfaceDlg::LoadInitData(const BYTE* pData, int nLength) {
  if (!pData || nLength <= 20) return 0;
  int nBlocks = S16(pData + 16);
  int nLoaded = 0;
  int nOffset = 20;
  for (int i = 0; i < nBlocks; ++i) {
    if (nLength - nOffset < 32) break;
    const BYTE* pBlock = pData + nOffset;
    int nTypes = S16(pBlock + 22);
    // The stock count lies behind the type table, so the table and four more bytes must be present
    // before it is read: with 2 types it is at 192 and 196 bytes are needed. The sum is done in 64
    // bits and cannot overflow.
    if (nTypes < 0 || (int64_t)nLength - nOffset < 32 + 80LL * nTypes + 4) break;
    int nStocks = S16(pBlock + 32 + 80 * nTypes);
    int64_t nBlockSize = 32 + 80LL * nTypes + 4 + 32LL * (nStocks < 0 ? 0 : nStocks);
    if (nStocks < 0 || nBlockSize > (int64_t)nLength - nOffset) break;
    // A private copy: the descriptor is read through its record type.
    std::vector<BYTE> block(pBlock, pBlock + nBlockSize);
    // Zeros the size of one CommBourseInfo follow the block, so a read running up to that far past
    // its end still stays inside the copy.
    block.resize((size_t)nBlockSize + sizeof(CommBourseInfo), 0);
    CKqBourseInfo* pMarket = nullptr;
    if (!AddMarketData((const OneMarketData*)block.data(), nStocks, &pMarket, nullptr, 1)) break;
    ++nLoaded;
    nOffset += (int)nBlockSize;
  }
  return nLoaded;
}

// Turns each record into "type,code," and, for kinds 0x4000, 0x5000 and 0x8000, its values, the
// last one closed by a semicolon. On false the text may still hold the records done so far, so the
// caller must go by the result.
bool CDataInterfaceDlg::BuildRealTimeText(const BYTE* pData, DWORD nLength, CString& text) {
  text.Empty();
  if (!pData || nLength < 20) return false;
  int nCount = S16(pData + 16);
  if (nCount < 1) return false;
  const CodeInfo* pHeadCode = nLength >= 16 ? (const CodeInfo*)(pData + 8) : nullptr;
  DWORD nOffset = 20;
  for (int i = 0; i < nCount; ++i) {
    // The offset cannot pass nLength, as each step was checked before it was taken; otherwise this
    // unsigned difference would wrap to a huge number.
    if (nLength - nOffset < 32) return false;
    const BYTE* r = pData + nOffset;
    CodeInfo code;
    memcpy(&code, r, sizeof code);
    int nSize = GetRealTimeDataSize(&code, 0);
    // A record whose own type gives no size borrows the one of the code in the packet's head. Only
    // the size is borrowed: the values are still chosen by the record's own kind.
    if (nSize == 0) nSize = GetRealTimeDataSize(pHeadCode, 0);
    // A record whose size cannot be told would be read again and again.
    if (nSize == 0 || (DWORD)(32 + nSize) > nLength - nOffset) return false;
    CString strPart;
    strPart.Format("%d,%s,", (int)code.m_marketType, (LPCSTR)CodeText(r + 2));
    text += strPart;
    int nKind = Kind((uint16_t)code.m_marketType);
    const int* pOffsets = nullptr;
    int nValues = 0;
    if (nKind == 0x4000 || nKind == 0x5000) {
      pOffsets = kFuturesOffsets;
      nValues = 17;
    } else if (nKind == (int)(int16_t)0x8000) {
      pOffsets = kForexOffsets;
      nValues = 6;
    }
    for (int v = 0; v < nValues; ++v) {
      // Every offset lies inside the 32 + size bytes checked above.
      strPart.Format("%d%c", S32(r + pOffsets[v]), v + 1 < nValues ? ',' : ';');
      text += strPart;
    }
    nOffset += (DWORD)(32 + nSize);
  }
  return true;
}

// Appends one market type's stocks. When the market, its array or the range is missing, the status
// line says so and the list stays as it was.
void CDataInterfaceDlg::ListOneMarket(int nMarketType, std::vector<const StockUserInfo*>& list) {
  if (nMarketType == 0xFFFF) return;
  CKqBourseInfo* pMarket = CKqBourseInfo::GetMarketByID((short)Bourse(nMarketType));
  if (!pMarket) {
    CString strText;
    strText.Format("没有市场:%i,%i", (int)(int16_t)nMarketType, (int)CKqBourseInfo::GetMap()->GetCount());
    SetStatus(strText);
    return;
  }
  if (!pMarket->GetStockArray()) {
    SetStatus("市场为NULL");
    return;
  }
  // The market was looked up without the last digit, but the range is asked for with it, so only
  // that class's part of the market's array is walked.
  int nFirst = GetStockBegin((short)nMarketType);
  int nCount = GetStockTotal((short)nMarketType, 0);
  if (nFirst < 0) {
    SetStatus("开始无");
    return;
  }
  for (int i = nFirst; i < nFirst + nCount; ++i) {
    if (i >= pMarket->GetStockCount()) break;
    if (const StockUserInfo* pStock = pMarket->GetAt(i)) list.push_back(pStock);
  }
}

// Appends to the list and returns how many stocks this call added, not the size of the list.
int CDataInterfaceDlg::GetReportStocks(const BYTE* pRequest, int nLength, std::vector<const StockUserInfo*>& list) {
  // Fields past the bytes given count as zero.
  BYTE request[72] = {};
  if (!pRequest || nLength < 1) return 0;
  memcpy(request, pRequest, (size_t)std::min<int>(nLength, (int)sizeof request));
  size_t nBefore = list.size();
  int nCategory = S32(request + 4) & 0x0F00;
  int nType = (uint16_t)S16(request + 8);
  if (nCategory == 0x200 || nCategory == 0x300 || nCategory == 0x700) return 0;
  if (nCategory == 0x100 && S16(request + 48) > 0) {
    // Up to twelve types stand at 48 to 71, which is why the buffer has 72 bytes; the first one
    // that is zero or negative ends them.
    for (int i = 0; i < 12; ++i) {
      int nListed = S16(request + 48 + 2 * i);
      if (nListed <= 0) break;
      ListOneMarket(nListed, list);
    }
  } else if (nCategory == 0x100 && (nType & 0x40) && !IsSpecialOuter(nType)) {
    // A type with bit 0x40 stands for the same class in two bourses: 0x1143 lists 0x1103 and then
    // 0x1203.
    ListOneMarket(0x1100 | ClassOf(nType), list);
    ListOneMarket(0x1200 | ClassOf(nType), list);
  } else {
    ListOneMarket(nType, list);
  }
  return (int)(list.size() - nBefore);
}

// Entries without a type or code are left out. If nothing remains the text is empty, which
// OnClientCommand reports as no data.
CString CDataInterfaceDlg::BuildStockListText(const std::vector<const StockUserInfo*>& list) {
  CString text;
  for (const StockUserInfo* pStock : list) {
    if (!pStock || pStock->m_stockCode.m_marketType == 0 || pStock->m_stockCode.m_code[0] == 0) continue;
    CString strPart;
    strPart.Format("%d,%s,%s,%d,%d;", (int)pStock->m_stockCode.m_marketType,
                   (LPCSTR)CodeText((const BYTE*)pStock->m_stockCode.m_code),
                   (LPCSTR)CString(pStock->m_pinyinCode, (int)strnlen(pStock->m_pinyinCode, 16)),
                   (int)pStock->m_prevClose, (int)(int32_t)pStock->m_fiveDayVolume);
    text += strPart;
  }
  return text;
}
