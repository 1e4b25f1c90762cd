/*
 * Gives files, memory blocks and directory searches a common set of classes on top of Win32 calls.
 * CFile holds a handle, the path for messages and a flag saying whether its destructor closes the
 * handle; failed calls become exceptions, while Open reports through its result and an optional
 * exception object. CStdioFile adds a read-ahead buffer and newline translation, so the system
 * file pointer may be ahead of the position callers see, and writes and seeks must correct for
 * that. CMemFile keeps its data in a block that it or the caller owns. CFileFind reads one entry
 * ahead: FindFile must succeed, then FindNextFile must run before the getters have an entry.
 */
#include <cstdlib>
#include <string>

#include "afx.h"

namespace {

// Falls back to the name as given when it can't be resolved. A result of sizeof buf or more means
// the path did not fit and buf holds nothing usable.
CString FullPathOf(LPCTSTR name) {
  char buf[4096];
  DWORD n = GetFullPathName(name, sizeof buf, buf, nullptr);
  if (n == 0 || n >= sizeof buf) return CString(name);
  return CString(buf, (int)n);
}

// Returns a pointer into path, so it lives no longer than that string. A path ending in a
// separator gives an empty name.
LPCSTR NamePart(LPCSTR path) {
  LPCSTR name = path;
  for (LPCSTR p = path; *p; ++p)
    if (*p == '/' || *p == '\\') name = p + 1;
  return name;
}

CString TitleOf(LPCSTR name) {
  CString title(NamePart(name));
  int dot = title.ReverseFind('.');
  // A dot at index 0 is part of the name: ".profile" stays whole, while "a.tar.gz" becomes
  // "a.tar".
  if (dot > 0) title = title.Left(dot);
  return title;
}

// An all-zero FILETIME is taken as no time recorded and becomes a default CTime instead of being
// converted.
CTime TimeOf(const FILETIME& ft) {
  if (ft.dwLowDateTime == 0 && ft.dwHighDateTime == 0) return CTime();
  return CTime(ft);
}

}  // namespace

IMPLEMENT_DYNAMIC(CFile, CObject)
IMPLEMENT_DYNAMIC(CStdioFile, CFile)
IMPLEMENT_DYNAMIC(CMemFile, CFile)
IMPLEMENT_DYNAMIC(CFileFind, CObject)

const HANDLE CFile::hFileNull = INVALID_HANDLE_VALUE;

CFile::CFile() : m_hFile(INVALID_HANDLE_VALUE), m_bCloseOnDelete(FALSE) {}

// The handle stays the caller's as far as the destructor is concerned, because m_bCloseOnDelete is
// FALSE. An explicit Close or Abort does close it.
CFile::CFile(HANDLE hFile) : m_hFile(hFile), m_bCloseOnDelete(FALSE) {}

CFile::CFile(LPCTSTR lpszFileName, UINT nOpenFlags) : m_hFile(INVALID_HANDLE_VALUE), m_bCloseOnDelete(FALSE) {
  // Open fills this local object; its values are then passed on to the throw, since the local
  // itself is gone once the constructor exits.
  CFileException e;
  if (!CFile::Open(lpszFileName, nOpenFlags, &e)) AfxThrowFileException(e.m_cause, e.m_lOsError, e.m_strFileName);
}

CFile::~CFile() {
  if (m_hFile != INVALID_HANDLE_VALUE && m_bCloseOnDelete) {
    // An exception leaving a destructor would end the program, so a failed close is dropped here.
    // Callers who need to know must call Close themselves.
    try {
      CFile::Close();
    } catch (CException* e) {
      e->Delete();
    }
  }
}

