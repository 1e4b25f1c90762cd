// The fund password as the web API takes it: RSA-encrypted (PKCS#1 v1.5) under the public
// key in tSetting/jwz_pub.key of the program folder, then Base64 text.
#pragma once

#include <cstddef>
#include <string>

struct evp_pkey_st;

namespace dealboard {

// Holds one RSA public key; empty until LoadRsaPublicKey succeeds.
class RsaPublicKey {
 public:
  RsaPublicKey() = default;
  ~RsaPublicKey();
  RsaPublicKey(const RsaPublicKey&) = delete;
  RsaPublicKey& operator=(const RsaPublicKey&) = delete;
  bool Loaded() const { return m_key != nullptr; }

 private:
  friend bool LoadRsaPublicKey(RsaPublicKey& key, const std::string& path, std::string* error);
  friend bool RsaEncryptPublic(const RsaPublicKey& key, const char* text, size_t length, std::string& out,
                               std::string* error);
  evp_pkey_st* m_key = nullptr;
};

// Reads an RSA public key from a PEM file in public-key form. False (with the reason) when
// the file cannot be opened or holds no RSA public key; key is then left empty.
bool LoadRsaPublicKey(RsaPublicKey& key, const std::string& path, std::string* error = nullptr);
// Encrypts length bytes of text. False with the library's error text when it fails (no
// key, text too long for the key); out is then empty, so an error text is never taken
// for the encrypted bytes.
bool RsaEncryptPublic(const RsaPublicKey& key, const char* text, size_t length, std::string& out,
                      std::string* error = nullptr);

// <program folder>/tSetting/jwz_pub.key
std::string FundPasswordKeyPath();
// The "Pwd" value of the web API for a fund password: encrypted under the key file, in
// standard Base64. False with the reason when the key cannot be read or used.
bool EncryptFundPassword(const std::string& password, std::string& pwd, std::string* error = nullptr,
                         const std::string& keyPath = FundPasswordKeyPath());

}  // namespace dealboard
