// MD5 digests as lower-case hexadecimal text, the form the login records carry.
#pragma once

#include <cstddef>

class MD5Sum {
 public:
  MD5Sum();
  // Digest of count bytes. The text stays valid until the next call on this object.
  const char* Calculate(const void* bytes, size_t count);
  const char* GetDigestText() const { return m_text; }

 private:
  char m_text[33];
};
