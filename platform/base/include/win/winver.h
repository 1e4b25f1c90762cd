// A file's version resource. A program here carries its version block as the resource
// compiler writes it (the binary block, keys in UTF-16) among its data, so the block is
// found by its own signature inside the file, whatever the file's format.
#pragma once

#include "win/wintypes.h"

#define VS_FFI_SIGNATURE 0xFEEF04BDL

typedef struct tagVS_FIXEDFILEINFO {
  DWORD dwSignature;
  DWORD dwStrucVersion;
  DWORD dwFileVersionMS;
  DWORD dwFileVersionLS;
  DWORD dwProductVersionMS;
  DWORD dwProductVersionLS;
  DWORD dwFileFlagsMask;
  DWORD dwFileFlags;
  DWORD dwFileOS;
  DWORD dwFileType;
  DWORD dwFileSubtype;
  DWORD dwFileDateMS;
  DWORD dwFileDateLS;
} VS_FIXEDFILEINFO;

// The bytes GetFileVersionInfo needs (the block and room for the GBK copies of its texts);
// 0 with ERROR_RESOURCE_TYPE_NOT_FOUND when the file has no version block, or the file's
// own error. *lpdwHandle is set to 0.
DWORD GetFileVersionInfoSizeA(LPCSTR lptstrFilename, LPDWORD lpdwHandle);
// Copies the block; dwLen must be at least what GetFileVersionInfoSize answered.
BOOL GetFileVersionInfoA(LPCSTR lptstrFilename, DWORD dwHandle, DWORD dwLen, LPVOID lpData);
// "\" gives the VS_FIXEDFILEINFO; "\StringFileInfo\<lang>\<name>" a text (GBK, its length
// with the terminator); "\VarFileInfo\Translation" the words as stored.
BOOL VerQueryValueA(LPCVOID pBlock, LPCSTR lpSubBlock, LPVOID* lplpBuffer, UINT* puLen);

#define GetFileVersionInfoSize GetFileVersionInfoSizeA
#define GetFileVersionInfo GetFileVersionInfoA
#define VerQueryValue VerQueryValueA
