// Sorting, searching and CRC of record tables.
#include "KQuickSort.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "KqTools.h"
#include "sysbench_internal.h"

namespace {

// Sorts, searches and checksums tables of fixed-size records that a KQuickSort describes by base
// pointer, record size, index range, key offset and key type. Sorting and BinarySearch both
// compare through smartcmp, so a table sorted here can be searched with the same descriptor if the
// direction matches. Negative key types select a number format, positive ones give the length of a
// text key. The CRC functions stand apart and share a table filled during static initialisation.
template <class T>
int CompareNumbers(const void* a, const void* b) {
  // Copying the bytes out lets a key sit at an unaligned offset inside its record.
  T x, y;
  memcpy(&x, a, sizeof x);
  memcpy(&y, b, sizeof y);
  return x > y ? 1 : (x < y ? -1 : 0);
}

// A NUL after the first byte shortens the comparison for both keys, so a text equals a longer one
// that starts with it: "60" against "600000" with n = 6 compares two bytes and gives 0. A NUL in
// the first byte does not shorten, so an empty key sorts before a filled one.
int CompareText(const unsigned char* a, const unsigned char* b, int n) {
  int len = n;
  const void* nul = memchr(a, 0, (size_t)len);
  if (nul) {
    int p = (int)((const unsigned char*)nul - a);
    if (p > 0 && p < len) len = p;
  }
  nul = memchr(b, 0, (size_t)len);
  if (nul) {
    int p = (int)((const unsigned char*)nul - b);
    if (p > 0 && p < len) len = p;
  }
  int r = memcmp(a, b, (size_t)len);
  return r > 0 ? 1 : (r < 0 ? -1 : 0);
}

unsigned char* RecordAt(const KQuickSort* s, int i) {
  return (unsigned char*)s->m_records + (size_t)i * (size_t)s->m_recordSize;
}

// Sorts [m_low, m_high] by key, equal keys keeping their order. The order is worked out
// on record indexes (O(n log n), no recursion on the records) and then applied with one
// temporary record, following each cycle of the permutation.
void SortRecords(KQuickSort* s, bool descending) {
  if (!s || !s->m_records || s->m_recordSize <= 0) return;
  const int low = s->m_low, high = s->m_high;
  if (low < 0 || high <= low) return;
  const size_t n = (size_t)high - (size_t)low + 1;
  const short type = s->m_keyType;
  const short offset = s->m_keyOffset;
  try {
    std::vector<int> order(n);
    for (size_t i = 0; i < n; ++i) order[i] = low + (int)i;
    // Descending tests c > 0 instead of reversing the sorted result, because reversing would also
    // turn round records with equal keys.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
      int c = smartcmp(RecordAt(s, a) + offset, RecordAt(s, b) + offset, type);
      return descending ? c > 0 : c < 0;
    });
    // order[k] is the record that belongs at low + k.
    std::vector<unsigned char> temp((size_t)s->m_recordSize);
    std::vector<bool> placed(n, false);
    const size_t size = (size_t)s->m_recordSize;
    for (size_t start = 0; start < n; ++start) {
      if (placed[start] || order[start] == low + (int)start) {
        placed[start] = true;
        continue;
      }
      // With order = {2, 0, 1} and low = 0, record 0 goes to temp, record 2 to slot 0, record 1 to
      // slot 2, and temp ends in slot 1.
      memcpy(temp.data(), RecordAt(s, low + (int)start), size);
      size_t k = start;
      for (;;) {
        placed[k] = true;
        size_t from = (size_t)(order[k] - low);
        if (from == start) {
          memcpy(RecordAt(s, low + (int)k), temp.data(), size);
          break;
        }
        memcpy(RecordAt(s, low + (int)k), RecordAt(s, order[k]), size);
        k = from;
      }
    }
  } catch (const std::bad_alloc&) {
    // The allocations come before the first record is moved, so running out of memory leaves the
    // table in its old order.
    sysbench::ReportError("KQuickSort", __LINE__, "MemoryException");
  }
}

unsigned long g_crcTable[256];
struct CrcTableInit {
  CrcTableInit() {
    for (unsigned long i = 0; i < 256; ++i) {
      unsigned long c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320UL ^ (c >> 1) : c >> 1;
      g_crcTable[i] = c;
    }
  }
} g_crcTableInit;

}  // namespace

