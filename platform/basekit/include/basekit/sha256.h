// SHA-256 digests as 64 lower-case hexadecimal digits, over memory or a whole file.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace basekit {

// Fed in pieces; Finish gives the digest and starts the object over.
class Sha256 {
 public:
  Sha256();
  ~Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;

  void Update(const void* bytes, size_t count);
  std::string FinishHex();

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

std::string Sha256Hex(const void* bytes, size_t count);
// The digest of the file at native path; false (errno-based reason in error, when given)
// when it cannot be read to its end.
bool Sha256File(const std::string& nativePath, std::string* hex, std::string* error = nullptr);

}  // namespace basekit
