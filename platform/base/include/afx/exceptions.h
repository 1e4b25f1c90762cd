// The MFC exception classes. As in MFC they are thrown as pointers (`throw new
// CFileException(...)`, AfxThrow*) and the catcher calls e->Delete(); the TRY/CATCH macros
// delete the exception themselves when the block ends without THROW_LAST.
#pragma once

#include <functional>

#include "afx/cobject.h"
#include "afx/cstring.h"

class CException : public CObject {
  DECLARE_DYNAMIC(CException)
 public:
  CException();
  explicit CException(BOOL bAutoDelete);
  ~CException() override;

  // Frees exceptions made with new; those thrown from static storage stay.
  void Delete();
  virtual BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext = NULL) const;
  // Shows the message through the installed report hook (a message box once the UI is up).
  virtual int ReportError(UINT nType = 0, UINT nMessageID = 0);

  BOOL m_bAutoDelete;
};

namespace kr {
// Shows an exception's message; returns the message box result. Without a hook the text
// goes to stderr and the result is IDOK.
using ExceptionReportHook = std::function<int(LPCSTR message, UINT nType)>;
void SetExceptionReportHook(ExceptionReportHook hook);

// Copies text into a caller's buffer as GetErrorMessage does: truncated, NUL-terminated.
BOOL CopyErrorMessage(LPCSTR text, LPTSTR lpszError, UINT nMaxError);

namespace detail {
// The scope of one TRY/CATCH handler: deletes the caught exception when the handler ends,
// unless it was thrown on (THROW_LAST) or already deleted by the handler.
class ExceptionLink {
 public:
  explicit ExceptionLink(CException* e);
  ~ExceptionLink();
  ExceptionLink(const ExceptionLink&) = delete;
  ExceptionLink& operator=(const ExceptionLink&) = delete;
  void Release() { m_pException = nullptr; }
  // Called by ~CException so a handler that deleted its exception is not deleted again.
  static void Forget(CException* e);

 private:
  CException* m_pException;
  ExceptionLink* m_pPrev;
};
}  // namespace detail
}  // namespace kr

class CSimpleException : public CException {
  DECLARE_DYNAMIC(CSimpleException)
 public:
  CSimpleException() = default;
  explicit CSimpleException(BOOL bAutoDelete) : CException(bAutoDelete) {}
  BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext = NULL) const override;

 protected:
  virtual LPCSTR DefaultMessage() const;
};

class CMemoryException : public CSimpleException {
  DECLARE_DYNAMIC(CMemoryException)
 public:
  CMemoryException() = default;
  explicit CMemoryException(BOOL bAutoDelete) : CSimpleException(bAutoDelete) {}

 protected:
  LPCSTR DefaultMessage() const override;
};

class CNotSupportedException : public CSimpleException {
  DECLARE_DYNAMIC(CNotSupportedException)
 public:
  CNotSupportedException() = default;
  explicit CNotSupportedException(BOOL bAutoDelete) : CSimpleException(bAutoDelete) {}

 protected:
  LPCSTR DefaultMessage() const override;
};

class CInvalidArgException : public CSimpleException {
  DECLARE_DYNAMIC(CInvalidArgException)
 public:
  CInvalidArgException() = default;
  explicit CInvalidArgException(BOOL bAutoDelete) : CSimpleException(bAutoDelete) {}

 protected:
  LPCSTR DefaultMessage() const override;
};

// Thrown after the user was already told (or chose to stop): handlers end the operation
// without a message.
class CUserException : public CSimpleException {
  DECLARE_DYNAMIC(CUserException)
 public:
  CUserException() = default;
  explicit CUserException(BOOL bAutoDelete) : CSimpleException(bAutoDelete) {}

 protected:
  LPCSTR DefaultMessage() const override;
};

class CFileException : public CException {
  DECLARE_DYNAMIC(CFileException)
 public:
  enum {
    none = 0,
    genericException = 1,
    fileNotFound = 2,
    badPath = 3,
    tooManyOpenFiles = 4,
    accessDenied = 5,
    invalidFile = 6,
    removeCurrentDir = 7,
    directoryFull = 8,
    badSeek = 9,
    hardIO = 10,
    sharingViolation = 11,
    lockViolation = 12,
    diskFull = 13,
    endOfFile = 14
  };

  explicit CFileException(int cause = none, LONG lOsError = -1, LPCTSTR lpszArchiveName = NULL);

  [[noreturn]] static void ThrowOsError(LONG lOsError, LPCTSTR lpszFileName = NULL);
  [[noreturn]] static void ThrowErrno(int nErrno, LPCTSTR lpszFileName = NULL);
  static int OsErrorToException(LONG lOsError);
  static int ErrnoToException(int nErrno);

  BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext = NULL) const override;

  int m_cause;
  LONG m_lOsError;
  CString m_strFileName;
};

class CArchiveException : public CException {
  DECLARE_DYNAMIC(CArchiveException)
 public:
  enum {
    none = 0,
    genericException = 1,
    readOnly = 2,
    endOfFile = 3,
    writeOnly = 4,
    badIndex = 5,
    badClass = 6,
    badSchema = 7,
    bufferFull = 8
  };

  explicit CArchiveException(int cause = none, LPCTSTR lpszArchiveName = NULL);
  BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext = NULL) const override;

  int m_cause;
  CString m_strFileName;
};

[[noreturn]] void AfxThrowFileException(int cause, LONG lOsError = -1, LPCTSTR lpszFileName = NULL);
[[noreturn]] void AfxThrowArchiveException(int cause, LPCTSTR lpszArchiveName = NULL);
[[noreturn]] void AfxThrowMemoryException();
[[noreturn]] void AfxThrowNotSupportedException();
[[noreturn]] void AfxThrowInvalidArgException();
[[noreturn]] void AfxThrowUserException();

#define TRY try {
#define CATCH(class_name, e)           \
  }                                    \
  catch (class_name * e) {             \
    kr::detail::ExceptionLink krExceptionLink(e);
#define AND_CATCH(class_name, e)       \
  }                                    \
  catch (class_name * e) {             \
    kr::detail::ExceptionLink krExceptionLink(e);
#define END_CATCH }
#define CATCH_ALL(e)                   \
  }                                    \
  catch (CException * e) {             \
    kr::detail::ExceptionLink krExceptionLink(e);
#define AND_CATCH_ALL(e) CATCH_ALL(e)
#define END_CATCH_ALL }
#define END_TRY }
#define THROW(e) throw e
#define THROW_LAST()             \
  do {                           \
    krExceptionLink.Release();   \
    throw;                       \
  } while (0)
