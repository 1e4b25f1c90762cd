// A growable block of bytes the information menus collect answers in.
#pragma once

#include <afx.h>

class CKqByteBuffer {
 public:
  CKqByteBuffer() = default;
  ~CKqByteBuffer() { Free(); }
  CKqByteBuffer(const CKqByteBuffer&) = delete;
  CKqByteBuffer& operator=(const CKqByteBuffer&) = delete;

  void Free();
  // n zero bytes in place of the old ones (they are not kept); n of 0 or less frees.
  void Resize(int n);
  // Keeps the bytes held and adds n bytes behind them.
  void Append(const void* pBytes, int n);

  BYTE* m_pData = nullptr;
  int m_nLength = 0;
};
