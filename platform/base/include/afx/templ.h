// The MFC collection templates: CArray, CList, CMap and the typed pointer wrappers.
// Out-of-range indexes throw CInvalidArgException; map iteration follows the hash
// buckets (HashKey % table size, newest first within a bucket), so it is deterministic.
#pragma once

#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

#include "afx/carchive.h"
#include "afx/cobject.h"
#include "afx/cstring.h"
#include "afx/exceptions.h"

// ---------------------------------------------------------------------------------------
// Element helpers. Callers may specialise them for their own types.

template <class TYPE>
inline void CopyElements(TYPE* pDest, const TYPE* pSrc, INT_PTR nCount) {
  for (INT_PTR i = 0; i < nCount; ++i) pDest[i] = pSrc[i];
}

// The equality test behind CList::Find and the CMap lookups. ARG_TYPE is deduced and may differ
// from TYPE, so the two need an operator== that accepts both.
template <class TYPE, class ARG_TYPE>
inline BOOL CompareElements(const TYPE* pElement1, const ARG_TYPE* pElement2) {
  return *pElement1 == *pElement2;
}

// Plain data goes as raw bytes, strings one by one, other types through the archive's
// operators for them.
template <class TYPE>
void SerializeElements(CArchive& ar, TYPE* pElements, INT_PTR nCount) {
  if (nCount <= 0 || pElements == nullptr) return;
  if constexpr (std::is_same_v<TYPE, CString>) {
    for (INT_PTR i = 0; i < nCount; ++i) {
      if (ar.IsStoring())
        ar << pElements[i];
      else
        ar >> pElements[i];
    }
  } else if constexpr (std::is_trivially_copyable_v<TYPE>) {
    // In chunks, so that the byte count never overflows the UINT of Read/Write.
    const INT_PTR kChunk = 0x10000;
    // With 4-byte elements, 100000 of them go as 65536 elements (262144 bytes) and then 34464
    // (137856 bytes).
    for (INT_PTR done = 0; done < nCount;) {
      INT_PTR n = nCount - done < kChunk ? nCount - done : kChunk;
      UINT bytes = (UINT)(n * (INT_PTR)sizeof(TYPE));
      if (ar.IsStoring()) {
        ar.Write(pElements + done, bytes);
      } else if (ar.Read(pElements + done, bytes) != bytes) {
        // A short read means the archive ended inside this chunk; chunks read earlier remain in
        // pElements.
        AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
      }
      done += n;
    }
  } else {
    for (INT_PTR i = 0; i < nCount; ++i) {
      if (ar.IsStoring())
        ar << pElements[i];
      else
        ar >> pElements[i];
    }
  }
}

template <class TYPE>
inline void DumpElements(CDumpContext& dc, const TYPE* pElements, INT_PTR nCount) {
  (void)dc;
  (void)pElements;
  (void)nCount;
}

// Hash of a key for CMap: the value shifted right by 4, as 32-bit numbers; strings by
// the classic multiply-by-33 sum over their (signed) bytes.
template <class ARG_KEY>
inline UINT HashKey(ARG_KEY key) {
  // Just the low 32 bits of the address count, and the shift drops the lowest four, which tend to
  // be equal in aligned addresses: 0x12340 gives 0x1234.
  if constexpr (std::is_pointer_v<std::decay_t<ARG_KEY>>) {
    return (UINT)((DWORD)(DWORD_PTR)key >> 4);
  } else {
    // Integers are widened with their sign and then cut to 32 bits, so -1 gives 0x0FFFFFFF. Keys 0
    // to 15 all hash to 0 and share a bucket; 16 to 31 hash to 1.
    return (UINT)((DWORD)(DWORD_PTR)(LONGLONG)key >> 4);
  }
}
inline UINT KrHashString(LPCSTR key) {
  UINT nHash = 0;
  // Null hashes like an empty string. For "ab" the loop computes 97 * 33 + 98 = 3299; the sum
  // wraps as unsigned arithmetic.
  if (key == nullptr) return 0;
  while (*key) nHash = (nHash << 5) + nHash + (UINT)(int)(signed char)*key++;
  return nHash;
}
// The specialisation is picked by the exact ARG_KEY of the map, so each form of string key needs
// its own. Without it a char pointer would be hashed by address, and equal text in two buffers
// would land under different hashes.
template <>
inline UINT HashKey<LPCSTR>(LPCSTR key) {
  return KrHashString(key);
}
template <>
inline UINT HashKey<LPSTR>(LPSTR key) {
  return KrHashString(key);
}
template <>
inline UINT HashKey<const CString&>(const CString& key) {
  return KrHashString(key);
}
template <>
inline UINT HashKey<CString>(CString key) {
  return KrHashString(key);
}

namespace kr::detail {
// Raw storage for n elements; CMemoryException when it cannot be had.
template <class TYPE>
TYPE* AllocElements(INT_PTR n) {
  if (n <= 0) return nullptr;
  // Checked before the multiplication below, which could otherwise wrap and yield a block that is
  // too small.
  if ((size_t)n > (size_t)PTRDIFF_MAX / sizeof(TYPE)) AfxThrowMemoryException();
  // The nothrow form turns a failure into a null pointer, so that it is reported as an MFC
  // exception rather than std::bad_alloc.
  void* p = ::operator new((size_t)n * sizeof(TYPE), std::nothrow);
  if (p == nullptr) AfxThrowMemoryException();
  return static_cast<TYPE*>(p);
}
// Releases the memory alone; the caller must have run the destructors of the elements first. Null
// is allowed.
template <class TYPE>
void FreeElements(TYPE* p) {
  ::operator delete(static_cast<void*>(p));
}
}  // namespace kr::detail

