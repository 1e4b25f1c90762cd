// The ZIP reader on minizip's unzip interface. The central directory is walked once at
// open, so every later question about an entry is answered from memory, and a damaged
// directory is found before any entry is handed out.
#include "basekit/zip.h"

#include <minizip/unzip.h>
#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

#include "kr/gbk.h"

namespace basekit {
namespace {

// System numbers from the high byte of an entry's "version made by" field. For these two, the
// external attributes carry a Unix mode.
constexpr unsigned kMadeByUnix = 3;
constexpr unsigned kMadeByDarwin = 19;
constexpr unsigned long kDosFolderAttribute = 0x10;
constexpr unsigned long kFlagEncrypted = 0x1;
constexpr unsigned long kFlagUtf8 = 0x800;

// An archive in memory behind minizip's file functions.
struct MemoryStream {
  const unsigned char* data = nullptr;
  uint64_t size = 0;
  uint64_t pos = 0;
};

// The "path" minizip passes is the MemoryStream given to unzOpen2_64. Each open gets its own copy
// with its own position, which MemClose deletes; the archive's bytes are shared, not copied.
voidpf ZCALLBACK MemOpen(voidpf, const void* source, int mode) {
  if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ) return nullptr;
  auto* s = new MemoryStream(*static_cast<const MemoryStream*>(source));
  s->pos = 0;
  return s;
}

uLong ZCALLBACK MemRead(voidpf, voidpf stream, void* buf, uLong size) {
  auto* s = static_cast<MemoryStream*>(stream);
  // Cut to what is left: at position 90 of 100, a request for 20 gives 10. At or past the end it
  // gives 0, where a plain subtraction could wrap.
  uint64_t n = std::min<uint64_t>(size, s->pos < s->size ? s->size - s->pos : 0);
  if (n) std::memcpy(buf, s->data + s->pos, (size_t)n);
  s->pos += n;
  return (uLong)n;
}

uLong ZCALLBACK MemWrite(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T ZCALLBACK MemTell(voidpf, voidpf stream) { return static_cast<MemoryStream*>(stream)->pos; }

long ZCALLBACK MemSeek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  auto* s = static_cast<MemoryStream*>(stream);
  uint64_t base = origin == ZLIB_FILEFUNC_SEEK_SET ? 0 : origin == ZLIB_FILEFUNC_SEEK_CUR ? s->pos : s->size;
  // Compared by subtraction so that base + offset cannot overflow. With size 100 and position 90,
  // an offset of 20 fails since 90 > 80, while 10 lands exactly on the end. From the end only
  // offset 0 works.
  if (offset > s->size || base > s->size - offset) return -1;
  s->pos = base + offset;
  return 0;
}

int ZCALLBACK MemClose(voidpf, voidpf stream) {
  delete static_cast<MemoryStream*>(stream);
  return 0;
}

int ZCALLBACK MemError(voidpf, voidpf) { return 0; }

bool EndsWithSlash(const std::string& name) { return !name.empty() && name.back() == '/'; }

}  // namespace

const char* ZipErrorText(ZipError error) {
  switch (error) {
    case ZipError::kNone: return "no error";
    case ZipError::kOpenFailed: return "the archive cannot be opened or read";
    case ZipError::kNotZip: return "not a ZIP archive";
    case ZipError::kCorrupt: return "the archive's headers are damaged";
    case ZipError::kBadIndex: return "no entry of that number";
    case ZipError::kNotOpen: return "no archive or entry is open";
    case ZipError::kUnsupported: return "the entry is encrypted or of an unsupported method";
    case ZipError::kDataError: return "the entry's compressed data is damaged";
    case ZipError::kCrcMismatch: return "the entry's CRC or size does not match its contents";
  }
  return "unknown error";
}

std::string ZipEntryInfo::Name() const { return utf8 ? kr::Utf8ToGbk(storedName) : storedName; }

struct ZipReader::Impl {
  unzFile zip = nullptr;
  MemoryStream memory;
  struct Entry {
    ZipEntryInfo info;
    // The entry's place in the central directory, which lets OpenEntry jump to it without walking
    // the list again.
    unz64_file_pos pos;
    unsigned long method;
  };
  std::vector<Entry> entries;
  int current = -1;  // the entry open for reading
  bool finished = false;  // its end was reached and verified: further reads give 0
  uint64_t readSoFar = 0;
  uLong crc = 0;
};

