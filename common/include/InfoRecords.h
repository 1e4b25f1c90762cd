// Records that the information module and the windows showing its data hand to each
// other: ZetAlloc and ZetFree allocate and free them by type number, so that both always
// happen in this library.
#pragma once

#include <afx.h>

#include <cstdint>

// Types of ZetAlloc / ZetFree.
enum KqAllocType {
  kAllocBytes = 0,      // arg: byte count; a zero-filled block
  kAllocInfoIndex = 1,  // arg: CInfoIndexArray*; a new InfoIndex appended to it
  kAllocInfoGroup = 2,  // arg: InfoDataRet*; a new empty InfoIndexSub appended to it
  kAllocDrawValue = 3,  // arg: const KqDrawValueRecord*; a deep copy
  kAllocDrawData = 4,   // arg: element count; an array of KqDrawDataCell
  kAllocString = 5,     // arg ignored; an empty CString
  kAllocText = 6,       // arg: const char* const* or 0; a CString of the text
};

// The record a drawn value owns: a word, a value and an owned text.
struct KqDrawValueRecord {
  int32_t m_nWord = 0;
  double m_dValue = 0;
  CString* m_pText = nullptr;  // owned

  KqDrawValueRecord() = default;
  KqDrawValueRecord(const KqDrawValueRecord&) = delete;
  KqDrawValueRecord& operator=(const KqDrawValueRecord&) = delete;
  ~KqDrawValueRecord() { delete m_pText; }
};

// One drawn value, laid out as the formula engine's ZetDrawData (a double and the
// address of the value record it owns).
struct KqDrawDataCell {
  double m_dData = 2147483647.0;
  KqDrawValueRecord* m_pData = nullptr;  // owned

  KqDrawDataCell() = default;
  KqDrawDataCell(const KqDrawDataCell&) = delete;
  KqDrawDataCell& operator=(const KqDrawDataCell&) = delete;
  ~KqDrawDataCell() { delete m_pData; }
};
static_assert(sizeof(KqDrawDataCell) == sizeof(double) + sizeof(void*));

// The new record of the type, or NULL (see KqAllocType).
void* ZetAlloc(long lArg, int nType);
// Frees what ZetAlloc gave for the same type; a null block does nothing.
void ZetFree(void* pBlock, int nType);
