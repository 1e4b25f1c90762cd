// Packing, unpacking, and the container on disk.
#include "store/FormulaContainer.h"

#include <basekit/compress.h>
#include <kr/paths.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

namespace formulary {

const char kContainerMagic[] = "+_)(*&^%$#@!~HOWAREYOU?-2046";
const char kOldContainerMagic[] = "!@#$%^&*()QWAZXSDDCFVGH-1970";

namespace {
constexpr size_t kMagicLength = 28;
constexpr size_t kCurrentPrefix = 24;  // the digits after it may differ

void PutLe(unsigned char* p, int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(u >> (8 * i));
}
int32_t GetLe(const unsigned char* p) {
  uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(p[i]) << (8 * i);
  return static_cast<int32_t>(u);
}

bool StartsAsContainer(const unsigned char* bytes) {
  return std::memcmp(bytes, kContainerMagic, kCurrentPrefix) == 0 ||
         std::memcmp(bytes, kOldContainerMagic, kCurrentPrefix) == 0;
}
}  // namespace

void FormulaContainerHeader::WriteTo(unsigned char* out) const {
  std::memset(out, 0, kContainerHeaderSize);
  std::memcpy(out, m_szMagic, sizeof m_szMagic);
  PutLe(out + 256, m_nReserved);
  PutLe(out + 260, m_nPacked);
  PutLe(out + 264, m_nUnpacked);
}

void FormulaContainerHeader::ReadFrom(const unsigned char* in) {
  std::memcpy(m_szMagic, in, sizeof m_szMagic);
  m_szMagic[sizeof m_szMagic - 1] = 0;
  m_nReserved = GetLe(in + 256);
  m_nPacked = GetLe(in + 260);
  m_nUnpacked = GetLe(in + 264);
}

BOOL IsFormulaContainer(const char* bytes, size_t length) {
  if (!bytes) return FALSE;
  if (length >= kMagicLength && std::memcmp(bytes, kOldContainerMagic, kMagicLength) == 0) return TRUE;
  return length >= kCurrentPrefix && std::memcmp(bytes, kContainerMagic, kCurrentPrefix) == 0;
}

namespace {
// Packs length bytes into out, which has room for length: false when they do not shrink
// into it (what does not shrink stays plain). The fastest deflate level: a page is saved
// every time the manager closes, and any inflate reads every level alike, so files written
// at other levels still load. A large page packs in pieces at once, so the save waits for
// the largest piece rather than the whole; a small one on the thread's kept deflater.
bool Pack(const unsigned char* archive, size_t length, unsigned char* out, unsigned long& size) {
  constexpr int kFastestLevel = 1, kPieces = 4;
  size = static_cast<unsigned long>(length);
  return basekit::CompressInParts(out, &size, archive, static_cast<unsigned long>(length), kFastestLevel,
                                  kPieces) == basekit::kOk;
}

// The file's bytes into out (a byte vector or a string): the header with the archive packed
// straight behind it, or the plain archive when it does not shrink.
template <class Bytes>
void FileBytesInto(const std::vector<unsigned char>& archive, Bytes& out) {
  out.clear();
  if (archive.empty() || archive.size() > static_cast<size_t>(INT32_MAX)) {
    out.assign(archive.begin(), archive.end());
    return;
  }
  out.resize(kContainerHeaderSize + archive.size());
  auto* file = reinterpret_cast<unsigned char*>(out.data());
  unsigned long size = 0;
  if (!Pack(archive.data(), archive.size(), file + kContainerHeaderSize, size)) {
    out.assign(archive.begin(), archive.end());
    return;
  }
  FormulaContainerHeader header;
  std::memcpy(header.m_szMagic, kContainerMagic, kMagicLength);
  header.m_nUnpacked = static_cast<int32_t>(archive.size());
  header.m_nPacked = static_cast<int32_t>(size);
  header.WriteTo(file);
  out.resize(kContainerHeaderSize + size);
}
}  // namespace

FormulaContainerHeader* PackFormulaData(const void* archive, int length) {
  if (!archive || length <= 0) return nullptr;
  std::vector<unsigned char> packed(static_cast<size_t>(length));
  unsigned long size = 0;
  if (!Pack(static_cast<const unsigned char*>(archive), static_cast<size_t>(length), packed.data(), size))
    return nullptr;
  auto* header = new FormulaContainerHeader;
  std::memcpy(header->m_szMagic, kContainerMagic, kMagicLength);
  header->m_nUnpacked = length;
  header->m_nPacked = static_cast<int32_t>(size);
  header->m_body.assign(packed.begin(), packed.begin() + static_cast<long>(size));
  return header;
}

bool UnpackFormulaData(const FormulaContainerHeader& header, std::vector<unsigned char>& out) {
  out.clear();
  if (header.m_nPacked <= 0 || header.m_nUnpacked <= 0) return false;
  if (static_cast<size_t>(header.m_nPacked) > header.m_body.size()) return false;
  if (header.m_nUnpacked > kMaxUnpackedLength) return false;
  std::vector<unsigned char> archive(static_cast<size_t>(header.m_nUnpacked));
  unsigned long size = static_cast<unsigned long>(header.m_nUnpacked);
  // The thread's kept inflater: every page a manager opens is unpacked.
  if (basekit::UncompressWithThreadInflater(archive.data(), &size, header.m_body.data(),
                                            static_cast<unsigned long>(header.m_nPacked)) != basekit::kOk ||
      size != static_cast<unsigned long>(header.m_nUnpacked))
    return false;
  out.swap(archive);
  return true;
}

void ReleaseContainerBody(FormulaContainerHeader* header) {
  if (header) std::vector<unsigned char>().swap(header->m_body);
}

bool ReadFormulaArchiveFile(const CString& path, std::vector<unsigned char>& archive) {
  archive.clear();
  std::string native;
  if (!kr::ResolvePath(path, &native)) return false;
  FILE* f = std::fopen(native.c_str(), "rb");
  if (!f) return false;
  std::vector<unsigned char> bytes;
  unsigned char chunk[65536];
  size_t n = 0;
  bool tooLong = false;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) {
    bytes.insert(bytes.end(), chunk, chunk + n);
    if (bytes.size() > static_cast<size_t>(kMaxUnpackedLength) + kContainerHeaderSize) {
      tooLong = true;
      break;
    }
  }
  std::fclose(f);
  if (tooLong) return false;
  if (bytes.size() < static_cast<size_t>(kContainerHeaderSize) || !StartsAsContainer(bytes.data())) {
    archive.swap(bytes);  // a plain archive, read from its first byte
    return !archive.empty();
  }
  FormulaContainerHeader header;
  header.ReadFrom(bytes.data());
  if (bytes.size() == static_cast<size_t>(kContainerHeaderSize)) return false;
  header.m_body.assign(bytes.begin() + kContainerHeaderSize, bytes.end());
  return UnpackFormulaData(header, archive);
}

std::vector<unsigned char> ContainerFileBytes(const std::vector<unsigned char>& archive) {
  std::vector<unsigned char> bytes;
  FileBytesInto(archive, bytes);
  return bytes;
}

bool WriteFormulaArchiveFile(const CString& path, const std::vector<unsigned char>& archive) {
  if (archive.empty()) return true;
  std::string native;
  if (!kr::ResolvePath(path, &native)) return false;
  std::string bytes;
  FileBytesInto(archive, bytes);
  return kr::WriteFileAtomically(native, bytes);
}

}  // namespace formulary
