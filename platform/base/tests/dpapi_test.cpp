// Data protection for the current user: what is sealed opens for this user only, with
// the same entropy, and a changed blob opens for nobody.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "kr/paths.h"
#include "kr_test_support.h"
#include "wincrypt.h"

namespace {

// The blob borrows the bytes of s and owns nothing, so it can be read only while s lives and is
// not changed.
DATA_BLOB Blob(const std::string& s) { return DATA_BLOB{(DWORD)s.size(), (BYTE*)s.data()}; }

// Copies by length, not up to a zero, so binary output survives whole. The buffer came from the
// crypt call and goes back through LocalFree; clearing b leaves no pointer to freed memory.
std::string Take(DATA_BLOB& b) {
  std::string s((const char*)b.pbData, b.cbData);
  LocalFree(b.pbData);
  b = {};
  return s;
}

std::string Seal(const std::string& plain, DATA_BLOB* entropy = nullptr) {
  DATA_BLOB in = Blob(plain), out{};
  EXPECT_TRUE(CryptProtectData(&in, u"desc", entropy, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out));
  return Take(out);
}

// false with the last error when the blob does not open.
bool Open(const std::string& sealed, std::string& plain, DATA_BLOB* entropy = nullptr) {
  DATA_BLOB in = Blob(sealed), out{};
  // Starts as a non-null marker, so the check below passes only if the call itself wrote null.
  // That is expected both when the blob opens and when it does not, although Seal passes a
  // description.
  LPWSTR descr = (LPWSTR)1;
  BOOL ok = CryptUnprotectData(&in, &descr, entropy, nullptr, nullptr, 0, &out);
  EXPECT_EQ(descr, nullptr);
  if (!ok) {
    EXPECT_EQ(out.pbData, nullptr);
    return false;
  }
  plain = Take(out);
  return true;
}

// Points the configuration folder elsewhere for the life of the object: another user.
class OtherUser {
 public:
  // The old value is copied into a string before setenv replaces it. XDG_CONFIG_HOME must already
  // be set, because old_ is built directly from what getenv returns.
  explicit OtherUser(const std::string& name) : old_(std::getenv("XDG_CONFIG_HOME")) {
    std::string dir = kr::test::TestRoot() + "/dpapi-" + name;
    std::filesystem::create_directories(dir);
    setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
  }
  ~OtherUser() { setenv("XDG_CONFIG_HOME", old_.c_str(), 1); }

 private:
  std::string old_;
};

}  // namespace

TEST(Dpapi, RoundTripsAndTheKeyIsPrivate) {
  // The explicit length 15 carries the text past its zero byte, which a plain C string would stop
  // at.
  for (const std::string& plain : {std::string(), std::string("p"), std::string("密码\0with zero", 15),
                                   std::string(100000, 'x')}) {
    std::string sealed = Seal(plain);
    // Sealing adds a fixed 29 bytes: empty text gives a blob of 29, "p" one of 30.
    EXPECT_EQ(sealed.size(), plain.size() + 29);
    // Shorter texts are left out because one or a few bytes could turn up in the blob by chance.
    if (plain.size() > 4) { EXPECT_EQ(sealed.find(plain.substr(0, 5)), std::string::npos); }
    // Filled beforehand so that the empty case proves the result was really written.
    std::string got = "junk";
    ASSERT_TRUE(Open(sealed, got));
    EXPECT_EQ(got, plain);
  }
  // The same text sealed twice gives two blobs.
  EXPECT_NE(Seal("same"), Seal("same"));

  struct stat st {};
  ASSERT_EQ(stat((kr::UserConfigFolder() + "dpapi.key").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(st.st_size, 32);
}

TEST(Dpapi, RefusesOtherKeysChangedBlobsAndOtherEntropy) {
  std::string entropyText = "salt";
  DATA_BLOB entropy = Blob(entropyText);
  std::string sealed = Seal("secret");
  std::string salted = Seal("secret", &entropy);
  std::string got;

  std::string flipped = sealed;
  flipped.back() ^= 1;
  std::string badTag = sealed;
  badTag[20] ^= 0x80;
  std::string badVersion = sealed;
  badVersion[0] = 9;
  // Each entry spoils one thing. The cut at 28 bytes is one short of the smallest blob, the 29
  // bytes of an empty text.
  struct {
    const char* name;
    std::string blob;
  } damaged[] = {{"ciphertext", flipped}, {"tag", badTag}, {"version", badVersion},
                 {"cut short", sealed.substr(0, 28)}, {"empty", ""}, {"one byte cut", sealed.substr(0, sealed.size() - 1)}};
  for (auto& c : damaged) {
    SCOPED_TRACE(c.name);
    // Cleared for each case, so an error left by the one before cannot satisfy the check.
    SetLastError(0);
    EXPECT_FALSE(Open(c.blob, got));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_DATA);
  }

  EXPECT_FALSE(Open(salted, got));  // entropy missing
  std::string wrongText = "pepper";
  DATA_BLOB wrong = Blob(wrongText);
  EXPECT_FALSE(Open(salted, got, &wrong));
  ASSERT_TRUE(Open(salted, got, &entropy));
  EXPECT_EQ(got, "secret");

  {
    OtherUser other("second");
    EXPECT_FALSE(Open(sealed, got));
    std::string theirs = Seal("theirs");
    ASSERT_TRUE(Open(theirs, got));
    EXPECT_EQ(got, "theirs");
  }
  // Opens again once the folder is restored, so the key follows the folder in force at each call.
  ASSERT_TRUE(Open(sealed, got));
  EXPECT_EQ(got, "secret");

  // A key file that others can read is not used, and not replaced either.
  {
    OtherUser careless("careless");
    // Sealing first puts a key into the new folder, which chmod then needs.
    std::string theirs = Seal("x");
    std::string key = kr::UserConfigFolder() + "dpapi.key";
    ASSERT_EQ(chmod(key.c_str(), 0644), 0);
    DATA_BLOB in = Blob("y"), out{};
    SetLastError(0);
    EXPECT_FALSE(CryptProtectData(&in, nullptr, nullptr, nullptr, nullptr, 0, &out));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
    EXPECT_FALSE(Open(theirs, got));
    ASSERT_EQ(chmod(key.c_str(), 0600), 0);
    // Opening the earlier blob shows that the key's content is unchanged.
    EXPECT_TRUE(Open(theirs, got));
  }

  DATA_BLOB in = Blob("m"), out{};
  EXPECT_FALSE(CryptProtectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_LOCAL_MACHINE, &out));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_NOT_SUPPORTED);
  EXPECT_FALSE(CryptProtectData(nullptr, nullptr, nullptr, nullptr, nullptr, 0, &out));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
}
