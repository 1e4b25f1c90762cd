/*
 * Implements the exception classes thrown by pointer, the tables that turn Win32 and errno codes
 * into file causes, and the texts shown for them. Except for the out-of-memory object, an
 * exception is made with new by the AfxThrow functions; the ExceptionLink of the handler that
 * holds it deletes it on leaving. Links form a chain per thread, and the CException destructor
 * clears the dying object out of that chain, so deleting it by hand inside a handler causes no
 * second delete. ReportError takes its text from GetErrorMessage and passes it to the installed
 * hook, or to stderr without one.
 */
#include <cerrno>
#include <cstdio>
#include <mutex>

#include "afx.h"

namespace {

// Guards g_reportHook, which is replaced and copied only while this is held.
std::mutex g_hookMutex;
kr::ExceptionReportHook g_reportHook;

// Innermost active handler of this thread.
thread_local kr::detail::ExceptionLink* t_innermostLink = nullptr;

}  // namespace

namespace kr {

// Replaces the previous hook for the whole process; an empty hook brings back the output to
// stderr.
void SetExceptionReportHook(ExceptionReportHook hook) {
  std::lock_guard<std::mutex> lock(g_hookMutex);
  g_reportHook = std::move(hook);
}

// Cuts the text to fit and terminates it: with nMaxError 8, at most 7 bytes are copied and the
// zero goes to index 7 or earlier. A cut text still counts as success. text must not be null.
BOOL CopyErrorMessage(LPCSTR text, LPTSTR lpszError, UINT nMaxError) {
  if (lpszError == nullptr || nMaxError == 0) return FALSE;
  size_t n = std::strlen(text);
  if (n > nMaxError - 1) n = nMaxError - 1;
  std::memcpy(lpszError, text, n);
  lpszError[n] = '\0';
  return TRUE;
}

namespace detail {

// m_pPrev takes the old head before the body makes this link the new one, so links must be
// destroyed in reverse order of construction, on the same thread.
ExceptionLink::ExceptionLink(CException* e) : m_pException(e), m_pPrev(t_innermostLink) {
  t_innermostLink = this;
}

// Unlinks itself before deleting, because Delete can run the CException destructor, which walks
// the chain through Forget. Outer links that hold the same exception are cleared by that walk and
// will not delete it again.
ExceptionLink::~ExceptionLink() {
  t_innermostLink = m_pPrev;
  if (m_pException != nullptr) m_pException->Delete();
}

// Clears every link that holds e, not just the first, since nested handlers may hold the same
// object. Only the calling thread's chain is searched.
void ExceptionLink::Forget(CException* e) {
  for (ExceptionLink* p = t_innermostLink; p != nullptr; p = p->m_pPrev) {
    if (p->m_pException == e) p->m_pException = nullptr;
  }
}

}  // namespace detail
}  // namespace kr

IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CSimpleException, CException)
IMPLEMENT_DYNAMIC(CMemoryException, CSimpleException)
IMPLEMENT_DYNAMIC(CNotSupportedException, CSimpleException)
IMPLEMENT_DYNAMIC(CInvalidArgException, CSimpleException)
IMPLEMENT_DYNAMIC(CUserException, CSimpleException)
IMPLEMENT_DYNAMIC(CFileException, CException)
IMPLEMENT_DYNAMIC(CArchiveException, CException)

CException::CException() : m_bAutoDelete(TRUE) {}
CException::CException(BOOL bAutoDelete) : m_bAutoDelete(bAutoDelete) {}
CException::~CException() { kr::detail::ExceptionLink::Forget(this); }

// Does nothing for an object built with FALSE, such as the static one for lack of memory.
// Otherwise the object is gone on return and must not be touched.
void CException::Delete() {
  if (m_bAutoDelete > 0) delete this;
}

