/*
 * Saves and loads object graphs over a CFile in the manner of MFC archives, through one buffer
 * used in a single direction. Read and Write refill or flush that buffer, with m_nCur and m_nMax
 * marking the place in it. Classes and objects are numbered in one shared sequence as they are
 * first met, and later uses are stored as that number. Loading rebuilds the sequence, so both
 * sides must register entries in the same order. Flush or Close has to run before the file is used
 * directly, because its position otherwise differs from the archive's.
 */
#include <iconv.h>

#include <cerrno>
#include <string>
#include <unordered_map>
#include <vector>

#include "afx.h"

namespace {

constexpr WORD kNullTag = 0;          // a NULL object pointer
constexpr WORD kNewClassTag = 0xFFFF;  // a class record follows
constexpr WORD kClassTag = 0x8000;     // index of a class seen before
constexpr DWORD kBigClassTag = 0x80000000u;
// Class index 0x7FFF joined with kClassTag would read as kNewClassTag, and object index 0x7FFF as
// this escape, so indexes from 0x7FFF up take the 32-bit form.
constexpr WORD kBigObjectTag = 0x7FFF;  // a 32-bit tag follows
constexpr DWORD kMaxMapCount = 0x3FFFFFFE;
constexpr UINT kMaxClassName = 64;

// UTF-16LE bytes to GBK, for strings an archive stores in UTF-16.
bool Utf16ToGbk(const std::string& utf16, std::string& out) {
  iconv_t cd = iconv_open("GB18030", "UTF-16LE");
  if (cd == (iconv_t)-1) return false;
  // Two bytes of UTF-16 give at most four in GB18030, so twice the input is enough; the unused
  // tail is cut off below.
  out.assign(utf16.size() * 2 + 4, '\0');
  char* in = const_cast<char*>(utf16.data());
  size_t inLeft = utf16.size();
  char* o = out.data();
  size_t outLeft = out.size();
  size_t r = iconv(cd, &in, &inLeft, &o, &outLeft);
  iconv_close(cd);
  if (r == (size_t)-1) return false;
  out.resize(out.size() - outLeft);
  return true;
}

}  // namespace

namespace kr::detail {

// Numbers for classes and objects, drawn from one sequence. Keys are addresses, so an object must
// stay alive until storing ends: another allocated at its address would be written as a reference
// to the first.
struct ArchiveMaps {
  // Storing: object or class pointer -> index (0 is the null tag).
  std::unordered_map<const void*, DWORD> stored;
  // Loading: index -> what it stands for.
  struct Entry {
    bool isClass;
    void* p;
  };
  std::vector<Entry> loaded;
  // Schemas read for versionable classes that differ from the class's own.
  std::unordered_map<const CRuntimeClass*, UINT> schemas;
};

}  // namespace kr::detail

// ---------------------------------------------------------------------------------------
// Class records

void CRuntimeClass::Store(CArchive& ar) const {
  WORD nLen = (WORD)std::strlen(m_lpszClassName);
  ar << (WORD)m_wSchema << nLen;
  ar.Write(m_lpszClassName, nLen);
}

CRuntimeClass* CRuntimeClass::Load(CArchive& ar, UINT* pwSchemaNum) {
  WORD wSchema = 0;
  WORD nLen = 0;
  ar >> wSchema >> nLen;
  if (pwSchemaNum != nullptr) *pwSchemaNum = wSchema;
  char szClassName[kMaxClassName];
  // Checked before the read because the length comes from the file and the buffer is fixed. The
  // null result becomes badClass in ReadClass.
  if (nLen >= kMaxClassName) return nullptr;
  if (ar.Read(szClassName, nLen) != nLen) AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
  szClassName[nLen] = '\0';
  return FromName(szClassName);
}

// ---------------------------------------------------------------------------------------