// ---------------------------------------------------------------------------------------

template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray : public CObject {
 public:
  CArray() = default;
  ~CArray() override { Destroy(); }

  INT_PTR GetSize() const { return m_nSize; }
  INT_PTR GetCount() const { return m_nSize; }
  BOOL IsEmpty() const { return m_nSize == 0; }
  INT_PTR GetUpperBound() const { return m_nSize - 1; }

  // nGrowBy -1 keeps the current step; 0 lets the array choose (size / 8, 4 to 1024).
  void SetSize(INT_PTR nNewSize, INT_PTR nGrowBy = -1) {
    if (nNewSize < 0) AfxThrowInvalidArgException();
    if (nGrowBy >= 0) m_nGrowBy = nGrowBy;
    // Size zero gives the buffer back as well, so RemoveAll keeps no capacity for later additions.
    if (nNewSize == 0) {
      Destroy();
      return;
    }
    // Within the capacity nothing moves. At most one of the loops runs: growing constructs the new
    // slots as TYPE(), which is 0 for numbers, and shrinking destroys the tail.
    if (nNewSize <= m_nMaxSize) {
      for (INT_PTR i = m_nSize; i < nNewSize; ++i) ::new (static_cast<void*>(m_pData + i)) TYPE();
      for (INT_PTR i = nNewSize; i < m_nSize; ++i) m_pData[i].~TYPE();
      m_nSize = nNewSize;
      return;
    }
    INT_PTR grow = m_nGrowBy;
    // The automatic step follows the current size: 800 elements give 100, 16 give 2 raised to 4,
    // and 10000 give 1250 cut to 1024.
    if (grow == 0) {
      grow = m_nSize / 8;
      grow = grow < 4 ? 4 : (grow > 1024 ? 1024 : grow);
    }
    // A first allocation takes the requested size or m_nGrowBy, whichever is larger. Later ones
    // add at least one step: a full array of 8 with automatic growth that needs 9 slots gets 12.
    INT_PTR newMax = m_pData == nullptr ? (nNewSize > m_nGrowBy ? nNewSize : m_nGrowBy)
                                        : (nNewSize < m_nMaxSize + grow ? m_nMaxSize + grow : nNewSize);
    // Moves the elements to a new buffer, so pointers and references into the array taken earlier
    // are invalid from here on.
    Reallocate(newMax);
    for (INT_PTR i = m_nSize; i < nNewSize; ++i) ::new (static_cast<void*>(m_pData + i)) TYPE();
    m_nSize = nNewSize;
  }

  // Moves the elements into a buffer of exactly their number, which invalidates pointers into the
  // old one.
  void FreeExtra() {
    if (m_nSize != m_nMaxSize) {
      if (m_nSize == 0) {
        Destroy();
      } else {
        Reallocate(m_nSize);
      }
    }
  }
  void RemoveAll() { SetSize(0, -1); }

  const TYPE& GetAt(INT_PTR nIndex) const { return m_pData[Checked(nIndex)]; }
  TYPE& GetAt(INT_PTR nIndex) { return m_pData[Checked(nIndex)]; }
  void SetAt(INT_PTR nIndex, ARG_TYPE newElement) { m_pData[Checked(nIndex)] = newElement; }
  const TYPE& ElementAt(INT_PTR nIndex) const { return m_pData[Checked(nIndex)]; }
  TYPE& ElementAt(INT_PTR nIndex) { return m_pData[Checked(nIndex)]; }
  const TYPE& operator[](INT_PTR nIndex) const { return GetAt(nIndex); }
  TYPE& operator[](INT_PTR nIndex) { return ElementAt(nIndex); }

  const TYPE* GetData() const { return m_pData; }
  TYPE* GetData() { return m_pData; }

  // An index past the end enlarges the array and leaves TYPE() in the gap: with size 3, index 6
  // gives size 7, and slots 3 to 5 are default values.
  void SetAtGrow(INT_PTR nIndex, ARG_TYPE newElement) {
    if (nIndex < 0) AfxThrowInvalidArgException();
    TYPE value(newElement);  // the argument may live in this array
    if (nIndex >= m_nSize) SetSize(nIndex + 1, -1);
    m_pData[nIndex] = std::move(value);
  }
  INT_PTR Add(ARG_TYPE newElement) {
    INT_PTR nIndex = m_nSize;
    SetAtGrow(nIndex, newElement);
    return nIndex;
  }
  // Returns the index at which the first appended element lands, which is the old size.
  INT_PTR Append(const CArray& src) {
    INT_PTR nOldSize = m_nSize;
    if (this == &src) {
      // Resizing this array also changes src.m_nSize here, so the self case copies by the saved
      // nOldSize and reads m_pData again after the buffer may have moved.
      SetSize(m_nSize * 2);
      for (INT_PTR i = 0; i < nOldSize; ++i) m_pData[nOldSize + i] = m_pData[i];
    } else {
      SetSize(m_nSize + src.m_nSize);
      CopyElements<TYPE>(m_pData + nOldSize, src.m_pData, src.m_nSize);
    }
    return nOldSize;
  }
  void Copy(const CArray& src) {
    if (this == &src) return;
    SetSize(src.m_nSize);
    CopyElements<TYPE>(m_pData, src.m_pData, src.m_nSize);
  }

  void InsertAt(INT_PTR nIndex, ARG_TYPE newElement, INT_PTR nCount = 1) {
    if (nIndex < 0 || nCount < 0) AfxThrowInvalidArgException();
    if (nCount == 0) return;
    // Copied first because newElement may refer to an element that the resize or the shift below
    // moves.
    TYPE value(newElement);
    INT_PTR nOldSize = m_nSize;
    // Inserting beyond the end leaves default elements between: size 3, index 5 and count 2 give
    // size 7, with slots 3 and 4 as TYPE().
    if (nIndex >= m_nSize) {
      SetSize(nIndex + nCount, -1);
    } else {
      SetSize(m_nSize + nCount, -1);
      // Runs from the last element down so that no source is overwritten before it has moved.
      // Inserting 2 at index 1 of a, b, c, d sends d to 5, c to 4 and b to 3.
      for (INT_PTR i = nOldSize - 1; i >= nIndex; --i) m_pData[i + nCount] = std::move(m_pData[i]);
    }
    // Plain assignment is right here, since every slot in the gap holds a live object: either
    // moved from or constructed by SetSize.
    for (INT_PTR i = 0; i < nCount; ++i) m_pData[nIndex + i] = value;
  }
  void InsertAt(INT_PTR nStartIndex, const CArray* pNewArray) {
    if (pNewArray == nullptr || nStartIndex < 0) AfxThrowInvalidArgException();
    if (pNewArray->GetSize() == 0) return;
    CArray copy;  // the source may be this array
    copy.Copy(*pNewArray);
    // Opens the whole gap at once by inserting the first element as many times as needed; the loop
    // then puts the real elements over it.
    InsertAt(nStartIndex, copy.GetAt(0), copy.GetSize());
    for (INT_PTR i = 0; i < copy.GetSize(); ++i) SetAt(nStartIndex + i, copy.GetAt(i));
  }
  void RemoveAt(INT_PTR nIndex, INT_PTR nCount = 1) {
    // The range may end exactly at the size but not beyond it, and nothing is changed before the
    // check.
    if (nIndex < 0 || nCount < 0 || nIndex + nCount > m_nSize) AfxThrowInvalidArgException();
    if (nCount == 0) return;
    // Closes the gap from the front. Removing 2 at index 1 of a, b, c, d, e moves d to 1 and e to
    // 2; slots 3 and 4 are then destroyed. The capacity stays.
    for (INT_PTR i = nIndex; i + nCount < m_nSize; ++i) m_pData[i] = std::move(m_pData[i + nCount]);
    for (INT_PTR i = m_nSize - nCount; i < m_nSize; ++i) m_pData[i].~TYPE();
    m_nSize -= nCount;
  }

  void Serialize(CArchive& ar) override {
    CObject::Serialize(ar);
    if (ar.IsStoring()) {
      ar.WriteCount((DWORD_PTR)m_nSize);
      SerializeElements<TYPE>(ar, m_pData, m_nSize);
    } else {
      DWORD_PTR nCount = ar.ReadCount();
      // Grows as the elements arrive, so a damaged count meets the end of the archive
      // before it can ask for more memory than the data holds.
      RemoveAll();
      const DWORD_PTR kStep = 4096;
      for (DWORD_PTR done = 0; done < nCount;) {
        DWORD_PTR n = nCount - done < kStep ? nCount - done : kStep;
        // Doubling the capacity here keeps the number of moves low, as the step in SetSize may be
        // far smaller. A count of 10000 reserves 4096, then 8192, then 16384 slots.
        if ((INT_PTR)(done + n) > m_nMaxSize) {
          INT_PTR want = (INT_PTR)(done + n);
          Reallocate(want > m_nMaxSize * 2 ? want : m_nMaxSize * 2);
        }
        // The elements must exist before they are read into. If the read throws, the array keeps
        // its new size, with the unread slots at their default value.
        SetSize((INT_PTR)(done + n), -1);
        SerializeElements<TYPE>(ar, m_pData + done, (INT_PTR)n);
        done += n;
      }
    }
  }
  void Dump(CDumpContext& dc) const override { (void)dc; }
  void AssertValid() const override {}

  typedef TYPE BASE_TYPE;
  typedef ARG_TYPE BASE_ARG_TYPE;

 protected:
  // Slots 0 to m_nSize - 1 hold constructed objects; from there to m_nMaxSize the storage is raw
  // and must not be assigned to or destroyed.
  TYPE* m_pData = nullptr;
  INT_PTR m_nSize = 0;
  INT_PTR m_nMaxSize = 0;
  INT_PTR m_nGrowBy = 0;

 private:
  // The shared range check of the indexed accessors. Pointers from GetData bypass it.
  INT_PTR Checked(INT_PTR nIndex) const {
    if (nIndex < 0 || nIndex >= m_nSize) AfxThrowInvalidArgException();
    return nIndex;
  }
  // newMax must not be below m_nSize. The new block is obtained before anything is touched, so
  // running out of memory leaves the array as it was.
  void Reallocate(INT_PTR newMax) {
    TYPE* p = kr::detail::AllocElements<TYPE>(newMax);
    for (INT_PTR i = 0; i < m_nSize; ++i) {
      ::new (static_cast<void*>(p + i)) TYPE(std::move(m_pData[i]));
      m_pData[i].~TYPE();
    }
    kr::detail::FreeElements(m_pData);
    m_pData = p;
    m_nMaxSize = newMax;
  }
  // Leaves m_nGrowBy alone, so a chosen growth step survives RemoveAll.
  void Destroy() {
    for (INT_PTR i = 0; i < m_nSize; ++i) m_pData[i].~TYPE();
    kr::detail::FreeElements(m_pData);
    m_pData = nullptr;
    m_nSize = m_nMaxSize = 0;
  }
};

