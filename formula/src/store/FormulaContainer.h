// The formula container: a 272-byte header (magic text, packed and unpacked lengths) and
// the archive packed with zlib's compress. Group files and files picked for import are
// either this or the plain archive; readers accept both.
#pragma once

#include <afx.h>

#include <cstdint>
#include <vector>

namespace formulary {

constexpr int kContainerHeaderSize = 272;
// An archive may unpack to at most this many bytes; a header asking for more is damaged.
constexpr int64_t kMaxUnpackedLength = 64ll << 20;
extern const char kContainerMagic[];     // written: "+_)(*&^%$#@!~HOWAREYOU?-2046"
extern const char kOldContainerMagic[];  // read only: "!@#$%^&*()QWAZXSDDCFVGH-1970"

// The header record; it owns its body.
struct FormulaContainerHeader {
  char m_szMagic[256] = {};
  int32_t m_nReserved = 0;
  int32_t m_nPacked = 0;    // body bytes
  int32_t m_nUnpacked = 0;  // archive bytes after unpacking
  std::vector<unsigned char> m_body;

  // The 272 bytes as the file holds them.
  void WriteTo(unsigned char* out) const;
  // From the first 272 bytes of a file (the body is not read).
  void ReadFrom(const unsigned char* in);
};

// 1 when bytes start with the older text or the first 24 characters of the current one.
BOOL IsFormulaContainer(const char* bytes, size_t length);
// The packed archive, or null when zlib cannot shrink it into its own size.
FormulaContainerHeader* PackFormulaData(const void* archive, int length);
// The archive a header and its body unpack to. False, with out empty, when the lengths are
// not positive, the packed length passes the body, the unpacked length is above the limit,
// zlib fails or the result is not exactly the unpacked length: checked before anything is
// allocated for the result.
bool UnpackFormulaData(const FormulaContainerHeader& header, std::vector<unsigned char>& out);
void ReleaseContainerBody(FormulaContainerHeader* header);

// The archive a file holds, container or plain. False when the file cannot be read or is
// a container that does not unpack.
bool ReadFormulaArchiveFile(const CString& path, std::vector<unsigned char>& archive);
// The archive of bytes as the file holds it: packed when zlib can shrink it, else plain.
std::vector<unsigned char> ContainerFileBytes(const std::vector<unsigned char>& archive);
// Writes the archive to path, packed when it shrinks: beside the file first, then renamed
// over it, so a failed write leaves the old file as it was. An empty archive writes
// nothing and succeeds.
bool WriteFormulaArchiveFile(const CString& path, const std::vector<unsigned char>& archive);

}  // namespace formulary
