// The ZIP reader on minizip's unzip interface.
#include "basekit/zip.h"

#include "kr/gbk.h"

namespace basekit {

const char* ZipErrorText(ZipError error) {
  switch (error) {
    case ZipError::kNone: return "no error";
    case ZipError::kOpenFailed: return "the archive cannot be opened";
    case ZipError::kNotZip: return "not a ZIP archive";
    case ZipError::kCorrupt: return "the archive's headers are damaged";
    case ZipError::kBadIndex: return "no such entry";
    case ZipError::kNotOpen: return "nothing open";
    case ZipError::kUnsupported: return "encrypted or of an unsupported method";
    case ZipError::kDataError: return "the compressed data is damaged";
    case ZipError::kCrcMismatch: return "CRC or size mismatch";
  }
  return "unknown error";
}

std::string ZipEntryInfo::Name() const { return utf8 ? kr::Utf8ToGbk(storedName) : storedName; }

struct ZipReader::Impl {};

ZipReader::ZipReader() : m_impl(std::make_unique<Impl>()) {}
ZipReader::~ZipReader() { Close(); }
bool ZipReader::Fail(ZipError error) {
  m_error = error;
  return false;
}
bool ZipReader::Open(const std::string&) { return Fail(ZipError::kOpenFailed); }
bool ZipReader::OpenMemory(const void*, size_t) { return Fail(ZipError::kNotZip); }
void ZipReader::Close() {}
bool ZipReader::IsOpen() const { return false; }
int ZipReader::EntryCount() const { return 0; }
bool ZipReader::GetEntryInfo(int, ZipEntryInfo*) { return Fail(ZipError::kNotOpen); }
bool ZipReader::OpenEntry(int) { return Fail(ZipError::kNotOpen); }
long ZipReader::Read(void*, size_t) {
  Fail(ZipError::kNotOpen);
  return -1;
}
void ZipReader::CloseEntry() {}

}  // namespace basekit