// ---------------------------------------------------------------------------------------

template <class TYPE, class ARG_TYPE = const TYPE&>
class CList : public CObject {
 protected:
  struct CNode {
    CNode* pNext;
    CNode* pPrev;
    TYPE data;
  };

 public:
  // The block size is accepted but has no effect, as each node is allocated on its own.
  explicit CList(INT_PTR nBlockSize = 10) { (void)nBlockSize; }
  ~CList() override { RemoveAll(); }

  INT_PTR GetCount() const { return m_nCount; }
  INT_PTR GetSize() const { return m_nCount; }
  BOOL IsEmpty() const { return m_nCount == 0; }

  TYPE& GetHead() { return NonEmpty(m_pNodeHead)->data; }
  const TYPE& GetHead() const { return NonEmpty(m_pNodeHead)->data; }
  TYPE& GetTail() { return NonEmpty(m_pNodeTail)->data; }
  const TYPE& GetTail() const { return NonEmpty(m_pNodeTail)->data; }

  TYPE RemoveHead() {
    CNode* pOld = NonEmpty(m_pNodeHead);
    // The value has to be taken out before Unlink deletes the node that holds it.
    TYPE value(std::move(pOld->data));
    Unlink(pOld);
    return value;
  }
  TYPE RemoveTail() {
    CNode* pOld = NonEmpty(m_pNodeTail);
    TYPE value(std::move(pOld->data));
    Unlink(pOld);
    return value;
  }

