// Shared by the synchronisation, thread and process sources of this library.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "kr/waitable.h"

namespace kr::detail {

DWORD CurrentThreadId();
// Stand-ins for the GetCurrentThread/GetCurrentProcess pseudo-handles in waits.
std::shared_ptr<Waitable> CurrentThreadWaitable();
std::shared_ptr<Waitable> CurrentProcessWaitable();

// The file of a named object in the runtime folder. A process holds a shared lock on it
// for as long as it has the object open (the kernel drops it when the process dies), so
// "does the name exist" is "does anyone hold the lock". Bytes of the file carry the
// object's state; fcntl byte locks carry mutex ownership between processes.
class NamedFile {
 public:
  enum : off_t { kType = 0, kManual = 1, kState = 2, kOwnerLock = 8, kUpdateLock = 9 };
  ~NamedFile();
  // Opens the object file of name, or creates it (when create) writing init from byte 0.
  // existed: another process had the object. On failure returns nullptr with *error:
  // ERROR_FILE_NOT_FOUND (no such object, !create), ERROR_INVALID_HANDLE (the name is an
  // object of another type) or the system error.
  static std::unique_ptr<NamedFile> Open(const std::string& name, char type, bool create, const std::string& init,
                                         bool* existed, DWORD* error);
  unsigned char Get(off_t off) const;
  void Put(off_t off, unsigned char v);
  bool LockByte(off_t off, bool wait);
  void UnlockByte(off_t off);
  // True when no other process holds a lock on the byte.
  bool ByteFree(off_t off) const;

 private:
  NamedFile(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  int fd_;
  std::string path_;
};

// One namespace of named objects in this process, as on Windows: the object a name
// stands for while some handle keeps it alive.
std::mutex& NamedTableLock();
std::shared_ptr<Waitable> FindNamed(const std::string& name);
void RememberNamed(const std::string& name, const std::shared_ptr<Waitable>& obj);
// Strips the "Global\" and "Local\" namespace prefixes; false for an empty name.
bool NormaliseName(const char* in, std::string* out);

}  // namespace kr::detail
