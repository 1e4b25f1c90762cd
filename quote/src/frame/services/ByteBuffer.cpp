/*
 * Keeps a heap block and its length in step: no block means length 0, and an append moves the
 * bytes to a block of exactly the new size.
 */
#include "frame/services/ByteBuffer.h"

#include <cstring>

void CKqByteBuffer::Free() {
  delete[] m_pData;
  m_pData = nullptr;
  m_nLength = 0;
}

void CKqByteBuffer::Resize(int n) {
  Free();
  if (n <= 0) return;
  m_pData = new BYTE[n]();
  m_nLength = n;
}

void CKqByteBuffer::Append(const void* pBytes, int n) {
  if (n <= 0 || !pBytes) return;
  if (!m_pData) {
    Resize(n);
    std::memcpy(m_pData, pBytes, n);
    return;
  }
  BYTE* grown = new BYTE[m_nLength + n];
  std::memcpy(grown, m_pData, m_nLength);
  std::memcpy(grown + m_nLength, pBytes, n);
  // Freed only after both copies, so pBytes may point into the old block.
  delete[] m_pData;
  m_pData = grown;
  m_nLength += n;
}