  POSITION AddHead(ARG_TYPE newElement) { return Pos(LinkBefore(m_pNodeHead, newElement)); }
  POSITION AddTail(ARG_TYPE newElement) { return Pos(LinkAfter(m_pNodeTail, newElement)); }
  void AddHead(CList* pNewList) {
    if (pNewList == nullptr) AfxThrowInvalidArgException();
    CList copy;
    copy.AddTail(pNewList);
    // Walks the copy from its tail while adding at the head, which keeps the order: for x, y it
    // adds y and then x. The copy makes passing this same list possible.
    for (POSITION pos = copy.GetTailPosition(); pos != nullptr;) AddHead(copy.GetPrev(pos));
  }
  void AddTail(CList* pNewList) {
    if (pNewList == nullptr) AfxThrowInvalidArgException();
    INT_PTR n = pNewList->m_nCount;  // the list may be this one
    CNode* p = pNewList->m_pNodeHead;
    // Bounded by the count taken beforehand, since appending a list to itself lengthens the very
    // chain that p walks.
    for (INT_PTR i = 0; i < n; ++i, p = p->pNext) AddTail(p->data);
  }

  void RemoveAll() {
    CNode* p = m_pNodeHead;
    while (p != nullptr) {
      CNode* pNext = p->pNext;
      delete p;
      p = pNext;
    }
    m_pNodeHead = m_pNodeTail = nullptr;
    m_nCount = 0;
  }

  POSITION GetHeadPosition() const { return Pos(m_pNodeHead); }
  POSITION GetTailPosition() const { return Pos(m_pNodeTail); }
  // Returns the element at the position and moves the position on, to NULL after the last one. A
  // NULL position throws, so loops test it before each call.
  TYPE& GetNext(POSITION& rPosition) {
    CNode* p = Node(rPosition);
    rPosition = Pos(p->pNext);
    return p->data;
  }
  const TYPE& GetNext(POSITION& rPosition) const {
    CNode* p = Node(rPosition);
    rPosition = Pos(p->pNext);
    return p->data;
  }
  TYPE& GetPrev(POSITION& rPosition) {
    CNode* p = Node(rPosition);
    rPosition = Pos(p->pPrev);
    return p->data;
  }
  const TYPE& GetPrev(POSITION& rPosition) const {
    CNode* p = Node(rPosition);
    rPosition = Pos(p->pPrev);
    return p->data;
  }

  TYPE& GetAt(POSITION position) { return Node(position)->data; }
  const TYPE& GetAt(POSITION position) const { return Node(position)->data; }
  void SetAt(POSITION pos, ARG_TYPE newElement) { Node(pos)->data = newElement; }
  // The position is dead afterwards. In a loop, step past the element with GetNext first and
  // remove it by a saved copy of its position.
  void RemoveAt(POSITION position) { Unlink(Node(position)); }

