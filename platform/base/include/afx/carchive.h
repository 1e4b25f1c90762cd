// CArchive: MFC's binary serialization format over a CFile. Numbers are little-endian
// (int and UINT as 4 bytes, long as 8), strings carry MFC's length prefix, counts and
// object/class tags are written as MFC writes them, so files stay exchangeable. Damaged
// archives raise CArchiveException (endOfFile, badIndex, badClass, badSchema).
#pragma once

#include <vector>

#include "afx/cobject.h"
#include "afx/cstring.h"

class CFile;
class CDocument;

namespace kr::detail {
struct ArchiveMaps;
}

class CArchive {
 public:
  enum Mode { store = 0, load = 1, bNoFlushOnDelete = 2, bNoByteSwap = 4 };

  CArchive(CFile* pFile, UINT nMode, int nBufSize = 4096, void* lpBuf = NULL);
  ~CArchive();
  CArchive(const CArchive&) = delete;
  CArchive& operator=(const CArchive&) = delete;

  BOOL IsLoading() const { return (m_nMode & load) != 0; }
  BOOL IsStoring() const { return (m_nMode & load) == 0; }
  BOOL IsByteSwapping() const { return FALSE; }
  // No bytes read ahead from the file are waiting (loading only).
  BOOL IsBufferEmpty() const { return m_nCur == m_nMax; }
  CFile* GetFile() const { return m_pFile; }

  // Stored objects are written at most once; later references become index tags.
  // Loading hands back the same pointer for each reference to one stored object.
  void WriteObject(const CObject* pOb);
  CObject* ReadObject(const CRuntimeClass* pClass);
  void WriteClass(const CRuntimeClass* pClassRef);
  CRuntimeClass* ReadClass(const CRuntimeClass* pClassRefRequested = NULL, UINT* pSchema = NULL,
                           DWORD* pObTag = NULL);
  void SerializeClass(const CRuntimeClass* pClassRef);
  // Adds an object to the reference table without writing it (one the reader supplies).
  void MapObject(const CObject* pOb);
  // The schema of the object being loaded; reading it resets it to (UINT)-1.
  UINT GetObjectSchema();
  void SetObjectSchema(UINT nSchema) { m_nObjectSchema = nSchema; }
  void SetStoreParams(UINT nHashSize = 2053, UINT nBlockSize = 128) {
    (void)nHashSize;
    (void)nBlockSize;
  }
  void SetLoadParams(UINT nGrowBy = 1024) { (void)nGrowBy; }

  // Raw bytes. Read returns fewer than asked at the end of the data.
  UINT Read(void* lpBuf, UINT nMax);
  void Write(const void* lpBuf, UINT nMax);
  void Flush();
  void Close();
  // Ends the archive without writing what is buffered and without throwing.
  void Abort();

  // Text lines: WriteString writes the characters only; ReadString stops after "\n"
  // (or "\r\n") and drops it. The buffer form reads at most nMax characters into a
  // buffer of nMax + 1 and returns NULL at the end of the data.
  void WriteString(LPCTSTR lpsz);
  LPTSTR ReadString(LPTSTR lpsz, UINT nMax);
  BOOL ReadString(CString& rString);

  // 2 bytes below 0xFFFF, else 0xFFFF and 4 bytes (and 8 more beyond 32 bits).
  void WriteCount(DWORD_PTR dwCount);
  DWORD_PTR ReadCount();

  CArchive& operator<<(BYTE by) { return WriteValue(by); }
  CArchive& operator<<(char ch) { return WriteValue((BYTE)ch); }
  CArchive& operator<<(signed char ch) { return WriteValue((BYTE)ch); }
  CArchive& operator<<(bool b) { return WriteValue((BYTE)(b ? 1 : 0)); }
  CArchive& operator<<(WORD w) { return WriteValue(w); }
  CArchive& operator<<(short w) { return WriteValue((WORD)w); }
  CArchive& operator<<(char16_t ch) { return WriteValue((WORD)ch); }
  CArchive& operator<<(wchar_t ch) { return WriteValue((WORD)ch); }
  CArchive& operator<<(int i) { return WriteValue((int32_t)i); }
  CArchive& operator<<(unsigned u) { return WriteValue((uint32_t)u); }
  CArchive& operator<<(long l) { return WriteValue((int64_t)l); }
  CArchive& operator<<(unsigned long l) { return WriteValue((uint64_t)l); }
  CArchive& operator<<(long long l) { return WriteValue((int64_t)l); }
  CArchive& operator<<(unsigned long long l) { return WriteValue((uint64_t)l); }
  CArchive& operator<<(float f) { return WriteValue(f); }
  CArchive& operator<<(double d) { return WriteValue(d); }
  CArchive& operator<<(const CObject* pOb) {
    WriteObject(pOb);
    return *this;
  }
  // A literal or char pointer goes as a string (not as the bool it would convert to).
  CArchive& operator<<(LPCSTR psz);