BOOL CFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
  if (pError != nullptr) {
    pError->m_cause = CFileException::none;
    pError->m_lOsError = 0;
    pError->m_strFileName = lpszFileName != nullptr ? lpszFileName : "";
  }
  // A null or empty name is refused before the handle and stored path are touched.
  if (lpszFileName == nullptr || *lpszFileName == '\0') {
    if (pError != nullptr) {
      pError->m_cause = CFileException::badPath;
      pError->m_lOsError = ERROR_INVALID_NAME;
    }
    return FALSE;
  }
  m_bCloseOnDelete = FALSE;
  m_hFile = INVALID_HANDLE_VALUE;
  // The absolute path is stored so that later lookups by name still find the file if the current
  // directory changes.
  m_strFileName = FullPathOf(lpszFileName);

  DWORD access = 0;
  switch (nOpenFlags & 3) {
    case modeRead: access = GENERIC_READ; break;
    case modeWrite: access = GENERIC_WRITE; break;
    // Covers modeReadWrite, and also the case where both low bits are set.
    default: access = GENERIC_READ | GENERIC_WRITE; break;
  }
  DWORD share = 0;
  switch (nOpenFlags & 0x70) {
    case shareDenyWrite: share = FILE_SHARE_READ; break;
    case shareDenyRead: share = FILE_SHARE_WRITE; break;
    case shareDenyNone: share = FILE_SHARE_READ | FILE_SHARE_WRITE; break;
    // Without one of the deny flags above, nobody else may open the file while this handle is
    // open.
    default: share = 0; break;
  }
  DWORD create = OPEN_EXISTING;
  // modeNoTruncate counts only together with modeCreate: both give OPEN_ALWAYS, which keeps
  // existing contents, while modeCreate alone empties the file. Without modeCreate the file must
  // already exist.
  if (nOpenFlags & modeCreate) create = (nOpenFlags & modeNoTruncate) ? OPEN_ALWAYS : CREATE_ALWAYS;
  DWORD flags = FILE_ATTRIBUTE_NORMAL;
  if (nOpenFlags & osNoBuffer) flags |= FILE_FLAG_NO_BUFFERING;
  if (nOpenFlags & osWriteThrough) flags |= FILE_FLAG_WRITE_THROUGH;
  if (nOpenFlags & osRandomAccess) flags |= FILE_FLAG_RANDOM_ACCESS;
  if (nOpenFlags & osSequentialScan) flags |= FILE_FLAG_SEQUENTIAL_SCAN;

  HANDLE h = ::CreateFile(lpszFileName, access, share, nullptr, create, flags, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    // Taken at once, because later system calls may overwrite the thread's last error.
    DWORD err = GetLastError();
    if (pError != nullptr) {
      pError->m_lOsError = (LONG)err;
      pError->m_cause = CFileException::OsErrorToException((LONG)err);
    }
    m_strFileName.Empty();
    return FALSE;
  }
  m_hFile = h;
  // Set only after success, so the destructor closes handles that Open itself obtained.
  m_bCloseOnDelete = TRUE;
  return TRUE;
}

// Call it directly after the failing system call; anything in between could replace the error code
// it reads.
void CFile::ThrowLastError() const { CFileException::ThrowOsError((LONG)GetLastError(), m_strFileName); }

ULONGLONG CFile::GetPosition() const {
  LARGE_INTEGER zero, pos;
  zero.QuadPart = 0;
  if (!SetFilePointerEx(m_hFile, zero, &pos, FILE_CURRENT)) ThrowLastError();
  return (ULONGLONG)pos.QuadPart;
}

ULONGLONG CFile::Seek(LONGLONG lOff, UINT nFrom) {
  LARGE_INTEGER dist, pos;
  dist.QuadPart = lOff;
  // Any value other than begin or current is treated as end.
  DWORD method = nFrom == begin ? FILE_BEGIN : nFrom == current ? FILE_CURRENT : FILE_END;
  if (!SetFilePointerEx(m_hFile, dist, &pos, method)) ThrowLastError();
  return (ULONGLONG)pos.QuadPart;
}

ULONGLONG CFile::GetLength() const {
  LARGE_INTEGER size;
  if (!GetFileSizeEx(m_hFile, &size)) ThrowLastError();
  return (ULONGLONG)size.QuadPart;
}

// Leaves the file position at the new end, since SetEndOfFile cuts or extends the file at the
// current position.
void CFile::SetLength(ULONGLONG dwNewLen) {
  Seek((LONGLONG)dwNewLen, begin);
  if (!SetEndOfFile(m_hFile)) ThrowLastError();
}

UINT CFile::Read(void* lpBuf, UINT nCount) {
  if (nCount == 0) return 0;
  if (lpBuf == nullptr) AfxThrowInvalidArgException();
  DWORD got = 0;
  if (!ReadFile(m_hFile, lpBuf, nCount, &got, nullptr)) ThrowLastError();
  // May be less than nCount near the end of the file; 0 means the end was reached.
  return got;
}