CArchive::CArchive(CFile* pFile, UINT nMode, int nBufSize, void* lpBuf) : m_pFile(pFile), m_nMode(nMode) {
  (void)lpBuf;
  if (pFile == nullptr) AfxThrowInvalidArgException();
  if (nBufSize < 128) nBufSize = 128;
  m_buf.resize((size_t)nBufSize);
  m_nCur = 0;
  m_nMax = IsLoading() ? 0 : m_buf.size();
  m_strFileName = pFile->GetFilePath();
}

CArchive::~CArchive() {
  if (m_pFile != nullptr && !(m_nMode & bNoFlushOnDelete)) {
    // A CException may not leave the destructor, so a failed final write goes unreported here;
    // callers that need to know must call Close themselves.
    try {
      Close();
    } catch (CException* e) {
      e->Delete();
    }
  }
  Abort();
  delete m_pMaps;
}

kr::detail::ArchiveMaps& CArchive::Maps() {
  if (!m_pMaps) {
    // Index 0 is taken by null on both sides, so the first class gets index 1 and tag 0 loads as a
    // null pointer.
    m_pMaps = new kr::detail::ArchiveMaps();
    if (IsStoring()) {
      m_pMaps->stored[nullptr] = kNullTag;
    } else {
      m_pMaps->loaded.push_back({false, nullptr});
    }
  }
  return *m_pMaps;
}

void CArchive::CheckCount() {
  size_t n = IsStoring() ? Maps().stored.size() : Maps().loaded.size();
  if (n >= kMaxMapCount) AfxThrowArchiveException(CArchiveException::badIndex, m_strFileName);
}

// --- raw bytes -------------------------------------------------------------------------

void CArchive::FillBuffer() {
  if (m_pFile == nullptr) AfxThrowArchiveException(CArchiveException::genericException, m_strFileName);
  if (m_nCur < m_nMax) {
    // Unread bytes move to the front so that the free space is one run behind them. At the end of
    // the file the read adds nothing to m_nMax, which is how callers notice.
    std::memmove(m_buf.data(), m_buf.data() + m_nCur, m_nMax - m_nCur);
  }
  m_nMax -= m_nCur;
  m_nCur = 0;
  UINT got = m_pFile->Read(m_buf.data() + m_nMax, (UINT)(m_buf.size() - m_nMax));
  m_nMax += got;
}

void CArchive::FlushBuffer() {
  if (m_nCur > 0 && m_pFile != nullptr) {
    size_t n = m_nCur;
    // Cleared before the write: if that throws, the destructor's Close does not write the same
    // bytes again.
    m_nCur = 0;
    m_pFile->Write(m_buf.data(), (UINT)n);
  }
}

UINT CArchive::Read(void* lpBuf, UINT nMax) {
  if (!IsLoading()) AfxThrowArchiveException(CArchiveException::writeOnly, m_strFileName);
  BYTE* out = static_cast<BYTE*>(lpBuf);
  UINT done = 0;
  while (done < nMax) {
    if (m_nCur == m_nMax) {
      // Large reads go straight to the file once the buffer is drained.
      if (nMax - done >= m_buf.size()) {
        if (m_pFile == nullptr) break;
        UINT got = m_pFile->Read(out + done, nMax - done);
        done += got;
        break;
      }
      m_nCur = m_nMax = 0;
      FillBuffer();
      if (m_nMax == 0) break;
    }
    size_t n = std::min<size_t>(m_nMax - m_nCur, nMax - done);
    std::memcpy(out + done, m_buf.data() + m_nCur, n);
    m_nCur += n;
    done += (UINT)n;
  }
  return done;
}

void CArchive::ReadExact(void* p, UINT n) {
  if (Read(p, n) != n) AfxThrowArchiveException(CArchiveException::endOfFile, m_strFileName);
}

