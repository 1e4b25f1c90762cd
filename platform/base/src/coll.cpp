/*
 * Gives the collection classes their run-time class data and defines how several of them are
 * archived. Classes declared with IMPLEMENT_SERIAL can be created while loading; those with
 * IMPLEMENT_DYNAMIC only have type information, and their Serialize just calls the base. The
 * object collections write a count followed by their elements and read them back in the same
 * order, so both branches of a Serialize must change together.
 */
#include "afx.h"
IMPLEMENT_SERIAL(CByteArray, CObject, 0)
IMPLEMENT_SERIAL(CWordArray, CObject, 0)
IMPLEMENT_SERIAL(CDWordArray, CObject, 0)
IMPLEMENT_DYNAMIC(CUIntArray, CObject)
void CUIntArray::Serialize(CArchive& ar) { CObject::Serialize(ar); }
IMPLEMENT_DYNAMIC(CPtrArray, CObject)
void CPtrArray::Serialize(CArchive& ar) { CObject::Serialize(ar); }
IMPLEMENT_SERIAL(CObArray, CObject, 0)
void CObArray::Serialize(CArchive& ar) {
  CObject::Serialize(ar);
  if (ar.IsStoring()) {
    ar.WriteCount((DWORD_PTR)m_nSize);
    for (INT_PTR i = 0; i < m_nSize; ++i) ar << m_pData[i];
  } else {
    DWORD_PTR nCount = ar.ReadCount();
    // Loading replaces the old contents, and it clears them only after the count has been read.
    RemoveAll();
    // One by one: a damaged count runs into the end of the archive, not out of memory.
    for (DWORD_PTR i = 0; i < nCount; ++i) {
      CObject* pOb = nullptr;
      ar >> pOb;
      Add(pOb);
    }
  }
}
IMPLEMENT_SERIAL(CStringArray, CObject, 0)
IMPLEMENT_DYNAMIC(CPtrList, CObject)
void CPtrList::Serialize(CArchive& ar) { CObject::Serialize(ar); }
IMPLEMENT_SERIAL(CObList, CObject, 0)
void CObList::Serialize(CArchive& ar) {
  CObject::Serialize(ar);
  if (ar.IsStoring()) {
    ar.WriteCount((DWORD_PTR)m_nCount);
    for (CNode* p = m_pNodeHead; p != nullptr; p = p->pNext) ar << p->data;
  } else {
    DWORD_PTR nCount = ar.ReadCount();
    // Loaded elements go behind those already in the list, which is not emptied first. A count of
    // 0 adds nothing.
    while (nCount-- > 0) {
      CObject* pOb = nullptr;
      ar >> pOb;
      AddTail(pOb);
    }
  }
}
IMPLEMENT_SERIAL(CStringList, CObject, 0)
IMPLEMENT_DYNAMIC(CMapWordToPtr, CObject)
void CMapWordToPtr::Serialize(CArchive& ar) { CObject::Serialize(ar); }
IMPLEMENT_DYNAMIC(CMapPtrToWord, CObject)
void CMapPtrToWord::Serialize(CArchive& ar) { CObject::Serialize(ar); }
IMPLEMENT_DYNAMIC(CMapPtrToPtr, CObject)
void CMapPtrToPtr::Serialize(CArchive& ar) { CObject::Serialize(ar); }
IMPLEMENT_SERIAL(CMapWordToOb, CObject, 0)
void CMapWordToOb::Serialize(CArchive& ar) {
  CObject::Serialize(ar);
  if (ar.IsStoring()) {
    ar.WriteCount((DWORD_PTR)m_nCount);
    // A non-null pos means another entry is left; GetNextAssoc returns the entry and moves pos on.
    POSITION pos = GetStartPosition();
    while (pos != nullptr) {
      WORD key{};
      CObject* value = nullptr;
      GetNextAssoc(pos, key, value);
      ar << key;
      ar << value;
    }
  } else {
    DWORD_PTR nCount = ar.ReadCount();
    while (nCount-- > 0) {
      WORD key{};
      CObject* value = nullptr;
      // Key before value, as written above; swapping them would misread the rest of the archive.
      ar >> key;
      ar >> value;
      // Entries already in the map stay unless a loaded key equals theirs, in which case the
      // loaded value replaces the old one.
      SetAt(key, value);
    }
  }
}
IMPLEMENT_DYNAMIC(CMapStringToPtr, CObject)
void CMapStringToPtr::Serialize(CArchive& ar) { CObject::Serialize(ar); }
IMPLEMENT_SERIAL(CMapStringToOb, CObject, 0)
void CMapStringToOb::Serialize(CArchive& ar) {
  CObject::Serialize(ar);
  if (ar.IsStoring()) {
    ar.WriteCount((DWORD_PTR)m_nCount);
    POSITION pos = GetStartPosition();
    while (pos != nullptr) {
      CString key{};
      CObject* value = nullptr;
      GetNextAssoc(pos, key, value);
      ar << key;
      ar << value;
    }
  } else {
    DWORD_PTR nCount = ar.ReadCount();
    while (nCount-- > 0) {
      CString key{};
      CObject* value = nullptr;
      ar >> key;
      ar >> value;
      // Merges by key in the same way as the WORD map: equal strings take the loaded value, other
      // entries remain.
      SetAt(key, value);
    }
  }
}
IMPLEMENT_SERIAL(CMapStringToString, CObject, 0)
