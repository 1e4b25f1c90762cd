// The ZIP writer on minizip's zip interface, over a growing byte string instead of a file:
// the archive reaches the disk whole, or not at all, through the caller's atomic write.
#include <minizip/zip.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <string>

#include "basekit/zip.h"

namespace basekit {
namespace {

// Holds the archive bytes and the position of the next read or write. The position may lie past
// the end; only a write fills the gap.
struct Sink {
  std::string bytes;
  uint64_t pos = 0;
};

voidpf ZCALLBACK SinkOpen(voidpf opaque, const void*, int) { return opaque; }
uLong ZCALLBACK SinkRead(voidpf, voidpf stream, void* buf, uLong size) {
  auto* s = static_cast<Sink*>(stream);
  if (s->pos >= s->bytes.size()) return 0;
  const uLong n = (uLong)std::min<uint64_t>(size, s->bytes.size() - s->pos);
  std::memcpy(buf, s->bytes.data() + s->pos, n);
  s->pos += n;
  return n;
}
uLong ZCALLBACK SinkWrite(voidpf, voidpf stream, const void* buf, uLong size) {
  auto* s = static_cast<Sink*>(stream);
  // A write past the end first fills the gap with zeros: with 10 bytes held and the position at
  // 14, a 4-byte write leaves zeros at 10 to 13 and ends at 18. A write inside the existing bytes
  // replaces them and keeps the tail, as minizip needs when it goes back to complete an entry's
  // header.
  if (s->pos > s->bytes.size()) s->bytes.resize(s->pos);
  const uint64_t end = s->pos + size;
  if (end > s->bytes.size()) s->bytes.resize(end);
  std::memcpy(s->bytes.data() + s->pos, buf, size);
  s->pos = end;
  return size;
}
ZPOS64_T ZCALLBACK SinkTell(voidpf, voidpf stream) { return static_cast<Sink*>(stream)->pos; }
long ZCALLBACK SinkSeek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  auto* s = static_cast<Sink*>(stream);
  uint64_t base = 0;
  if (origin == ZLIB_FILEFUNC_SEEK_CUR) base = s->pos;
  else if (origin == ZLIB_FILEFUNC_SEEK_END) base = s->bytes.size();
  s->pos = base + offset;
  return 0;
}
int ZCALLBACK SinkClose(voidpf, voidpf) { return 0; }
int ZCALLBACK SinkError(voidpf, voidpf) { return 0; }

}  // namespace

struct ZipWriter::Impl {
  Sink sink;
  zipFile zip = nullptr;
  tm now{};
};

ZipWriter::ZipWriter() : m_impl(std::make_unique<Impl>()) {
  zlib_filefunc64_def io{};
  io.zopen64_file = &SinkOpen;
  io.zread_file = &SinkRead;
  io.zwrite_file = &SinkWrite;
  io.ztell64_file = &SinkTell;
  io.zseek64_file = &SinkSeek;
  io.zclose_file = &SinkClose;
  io.zerror_file = &SinkError;
  // SinkOpen returns this pointer as the stream, so the callbacks all work on one Sink. Impl sits
  // on the heap, which keeps the address fixed while the archive is open.
  io.opaque = &m_impl->sink;
  m_impl->zip = zipOpen2_64("", APPEND_STATUS_CREATE, nullptr, &io);
  const time_t t = std::time(nullptr);
  localtime_r(&t, &m_impl->now);
}

ZipWriter::~ZipWriter() {
  if (m_impl->zip) zipClose(m_impl->zip, nullptr);
}

void ZipWriter::Reserve(size_t bytes) { m_impl->sink.bytes.reserve(bytes); }

bool ZipWriter::Add(const std::string& name, const void* data, size_t size, bool deflate) {
  if (!m_impl->zip || name.empty()) return false;
  zip_fileinfo fi{};
  fi.tmz_date.tm_year = (uInt)m_impl->now.tm_year + 1900;
  fi.tmz_date.tm_mon = (uInt)m_impl->now.tm_mon;
  fi.tmz_date.tm_mday = (uInt)m_impl->now.tm_mday;
  fi.tmz_date.tm_hour = (uInt)m_impl->now.tm_hour;
  fi.tmz_date.tm_min = (uInt)m_impl->now.tm_min;
  fi.tmz_date.tm_sec = (uInt)m_impl->now.tm_sec;
  // The plain header has 32-bit size fields in which 0xFFFFFFFF marks a ZIP64 entry, so that very
  // size already needs the wider form.
  const int zip64 = size >= 0xFFFFFFFFu ? 1 : 0;
  if (zipOpenNewFileInZip64(m_impl->zip, name.c_str(), &fi, nullptr, 0, nullptr, 0, nullptr,
                            deflate ? Z_DEFLATED : 0, deflate ? Z_DEFAULT_COMPRESSION : 0, zip64) != ZIP_OK)
    return false;
  const auto* p = static_cast<const char*>(data);
  bool ok = true;
  while (ok && size > 0) {
    // zipWriteInFileInZip takes an unsigned length, so the data goes in pieces of at most 1 GiB:
    // 2.5 GiB becomes 1, 1 and 0.5.
    const unsigned piece = size > (1u << 30) ? (1u << 30) : (unsigned)size;
    ok = zipWriteInFileInZip(m_impl->zip, p, piece) == ZIP_OK;
    p += piece;
    size -= piece;
  }
  // The entry is closed after a failed write too, and either failure keeps it out of m_entries.
  if (zipCloseFileInZip(m_impl->zip) != ZIP_OK) ok = false;
  if (ok) ++m_entries;
  return ok;
}

bool ZipWriter::Finish(std::string* bytes) {
  if (!m_impl->zip) return false;
  const bool ok = zipClose(m_impl->zip, nullptr) == ZIP_OK;
  // zipClose has released the handle whatever it returned. Null stops the destructor from closing
  // it twice and makes later calls to Add and Finish return false.
  m_impl->zip = nullptr;
  if (!ok) return false;
  if (bytes) *bytes = std::move(m_impl->sink.bytes);
  return true;
}

}  // namespace basekit