void CArchive::Write(const void* lpBuf, UINT nMax) {
  if (IsLoading()) AfxThrowArchiveException(CArchiveException::readOnly, m_strFileName);
  if (m_pFile == nullptr) AfxThrowArchiveException(CArchiveException::genericException, m_strFileName);
  const BYTE* in = static_cast<const BYTE*>(lpBuf);
  while (nMax > 0) {
    if (m_nCur == m_buf.size()) FlushBuffer();
    // Direct writes wait until nothing is pending, which keeps the byte order. With a 4096-byte
    // buffer and 100 bytes pending, writing 10000 fills 3996, flushes, and sends the last 6004
    // directly.
    if (m_nCur == 0 && nMax >= m_buf.size()) {
      m_pFile->Write(in, nMax);
      return;
    }
    size_t n = std::min<size_t>(m_buf.size() - m_nCur, nMax);
    std::memcpy(m_buf.data() + m_nCur, in, n);
    m_nCur += n;
    in += n;
    nMax -= (UINT)n;
  }
}

void CArchive::Flush() {
  if (m_pFile == nullptr) return;
  if (IsStoring()) {
    FlushBuffer();
    m_pFile->Flush();
  } else if (m_nMax > m_nCur) {
    // Give back what was read ahead, so the file stands right after the archive's data.
    m_pFile->Seek(-(LONGLONG)(m_nMax - m_nCur), CFile::current);
    m_nCur = m_nMax = 0;
  }
}

// Lets go of the file without closing it; that stays with the caller. A second call does nothing,
// since Flush returns at once without a file.
void CArchive::Close() {
  Flush();
  m_pFile = nullptr;
}

void CArchive::Abort() {
  m_nCur = 0;
  m_nMax = IsLoading() ? 0 : m_buf.size();
  m_pFile = nullptr;
}

// --- counts and strings ----------------------------------------------------------------

void CArchive::WriteCount(DWORD_PTR dwCount) {
  // 0xFFFF itself must take the longer form, since as a WORD it is the escape: 65534 is stored in
  // 2 bytes, 65535 as 0xFFFF and a DWORD, 6 bytes in all.
  if (dwCount < 0xFFFF) {
    *this << (WORD)dwCount;
  } else if (dwCount < 0xFFFFFFFFu) {
    *this << (WORD)0xFFFF << (DWORD)dwCount;
  } else {
    *this << (WORD)0xFFFF << (DWORD)0xFFFFFFFFu << (ULONGLONG)dwCount;
  }
}

DWORD_PTR CArchive::ReadCount() {
  WORD wCount = 0;
  *this >> wCount;
  if (wCount != 0xFFFF) return wCount;
  DWORD dwCount = 0;
  *this >> dwCount;
  if (dwCount != 0xFFFFFFFFu) return dwCount;
  ULONGLONG qwCount = 0;
  *this >> qwCount;
  return (DWORD_PTR)qwCount;
}

void CArchive::WriteCString(const CString& str) {
  ULONGLONG nLength = (ULONGLONG)str.GetLength();
  // The length is in bytes, without a terminator. 254 takes one byte; 300 is stored as 0xFF and
  // the WORD 300; 65534 goes on to the DWORD form.
  if (nLength < 255) {
    *this << (BYTE)nLength;
  } else if (nLength < 0xFFFE) {  // 0xFFFE would read as the UTF-16 marker
    *this << (BYTE)0xFF << (WORD)nLength;
  } else if (nLength < 0xFFFFFFFFu) {
    *this << (BYTE)0xFF << (WORD)0xFFFF << (DWORD)nLength;
  } else {
    *this << (BYTE)0xFF << (WORD)0xFFFF << (DWORD)0xFFFFFFFFu << (ULONGLONG)nLength;
  }
  Write((LPCSTR)str, (UINT)nLength);
}

