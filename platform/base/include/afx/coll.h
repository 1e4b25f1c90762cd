// The non-template MFC collections. Each is an instance of CArray, CList or CMap with its
// own run-time class. Those that MFC stores in archives serialize in its byte format:
// a count, then the elements (objects through WriteObject); the pointer-only ones and
// CUIntArray store nothing.
#pragma once

#include "afx/templ.h"

// Gives common array, list and map types fixed names and run-time classes of their own, so that
// IsKindOf can tell them apart. Containers declared with DECLARE_SERIAL also get a CreateObject
// factory and an archive operator>>, while those with DECLARE_DYNAMIC get identification alone.
// Storage and element access come from the template, whose constructors each class takes over. A
// class that declares no Serialize uses the one it inherits; the others replace it.
class CByteArray : public CArray<BYTE, BYTE> {
  DECLARE_SERIAL(CByteArray)
 public:
  using CArray<BYTE, BYTE>::CArray;
  typedef CArray<BYTE, BYTE> BASE_COLLECTION;
};

class CWordArray : public CArray<WORD, WORD> {
  DECLARE_SERIAL(CWordArray)
 public:
  using CArray<WORD, WORD>::CArray;
  typedef CArray<WORD, WORD> BASE_COLLECTION;
};

class CDWordArray : public CArray<DWORD, DWORD> {
  DECLARE_SERIAL(CDWordArray)
 public:
  using CArray<DWORD, DWORD>::CArray;
  typedef CArray<DWORD, DWORD> BASE_COLLECTION;
};

class CUIntArray : public CArray<UINT, UINT> {
  DECLARE_DYNAMIC(CUIntArray)
 public:
  using CArray<UINT, UINT>::CArray;
  typedef CArray<UINT, UINT> BASE_COLLECTION;
  // CDWordArray relies on the inherited Serialize; without this override an array of UINT would go
  // through that element storage too.
  void Serialize(CArchive& ar) override;
};

class CPtrArray : public CArray<void*, void*> {
  DECLARE_DYNAMIC(CPtrArray)
 public:
  using CArray<void*, void*>::CArray;
  typedef CArray<void*, void*> BASE_COLLECTION;
  void Serialize(CArchive& ar) override;
};

class CObArray : public CArray<CObject*, CObject*> {
  DECLARE_SERIAL(CObArray)
 public:
  using CArray<CObject*, CObject*>::CArray;
  typedef CArray<CObject*, CObject*> BASE_COLLECTION;
  // A CObject pointer is only an address in this process, so its bytes would mean nothing when
  // read back; the override has to deal with the objects behind the pointers.
  void Serialize(CArchive& ar) override;
};

// Elements are passed as const CString&, so the length travels with the text and embedded NULs are
// kept.
class CStringArray : public CArray<CString, const CString&> {
  DECLARE_SERIAL(CStringArray)
 public:
  using CArray<CString, const CString&>::CArray;
  typedef CArray<CString, const CString&> BASE_COLLECTION;
};

class CPtrList : public CList<void*, void*> {
  DECLARE_DYNAMIC(CPtrList)
 public:
  using CList<void*, void*>::CList;
  typedef CList<void*, void*> BASE_COLLECTION;
  void Serialize(CArchive& ar) override;
};

class CObList : public CList<CObject*, CObject*> {
  DECLARE_SERIAL(CObList)
 public:
  using CList<CObject*, CObject*>::CList;
  typedef CList<CObject*, CObject*> BASE_COLLECTION;
  void Serialize(CArchive& ar) override;
};

class CStringList : public CList<CString, const CString&> {
  DECLARE_SERIAL(CStringList)
 public:
  using CList<CString, const CString&>::CList;
  typedef CList<CString, const CString&> BASE_COLLECTION;
};

// Keys are 16 bits wide: a larger integer passed as a key loses its high bits, so 65537 addresses
// the entry of key 1.
class CMapWordToPtr : public CMap<WORD, WORD, void*, void*> {
  DECLARE_DYNAMIC(CMapWordToPtr)
 public:
  using CMap<WORD, WORD, void*, void*>::CMap;
  typedef CMap<WORD, WORD, void*, void*> BASE_COLLECTION;
  void Serialize(CArchive& ar) override;
};

class CMapPtrToWord : public CMap<void*, void*, WORD, WORD> {
  DECLARE_DYNAMIC(CMapPtrToWord)
 public:
  using CMap<void*, void*, WORD, WORD>::CMap;
  typedef CMap<void*, void*, WORD, WORD> BASE_COLLECTION;
  void Serialize(CArchive& ar) override;
};

class CMapPtrToPtr : public CMap<void*, void*, void*, void*> {
  DECLARE_DYNAMIC(CMapPtrToPtr)
 public:
  using CMap<void*, void*, void*, void*>::CMap;
  typedef CMap<void*, void*, void*, void*> BASE_COLLECTION;
  void Serialize(CArchive& ar) override;
};

class CMapWordToOb : public CMap<WORD, WORD, CObject*, CObject*> {
  DECLARE_SERIAL(CMapWordToOb)
 public:
  using CMap<WORD, WORD, CObject*, CObject*>::CMap;
  typedef CMap<WORD, WORD, CObject*, CObject*> BASE_COLLECTION;
  void Serialize(CArchive& ar) override;
};

// The map keeps each key as a CString but takes it as an LPCTSTR, so a literal can be used for a
// lookup and the caller's buffer need not outlive the call.
class CMapStringToPtr : public CMap<CString, LPCTSTR, void*, void*> {
  DECLARE_DYNAMIC(CMapStringToPtr)
 public:
  using CMap<CString, LPCTSTR, void*, void*>::CMap;
  typedef CMap<CString, LPCTSTR, void*, void*> BASE_COLLECTION;
  void Serialize(CArchive& ar) override;
};

class CMapStringToOb : public CMap<CString, LPCTSTR, CObject*, CObject*> {
  DECLARE_SERIAL(CMapStringToOb)
 public:
  using CMap<CString, LPCTSTR, CObject*, CObject*>::CMap;
  typedef CMap<CString, LPCTSTR, CObject*, CObject*> BASE_COLLECTION;
  void Serialize(CArchive& ar) override;
};

// Values as well as keys go in as LPCTSTR, which carries no length: a CString holding "a", a NUL
// and "b" arrives as "a" alone.
class CMapStringToString : public CMap<CString, LPCTSTR, CString, LPCTSTR> {
  DECLARE_SERIAL(CMapStringToString)
 public:
  using CMap<CString, LPCTSTR, CString, LPCTSTR>::CMap;
  typedef CMap<CString, LPCTSTR, CString, LPCTSTR> BASE_COLLECTION;
};