// Has no text of its own: it leaves an empty string and returns FALSE, which sends ReportError to
// its fallback message.
BOOL CException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const {
  if (pnHelpContext != nullptr) *pnHelpContext = 0;
  if (lpszError != nullptr && nMaxError > 0) lpszError[0] = '\0';
  return FALSE;
}

// nMessageID is used only if GetErrorMessage gives no text; if that is 0 or cannot be loaded, a
// fixed sentence is used.
int CException::ReportError(UINT nType, UINT nMessageID) {
  char text[512];
  if (!GetErrorMessage(text, sizeof text)) {
    CString s;
    if (nMessageID == 0 || !s.LoadString(nMessageID)) s = "An unexpected error occurred.";
    kr::CopyErrorMessage(s, text, sizeof text);
  }
  // The hook is copied under the lock and called after its release, so a hook may itself call
  // SetExceptionReportHook without deadlock.
  kr::ExceptionReportHook hook;
  {
    std::lock_guard<std::mutex> lock(g_hookMutex);
    hook = g_reportHook;
  }
  if (hook) return hook(text, nType);
  std::fprintf(stderr, "%s\n", text);
  return 1;  // IDOK
}

BOOL CSimpleException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const {
  if (pnHelpContext != nullptr) *pnHelpContext = 0;
  return kr::CopyErrorMessage(DefaultMessage(), lpszError, nMaxError);
}

LPCSTR CSimpleException::DefaultMessage() const { return "An unexpected error occurred."; }
LPCSTR CMemoryException::DefaultMessage() const { return "Out of memory."; }
LPCSTR CNotSupportedException::DefaultMessage() const { return "The operation is not supported."; }
LPCSTR CInvalidArgException::DefaultMessage() const { return "An invalid argument was passed."; }
LPCSTR CUserException::DefaultMessage() const { return "The operation was stopped."; }

CFileException::CFileException(int cause, LONG lOsError, LPCTSTR lpszArchiveName)
    : m_cause(cause), m_lOsError(lOsError), m_strFileName(lpszArchiveName != nullptr ? lpszArchiveName : "") {}

void CFileException::ThrowOsError(LONG lOsError, LPCTSTR lpszFileName) {
  AfxThrowFileException(OsErrorToException(lOsError), lOsError, lpszFileName);
}

// The cause comes straight from errno, not by way of the Win32 code stored beside it, so both
// tables have to be kept in step.
void CFileException::ThrowErrno(int nErrno, LPCTSTR lpszFileName) {
  AfxThrowFileException(ErrnoToException(nErrno), (LONG)kr::Win32ErrorFromErrno(nErrno), lpszFileName);
}

// Many codes share one cause, so the exact error survives only in m_lOsError. An existing file
// counts as accessDenied, as EEXIST does in ErrnoToException; codes not listed become
// genericException.
int CFileException::OsErrorToException(LONG lOsError) {
  switch (lOsError) {
    case NO_ERROR: return none;
    case ERROR_FILE_NOT_FOUND: return fileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_DIRECTORY:
      return badPath;
    case ERROR_TOO_MANY_OPEN_FILES: return tooManyOpenFiles;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_CANNOT_MAKE:
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return accessDenied;
    case ERROR_INVALID_HANDLE:
    case ERROR_INVALID_ACCESS:
      return invalidFile;
    case ERROR_CURRENT_DIRECTORY: return removeCurrentDir;
    case ERROR_NEGATIVE_SEEK:
    case ERROR_SEEK_ON_DEVICE:
      return badSeek;
    case ERROR_WRITE_FAULT:
    case ERROR_READ_FAULT:
    case ERROR_GEN_FAILURE:
      return hardIO;
    case ERROR_SHARING_VIOLATION: return sharingViolation;
    case ERROR_LOCK_VIOLATION: return lockViolation;
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_DISK_FULL:
      return diskFull;
    case ERROR_HANDLE_EOF: return endOfFile;
    default: return genericException;
  }
}

