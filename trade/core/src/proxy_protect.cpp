#include "proxy_protect.h"

#include <fcntl.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <string_view>

#include "dealboard/core/text_codec.h"
#include "kr/paths.h"
#include "wincrypt.h"

namespace dealboard {
namespace {

constexpr char kPrefix[] = "P2:";
constexpr char kOldPrefix[] = "P1:";

// The "P1:" form: nonce, tag and ciphertext under AES-256-GCM with the key of
// "dealboard-protect.key". The key is only ever read here; it is never made any more.
bool OpenOldForm(std::string_view encoded, std::string& plain) {
  constexpr size_t kKeySize = 32, kNonceSize = 12, kTagSize = 16;
  std::string blob = Base64Decode(encoded);
  if (blob.size() < kNonceSize + kTagSize) return false;
  unsigned char key[kKeySize];
  std::string path = kr::UserConfigFolder() + "dealboard-protect.key";
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool haveKey = read(fd, key, kKeySize) == static_cast<ssize_t>(kKeySize);
  close(fd);
  if (!haveKey) return false;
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
  OPENSSL_cleanse(key, sizeof key);
  if (!ok) return false;
  plain = std::move(out);
  return true;
}

}  // namespace

bool ProtectProxyPassword(const std::string& plain, std::string& sealed) {
  DATA_BLOB in{static_cast<DWORD>(plain.size()), reinterpret_cast<BYTE*>(const_cast<char*>(plain.data()))};
  DATA_BLOB out{};
  if (!CryptProtectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)) return false;
  sealed = kPrefix + Base64Encode(reinterpret_cast<const char*>(out.pbData), out.cbData);
  LocalFree(out.pbData);
  return true;
}

bool UnprotectProxyPassword(const std::string& sealed, std::string& plain) {
  std::string_view rest(sealed);
  if (rest.rfind(kOldPrefix, 0) == 0) return OpenOldForm(rest.substr(sizeof kOldPrefix - 1), plain);
  if (rest.rfind(kPrefix, 0) != 0) return false;
  std::string blob = Base64Decode(rest.substr(sizeof kPrefix - 1));
  DATA_BLOB in{static_cast<DWORD>(blob.size()), reinterpret_cast<BYTE*>(blob.data())};
  DATA_BLOB out{};
  if (!CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)) return false;
  plain.assign(reinterpret_cast<const char*>(out.pbData), out.cbData);
  OPENSSL_cleanse(out.pbData, out.cbData);
  LocalFree(out.pbData);
  return true;
}

}  // namespace dealboard