void CFile::Write(const void* lpBuf, UINT nCount) {
  if (nCount == 0) return;
  if (lpBuf == nullptr) AfxThrowInvalidArgException();
  DWORD written = 0;
  if (!WriteFile(m_hFile, lpBuf, nCount, &written, nullptr)) ThrowLastError();
  // The system call succeeded but took fewer bytes, so there is no system error to pass on; -1
  // stands in its place and the cause is given as diskFull.
  if (written != nCount) AfxThrowFileException(CFileException::diskFull, -1, m_strFileName);
}

void CFile::LockRange(ULONGLONG dwPos, ULONGLONG dwCount) {
  // The API wants each 64-bit value as two 32-bit halves: position 0x100000002 goes in as low 2,
  // high 1.
  if (!LockFile(m_hFile, (DWORD)dwPos, (DWORD)(dwPos >> 32), (DWORD)dwCount, (DWORD)(dwCount >> 32)))
    ThrowLastError();
}

void CFile::UnlockRange(ULONGLONG dwPos, ULONGLONG dwCount) {
  if (!UnlockFile(m_hFile, (DWORD)dwPos, (DWORD)(dwPos >> 32), (DWORD)dwCount, (DWORD)(dwCount >> 32)))
    ThrowLastError();
}

void CFile::Flush() {
  if (m_hFile == INVALID_HANDLE_VALUE) return;
  if (!FlushFileBuffers(m_hFile)) ThrowLastError();
}

// The error and path are saved and the members reset before throwing. The object therefore counts
// as closed even after a failure, and the destructor won't close the handle a second time. Closing
// a file that isn't open throws nothing.
void CFile::Close() {
  bool failed = false;
  DWORD err = 0;
  if (m_hFile != INVALID_HANDLE_VALUE) {
    failed = !CloseHandle(m_hFile);
    if (failed) err = GetLastError();
  }
  CString name = m_strFileName;
  m_hFile = INVALID_HANDLE_VALUE;
  m_bCloseOnDelete = FALSE;
  m_strFileName.Empty();
  if (failed) CFileException::ThrowOsError((LONG)err, name);
}

// Unlike Close, ignores a failing CloseHandle and does not throw for it, which suits cleanup after
// another error.
void CFile::Abort() {
  if (m_hFile != INVALID_HANDLE_VALUE) CloseHandle(m_hFile);
  m_hFile = INVALID_HANDLE_VALUE;
  m_bCloseOnDelete = FALSE;
  m_strFileName.Empty();
}

CString CFile::GetFileName() const { return CString(NamePart(m_strFileName)); }
CString CFile::GetFileTitle() const { return TitleOf(m_strFileName); }
CString CFile::GetFilePath() const { return m_strFileName; }
void CFile::SetFilePath(LPCTSTR lpszNewName) { m_strFileName = lpszNewName != nullptr ? lpszNewName : ""; }

BOOL CFile::GetStatus(CFileStatus& rStatus) const {
  rStatus = CFileStatus();
  // Filled in before the checks, so the path is there even when the result is FALSE.
  kr::CopyErrorMessage(m_strFileName, rStatus.m_szFullName, sizeof rStatus.m_szFullName);
  if (m_hFile == INVALID_HANDLE_VALUE) return FALSE;
  FILETIME c{}, a{}, w{};
  if (!GetFileTime(m_hFile, &c, &a, &w)) return FALSE;
  rStatus.m_ctime = TimeOf(c);
  rStatus.m_atime = TimeOf(a);
  rStatus.m_mtime = TimeOf(w);
  LARGE_INTEGER size;
  if (!GetFileSizeEx(m_hFile, &size)) return FALSE;
  rStatus.m_size = (ULONGLONG)size.QuadPart;
  // Attributes are looked up by path, not by handle. A file built from a bare handle has no path
  // and reports 0, and a failed lookup also gives 0 without failing the whole call.
  DWORD attr = m_strFileName.IsEmpty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributes(m_strFileName);
  rStatus.m_attribute = attr == INVALID_FILE_ATTRIBUTES ? 0 : (BYTE)(attr & 0xFF);
  // FILE_ATTRIBUTE_NORMAL means that no other attribute is set, so it is reported as 0.
  if (rStatus.m_attribute == FILE_ATTRIBUTE_NORMAL) rStatus.m_attribute = 0;
  return TRUE;
}