  POSITION InsertBefore(POSITION position, ARG_TYPE newElement) {
    // With no position the element goes to the head; InsertAfter sends it to the tail instead.
    if (position == nullptr) return AddHead(newElement);
    return Pos(LinkBefore(Node(position), newElement));
  }
  POSITION InsertAfter(POSITION position, ARG_TYPE newElement) {
    if (position == nullptr) return AddTail(newElement);
    return Pos(LinkAfter(Node(position), newElement));
  }

  POSITION Find(ARG_TYPE searchValue, POSITION startAfter = NULL) const {
    // The search begins behind startAfter, so passing in the last result finds the next match.
    CNode* p = startAfter == nullptr ? m_pNodeHead : Node(startAfter)->pNext;
    for (; p != nullptr; p = p->pNext) {
      if (CompareElements<TYPE>(&p->data, &searchValue)) return Pos(p);
    }
    return nullptr;
  }
  POSITION FindIndex(INT_PTR nIndex) const {
    // An index out of range gives NULL rather than an exception, unlike the accessors that take a
    // position.
    if (nIndex < 0 || nIndex >= m_nCount) return nullptr;
    CNode* p = m_pNodeHead;
    while (nIndex-- > 0) p = p->pNext;
    return Pos(p);
  }

  void Serialize(CArchive& ar) override {
    CObject::Serialize(ar);
    if (ar.IsStoring()) {
      ar.WriteCount((DWORD_PTR)m_nCount);
      for (CNode* p = m_pNodeHead; p != nullptr; p = p->pNext) SerializeElements<TYPE>(ar, &p->data, 1);
    } else {
      DWORD_PTR nNewCount = ar.ReadCount();
      // Loaded elements are appended to what the list already holds, whereas CArray empties itself
      // before loading.
      while (nNewCount-- > 0) {
        TYPE newData[1] = {};
        SerializeElements<TYPE>(ar, newData, 1);
        AddTail(newData[0]);
      }
    }
  }
  void Dump(CDumpContext& dc) const override { (void)dc; }
  void AssertValid() const override {}

  typedef TYPE BASE_TYPE;
  typedef ARG_TYPE BASE_ARG_TYPE;

 protected:
  CNode* m_pNodeHead = nullptr;
  CNode* m_pNodeTail = nullptr;
  INT_PTR m_nCount = 0;

 private:
  // A position is simply the node's address, so it stays valid while other elements come and go,
  // until its own node is removed.
  static POSITION Pos(CNode* p) { return reinterpret_cast<POSITION>(p); }
  static CNode* Node(POSITION pos) {
    if (pos == nullptr || pos == BEFORE_START_POSITION) AfxThrowInvalidArgException();
    return reinterpret_cast<CNode*>(pos);
  }
  static CNode* NonEmpty(CNode* p) {
    if (p == nullptr) AfxThrowInvalidArgException();
    return p;
  }
  CNode* LinkAfter(CNode* pAfter, ARG_TYPE value) {
    // The node is complete before any link changes, so a throwing allocation or copy leaves the
    // list intact.
    CNode* p = new CNode{nullptr, nullptr, TYPE(value)};
    p->pPrev = pAfter;
    // A null pAfter means the front of the list: the old head becomes the successor and the new
    // node the head.
    p->pNext = pAfter != nullptr ? pAfter->pNext : m_pNodeHead;
    (p->pNext != nullptr ? p->pNext->pPrev : m_pNodeTail) = p;
    (pAfter != nullptr ? pAfter->pNext : m_pNodeHead) = p;
    ++m_nCount;
    return p;
  }
  CNode* LinkBefore(CNode* pBefore, ARG_TYPE value) {
    // Before the head, pPrev is null and LinkAfter inserts at the front. pBefore is null when
    // AddHead meets an empty list, where the tail is null too.
    return LinkAfter(pBefore != nullptr ? pBefore->pPrev : m_pNodeTail, value);
  }
  void Unlink(CNode* p) {
    (p->pPrev != nullptr ? p->pPrev->pNext : m_pNodeHead) = p->pNext;
    (p->pNext != nullptr ? p->pNext->pPrev : m_pNodeTail) = p->pPrev;
    delete p;
    --m_nCount;
  }
};

