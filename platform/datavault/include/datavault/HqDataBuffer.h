// The data files' byte block: a data pointer and a length, owned by the block. Requests
// are built in it and handed on by pointer and length.
#pragma once

#include <cstring>
#include <utility>

#include "datavault/KqDisk.h"

class CKqDisk::CHqDataBuffer {
 public:
  CHqDataBuffer() = default;
  explicit CHqDataBuffer(long length) { Alloc(length); }
  ~CHqDataBuffer() { Free(); }
  CHqDataBuffer(const CHqDataBuffer&) = delete;
  CHqDataBuffer& operator=(const CHqDataBuffer&) = delete;
  CHqDataBuffer(CHqDataBuffer&& other) noexcept { Swap(other); }
  CHqDataBuffer& operator=(CHqDataBuffer&& other) noexcept {
    if (this != &other) {
      Free();
      Swap(other);
    }
    return *this;
  }

  // A new zero-filled block of length bytes in place of the old one; false (and empty)
  // for a length of 0 or less.
  bool Alloc(long length) {
    Free();
    if (length <= 0) return false;
    m_lpszBuffer = new char[(size_t)length]();
    m_cbBuffer = length;
    return true;
  }
  void Free() {
    delete[] m_lpszBuffer;
    m_lpszBuffer = nullptr;
    m_cbBuffer = 0;
  }
  bool IsValid() const { return m_lpszBuffer != nullptr && m_cbBuffer > 0; }
  // Gives up the bytes: the caller frees them with delete[].
  char* Detach() {
    char* p = m_lpszBuffer;
    m_lpszBuffer = nullptr;
    m_cbBuffer = 0;
    return p;
  }

  char* m_lpszBuffer = nullptr;
  long m_cbBuffer = 0;

 private:
  void Swap(CHqDataBuffer& other) noexcept {
    std::swap(m_lpszBuffer, other.m_lpszBuffer);
    std::swap(m_cbBuffer, other.m_cbBuffer);
  }
};
