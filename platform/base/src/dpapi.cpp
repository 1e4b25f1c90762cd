// CryptProtectData and CryptUnprotectData on a per-user key file and AES-256-GCM.
#include "win/dpapi.h"

#include <fcntl.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include "kr/paths.h"
#include "win/winerror.h"

namespace {

constexpr BYTE kVersion = 1;
constexpr size_t kKeySize = 32, kNonceSize = 12, kTagSize = 16;
constexpr size_t kHeader = 1 + kNonceSize + kTagSize;

struct Key {
  unsigned char bytes[kKeySize];
  ~Key() { OPENSSL_cleanse(bytes, sizeof bytes); }
};

bool ReadKey(const std::string& path, Key& key) {
  int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  // A key that someone else owns or can read protects nothing.
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 077) == 0 &&
            st.st_size == (off_t)kKeySize && read(fd, key.bytes, kKeySize) == (ssize_t)kKeySize;
  close(fd);
  return ok;
}

// Made whole under a private name and linked into place, so that a process racing this
// one never reads half a key: whoever links first wins and both use that key.
bool CreateKey(const std::string& path) {
  Key fresh;
  if (RAND_bytes(fresh.bytes, kKeySize) != 1) return false;
  std::string tmp = path + ".new." + std::to_string(getpid());
  int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  bool ok = write(fd, fresh.bytes, kKeySize) == (ssize_t)kKeySize && fsync(fd) == 0;
  close(fd);
  if (ok) ok = link(tmp.c_str(), path.c_str()) == 0 || errno == EEXIST;
  unlink(tmp.c_str());
  return ok;
}

// The key of the user whose configuration folder is in effect now.
bool UserKey(Key& key) {
  std::string path = kr::UserConfigFolder() + "dpapi.key";
  if (ReadKey(path, key)) return true;
  if (access(path.c_str(), F_OK) == 0) return false;  // there, but not usable: never replaced
  return CreateKey(path) && ReadKey(path, key);
}

struct CipherCtx {
  EVP_CIPHER_CTX* p = EVP_CIPHER_CTX_new();
  ~CipherCtx() { EVP_CIPHER_CTX_free(p); }
};

// The version byte and the caller's entropy are authenticated with the data.
bool AddAad(EVP_CIPHER_CTX* ctx, bool encrypt, const DATA_BLOB* pEntropy) {
  int len = 0;
  auto update = encrypt ? EVP_EncryptUpdate : EVP_DecryptUpdate;
  if (update(ctx, nullptr, &len, &kVersion, 1) != 1) return false;
  if (pEntropy && pEntropy->cbData)
    return pEntropy->pbData && update(ctx, nullptr, &len, pEntropy->pbData, (int)pEntropy->cbData) == 1;
  return true;
}

BOOL Fail(DWORD dwError) {
  SetLastError(dwError);
  return FALSE;
}

bool ValidIn(const DATA_BLOB* p) { return p && (p->cbData == 0 || p->pbData) && p->cbData < 0x7FFFFFF0u; }

}  // namespace