void CArchive::ReadCString(CString& str) {
  bool unicode = false;
  ULONGLONG nLength = 0;
  BYTE bLength = 0;
  WORD wLength = 0;
  *this >> bLength;
  if (bLength < 0xFF) {
    nLength = bLength;
  } else {
    *this >> wLength;
    // Marks UTF-16 text: the length starts over after it and counts 16-bit units, so a following
    // byte of 10 means 20 bytes of text.
    if (wLength == 0xFFFE) {
      unicode = true;
      *this >> bLength;
      if (bLength < 0xFF) {
        nLength = bLength;
        goto have_length;
      }
      *this >> wLength;
    }
    if (wLength < 0xFFFF) {
      nLength = wLength;
    } else {
      DWORD dwLength = 0;
      *this >> dwLength;
      if (dwLength < 0xFFFFFFFFu) {
        nLength = dwLength;
      } else {
        *this >> nLength;
      }
    }
  }
have_length:
  ULONGLONG nBytes = unicode ? nLength * 2 : nLength;
  // Testing nLength as well catches a doubling that wraps: 2^63 units would give 0 bytes and pass
  // the second test alone.
  if (nLength > 0x7FFFFFFF || nBytes > 0x7FFFFFFF)
    AfxThrowArchiveException(CArchiveException::genericException, m_strFileName);
  // In pieces: a damaged length meets the end of the data before it can claim memory.
  std::string bytes;
  const size_t kPiece = 1 << 16;
  while (bytes.size() < nBytes) {
    size_t n = std::min<size_t>(kPiece, (size_t)nBytes - bytes.size());
    size_t old = bytes.size();
    bytes.resize(old + n);
    ReadExact(bytes.data() + old, (UINT)n);
  }
  if (unicode) {
    std::string gbk;
    if (!Utf16ToGbk(bytes, gbk)) AfxThrowArchiveException(CArchiveException::genericException, m_strFileName);
    bytes.swap(gbk);
  }
  str = CString(bytes.data(), (int)bytes.size());
}

CArchive& CArchive::operator<<(LPCSTR psz) {
  WriteCString(CString(psz != nullptr ? psz : ""));
  return *this;
}

CArchive& operator<<(CArchive& ar, const CString& str) {
  ar.WriteCString(str);
  return ar;
}

CArchive& operator>>(CArchive& ar, CString& str) {
  ar.ReadCString(str);
  return ar;
}

// Writes neither a length nor a line end, so a caller who wants ReadString to find the line must
// write the '\n' as well.
void CArchive::WriteString(LPCTSTR lpsz) {
  if (lpsz != nullptr) Write(lpsz, (UINT)std::strlen(lpsz));
}

// lpsz needs one byte more than the count, for the terminator. Returns null when no byte could be
// read, which includes a count of 0; an empty line gives an empty string.
LPTSTR CArchive::ReadString(LPTSTR lpsz, UINT nMax) {
  if (lpsz == nullptr) return nullptr;
  // A "negative" count keeps the line end in the result, as the CString form needs.
  bool keepNewline = (int)nMax < 0;
  UINT nStop = keepNewline ? (UINT)(-(int)nMax) : nMax;
  UINT nRead = 0;
  BYTE ch = 0;
  bool any = false;
  while (nRead < nStop) {
    if (Read(&ch, 1) != 1) break;
    any = true;
    if (ch == '\n' || ch == '\r') {
      if (ch == '\r') {
        BYTE next = 0;
        // The byte after '\r' is only looked at, because it may start the next line; it is
        // consumed when it is '\n'. With the line end kept, "\r\n" is stored as one '\n'.
        if (m_nCur == m_nMax) FillBuffer();
        if (m_nCur < m_nMax && m_buf[m_nCur] == '\n') {
          Read(&next, 1);
          ch = '\n';
        }
      }
      if (keepNewline) lpsz[nRead++] = (char)ch;
      break;
    }
    lpsz[nRead++] = (char)ch;
  }
  if (!any) return nullptr;
  lpsz[nRead] = '\0';
  return lpsz;
}

BOOL CArchive::ReadString(CString& rString) {
  std::string line;
  BYTE ch = 0;
  bool any = false;
  while (Read(&ch, 1) == 1) {
    any = true;
    if (ch == '\n') break;
    if (ch == '\r') {
      if (m_nCur == m_nMax) FillBuffer();
      if (m_nCur < m_nMax && m_buf[m_nCur] == '\n') ++m_nCur;
      break;
    }
    line.push_back((char)ch);
  }
  rString = CString(line.data(), (int)line.size());
  return any ? TRUE : FALSE;
}

