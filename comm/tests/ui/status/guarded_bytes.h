// Bytes that end right at an unreadable page: a read one byte past them faults at once,
// which is how these tests show that a reader stays inside what it was given.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace commtest {

class GuardedBytes {
 public:
  explicit GuardedBytes(const std::string& bytes) : GuardedBytes(bytes.data(), bytes.size()) {}
  GuardedBytes(const void* data, size_t n) : n_(n) {
    const size_t page = (size_t)sysconf(_SC_PAGESIZE);
    span_ = ((n + page - 1) / page + 1) * page;
    base_ = (unsigned char*)mmap(nullptr, span_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    mprotect(base_ + span_ - page, page, PROT_NONE);
    p_ = base_ + span_ - page - n;
    if (n) std::memcpy(p_, data, n);
  }
  ~GuardedBytes() { munmap(base_, span_); }
  GuardedBytes(const GuardedBytes&) = delete;
  GuardedBytes& operator=(const GuardedBytes&) = delete;

  unsigned char* data() { return p_; }
  size_t size() const { return n_; }
  std::string str() const { return std::string((const char*)p_, n_); }
  template <class T>
  T* as() {
    return reinterpret_cast<T*>(p_);
  }

 private:
  unsigned char* base_ = nullptr;
  unsigned char* p_ = nullptr;
  size_t span_ = 0;
  size_t n_ = 0;
};

}  // namespace commtest
