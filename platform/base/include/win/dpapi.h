// Data protection for the current user: CryptProtectData seals bytes with a key that
// only this user can read, CryptUnprotectData opens them again and refuses anything
// sealed under another key or changed since.
//
// The key is 32 random bytes in "dpapi.key" of the user's configuration folder
// (kr::UserConfigFolder), mode 0600, made on first use. A key file that is not the
// user's own, can be read by others or has the wrong size is refused with
// ERROR_ACCESS_DENIED and never replaced, since a new key would orphan everything sealed
// under the old one. A sealed blob is one version
// byte, a 12-byte nonce, the 16-byte tag and the ciphertext (AES-256-GCM); the optional
// entropy is authenticated with it and must be given again to open it. The data
// description is not kept: CryptUnprotectData hands back none. Machine-wide protection
// (CRYPTPROTECT_LOCAL_MACHINE) does not exist here and fails with ERROR_NOT_SUPPORTED;
// there is never a prompt. Output blobs are LocalAlloc blocks the caller frees with
// LocalFree.
#pragma once

#include "win/globalmem.h"
#include "win/wintypes.h"

typedef struct _CRYPTOAPI_BLOB {
  DWORD cbData;
  BYTE* pbData;
} CRYPT_INTEGER_BLOB, *PCRYPT_INTEGER_BLOB, DATA_BLOB, *PDATA_BLOB, CRYPT_DATA_BLOB, *PCRYPT_DATA_BLOB;

typedef struct _CRYPTPROTECT_PROMPTSTRUCT {
  DWORD cbSize;
  DWORD dwPromptFlags;
  HWND hwndApp;
  LPCWSTR szPrompt;
} CRYPTPROTECT_PROMPTSTRUCT, *PCRYPTPROTECT_PROMPTSTRUCT;

#define CRYPTPROTECT_UI_FORBIDDEN 0x1
#define CRYPTPROTECT_LOCAL_MACHINE 0x4
#define CRYPTPROTECT_AUDIT 0x10
#define CRYPTPROTECT_VERIFY_PROTECTION 0x40

#define CRYPTPROTECT_PROMPT_ON_UNPROTECT 0x1
#define CRYPTPROTECT_PROMPT_ON_PROTECT 0x2

extern "C" {
BOOL CryptProtectData(DATA_BLOB* pDataIn, LPCWSTR szDataDescr, DATA_BLOB* pOptionalEntropy, PVOID pvReserved,
                      CRYPTPROTECT_PROMPTSTRUCT* pPromptStruct, DWORD dwFlags, DATA_BLOB* pDataOut);
BOOL CryptUnprotectData(DATA_BLOB* pDataIn, LPWSTR* ppszDataDescr, DATA_BLOB* pOptionalEntropy, PVOID pvReserved,
                        CRYPTPROTECT_PROMPTSTRUCT* pPromptStruct, DWORD dwFlags, DATA_BLOB* pDataOut);
}