// Asks the system by name without opening the file, so it needs no CFile object. When it returns
// FALSE, rStatus is left cleared.
BOOL CFile::GetStatus(LPCTSTR lpszFileName, CFileStatus& rStatus) {
  rStatus = CFileStatus();
  if (lpszFileName == nullptr) return FALSE;
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesEx(lpszFileName, GetFileExInfoStandard, &data)) return FALSE;
  kr::CopyErrorMessage(FullPathOf(lpszFileName), rStatus.m_szFullName, sizeof rStatus.m_szFullName);
  rStatus.m_size = ((ULONGLONG)data.nFileSizeHigh << 32) | data.nFileSizeLow;
  rStatus.m_attribute = (BYTE)(data.dwFileAttributes & 0xFF);
  if (rStatus.m_attribute == FILE_ATTRIBUTE_NORMAL) rStatus.m_attribute = 0;
  rStatus.m_ctime = TimeOf(data.ftCreationTime);
  rStatus.m_atime = TimeOf(data.ftLastAccessTime);
  rStatus.m_mtime = TimeOf(data.ftLastWriteTime);
  return TRUE;
}

void CFile::Rename(LPCTSTR lpszOldName, LPCTSTR lpszNewName) {
  if (!MoveFile(lpszOldName, lpszNewName)) CFileException::ThrowOsError((LONG)GetLastError(), lpszOldName);
}

void CFile::Remove(LPCTSTR lpszFileName) {
  if (!DeleteFile(lpszFileName)) CFileException::ThrowOsError((LONG)GetLastError(), lpszFileName);
}

// ---------------------------------------------------------------------------------------

CStdioFile::CStdioFile() = default;

CStdioFile::CStdioFile(LPCTSTR lpszFileName, UINT nOpenFlags) {
  CFileException e;
  if (!CStdioFile::Open(lpszFileName, nOpenFlags, &e))
    AfxThrowFileException(e.m_cause, e.m_lOsError, e.m_strFileName);
}

CStdioFile::~CStdioFile() = default;

// Consumes the type flags itself and strips them before the base call. Old read-ahead goes first,
// so bytes of an earlier file can't be returned for the new one.
BOOL CStdioFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
  m_readBuf.clear();
  m_nReadPos = 0;
  m_bText = !(nOpenFlags & typeBinary);
  bool create = (nOpenFlags & modeCreate) != 0;
  bool writes = (nOpenFlags & (modeWrite | modeReadWrite)) != 0;
  // Decides whether each write goes to the end. modeCreate with modeNoTruncate and a write mode
  // appends; modeCreate without modeNoTruncate does not. Without modeCreate, modeWrite appends but
  // modeReadWrite writes at the current position.
  m_bAppend = writes && (create ? (nOpenFlags & modeNoTruncate) != 0 : (nOpenFlags & modeWrite) != 0);
  return CFile::Open(lpszFileName, nOpenFlags & ~(UINT)(typeText | typeBinary), pError);
}

// Returns the next raw byte without consuming it, or -1 at the end of the file. The bytes from
// m_nReadPos to the end of m_readBuf have been read from the system but not handed out; the
// position arithmetic elsewhere relies on this.
int CStdioFile::PeekByte() {
  if (m_nReadPos == m_readBuf.size()) {
    m_readBuf.resize(4096);
    m_nReadPos = 0;
    UINT got = 0;
    try {
      got = CFile::Read(m_readBuf.data(), (UINT)m_readBuf.size());
    } catch (...) {
      // The buffer was already resized to 4096; left like that, its filler would pass for file
      // data on the next call.
      m_readBuf.clear();
      throw;
    }
    m_readBuf.resize(got);
    if (got == 0) return -1;
  }
  // The cast keeps byte 0xFF at 255, distinct from the -1 that marks the end.
  return (unsigned char)m_readBuf[m_nReadPos];
}

int CStdioFile::GetByte() {
  int c = PeekByte();
  if (c < 0) return -1;
  ++m_nReadPos;
  // The second PeekByte may refill the buffer, which is fine because c is already held and
  // consumed. So a "\r\n" pair split across two blocks still becomes one '\n', and a lone '\r' is
  // returned unchanged.
  if (m_bText && c == '\r' && PeekByte() == '\n') {
    ++m_nReadPos;
    return '\n';
  }
  return c;
}

