#include "proxy_protect.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>

#include "dealboard/core/text_codec.h"
#include "kr/paths.h"

namespace dealboard {
namespace {

constexpr size_t kKeySize = 32, kNonceSize = 12, kTagSize = 16;
constexpr char kPrefix[] = "P1:";

// The key lives in the user's configuration folder, readable by the user alone; it is made
// on first use.
bool UserKey(unsigned char (&key)[kKeySize]) {
  static std::mutex lock;
  std::lock_guard<std::mutex> guard(lock);
  std::string path = kr::UserConfigFolder() + "dealboard-protect.key";
  int fd = open(path.c_str(), O_RDONLY);
  if (fd >= 0) {
    ssize_t n = read(fd, key, kKeySize);
    close(fd);
    return n == static_cast<ssize_t>(kKeySize);
  }
  if (RAND_bytes(key, kKeySize) != 1) return false;
  fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  if (fd < 0) return false;
  bool ok = write(fd, key, kKeySize) == static_cast<ssize_t>(kKeySize);
  close(fd);
  return ok;
}

}  // namespace

bool ProtectProxyPassword(const std::string& plain, std::string& sealed) {
  unsigned char key[kKeySize];
  if (!UserKey(key)) return false;
  std::string blob(kNonceSize + kTagSize + plain.size(), '\0');
  auto* nonce = reinterpret_cast<unsigned char*>(blob.data());
  if (RAND_bytes(nonce, kNonceSize) != 1) return false;
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  int len = 0;
  bool ok = ctx && EVP_EncryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, key, nonce) == 1 &&
            EVP_EncryptUpdate(ctx, nonce + kNonceSize + kTagSize, &len,
                              reinterpret_cast<const unsigned char*>(plain.data()), static_cast<int>(plain.size())) == 1 &&
            EVP_EncryptFinal_ex(ctx, nonce + kNonceSize + kTagSize + len, &len) == 1 &&
            EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, kTagSize, nonce + kNonceSize) == 1;
  EVP_CIPHER_CTX_free(ctx);
  if (!ok) return false;
  sealed = kPrefix + Base64Encode(blob.data(), blob.size());
  return true;
}

bool UnprotectProxyPassword(const std::string& sealed, std::string& plain) {
  if (sealed.rfind(kPrefix, 0) != 0) return false;
  std::string blob = Base64Decode(std::string_view(sealed).substr(sizeof kPrefix - 1));
  if (blob.size() < kNonceSize + kTagSize) return false;
  unsigned char key[kKeySize];
  if (!UserKey(key)) return false;
  auto* nonce = reinterpret_cast<unsigned char*>(blob.data());
  size_t n = blob.size() - kNonceSize - kTagSize;
  std::string out(n, '\0');
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  int len = 0;
  bool ok = ctx && EVP_DecryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, key, nonce) == 1 &&
            EVP_DecryptUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &len, nonce + kNonceSize + kTagSize,
                              static_cast<int>(n)) == 1 &&
            EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, kTagSize, nonce + kNonceSize) == 1 &&
            EVP_DecryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(out.data()) + len, &len) == 1;
  EVP_CIPHER_CTX_free(ctx);
  if (!ok) return false;
  plain = std::move(out);
  return true;
}

}  // namespace dealboard