// ---------------------------------------------------------------------------------------

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class CMap : public CObject {
 public:
  // The pair as PLookup and PGetFirstAssoc/PGetNextAssoc hand it out.
  struct CPair {
    // Const because the entry's bucket depends on the key; changing it in place would make the
    // entry impossible to find.
    const KEY key;
    VALUE value;

   protected:
    explicit CPair(ARG_KEY keyval) : key(keyval), value() {}
  };

 protected:
  struct CAssoc : CPair {
    CAssoc(ARG_KEY keyval, UINT nHash) : CPair(keyval), pNext(nullptr), nHashValue(nHash) {}
    CAssoc* pNext;
    // The full hash is kept so that lookups can skip most key comparisons, and so that rehashing
    // and iteration find the bucket without hashing the key again.
    UINT nHashValue;
  };

 public:
  explicit CMap(INT_PTR nBlockSize = 10) { (void)nBlockSize; }
  ~CMap() override {
    RemoveAll();
  }

  INT_PTR GetCount() const { return m_nCount; }
  INT_PTR GetSize() const { return m_nCount; }
  BOOL IsEmpty() const { return m_nCount == 0; }

  BOOL Lookup(ARG_KEY key, VALUE& rValue) const {
    UINT nHash;
    CAssoc* p = GetAssocAt(key, nHash);
    // On a miss rValue keeps whatever the caller had in it.
    if (p == nullptr) return FALSE;
    rValue = p->value;
    return TRUE;
  }
  BOOL LookupKey(ARG_KEY key, KEY& rKey) const {
    UINT nHash;
    CAssoc* p = GetAssocAt(key, nHash);
    if (p == nullptr) return FALSE;
    rKey = p->key;
    return TRUE;
  }
  const CPair* PLookup(ARG_KEY key) const { return AsPair(GetAssocAtKey(key)); }
  CPair* PLookup(ARG_KEY key) { return AsPair(GetAssocAtKey(key)); }

  // A missing key is added with a value of VALUE(), so even reading through this operator can
  // enlarge the map; Lookup does not. The reference stays good until the entry is removed, since
  // rehashing relinks entries without moving them.
  VALUE& operator[](ARG_KEY key) {
    UINT nHash;
    CAssoc* p = GetAssocAt(key, nHash);
    if (p == nullptr) {
      // The table is created on the first insertion, and it must exist before the bucket is used.
      // With 17 buckets, hash 20 goes to bucket 3.
      if (m_pHashTable == nullptr) InitHashTable(m_nHashTableSize);
      p = new CAssoc(key, nHash);
      UINT nBucket = nHash % m_nHashTableSize;
      p->pNext = m_pHashTable[nBucket];
      m_pHashTable[nBucket] = p;
      ++m_nCount;
    }
    return p->value;
  }
  void SetAt(ARG_KEY key, ARG_VALUE newValue) { (*this)[key] = newValue; }

  BOOL RemoveKey(ARG_KEY key) {
    if (m_pHashTable == nullptr) return FALSE;
    UINT nHash = HashKey<ARG_KEY>(key);
    // ppPrev is the link that leads to p, either the bucket slot or the pNext of the entry before,
    // so both cases are unlinked by the same assignment.
    CAssoc** ppPrev = &m_pHashTable[nHash % m_nHashTableSize];
    for (CAssoc* p = *ppPrev; p != nullptr; p = p->pNext) {
      if (p->nHashValue == nHash && CompareElements(&p->key, &key)) {
        *ppPrev = p->pNext;
        delete p;
        --m_nCount;
        return TRUE;
      }
      ppPrev = &p->pNext;
    }
    return FALSE;
  }
  void RemoveAll() {
    if (m_pHashTable != nullptr) {
      for (UINT i = 0; i < m_nHashTableSize; ++i) {
        CAssoc* p = m_pHashTable[i];
        while (p != nullptr) {
          CAssoc* pNext = p->pNext;
          delete p;
          p = pNext;
        }
      }
      delete[] m_pHashTable;
      // The bucket count is kept, so the next insertion builds a table of the same size.
      m_pHashTable = nullptr;
    }
    m_nCount = 0;
  }

  // The marker stands for "not started yet" and differs from NULL, which means that there is
  // nothing left, or nothing at all.
  POSITION GetStartPosition() const { return m_nCount == 0 ? nullptr : BEFORE_START_POSITION; }
  void GetNextAssoc(POSITION& rNextPosition, KEY& rKey, VALUE& rValue) const {
    // The position already refers to the following entry when this returns, so the entry just
    // handed out may be removed without breaking the loop.
    CAssoc* p = Advance(rNextPosition);
    rKey = p->key;
    rValue = p->value;
  }
  const CPair* PGetFirstAssoc() const { return AsPair(FirstAssoc()); }
  CPair* PGetFirstAssoc() { return AsPair(FirstAssoc()); }
  const CPair* PGetNextAssoc(const CPair* pPair) const { return AsPair(NextAssoc(FromPair(pPair))); }
  CPair* PGetNextAssoc(const CPair* pPair) { return AsPair(NextAssoc(FromPair(pPair))); }

  UINT GetHashTableSize() const { return m_nHashTableSize; }
  // Sets the number of buckets; entries already in the map are spread over the new ones.
  void InitHashTable(UINT hashSize, BOOL bAllocNow = TRUE) {
    if (hashSize == 0) hashSize = 17;
    CAssoc** pOld = m_pHashTable;
    UINT nOldSize = m_nHashTableSize;
    m_pHashTable = nullptr;
    m_nHashTableSize = hashSize;
    // With bAllocNow FALSE and no table yet, just the size is recorded and the first insertion
    // allocates.
    if (bAllocNow || pOld != nullptr) {
      m_pHashTable = new CAssoc*[hashSize];
      std::memset(m_pHashTable, 0, sizeof(CAssoc*) * hashSize);
    }
    if (pOld != nullptr) {
      for (UINT i = 0; i < nOldSize; ++i) {
        CAssoc* p = pOld[i];
        while (p != nullptr) {
          CAssoc* pNext = p->pNext;
          // Going from 17 to 31 buckets moves an entry with hash 20 from bucket 3 to bucket 20.
          // Entries are pushed to the front of their new chains, so the iteration order can
          // change.
          UINT nBucket = p->nHashValue % hashSize;
          p->pNext = m_pHashTable[nBucket];
          m_pHashTable[nBucket] = p;
          p = pNext;
        }
      }
      delete[] pOld;
    }
  }

  void Serialize(CArchive& ar) override {
    CObject::Serialize(ar);
    if (ar.IsStoring()) {
      ar.WriteCount((DWORD_PTR)m_nCount);
      if (m_nCount == 0) return;
      for (CAssoc* p = FirstAssoc(); p != nullptr; p = NextAssoc(p)) {
        // SerializeElements takes a non-const pointer because it also loads; while storing it just
        // reads the key.
        SerializeElements<KEY>(ar, const_cast<KEY*>(&p->key), 1);
        SerializeElements<VALUE>(ar, &p->value, 1);
      }
    } else {
      DWORD_PTR nNewCount = ar.ReadCount();
      while (nNewCount-- > 0) {
        KEY newKey[1] = {};
        VALUE newValue[1] = {};
        SerializeElements<KEY>(ar, newKey, 1);
        SerializeElements<VALUE>(ar, newValue, 1);
        // Entries are merged into the map: a key that is already present gets the loaded value,
        // and the count does not grow for it.
        SetAt(newKey[0], newValue[0]);
      }
    }
  }
  void Dump(CDumpContext& dc) const override { (void)dc; }
  void AssertValid() const override {}

  typedef KEY BASE_KEY;
  typedef ARG_KEY BASE_ARG_KEY;
  typedef VALUE BASE_VALUE;
  typedef ARG_VALUE BASE_ARG_VALUE;

 protected:
  CAssoc** m_pHashTable = nullptr;
  UINT m_nHashTableSize = 17;
  INT_PTR m_nCount = 0;

  CAssoc* GetAssocAt(ARG_KEY key, UINT& nHash) const {
    // Set before the table is checked, because operator[] uses the hash to insert when this
    // returns null.
    nHash = HashKey<ARG_KEY>(key);
    if (m_pHashTable == nullptr) return nullptr;
    for (CAssoc* p = m_pHashTable[nHash % m_nHashTableSize]; p != nullptr; p = p->pNext) {
      if (p->nHashValue == nHash && CompareElements(&p->key, &key)) return p;
    }
    return nullptr;
  }

 private:
  CAssoc* GetAssocAtKey(ARG_KEY key) const {
    UINT nHash;
    return GetAssocAt(key, nHash);
  }
  CAssoc* FirstAssoc() const {
    if (m_pHashTable == nullptr) return nullptr;
    for (UINT i = 0; i < m_nHashTableSize; ++i)
      if (m_pHashTable[i] != nullptr) return m_pHashTable[i];
    return nullptr;
  }
  CAssoc* NextAssoc(const CAssoc* p) const {
    if (p == nullptr) return nullptr;
    if (p->pNext != nullptr) return p->pNext;
    // The rest of p's chain is done, so the search goes on in the bucket after its own: hash 20
    // with 17 buckets continues at bucket 4.
    for (UINT i = p->nHashValue % m_nHashTableSize + 1; i < m_nHashTableSize; ++i)
      if (m_pHashTable[i] != nullptr) return m_pHashTable[i];
    return nullptr;
  }
  CAssoc* Advance(POSITION& rNextPosition) const {
    CAssoc* p = rNextPosition == BEFORE_START_POSITION ? FirstAssoc() : reinterpret_cast<CAssoc*>(rNextPosition);
    // Reached with a NULL position, or when iteration is started by hand on an empty map.
    if (p == nullptr) AfxThrowInvalidArgException();
    rNextPosition = reinterpret_cast<POSITION>(NextAssoc(p));
    return p;
  }
  static CPair* AsPair(CAssoc* p) { return p; }
  static CAssoc* FromPair(const CPair* pPair) {
    // Valid for pairs handed out by this map, because each of them is the base part of a CAssoc.
    return static_cast<CAssoc*>(const_cast<CPair*>(pPair));
  }
};