// A null key, or a key type that is 0 or below -8, compares as equal.
int smartcmp(const void* pKeyA, const void* pKeyB, short nKeyType) {
  if (!pKeyA || !pKeyB) return 0;
  switch (nKeyType) {
    case -1:
    case -3: return CompareNumbers<int32_t>(pKeyA, pKeyB);
    case -2:
    case -4: return CompareNumbers<uint32_t>(pKeyA, pKeyB);
    case -5: return CompareNumbers<int16_t>(pKeyA, pKeyB);
    case -6: return CompareNumbers<uint16_t>(pKeyA, pKeyB);
    case -7: return CompareNumbers<float>(pKeyA, pKeyB);
    case -8: return CompareNumbers<double>(pKeyA, pKeyB);
    default:
      if (nKeyType >= 1) return CompareText((const unsigned char*)pKeyA, (const unsigned char*)pKeyB, nKeyType);
      return 0;
  }
}

int CKqTools::smartcmp(const void* pKeyA, const void* pKeyB, short nKeyType) {
  // The leading :: picks the free function; without it the member would call itself.
  return ::smartcmp(pKeyA, pKeyB, nKeyType);
}

void QuickSortAscend(KQuickSort* pSort) { SortRecords(pSort, false); }
void QuickSortDescend(KQuickSort* pSort) { SortRecords(pSort, true); }
void QuickSortAscend2(KQuickSort* pSort) { SortRecords(pSort, false); }
void QuickSortDescend2(KQuickSort* pSort) { SortRecords(pSort, true); }

// Returns the record's index in the table, not its distance from m_low, or -1. Among equal keys it
// gives whichever the halving meets first.
int BinarySearch(KQuickSort* pSort, const void* pKey, int bAscending) {
  if (!pSort || !pKey || !pSort->m_records || pSort->m_recordSize <= 0) return -1;
  int low = pSort->m_low, high = pSort->m_high;
  if (low < 0 || high < low) return -1;
  while (low <= high) {
    int mid = low + (high - low) / 2;
    int c = smartcmp(RecordAt(pSort, mid) + pSort->m_keyOffset, pKey, pSort->m_keyType);
    if (c == 0) return mid;
    if (!bAscending) c = -c;
    if (c < 0)
      low = mid + 1;
    else
      high = mid - 1;
  }
  return -1;
}

// Nothing is inverted at the start or the end: *pCrc is the running value, so data fed in pieces
// gives the same result as one call.
void CalcCRC32(const void* pData, unsigned long nLength, unsigned long* pCrc) {
  if (!pCrc || (!pData && nLength)) return;
  const unsigned char* p = (const unsigned char*)pData;
  unsigned long crc = *pCrc & 0xFFFFFFFFUL;
  for (unsigned long i = 0; i < nLength; ++i) crc = (crc >> 8) ^ g_crcTable[(crc ^ p[i]) & 0xFF];
  *pCrc = crc;
}

unsigned long CalcFileCRC32(LPCSTR lpszFile, long from, long to) {
  if (!lpszFile) return 0;
  HANDLE h = CreateFile(lpszFile, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING,
                        FILE_ATTRIBUTE_NORMAL, NULL);
  if (h == INVALID_HANDLE_VALUE) return 0;
  std::string raw;
  char buf[65536];
  DWORD got = 0;
  bool ok = true;
  while ((ok = ReadFile(h, buf, sizeof buf, &got, NULL) != FALSE) && got > 0) raw.append(buf, got);
  CloseHandle(h);
  if (!ok) return 0;
  const long length = (long)raw.size();
  if (from < 0 || from > length) from = 0;
  if (to < 0 || to > length) to = length;
  if (from >= to) return 0;
  // Text-mode reading of to - from characters from the byte position from: CR LF gives
  // LF, Ctrl-Z ends the data.
  std::string text;
  const size_t want = (size_t)(to - from);
  // The limit counts characters produced, not bytes read: "ab\r\ncd" with from 0 and to 4 yields
  // a, b, LF, c, so reading runs past byte 3.
  for (size_t i = (size_t)from; i < raw.size() && text.size() < want; ++i) {
    char c = raw[i];
    if (c == 0x1A) break;
    if (c == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') continue;
    text += c;
  }
  unsigned long crc = 0;
  CalcCRC32(text.data(), (unsigned long)text.size(), &crc);
  return crc;
}
