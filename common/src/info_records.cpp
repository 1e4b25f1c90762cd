// Typed allocation of the records exchanged between the information module and its windows.
#include "InfoRecords.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "InfoRequests.h"

// Hands out and releases blocks by a type number, which also decides what lArg means: a byte or
// element count, or the address of a container or source. ZetFree must get a number of the same
// kind as the allocation, because it chooses between free, delete and delete[]. An unknown number
// yields NULL from ZetAlloc and leaves the block alone in ZetFree.
void* ZetAlloc(long lArg, int nType) {
  switch (nType) {
    case kAllocBytes:
      return lArg < 1 ? NULL : calloc((size_t)lArg, 1);
    case kAllocInfoIndex: {
      auto* array = reinterpret_cast<CInfoIndexArray*>(lArg);
      if (!array) return NULL;
      auto* rec = new InfoIndex();
      // The array holds the very pointer that is returned, so freeing the record means taking it
      // out of the array too.
      array->Add(rec);
      return rec;
    }
    case kAllocInfoGroup: {
      auto* groups = reinterpret_cast<InfoDataRet*>(lArg);
      if (!groups) return NULL;
      auto* group = new InfoIndexSub;
      groups->Add(group);
      return group;
    }
    case kAllocDrawValue: {
      const auto* src = reinterpret_cast<const KqDrawValueRecord*>(lArg);
      if (!src) return NULL;
      auto* copy = new KqDrawValueRecord;
      copy->m_nWord = src->m_nWord;
      copy->m_dValue = src->m_dValue;
      if (src->m_pText) copy->m_pText = new CString(*src->m_pText);
      return copy;
    }
    case kAllocDrawData:
      return lArg < 1 ? NULL : new (std::nothrow) KqDrawDataCell[(size_t)lArg];
    case kAllocString:
      return new CString;
    case kAllocText: {
      // lArg is the address of a text pointer, not the text itself; a null at either level gives
      // an empty string.
      const auto* text = reinterpret_cast<const char* const*>(lArg);
      return new CString(text && *text ? *text : "");
    }
    default:
      return NULL;
  }
}

void ZetFree(void* pBlock, int nType) {
  if (!pBlock) return;
  switch (nType) {
    case kAllocBytes: free(pBlock); break;
    case kAllocInfoIndex: delete static_cast<InfoIndex*>(pBlock); break;
    case kAllocInfoGroup: delete static_cast<InfoIndexSub*>(pBlock); break;
    case kAllocDrawValue: delete static_cast<KqDrawValueRecord*>(pBlock); break;
    case kAllocDrawData: delete[] static_cast<KqDrawDataCell*>(pBlock); break;
    case kAllocString:
    case kAllocText: delete static_cast<CString*>(pBlock); break;
    default: break;
  }
}