// Moves the system pointer back to the position the caller sees. With 4096 bytes buffered and 100
// consumed, 3996 are unread, so it seeks back 3996 and lands at 100.
void CStdioFile::DropReadAhead() {
  size_t unread = m_readBuf.size() - m_nReadPos;
  m_readBuf.clear();
  m_nReadPos = 0;
  if (unread > 0) CFile::Seek(-(LONGLONG)unread, current);
}

// nCount counts bytes after translation: in text mode the four bytes "a\r\nb" are delivered as
// three. A short result means the end of the file was reached.
UINT CStdioFile::Read(void* lpBuf, UINT nCount) {
  if (nCount == 0) return 0;
  if (lpBuf == nullptr) AfxThrowInvalidArgException();
  char* out = static_cast<char*>(lpBuf);
  UINT n = 0;
  while (n < nCount) {
    int c = GetByte();
    if (c < 0) break;
    out[n++] = (char)c;
  }
  return n;
}

void CStdioFile::Write(const void* lpBuf, UINT nCount) {
  if (nCount == 0) return;
  if (lpBuf == nullptr) AfxThrowInvalidArgException();
  // Must come before writing, or the data would land after the read-ahead instead of at the
  // caller's position.
  DropReadAhead();
  if (m_bAppend) CFile::Seek(0, end);
  if (!m_bText) {
    CFile::Write(lpBuf, nCount);
    return;
  }
  const char* in = static_cast<const char*>(lpBuf);
  std::string out;
  out.reserve(nCount + nCount / 16 + 2);
  for (UINT i = 0; i < nCount; ++i) {
    // Text mode writes "a\nb" as four bytes. Existing '\r' characters are not looked at, so
    // callers should pass a bare '\n'.
    if (in[i] == '\n') out.push_back('\r');
    out.push_back(in[i]);
  }
  CFile::Write(out.data(), (UINT)out.size());
}

void CStdioFile::WriteString(LPCTSTR lpsz) {
  if (lpsz == nullptr) AfxThrowInvalidArgException();
  Write(lpsz, (UINT)std::strlen(lpsz));
}

// nMax includes the terminator. The newline is kept in the result, and the rest of a line that is
// too long stays for the next call. Null is returned at the end of the file when nothing was read;
// with nMax 1 the result is an empty string and no input is consumed.
LPTSTR CStdioFile::ReadString(LPTSTR lpsz, UINT nMax) {
  if (lpsz == nullptr || nMax == 0) return nullptr;
  UINT n = 0;
  while (n + 1 < nMax) {
    int c = GetByte();
    if (c < 0) {
      if (n == 0) {
        lpsz[0] = '\0';
        return nullptr;
      }
      break;
    }
    lpsz[n++] = (char)c;
    if (c == '\n') break;
  }
  lpsz[n] = '\0';
  return lpsz;
}

// Drops the newline, unlike the buffer overload. An empty line gives TRUE with an empty string,
// and a last line without a newline still gives TRUE; FALSE means there was nothing left to read.
BOOL CStdioFile::ReadString(CString& rString) {
  std::string line;
  bool any = false;
  for (;;) {
    int c = GetByte();
    if (c < 0) break;
    any = true;
    if (c == '\n') break;
    line.push_back((char)c);
  }
  rString = CString(line.data(), (int)line.size());
  return any ? TRUE : FALSE;
}

ULONGLONG CStdioFile::GetPosition() const {
  // Subtracts the unread bytes because the system pointer already stands behind them.
  return CFile::GetPosition() - (ULONGLONG)(m_readBuf.size() - m_nReadPos);
}

ULONGLONG CStdioFile::Seek(LONGLONG lOff, UINT nFrom) {
  // A relative offset counts from the caller's position. With the system pointer at 4096 and 3996
  // bytes unread, an offset of 10 becomes -3986 and ends at 110.
  if (nFrom == current) lOff -= (LONGLONG)(m_readBuf.size() - m_nReadPos);
  m_readBuf.clear();
  m_nReadPos = 0;
  return CFile::Seek(lOff, nFrom);
}

ULONGLONG CStdioFile::GetLength() const { return CFile::GetLength(); }

void CStdioFile::SetLength(ULONGLONG dwNewLen) {
  DropReadAhead();
  CFile::SetLength(dwNewLen);
}

void CStdioFile::Flush() {
  if (m_hFile == INVALID_HANDLE_VALUE) return;
  DropReadAhead();
  CFile::Flush();
}

