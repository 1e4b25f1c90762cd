// Sorting and searching tables of fixed-size records in place by a key described by its
// offset and type, and the CRC-32 of bytes and file ranges.
#pragma once

#include <afx.h>

// Key types: -1/-3 signed 32-bit, -2/-4 unsigned 32-bit, -5 signed 16-bit, -6 unsigned
// 16-bit, -7 float, -8 double, n >= 1 text of at most n bytes; others compare equal.
struct KQuickSort {
  void* m_records = nullptr;
  short m_recordSize = 0;
  short m_keyOffset = 0;
  short m_keyType = 0;
  int m_low = 0;   // first record of the range
  int m_high = 0;  // last record of the range (inclusive)
};

// 1 when a sorts after b, -1 before, 0 equal. Text keys compare over the shorter text,
// so a text equals every longer text it begins.
int smartcmp(const void* pKeyA, const void* pKeyB, short nKeyType);

// Sort [m_low, m_high]. All four are O(n log n) and keep records of equal keys in their
// original order; the request is left unchanged.
void QuickSortAscend(KQuickSort* pSort);
void QuickSortDescend(KQuickSort* pSort);
void QuickSortAscend2(KQuickSort* pSort);
void QuickSortDescend2(KQuickSort* pSort);
// Index of a record whose key equals pKey in a range sorted ascending (bAscending != 0)
// or descending; -1 when there is none.
int BinarySearch(KQuickSort* pSort, const void* pKey, int bAscending);

// register = (register >> 8) ^ T[(register ^ byte) & 0xFF] over the bytes (reflected
// polynomial 0xEDB88320), no inversion: start at 0xFFFFFFFF and invert for the standard
// CRC-32. Only the low 32 bits of the register are used.
void CalcCRC32(const void* pData, unsigned long nLength, unsigned long* pCrc);
// CRC (register from 0, no inversion) of [from, to) of the file read in text mode: CR LF
// reads as LF and Ctrl-Z ends the data. 0 when the file cannot be read or the range is
// empty.
unsigned long CalcFileCRC32(LPCSTR lpszFile, long from, long to);