ZipReader::ZipReader() : m_impl(std::make_unique<Impl>()) {}
ZipReader::~ZipReader() { Close(); }

bool ZipReader::Fail(ZipError error) {
  m_error = error;
  return false;
}

bool ZipReader::Open(const std::string& nativePath) {
  Close();
  // Told apart from "not an archive": minizip reports both alike.
  FILE* probe = std::fopen(nativePath.c_str(), "rb");
  if (!probe) return Fail(ZipError::kOpenFailed);
  struct stat st;
  // On Unix a folder can be opened with fopen too, so the type is checked as well.
  bool regular = fstat(fileno(probe), &st) == 0 && S_ISREG(st.st_mode);
  std::fclose(probe);
  if (!regular) return Fail(ZipError::kOpenFailed);
  m_impl->zip = unzOpen64(nativePath.c_str());
  if (!m_impl->zip) return Fail(ZipError::kNotZip);
  return ReadDirectory();
}

bool ZipReader::OpenMemory(const void* data, size_t size) {
  Close();
  m_impl->memory.data = static_cast<const unsigned char*>(data);
  m_impl->memory.size = size;
  // A local table is enough, since minizip copies it while opening.
  zlib_filefunc64_def io{MemOpen, MemRead, MemWrite, MemTell, MemSeek, MemClose, MemError, nullptr};
  m_impl->zip = unzOpen2_64(&m_impl->memory, &io);
  if (!m_impl->zip) return Fail(ZipError::kNotZip);
  return ReadDirectory();
}