void CStdioFile::Close() {
  m_readBuf.clear();
  m_nReadPos = 0;
  CFile::Close();
}

void CStdioFile::Abort() {
  m_readBuf.clear();
  m_nReadPos = 0;
  CFile::Abort();
}

// ---------------------------------------------------------------------------------------

CMemFile::CMemFile(UINT nGrowBytes) : m_nGrowBytes(nGrowBytes) {}

CMemFile::CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes) : m_nGrowBytes(0) {
  Attach(lpBuffer, nBufferSize, nGrowBytes);
}

CMemFile::~CMemFile() {
  if (m_lpBuffer != nullptr && m_bAutoDelete) std::free(m_lpBuffer);
  m_lpBuffer = nullptr;
}

// The buffer remains the caller's and must outlive its use here, until GrowFile has to enlarge it
// and switches to a copy. A block the file owned before is freed.
void CMemFile::Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes) {
  if (m_lpBuffer != nullptr && m_bAutoDelete) std::free(m_lpBuffer);
  m_nGrowBytes = nGrowBytes;
  m_nPosition = 0;
  m_nBufferSize = lpBuffer != nullptr ? nBufferSize : 0;
  // A fixed buffer holds data to read; a growable one starts empty.
  m_nFileSize = nGrowBytes == 0 ? m_nBufferSize : 0;
  m_lpBuffer = lpBuffer;
  m_bAutoDelete = FALSE;
}

// Hands the block over to the caller, who must release it with std::free if the file allocated it.
// The growth step is kept and ownership is reset, so the file can go on and allocate a new block.
BYTE* CMemFile::Detach() {
  BYTE* p = m_lpBuffer;
  m_lpBuffer = nullptr;
  m_nFileSize = m_nBufferSize = m_nPosition = 0;
  m_bAutoDelete = TRUE;
  return p;
}

BOOL CMemFile::Open(LPCTSTR, UINT, CFileException* pError) {
  if (pError != nullptr) pError->m_cause = CFileException::genericException;
  return FALSE;
}

BOOL CMemFile::GetStatus(CFileStatus& rStatus) const {
  rStatus = CFileStatus();
  rStatus.m_size = m_nFileSize;
  return TRUE;
}

// Ensures room for dwNewLen bytes without changing the file length. Bytes beyond m_nFileSize are
// not initialised, so SetLength and Write clear any gap they bring into the file.
void CMemFile::GrowFile(SIZE_T dwNewLen) {
  if (dwNewLen <= m_nBufferSize) return;
  // A step of 0 marks a fixed buffer that may not grow.
  if (m_nGrowBytes == 0) AfxThrowMemoryException();
  // Rounds up to whole steps: from an empty buffer with a step of 1024, a need of 1500 gives (1500
  // + 1023) / 1024 = 2 steps, or 2048 bytes.
  SIZE_T steps = (dwNewLen - m_nBufferSize + m_nGrowBytes - 1) / m_nGrowBytes;
  SIZE_T newSize = m_nBufferSize + steps * m_nGrowBytes;
  BYTE* p;
  if (m_bAutoDelete || m_lpBuffer == nullptr) {
    p = static_cast<BYTE*>(std::realloc(m_lpBuffer, newSize));
    // m_lpBuffer is still untouched here, and a failed realloc keeps the old block, so the file's
    // contents survive the exception.
    if (p == nullptr) AfxThrowMemoryException();
  } else {
    // The caller's buffer is left as it is; from here on the file owns a copy.
    p = static_cast<BYTE*>(std::malloc(newSize));
    if (p == nullptr) AfxThrowMemoryException();
    std::memcpy(p, m_lpBuffer, m_nFileSize);
  }
  m_lpBuffer = p;
  m_nBufferSize = newSize;
  m_bAutoDelete = TRUE;
}

// Moving past the end is allowed and does not change the length; a later Write fills the gap. A
// negative target throws and leaves the position as it was.
ULONGLONG CMemFile::Seek(LONGLONG lOff, UINT nFrom) {
  LONGLONG base = nFrom == begin ? 0 : nFrom == current ? (LONGLONG)m_nPosition : (LONGLONG)m_nFileSize;
  LONGLONG pos = base + lOff;
  if (pos < 0) AfxThrowFileException(CFileException::badSeek);
  m_nPosition = (SIZE_T)pos;
  return m_nPosition;
}

