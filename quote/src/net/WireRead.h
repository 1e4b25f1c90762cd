// Bounded little-endian reads of answers: every field is checked against the bytes
// received before it is read.
#pragma once

#include <afx.h>

#include <cstdint>
#include <cstring>

namespace kr::quote::net {

class WireView {
 public:
  WireView(const void* data, long length)
      : p_(static_cast<const unsigned char*>(data)), n_(data != nullptr && length > 0 ? length : 0) {}
  bool Has(long offset, long width) const { return offset >= 0 && width >= 0 && offset <= n_ && width <= n_ - offset; }
  template <class T>
  T Get(long offset) const {
    T v{};
    if (Has(offset, sizeof(T))) std::memcpy(&v, p_ + offset, sizeof(T));
    return v;
  }
  const char* At(long offset) const { return reinterpret_cast<const char*>(p_ + offset); }
  // A NUL-terminated text of at most width bytes at offset, cut at the end of the data.
  CString Text(long offset, long width) const {
    if (!Has(offset, 0)) return CString();
    long w = width < n_ - offset ? width : n_ - offset;
    return CString(At(offset), (int)strnlen(At(offset), (size_t)w));
  }
  long Length() const { return n_; }

 private:
  const unsigned char* p_;
  long n_;
};

}  // namespace kr::quote::net