// Walks the directory and fills entries in archive order; an entry's position there is the index
// callers use. Only minizip's end-of-list code counts as success: every break leaves rc at UNZ_OK
// and so ends as kCorrupt, with the entries gathered so far thrown away.
bool ZipReader::ReadDirectory() {
  unzFile zip = m_impl->zip;
  int rc = unzGoToFirstFile(zip);
  std::vector<char> name;
  while (rc == UNZ_OK) {
    unz_file_info64 fi;
    // The first call only learns the name's length; the second fetches the name into a buffer with
    // one byte more for the terminator.
    if (unzGetCurrentFileInfo64(zip, &fi, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) break;
    name.assign(fi.size_filename + 1, 0);
    if (unzGetCurrentFileInfo64(zip, &fi, name.data(), (uLong)name.size(), nullptr, 0, nullptr, 0) != UNZ_OK) break;
    Impl::Entry e;
    if (unzGetFilePos64(zip, &e.pos) != UNZ_OK) break;
    e.method = fi.compression_method;
    ZipEntryInfo& info = e.info;
    info.storedName.assign(name.data(), fi.size_filename);
    info.utf8 = (fi.flag & kFlagUtf8) != 0;
    info.encrypted = (fi.flag & kFlagEncrypted) != 0;
    info.compressedSize = fi.compressed_size;
    info.size = fi.uncompressed_size;
    info.crc = (uint32_t)fi.crc;
    // The high byte names the system: 0x031E gives 3, Unix.
    unsigned madeBy = (unsigned)(fi.version >> 8) & 0xFF;
    // Unix tools keep st_mode in the upper 16 bits: 0x81A40000 gives 0x81A4, octal 100644, a
    // regular file.
    uint32_t mode = (uint32_t)(fi.external_fa >> 16) & 0xFFFF;
    info.hasUnixMode = (madeBy == kMadeByUnix || madeBy == kMadeByDarwin) && mode != 0;
    info.unixMode = info.hasUnixMode ? mode : 0;
    info.symlink = info.hasUnixMode && S_ISLNK(mode);
    info.folder = EndsWithSlash(info.storedName) || (fi.external_fa & kDosFolderAttribute) ||
                  (info.hasUnixMode && S_ISDIR(mode));
    m_impl->entries.push_back(std::move(e));
    // Indexes and EntryCount are int, so a longer list is refused.
    if (m_impl->entries.size() > (size_t)INT_MAX) break;
    rc = unzGoToNextFile(zip);
  }
  if (rc != UNZ_END_OF_LIST_OF_FILE) {
    Close();
    return Fail(ZipError::kCorrupt);
  }
  m_error = ZipError::kNone;
  return true;
}

// The entry is closed before the archive it belongs to. Calling this with nothing open does no
// harm, and Open, OpenMemory and the destructor rely on that.
void ZipReader::Close() {
  CloseEntry();
  if (m_impl->zip) unzClose(m_impl->zip);
  m_impl->zip = nullptr;
  m_impl->entries.clear();
  m_impl->memory = MemoryStream();
}

bool ZipReader::IsOpen() const { return m_impl->zip != nullptr; }

int ZipReader::EntryCount() const { return (int)m_impl->entries.size(); }

bool ZipReader::GetEntryInfo(int index, ZipEntryInfo* info) {
  if (!m_impl->zip) return Fail(ZipError::kNotOpen);
  if (index < 0 || index >= EntryCount()) return Fail(ZipError::kBadIndex);
  // With a null info the call only checks the index.
  if (info) *info = m_impl->entries[(size_t)index].info;
  m_error = ZipError::kNone;
  return true;
}

bool ZipReader::OpenEntry(int index) {
  // The previous entry is closed even when the new one is then refused.
  CloseEntry();
  if (!m_impl->zip) return Fail(ZipError::kNotOpen);
  if (index < 0 || index >= EntryCount()) return Fail(ZipError::kBadIndex);
  Impl::Entry& e = m_impl->entries[(size_t)index];
  if (e.info.encrypted || (e.method != 0 && e.method != Z_DEFLATED)) return Fail(ZipError::kUnsupported);
  if (unzGoToFilePos64(m_impl->zip, &e.pos) != UNZ_OK) return Fail(ZipError::kCorrupt);
  int rc = unzOpenCurrentFile(m_impl->zip);
  // UNZ_ERRNO means that reading the archive failed; the other codes are put down to a damaged
  // local header.
  if (rc != UNZ_OK) return Fail(rc == UNZ_ERRNO ? ZipError::kOpenFailed : ZipError::kCorrupt);
  m_impl->current = index;
  m_impl->finished = false;
  m_impl->readSoFar = 0;
  m_impl->crc = crc32(0L, Z_NULL, 0);
  m_error = ZipError::kNone;
  return true;
}

long ZipReader::Read(void* buffer, size_t size) {
  if (m_impl->current < 0) {
    Fail(ZipError::kNotOpen);
    return -1;
  }
  if (m_impl->finished) return 0;
  const ZipEntryInfo& info = m_impl->entries[(size_t)m_impl->current].info;
  // minizip takes an unsigned size and returns an int, so a call is capped at 1 GB to keep the
  // count positive. A larger request gets a short count, and callers must loop until 0.
  unsigned chunk = (unsigned)std::min<size_t>(size, 1u << 30);
  if (chunk == 0 && size != 0) chunk = 1;
  int n = chunk ? unzReadCurrentFile(m_impl->zip, buffer, chunk) : 0;
  if (n < 0) {
    CloseEntry();
    // zlib's codes point to the compressed stream; the rest are reported as damaged headers.
    Fail(n == Z_DATA_ERROR || n == Z_STREAM_ERROR || n == Z_BUF_ERROR || n == Z_MEM_ERROR ? ZipError::kDataError
                                                                                          : ZipError::kCorrupt);
    return -1;
  }
  if (n > 0) {
    m_impl->crc = crc32(m_impl->crc, static_cast<const Bytef*>(buffer), (uInt)n);
    m_impl->readSoFar += (uint64_t)n;
    // More bytes than the directory promised: minizip would keep going for stored data.
    if (m_impl->readSoFar > info.size) {
      CloseEntry();
      Fail(ZipError::kCrcMismatch);
      return -1;
    }
    m_error = ZipError::kNone;
    return n;
  }
  // A request for no bytes says nothing about the end, so it must not set off the check below.
  if (size == 0) return 0;
  // The end of the data: an entry listed with 10 bytes that gave only 8 fails here, as does a
  // wrong CRC.
  if (m_impl->readSoFar != info.size || (uint32_t)m_impl->crc != info.crc) {
    CloseEntry();
    Fail(ZipError::kCrcMismatch);
    return -1;
  }
  // The entry stays open, so further reads return 0 without checking again.
  m_impl->finished = true;
  m_error = ZipError::kNone;
  return 0;
}

void ZipReader::CloseEntry() {
  // An entry may be closed half read; its CRC is then not compared. minizip's result is dropped,
  // as Read makes its own check.
  if (m_impl->current >= 0 && m_impl->zip) unzCloseCurrentFile(m_impl->zip);
  m_impl->current = -1;
}

}  // namespace basekit