// --- objects and classes ---------------------------------------------------------------

void CArchive::MapObject(const CObject* pOb) {
  kr::detail::ArchiveMaps& maps = Maps();
  if (pOb == nullptr) return;
  CheckCount();
  if (IsStoring()) {
    DWORD index = (DWORD)maps.stored.size();
    maps.stored.emplace(pOb, index);
  } else {
    maps.loaded.push_back({false, const_cast<CObject*>(pOb)});
  }
}

UINT CArchive::GetObjectSchema() {
  UINT n = m_nObjectSchema;
  m_nObjectSchema = (UINT)-1;
  return n;
}

void CArchive::WriteClass(const CRuntimeClass* pClassRef) {
  if (pClassRef == nullptr) AfxThrowInvalidArgException();
  if (!IsStoring()) AfxThrowArchiveException(CArchiveException::genericException, m_strFileName);
  if (pClassRef->m_wSchema == 0xFFFF) AfxThrowNotSupportedException();
  kr::detail::ArchiveMaps& maps = Maps();
  auto it = maps.stored.find(pClassRef);
  if (it != maps.stored.end()) {
    DWORD nClassIndex = it->second;
    if (nClassIndex < kBigObjectTag) {
      *this << (WORD)(kClassTag | nClassIndex);
    } else {
      *this << kBigObjectTag << (DWORD)(kBigClassTag | nClassIndex);
    }
    return;
  }
  *this << kNewClassTag;
  pClassRef->Store(*this);
  CheckCount();
  DWORD index = (DWORD)maps.stored.size();
  maps.stored.emplace(pClassRef, index);
}

void CArchive::WriteObject(const CObject* pOb) {
  if (!IsStoring()) AfxThrowArchiveException(CArchiveException::genericException, m_strFileName);
  kr::detail::ArchiveMaps& maps = Maps();
  if (pOb == nullptr) {
    *this << kNullTag;
    return;
  }
  auto it = maps.stored.find(pOb);
  if (it != maps.stored.end()) {
    DWORD nObIndex = it->second;
    if (nObIndex < kBigObjectTag) {
      *this << (WORD)nObIndex;
    } else {
      *this << kBigObjectTag << nObIndex;
    }
    return;
  }
  WriteClass(pOb->GetRuntimeClass());
  CheckCount();
  DWORD index = (DWORD)maps.stored.size();
  // Entered before Serialize, so a cycle back to this object is written as its index and not
  // followed forever. In a fresh archive the first object's class gets 1 and the object 2.
  maps.stored.emplace(pOb, index);
  const_cast<CObject*>(pOb)->Serialize(*this);
}

