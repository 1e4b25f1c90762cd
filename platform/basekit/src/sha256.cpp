// SHA-256 on OpenSSL's digest interface.
#include "basekit/sha256.h"

#include <openssl/evp.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace basekit {

// Once a step fails, ok stays false: later updates are skipped and FinishHex gives an empty text.
// Only Start sets it again.
struct Sha256::Impl {
  EVP_MD_CTX* ctx = nullptr;
  bool ok = false;
  void Start() { ok = ctx && EVP_DigestInit_ex(ctx, EVP_sha256(), nullptr) == 1; }
};

Sha256::Sha256() : m_impl(std::make_unique<Impl>()) {
  m_impl->ctx = EVP_MD_CTX_new();
  m_impl->Start();
}

Sha256::~Sha256() { EVP_MD_CTX_free(m_impl->ctx); }

void Sha256::Update(const void* bytes, size_t count) {
  // An empty block is skipped, so bytes is not looked at when count is 0.
  if (m_impl->ok && count) m_impl->ok = EVP_DigestUpdate(m_impl->ctx, bytes, count) == 1;
}

std::string Sha256::FinishHex() {
  static const char kHex[] = "0123456789abcdef";
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  bool ok = m_impl->ok && EVP_DigestFinal_ex(m_impl->ctx, digest, &len) == 1 && len == 32;
  // Starts a new digest after the result is held in the local ok, so the object can be used again,
  // even after a failure.
  m_impl->Start();
  // An empty text never equals a digest a manifest gives, so a failure cannot pass a check.
  if (!ok) return std::string();
  std::string hex(64, '0');
  for (unsigned i = 0; i < 32; ++i) {
    // High half first: the byte 0xA7 becomes "a7".
    hex[2 * i] = kHex[digest[i] >> 4];
    hex[2 * i + 1] = kHex[digest[i] & 15];
  }
  return hex;
}

std::string Sha256Hex(const void* bytes, size_t count) {
  Sha256 sum;
  sum.Update(bytes, count);
  return sum.FinishHex();
}

// Reads the file in 64 KB blocks, so its size does not matter for memory. Both hex and error may
// be null; hex is written only on success.
bool Sha256File(const std::string& nativePath, std::string* hex, std::string* error) {
  FILE* f = std::fopen(nativePath.c_str(), "rb");
  if (!f) {
    if (error) *error = std::strerror(errno);
    return false;
  }
  Sha256 sum;
  char buf[64 * 1024];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) sum.Update(buf, n);
  bool failed = std::ferror(f);
  // Kept before fclose, which may change errno.
  int err = errno;
  std::fclose(f);
  if (failed) {
    if (error) *error = std::strerror(err);
    return false;
  }
  std::string digest = sum.FinishHex();
  if (digest.empty()) {
    if (error) *error = "digest failed";
    return false;
  }
  if (hex) *hex = digest;
  return true;
}

}  // namespace basekit
