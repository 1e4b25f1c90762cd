/*
 * Encrypts a password with an RSA public key read from a PEM file and returns the result as Base64
 * text. EncryptFundPassword loads the key afresh on each call, encrypts the bytes and then encodes
 * them. A failing step returns false and, when the caller passed an error string, puts the reason
 * there.
 */
#include "dealboard/core/fund_password.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <vector>

#include "dealboard/core/text_codec.h"
#include "kr/paths.h"

namespace dealboard {
namespace {

// Takes the oldest queued OpenSSL error and empties the rest, so a later failure does not report a
// stale one. The fallback is used when the queue is empty.
std::string LibraryError(const char* fallback) {
  unsigned long code = ERR_get_error();
  ERR_clear_error();
  if (!code) return fallback;
  char text[256];
  ERR_error_string_n(code, text, sizeof text);
  return text;
}

bool Fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return false;
}

}  // namespace

RsaPublicKey::~RsaPublicKey() { EVP_PKEY_free(m_key); }

bool LoadRsaPublicKey(RsaPublicKey& key, const std::string& path, std::string* error) {
  // The old key goes first, so after a failed load the object holds no key and RsaEncryptPublic
  // refuses to run.
  EVP_PKEY_free(key.m_key);
  key.m_key = nullptr;
  ERR_clear_error();
  BIO* file = BIO_new_file(path.c_str(), "r");
  if (!file) return Fail(error, "cannot open " + path);
  EVP_PKEY* pkey = PEM_read_bio_PUBKEY(file, nullptr, nullptr, nullptr);
  BIO_free(file);
  if (!pkey) return Fail(error, LibraryError("no public key"));
  if (EVP_PKEY_base_id(pkey) != EVP_PKEY_RSA) {
    EVP_PKEY_free(pkey);
    return Fail(error, "not an RSA key");
  }
  key.m_key = pkey;
  return true;
}

bool RsaEncryptPublic(const RsaPublicKey& key, const char* text, size_t length, std::string& out,
                      std::string* error) {
  out.clear();
  if (!key.m_key) return Fail(error, "no key loaded");
  ERR_clear_error();
  EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new(key.m_key, nullptr);
  if (!ctx) return Fail(error, LibraryError("out of memory"));
  size_t size = 0;
  // The call with a null output only asks for the buffer size. PKCS#1 v1.5 padding takes at least
  // 11 bytes, so a 2048-bit key (256 bytes) accepts at most 245 bytes of text. The padding is
  // random, so the same password encrypts differently each time.
  bool ok = EVP_PKEY_encrypt_init(ctx) > 0 && EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_PADDING) > 0 &&
            EVP_PKEY_encrypt(ctx, nullptr, &size, reinterpret_cast<const unsigned char*>(text), length) > 0;
  std::vector<unsigned char> buffer(size);
  // This call sets size to the bytes really written, which is what out receives.
  ok = ok && EVP_PKEY_encrypt(ctx, buffer.data(), &size, reinterpret_cast<const unsigned char*>(text), length) > 0;
  EVP_PKEY_CTX_free(ctx);
  if (!ok) return Fail(error, LibraryError("encryption failed"));
  out.assign(reinterpret_cast<const char*>(buffer.data()), size);
  return true;
}

std::string FundPasswordKeyPath() { return kr::ProgramFolder() + "tSetting/jwz_pub.key"; }

bool EncryptFundPassword(const std::string& password, std::string& pwd, std::string* error,
                         const std::string& keyPath) {
  pwd.clear();
  RsaPublicKey key;
  std::string bytes;
  if (!LoadRsaPublicKey(key, keyPath, error) || !RsaEncryptPublic(key, password.data(), password.size(), bytes, error))
    return false;
  pwd = Base64Encode(bytes.data(), bytes.size());
  return true;
}

}  // namespace dealboard