int CFileException::ErrnoToException(int nErrno) {
  switch (nErrno) {
    case 0: return none;
    case ENOENT: return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return badPath;
    case EMFILE:
    case ENFILE:
      return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EEXIST:
    case EISDIR:
      return accessDenied;
    case EBADF: return invalidFile;
    case ESPIPE:
    case EINVAL:
      return badSeek;
    case EIO: return hardIO;
    case EBUSY:
    case ETXTBSY:
      return sharingViolation;
    case EDEADLK: return lockViolation;
    case ENOSPC:
    case EDQUOT:
      return diskFull;
    default: return genericException;
  }
}

BOOL CFileException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const {
  if (pnHelpContext != nullptr) *pnHelpContext = 0;
  // Indexed by cause, so the order must follow the values of the cause enumeration.
  static const char* const kTexts[] = {
      "No error occurred.",
      "An unexpected error occurred while accessing %s.",
      "%s was not found.",
      "%s contains an incorrect path.",
      "%s could not be opened because there are too many open files.",
      "Access to %s was denied.",
      "An incorrect file handle was associated with %s.",
      "%s could not be removed because it is the current directory.",
      "%s could not be created because the directory is full.",
      "Seek failed on %s.",
      "A hardware I/O error was reported while accessing %s.",
      "A sharing violation occurred while accessing %s.",
      "A locking violation occurred while accessing %s.",
      "Disk full while accessing %s.",
      "An attempt was made to access %s past its end.",
  };
  // A cause outside the table, such as -1 or 15 with these 15 texts, gets the generic sentence
  // instead of reading past the array.
  int cause = (m_cause >= 0 && m_cause < (int)_countof(kTexts)) ? m_cause : genericException;
  CString name = m_strFileName.IsEmpty() ? CString("an unnamed file") : m_strFileName;
  CString text;
  text.Format(kTexts[cause], (LPCSTR)name);
  return kr::CopyErrorMessage(text, lpszError, nMaxError);
}

CArchiveException::CArchiveException(int cause, LPCTSTR lpszArchiveName)
    : m_cause(cause), m_strFileName(lpszArchiveName != nullptr ? lpszArchiveName : "") {}

BOOL CArchiveException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const {
  if (pnHelpContext != nullptr) *pnHelpContext = 0;
  static const char* const kTexts[] = {
      "No error occurred.",
      "An unexpected error occurred while reading or writing %s.",
      "An attempt was made to write to %s while it was opened for reading.",
      "An unexpected end of file was found while reading %s.",
      "An attempt was made to read from %s while it was opened for writing.",
      "%s has an invalid format.",
      "%s contains an unexpected object.",
      "%s contains an object of an incorrect version.",
      "The buffer of %s is full.",
  };
  // The same guard as in CFileException, here for 9 texts: causes 0 to 8 are used as they are.
  int cause = (m_cause >= 0 && m_cause < (int)_countof(kTexts)) ? m_cause : genericException;
  CString name = m_strFileName.IsEmpty() ? CString("an unnamed file") : m_strFileName;
  CString text;
  text.Format(kTexts[cause], (LPCSTR)name);
  return kr::CopyErrorMessage(text, lpszError, nMaxError);
}

void AfxThrowFileException(int cause, LONG lOsError, LPCTSTR lpszFileName) {
  throw new CFileException(cause, lOsError, lpszFileName);
}

void AfxThrowArchiveException(int cause, LPCTSTR lpszArchiveName) {
  throw new CArchiveException(cause, lpszArchiveName);
}

// Out of memory, so no allocation: one object for the whole process that Delete leaves.
void AfxThrowMemoryException() {
  // Built with FALSE, so the handler's Delete leaves it alone and it can be thrown again.
  static CMemoryException s_exception(FALSE);
  throw &s_exception;
}

void AfxThrowNotSupportedException() { throw new CNotSupportedException; }
void AfxThrowInvalidArgException() { throw new CInvalidArgException; }
void AfxThrowUserException() { throw new CUserException; }