// ---------------------------------------------------------------------------------------
// Typed pointer wrappers over CPtrArray/CObArray, CPtrList/CObList and the pointer maps.

template <class BASE_CLASS, class TYPE>
class CTypedPtrArray : public BASE_CLASS {
 public:
  TYPE GetAt(INT_PTR nIndex) const { return (TYPE)BASE_CLASS::GetAt(nIndex); }
  // The reference cast views the stored pointer in place, without adjusting the address. TYPE must
  // therefore be a pointer whose object starts at the same address as its stored base type.
  TYPE& ElementAt(INT_PTR nIndex) { return (TYPE&)BASE_CLASS::ElementAt(nIndex); }
  void SetAt(INT_PTR nIndex, TYPE ptr) { BASE_CLASS::SetAt(nIndex, ptr); }
  void SetAtGrow(INT_PTR nIndex, TYPE newElement) { BASE_CLASS::SetAtGrow(nIndex, newElement); }
  INT_PTR Add(TYPE newElement) { return BASE_CLASS::Add(newElement); }
  INT_PTR Append(const CTypedPtrArray& src) { return BASE_CLASS::Append(src); }
  void Copy(const CTypedPtrArray& src) { BASE_CLASS::Copy(src); }
  void InsertAt(INT_PTR nIndex, TYPE newElement, INT_PTR nCount = 1) {
    BASE_CLASS::InsertAt(nIndex, newElement, nCount);
  }
  void InsertAt(INT_PTR nStartIndex, CTypedPtrArray* pNewArray) { BASE_CLASS::InsertAt(nStartIndex, pNewArray); }
  TYPE* GetData() { return (TYPE*)BASE_CLASS::GetData(); }
  const TYPE* GetData() const { return (const TYPE*)BASE_CLASS::GetData(); }
  TYPE operator[](INT_PTR nIndex) const { return (TYPE)BASE_CLASS::operator[](nIndex); }
  TYPE& operator[](INT_PTR nIndex) { return (TYPE&)BASE_CLASS::operator[](nIndex); }
};