void CMemFile::SetLength(ULONGLONG dwNewLen) {
  if (dwNewLen > m_nBufferSize) GrowFile((SIZE_T)dwNewLen);
  if (dwNewLen > m_nFileSize) std::memset(m_lpBuffer + m_nFileSize, 0, (SIZE_T)dwNewLen - m_nFileSize);
  // Cutting the file pulls the position back to the new end; extending leaves it where it was.
  if (dwNewLen < m_nPosition) m_nPosition = (SIZE_T)dwNewLen;
  m_nFileSize = (SIZE_T)dwNewLen;
}

UINT CMemFile::Read(void* lpBuf, UINT nCount) {
  if (nCount == 0) return 0;
  if (lpBuf == nullptr) AfxThrowInvalidArgException();
  if (m_nPosition >= m_nFileSize) return 0;
  // Limits the copy to what is left: at position 7 of 10 bytes, a request for 8 returns 3.
  SIZE_T n = m_nFileSize - m_nPosition;
  if (n > nCount) n = nCount;
  std::memcpy(lpBuf, m_lpBuffer + m_nPosition, n);
  m_nPosition += n;
  return (UINT)n;
}

void CMemFile::Write(const void* lpBuf, UINT nCount) {
  if (nCount == 0) return;
  if (lpBuf == nullptr) AfxThrowInvalidArgException();
  SIZE_T end = m_nPosition + nCount;
  if (end > m_nBufferSize) GrowFile(end);
  // Clears the gap left by a seek past the end. With length 10 and position 16, bytes 10 to 15
  // become zero, and writing 4 bytes makes the length 20.
  if (m_nPosition > m_nFileSize) std::memset(m_lpBuffer + m_nFileSize, 0, m_nPosition - m_nFileSize);
  std::memmove(m_lpBuffer + m_nPosition, lpBuf, nCount);
  m_nPosition = end;
  if (end > m_nFileSize) m_nFileSize = end;
}

void CMemFile::LockRange(ULONGLONG, ULONGLONG) { AfxThrowNotSupportedException(); }
void CMemFile::UnlockRange(ULONGLONG, ULONGLONG) { AfxThrowNotSupportedException(); }

// The growth step is cleared too, so writing after Close throws a memory exception until Attach
// supplies a buffer. A block belonging to the caller is not freed.
void CMemFile::Close() {
  m_nGrowBytes = m_nPosition = m_nBufferSize = m_nFileSize = 0;
  if (m_lpBuffer != nullptr && m_bAutoDelete) std::free(m_lpBuffer);
  m_lpBuffer = nullptr;
}

void CMemFile::Abort() { Close(); }

// ---------------------------------------------------------------------------------------

CFileFind::CFileFind() = default;

CFileFind::~CFileFind() { Close(); }

// Can be called repeatedly, because the members are null afterwards; FindFile and the destructor
// both rely on that.
void CFileFind::Close() {
  delete m_pFoundInfo;
  delete m_pNextInfo;
  m_pFoundInfo = m_pNextInfo = nullptr;
  if (m_hContext != nullptr && m_hContext != INVALID_HANDLE_VALUE) ::FindClose(m_hContext);
  m_hContext = nullptr;
}

// Starts a new search and drops any earlier one. The first match goes into m_pNextInfo, so the
// getters report nothing until FindNextFile has been called.
BOOL CFileFind::FindFile(LPCTSTR pstrName, DWORD dwUnused) {
  (void)dwUnused;
  Close();
  if (pstrName == nullptr) pstrName = "*.*";
  m_pNextInfo = new WIN32_FIND_DATAA();
  HANDLE h = ::FindFirstFile(pstrName, m_pNextInfo);
  if (h == INVALID_HANDLE_VALUE) {
    // Saved and put back so the caller can still read the reason for the failure after the
    // cleanup.
    DWORD err = GetLastError();
    Close();
    SetLastError(err);
    return FALSE;
  }
  m_hContext = h;
  CString pattern(pstrName);
  int slash = -1;
  for (int i = 0; i < pattern.GetLength(); ++i)
    if (pattern[i] == '/' || pattern[i] == '\\') slash = i;
  if (slash >= 0) {
    m_chDirSeparator = pattern[slash];
    m_strRoot = pattern.Left(slash == 0 ? 1 : slash);
  } else {
    char buf[4096];
    DWORD n = GetCurrentDirectory(sizeof buf, buf);
    m_strRoot = (n > 0 && n < sizeof buf) ? CString(buf, (int)n) : CString(".");
    m_chDirSeparator = '/';
  }
  return TRUE;
}