  CArchive& operator>>(BYTE& by) { return ReadValue(by); }
  CArchive& operator>>(char& ch) { return ReadValue(ch); }
  CArchive& operator>>(signed char& ch) { return ReadValue(ch); }
  CArchive& operator>>(bool& b) {
    BYTE by = 0;
    ReadValue(by);
    b = by != 0;
    return *this;
  }
  CArchive& operator>>(WORD& w) { return ReadValue(w); }
  CArchive& operator>>(short& w) { return ReadValue(w); }
  CArchive& operator>>(char16_t& ch) { return ReadValue(ch); }
  CArchive& operator>>(wchar_t& ch) {
    WORD w = 0;
    ReadValue(w);
    ch = (wchar_t)w;
    return *this;
  }
  CArchive& operator>>(int& i) { return ReadValue(i); }
  CArchive& operator>>(unsigned& u) { return ReadValue(u); }
  CArchive& operator>>(long& l) { return ReadValue(l); }
  CArchive& operator>>(unsigned long& l) { return ReadValue(l); }
  CArchive& operator>>(long long& l) { return ReadValue(l); }
  CArchive& operator>>(unsigned long long& l) { return ReadValue(l); }
  CArchive& operator>>(float& f) { return ReadValue(f); }
  CArchive& operator>>(double& d) { return ReadValue(d); }
  CArchive& operator>>(CObject*& pOb) {
    pOb = ReadObject(NULL);
    return *this;
  }
  CArchive& operator>>(const CObject*& pOb) {
    pOb = ReadObject(NULL);
    return *this;
  }

  // Strings: the length prefix (1 byte below 255; 0xFF + 2 bytes below 0xFFFE; 0xFF
  // 0xFFFF + 4 bytes beyond), then the GBK bytes. UTF-16 strings (0xFF 0xFFFE first) are
  // read too and converted.
  void WriteCString(const CString& str);
  void ReadCString(CString& str);

  CString m_strFileName;
  CDocument* m_pDocument = nullptr;
  BOOL m_bForceFlat = TRUE;

 protected:
  template <class T>
  CArchive& WriteValue(T v) {
    if (m_nMax - m_nCur >= sizeof(T) && !IsLoading()) {
      std::memcpy(m_buf.data() + m_nCur, &v, sizeof(T));
      m_nCur += sizeof(T);
    } else {
      Write(&v, sizeof(T));
    }
    return *this;
  }
  template <class T>
  CArchive& ReadValue(T& v) {
    if (m_nMax - m_nCur >= sizeof(T) && IsLoading()) {
      std::memcpy(&v, m_buf.data() + m_nCur, sizeof(T));
      m_nCur += sizeof(T);
    } else {
      ReadExact(&v, sizeof(T));
    }
    return *this;
  }
  void ReadExact(void* p, UINT n);
  void FillBuffer();
  void FlushBuffer();
  void CheckCount();
  kr::detail::ArchiveMaps& Maps();

  CFile* m_pFile;
  UINT m_nMode;
  UINT m_nObjectSchema = (UINT)-1;
  // Storing: bytes [0, m_nCur) wait for the file, m_nMax is the capacity.
  // Loading: bytes [m_nCur, m_nMax) were read from the file and not yet consumed.
  std::vector<BYTE> m_buf;
  size_t m_nCur = 0;
  size_t m_nMax = 0;
  // Made on first use and deleted with the archive; held plainly so that every unit
  // including the framework does not pull in <memory> for it.
  kr::detail::ArchiveMaps* m_pMaps = nullptr;
};

CArchive& operator<<(CArchive& ar, const CString& str);
CArchive& operator>>(CArchive& ar, CString& str);