// Adds casts alone; nodes, positions and checks come from the base list. Non-const accessors
// return a reference to the stored pointer, so it can be replaced in place, while the const ones
// return the pointer by value.
template <class BASE_CLASS, class TYPE>
class CTypedPtrList : public BASE_CLASS {
 public:
  explicit CTypedPtrList(INT_PTR nBlockSize = 10) : BASE_CLASS(nBlockSize) {}

  TYPE& GetHead() { return (TYPE&)BASE_CLASS::GetHead(); }
  TYPE GetHead() const { return (TYPE)BASE_CLASS::GetHead(); }
  TYPE& GetTail() { return (TYPE&)BASE_CLASS::GetTail(); }
  TYPE GetTail() const { return (TYPE)BASE_CLASS::GetTail(); }
  TYPE RemoveHead() { return (TYPE)BASE_CLASS::RemoveHead(); }
  TYPE RemoveTail() { return (TYPE)BASE_CLASS::RemoveTail(); }
  POSITION AddHead(TYPE newElement) { return BASE_CLASS::AddHead(newElement); }
  POSITION AddTail(TYPE newElement) { return BASE_CLASS::AddTail(newElement); }
  void AddHead(CTypedPtrList* pNewList) { BASE_CLASS::AddHead(pNewList); }
  void AddTail(CTypedPtrList* pNewList) { BASE_CLASS::AddTail(pNewList); }
  TYPE& GetNext(POSITION& rPosition) { return (TYPE&)BASE_CLASS::GetNext(rPosition); }
  TYPE GetNext(POSITION& rPosition) const { return (TYPE)BASE_CLASS::GetNext(rPosition); }
  TYPE& GetPrev(POSITION& rPosition) { return (TYPE&)BASE_CLASS::GetPrev(rPosition); }
  TYPE GetPrev(POSITION& rPosition) const { return (TYPE)BASE_CLASS::GetPrev(rPosition); }
  TYPE& GetAt(POSITION position) { return (TYPE&)BASE_CLASS::GetAt(position); }
  TYPE GetAt(POSITION position) const { return (TYPE)BASE_CLASS::GetAt(position); }
  void SetAt(POSITION pos, TYPE newElement) { BASE_CLASS::SetAt(pos, newElement); }
  POSITION InsertBefore(POSITION position, TYPE newElement) { return BASE_CLASS::InsertBefore(position, newElement); }
  POSITION InsertAfter(POSITION position, TYPE newElement) { return BASE_CLASS::InsertAfter(position, newElement); }
};

// Casts keys and values at the boundary and leaves storage to the base map, which must supply the
// BASE_ typedefs that CMap declares.
template <class BASE_CLASS, class KEY, class VALUE>
class CTypedPtrMap : public BASE_CLASS {
 public:
  explicit CTypedPtrMap(INT_PTR nBlockSize = 10) : BASE_CLASS(nBlockSize) {}

  BOOL Lookup(typename BASE_CLASS::BASE_ARG_KEY key, VALUE& rValue) const {
    // The base lookup needs a variable of its own value type; the result is cast and stored just
    // on a hit, so a miss leaves rValue unchanged.
    typename BASE_CLASS::BASE_VALUE v{};
    if (!BASE_CLASS::Lookup(key, v)) return FALSE;
    rValue = (VALUE)v;
    return TRUE;
  }
  VALUE& operator[](typename BASE_CLASS::BASE_ARG_KEY key) { return (VALUE&)BASE_CLASS::operator[](key); }
  void SetAt(KEY key, VALUE newValue) { BASE_CLASS::SetAt(key, newValue); }
  BOOL RemoveKey(KEY key) { return BASE_CLASS::RemoveKey(key); }
  void GetNextAssoc(POSITION& rPosition, KEY& rKey, VALUE& rValue) const {
    // Temporaries of the base types receive the entry, and the casts below then convert by value
    // instead of reinterpreting the caller's variables.
    typename BASE_CLASS::BASE_KEY k{};
    typename BASE_CLASS::BASE_VALUE v{};
    BASE_CLASS::GetNextAssoc(rPosition, k, v);
    rKey = (KEY)k;
    rValue = (VALUE)v;
  }
};