// Reads one tag. A class is returned; an object reference gives null with its index in *pObTag, or
// throws badIndex when pObTag is null.
CRuntimeClass* CArchive::ReadClass(const CRuntimeClass* pClassRefRequested, UINT* pSchema, DWORD* pObTag) {
  if (!IsLoading()) AfxThrowArchiveException(CArchiveException::genericException, m_strFileName);
  if (pClassRefRequested != nullptr && pClassRefRequested->m_wSchema == 0xFFFF) AfxThrowNotSupportedException();
  kr::detail::ArchiveMaps& maps = Maps();

  WORD wTag = 0;
  DWORD obTag = 0;
  *this >> wTag;
  if (wTag == kBigObjectTag) {
    *this >> obTag;
  } else {
    // Spreads the short tag to the long form: 0x8005 becomes 0x80000005, class index 5. 0xFFFF
    // also gets the class bit, so a new class takes the class path below.
    obTag = ((DWORD)(wTag & kClassTag) << 16) | (wTag & ~kClassTag);
  }

  if (!(obTag & kBigClassTag)) {
    // A reference to an object; only ReadObject can take one.
    if (pObTag == nullptr) AfxThrowArchiveException(CArchiveException::badIndex, m_strFileName);
    *pObTag = obTag;
    return nullptr;
  }

  CRuntimeClass* pClassRef = nullptr;
  UINT nSchema = 0;
  if (wTag == kNewClassTag) {
    pClassRef = CRuntimeClass::Load(*this, &nSchema);
    // Only classes that can be created from an archive may be named in one.
    if (pClassRef == nullptr || pClassRef->m_wSchema == 0xFFFF || pClassRef->m_pfnCreateObject == nullptr)
      AfxThrowArchiveException(CArchiveException::badClass, m_strFileName);
    // A class without the versionable flag must match the stored schema exactly. Otherwise the
    // stored number is kept in the map, as later tags for the class do not repeat it.
    if ((pClassRef->m_wSchema & ~VERSIONABLE_SCHEMA) != nSchema) {
      if (!(pClassRef->m_wSchema & VERSIONABLE_SCHEMA))
        AfxThrowArchiveException(CArchiveException::badSchema, m_strFileName);
      maps.schemas[pClassRef] = nSchema;
    }
    CheckCount();
    maps.loaded.push_back({true, pClassRef});
  } else {
    DWORD nClassIndex = obTag & ~kBigClassTag;
    if (nClassIndex == 0 || nClassIndex >= maps.loaded.size() || !maps.loaded[nClassIndex].isClass)
      AfxThrowArchiveException(CArchiveException::badIndex, m_strFileName);
    pClassRef = static_cast<CRuntimeClass*>(maps.loaded[nClassIndex].p);
    auto it = maps.schemas.find(pClassRef);
    nSchema = it != maps.schemas.end() ? it->second : (pClassRef->m_wSchema & ~VERSIONABLE_SCHEMA);
  }

  if (pClassRefRequested != nullptr && !pClassRef->IsDerivedFrom(pClassRefRequested))
    AfxThrowArchiveException(CArchiveException::badClass, m_strFileName);

  if (pSchema != nullptr)
    *pSchema = nSchema;
  else
    m_nObjectSchema = nSchema;
  if (pObTag != nullptr) *pObTag = obTag;
  return pClassRef;
}

void CArchive::SerializeClass(const CRuntimeClass* pClassRef) {
  if (IsStoring())
    WriteClass(pClassRef);
  else
    ReadClass(pClassRef, &m_nObjectSchema);
}

CObject* CArchive::ReadObject(const CRuntimeClass* pClassRefRequested) {
  UINT nSchema = 0;
  DWORD obTag = 0;
  CRuntimeClass* pClassRef = ReadClass(pClassRefRequested, &nSchema, &obTag);
  kr::detail::ArchiveMaps& maps = Maps();

  if (pClassRef == nullptr) {
    // ReadClass has not checked the reference; the index must name an object already entered, so
    // one pointing ahead in the file is refused.
    if (obTag >= maps.loaded.size() || maps.loaded[obTag].isClass)
      AfxThrowArchiveException(CArchiveException::badIndex, m_strFileName);
    CObject* pOb = static_cast<CObject*>(maps.loaded[obTag].p);
    if (pOb != nullptr && pClassRefRequested != nullptr && !pOb->IsKindOf(pClassRefRequested))
      AfxThrowArchiveException(CArchiveException::badClass, m_strFileName);
    return pOb;
  }

  CObject* pOb = pClassRef->CreateObject();
  if (pOb == nullptr) AfxThrowMemoryException();
  // Entered before its data is read, so that the object's members may refer back to it.
  CheckCount();
  maps.loaded.push_back({false, pOb});
  // Objects nested inside Serialize set their own schema, so the outer one is put back for a
  // caller that has not asked for it yet.
  UINT nSchemaSave = m_nObjectSchema;
  m_nObjectSchema = nSchema;
  pOb->Serialize(*this);
  m_nObjectSchema = nSchemaSave;
  return pOb;
}