extern "C" {

BOOL CryptProtectData(DATA_BLOB* pDataIn, LPCWSTR, DATA_BLOB* pOptionalEntropy, PVOID, CRYPTPROTECT_PROMPTSTRUCT*,
                      DWORD dwFlags, DATA_BLOB* pDataOut) {
  if (!ValidIn(pDataIn) || !pDataOut || (pOptionalEntropy && !ValidIn(pOptionalEntropy)))
    return Fail(ERROR_INVALID_PARAMETER);
  pDataOut->cbData = 0;
  pDataOut->pbData = nullptr;
  if (dwFlags & CRYPTPROTECT_LOCAL_MACHINE) return Fail(ERROR_NOT_SUPPORTED);
  Key key;
  if (!UserKey(key)) return Fail(ERROR_ACCESS_DENIED);
  size_t nOut = kHeader + pDataIn->cbData;
  auto* out = (BYTE*)LocalAlloc(LMEM_FIXED, nOut);
  if (!out) return Fail(ERROR_NOT_ENOUGH_MEMORY);
  out[0] = kVersion;
  BYTE* nonce = out + 1;
  BYTE* tag = nonce + kNonceSize;
  BYTE* body = tag + kTagSize;
  CipherCtx ctx;
  int len = 0;
  bool ok = ctx.p && RAND_bytes(nonce, kNonceSize) == 1 &&
            EVP_EncryptInit_ex(ctx.p, EVP_aes_256_gcm(), nullptr, key.bytes, nonce) == 1 &&
            AddAad(ctx.p, true, pOptionalEntropy) &&
            (pDataIn->cbData == 0 || EVP_EncryptUpdate(ctx.p, body, &len, pDataIn->pbData, (int)pDataIn->cbData) == 1) &&
            EVP_EncryptFinal_ex(ctx.p, body + len, &len) == 1 &&
            EVP_CIPHER_CTX_ctrl(ctx.p, EVP_CTRL_GCM_GET_TAG, (int)kTagSize, tag) == 1;
  if (!ok) {
    LocalFree(out);
    return Fail(ERROR_INVALID_DATA);
  }
  pDataOut->cbData = (DWORD)nOut;
  pDataOut->pbData = out;
  return TRUE;
}

BOOL CryptUnprotectData(DATA_BLOB* pDataIn, LPWSTR* ppszDataDescr, DATA_BLOB* pOptionalEntropy, PVOID,
                        CRYPTPROTECT_PROMPTSTRUCT*, DWORD dwFlags, DATA_BLOB* pDataOut) {
  if (ppszDataDescr) *ppszDataDescr = nullptr;
  if (!ValidIn(pDataIn) || !pDataOut || (pOptionalEntropy && !ValidIn(pOptionalEntropy)))
    return Fail(ERROR_INVALID_PARAMETER);
  pDataOut->cbData = 0;
  pDataOut->pbData = nullptr;
  if (dwFlags & CRYPTPROTECT_LOCAL_MACHINE) return Fail(ERROR_NOT_SUPPORTED);
  if (pDataIn->cbData < kHeader || pDataIn->pbData[0] != kVersion) return Fail(ERROR_INVALID_DATA);
  Key key;
  if (!UserKey(key)) return Fail(ERROR_ACCESS_DENIED);
  const BYTE* nonce = pDataIn->pbData + 1;
  const BYTE* tag = nonce + kNonceSize;
  const BYTE* body = tag + kTagSize;
  size_t nBody = pDataIn->cbData - kHeader;
  // One byte more than needed, so that an empty result is still a block of its own.
  auto* out = (BYTE*)LocalAlloc(LMEM_FIXED | LMEM_ZEROINIT, nBody + 1);
  if (!out) return Fail(ERROR_NOT_ENOUGH_MEMORY);
  CipherCtx ctx;
  int len = 0;
  bool ok = ctx.p && EVP_DecryptInit_ex(ctx.p, EVP_aes_256_gcm(), nullptr, key.bytes, nonce) == 1 &&
            AddAad(ctx.p, false, pOptionalEntropy) &&
            (nBody == 0 || EVP_DecryptUpdate(ctx.p, out, &len, body, (int)nBody) == 1) &&
            EVP_CIPHER_CTX_ctrl(ctx.p, EVP_CTRL_GCM_SET_TAG, (int)kTagSize, (void*)tag) == 1 &&
            EVP_DecryptFinal_ex(ctx.p, out + len, &len) == 1;
  if (!ok) {
    // Nothing of a blob that fails its tag is handed out.
    OPENSSL_cleanse(out, nBody + 1);
    LocalFree(out);
    return Fail(ERROR_INVALID_DATA);
  }
  pDataOut->cbData = (DWORD)nBody;
  pDataOut->pbData = out;
  return TRUE;
}

}  // extern "C"
