/*
 * Checks that a fund password is encrypted with an RSA public key read from a PEM file and comes
 * out as Base64 text. Keys are generated with OpenSSL during the test and written to disk, so the
 * matching private key is at hand to decrypt the result. The second test goes through unusable
 * keys and overlong texts, which must fail and leave no earlier output or key behind.
 */
#include "dealboard/core/fund_password.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <vector>

#include "dealboard/core/text_codec.h"
#include "kr/paths.h"
#include "kr_test_support.h"

namespace dealboard {
namespace {

using PKey = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;

PKey Generate(const char* type) {
  // The bit count is a variadic argument that OpenSSL reads as size_t; a plain int would have the
  // wrong type.
  EVP_PKEY* k = std::string(type) == "RSA" ? EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", size_t{2048})
                                           : EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
  return PKey(k, EVP_PKEY_free);
}

void WritePem(const std::string& path, EVP_PKEY* key, bool privateKey) {
  FILE* f = std::fopen(path.c_str(), "w");
  ASSERT_NE(f, nullptr);
  if (privateKey)
    PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr);
  else
    PEM_write_PUBKEY(f, key);
  std::fclose(f);
}

// Returns a marker text on failure, so a broken ciphertext shows up as a failed comparison in the
// test.
std::string Decrypt(EVP_PKEY* key, const std::string& bytes) {
  EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new(key, nullptr);
  // 512 bytes are ample for a 2048-bit key, whose blocks are 256 bytes. The size passed in n is
  // replaced by the length of the plain text.
  std::vector<unsigned char> out(512);
  size_t n = out.size();
  bool ok = EVP_PKEY_decrypt_init(ctx) > 0 && EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_PADDING) > 0 &&
            EVP_PKEY_decrypt(ctx, out.data(), &n, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()) > 0;
  EVP_PKEY_CTX_free(ctx);
  return ok ? std::string(reinterpret_cast<char*>(out.data()), n) : std::string("<failed>");
}

TEST(FundPasswordTest, EncryptedUnderTheKeyFileAndDecryptableByItsPair) {
  PKey pair = Generate("RSA");
  ASSERT_TRUE(pair);
  std::string folder = kr::ProgramFolder() + "tSetting";
  // The result is ignored because the folder may already exist.
  mkdir(folder.c_str(), 0700);
  ASSERT_EQ(FundPasswordKeyPath(), folder + "/jwz_pub.key");
  WritePem(FundPasswordKeyPath(), pair.get(), false);

  std::string pwd, error;
  ASSERT_TRUE(EncryptFundPassword("135790", pwd, &error)) << error;
  std::string bytes = Base64Decode(pwd);
  // RSA output is as long as the modulus: 2048 bits / 8 = 256 bytes, whatever the password's
  // length.
  EXPECT_EQ(bytes.size(), 256u);
  EXPECT_EQ(Base64Encode(bytes.data(), bytes.size()), pwd) << "standard Base64 with filler";
  EXPECT_EQ(Decrypt(pair.get(), bytes), "135790");

  // The padding is random: the same password never gives the same text twice.
  std::string again;
  ASSERT_TRUE(EncryptFundPassword("135790", again));
  EXPECT_NE(again, pwd);
}

TEST(FundPasswordTest, UnusableKeysAndTextsAreFailuresNotResults) {
  std::string dir = kr::test::TestRoot() + "/";
  PKey rsa = Generate("RSA"), ec = Generate("EC");
  ASSERT_TRUE(rsa && ec);
  WritePem(dir + "private.pem", rsa.get(), true);
  WritePem(dir + "ec.pem", ec.get(), false);
  WritePem(dir + "good.pem", rsa.get(), false);
  std::ofstream(dir + "garbage.pem") << "-----BEGIN PUBLIC KEY-----\nnot base64 at all\n-----END PUBLIC KEY-----\n";

  // PKCS#1 v1.5 padding takes at least 11 bytes, so a 256-byte key accepts up to 256 - 11 = 245
  // bytes; the last case, with 246, is one too many.
  struct {
    const char* name;
    std::string file;
    std::string text;
  } cases[] = {
      {"missing file", dir + "nowhere.pem", "1"},
      {"garbage", dir + "garbage.pem", "1"},
      {"private key only", dir + "private.pem", "1"},
      {"not RSA", dir + "ec.pem", "1"},
      {"longer than the key takes", dir + "good.pem", std::string(246, 'x')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The output starts filled to prove that a failure empties it, so a caller cannot send an old
    // ciphertext by mistake.
    std::string pwd = "stale", error;
    EXPECT_FALSE(EncryptFundPassword(c.text, pwd, &error, c.file));
    EXPECT_TRUE(pwd.empty());
    EXPECT_FALSE(error.empty());
  }

  RsaPublicKey key;
  std::string out, error;
  EXPECT_FALSE(RsaEncryptPublic(key, "1", 1, out, &error)) << "no key loaded";
  ASSERT_TRUE(LoadRsaPublicKey(key, dir + "good.pem"));
  // Exactly 245 bytes, the longest text that fits. The temporary string lives until the call has
  // returned.
  ASSERT_TRUE(RsaEncryptPublic(key, std::string(245, 'x').data(), 245, out, &error)) << error;
  // The key still holds the good RSA key at this point, so the check after this would notice one
  // that survived the failed load.
  EXPECT_FALSE(LoadRsaPublicKey(key, dir + "ec.pem"));
  EXPECT_FALSE(key.Loaded()) << "a failed load leaves no old key behind";
}

}  // namespace
}  // namespace dealboard