// Makes the entry read ahead the current one, then fetches another. The result says whether a
// further entry follows, not whether the current one is valid: with two matches the first call
// returns TRUE and the second FALSE, yet the second entry is still to be processed. Loops must
// therefore use the entry before testing the result.
BOOL CFileFind::FindNextFile() {
  if (m_hContext == nullptr || m_pNextInfo == nullptr) return FALSE;
  if (m_pFoundInfo == nullptr) m_pFoundInfo = new WIN32_FIND_DATAA();
  std::swap(m_pFoundInfo, m_pNextInfo);
  return ::FindNextFile(m_hContext, m_pNextInfo);
}

ULONGLONG CFileFind::GetLength() const {
  if (m_pFoundInfo == nullptr) return 0;
  return ((ULONGLONG)m_pFoundInfo->nFileSizeHigh << 32) | m_pFoundInfo->nFileSizeLow;
}

CString CFileFind::GetFileName() const { return m_pFoundInfo != nullptr ? CString(m_pFoundInfo->cFileName) : CString(); }

CString CFileFind::GetFilePath() const {
  if (m_pFoundInfo == nullptr) return CString();
  CString path = m_strRoot;
  // Avoids a double separator when the root already ends in one, as "/" does.
  if (!path.IsEmpty() && path[path.GetLength() - 1] != '/' && path[path.GetLength() - 1] != '\\')
    path += m_chDirSeparator;
  return path + m_pFoundInfo->cFileName;
}

CString CFileFind::GetFileTitle() const {
  return m_pFoundInfo != nullptr ? TitleOf(m_pFoundInfo->cFileName) : CString();
}

CString CFileFind::GetFileURL() const {
  if (m_pFoundInfo == nullptr) return CString();
  return CString("file://") + GetFilePath();
}

CString CFileFind::GetRoot() const { return m_strRoot; }

BOOL CFileFind::GetLastWriteTime(FILETIME* pTimeStamp) const {
  if (m_pFoundInfo == nullptr || pTimeStamp == nullptr) return FALSE;
  *pTimeStamp = m_pFoundInfo->ftLastWriteTime;
  return TRUE;
}
BOOL CFileFind::GetLastAccessTime(FILETIME* pTimeStamp) const {
  if (m_pFoundInfo == nullptr || pTimeStamp == nullptr) return FALSE;
  *pTimeStamp = m_pFoundInfo->ftLastAccessTime;
  return TRUE;
}
BOOL CFileFind::GetCreationTime(FILETIME* pTimeStamp) const {
  if (m_pFoundInfo == nullptr || pTimeStamp == nullptr) return FALSE;
  *pTimeStamp = m_pFoundInfo->ftCreationTime;
  return TRUE;
}
// The CTime overloads turn an unset time into a default CTime, whereas the FILETIME overloads pass
// the raw value through.
BOOL CFileFind::GetLastWriteTime(CTime& refTime) const {
  if (m_pFoundInfo == nullptr) return FALSE;
  refTime = TimeOf(m_pFoundInfo->ftLastWriteTime);
  return TRUE;
}
BOOL CFileFind::GetLastAccessTime(CTime& refTime) const {
  if (m_pFoundInfo == nullptr) return FALSE;
  refTime = TimeOf(m_pFoundInfo->ftLastAccessTime);
  return TRUE;
}
BOOL CFileFind::GetCreationTime(CTime& refTime) const {
  if (m_pFoundInfo == nullptr) return FALSE;
  refTime = TimeOf(m_pFoundInfo->ftCreationTime);
  return TRUE;
}

// One matching bit is enough; dwMask need not match in full.
BOOL CFileFind::MatchesMask(DWORD dwMask) const {
  return m_pFoundInfo != nullptr && (m_pFoundInfo->dwFileAttributes & dwMask) != 0;
}

BOOL CFileFind::IsDots() const {
  if (m_pFoundInfo == nullptr) return FALSE;
  const char* n = m_pFoundInfo->cFileName;
  // Matches exactly "." and ".."; a name such as "..a" fails at the third character.
  return n[0] == '.' && (n[1] == '\0' || (n[1] == '.' && n[2] == '\0'));
}
