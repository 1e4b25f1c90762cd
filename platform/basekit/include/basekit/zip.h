// ZIP archives: reading the entries' names and attributes as stored, and their contents in
// blocks with the CRC checked once the last byte is out; writing an archive in memory, for
// the caller to store whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace basekit {

enum class ZipError {
  kNone = 0,
  kOpenFailed,    // the file could not be opened or read
  kNotZip,        // no central directory: not an archive, or cut short
  kCorrupt,       // a central or local header that does not hold together
  kBadIndex,      // no entry of that number
  kNotOpen,       // no archive, or no entry, open for this call
  kUnsupported,   // encrypted, or a compression method other than stored and deflate
  kDataError,     // the compressed stream is broken
  kCrcMismatch,   // all bytes read, but their CRC (or their count) is not the stored one
};

// A short English reason for log lines.
const char* ZipErrorText(ZipError error);

struct ZipEntryInfo {
  std::string storedName;  // the name's bytes exactly as in the archive
  bool utf8 = false;       // the archive flags the name as UTF-8 (general purpose bit 11)
  uint64_t compressedSize = 0;
  uint64_t size = 0;       // uncompressed
  uint32_t crc = 0;
  bool folder = false;     // a folder entry: the name ends with '/', or its attributes say so
  bool hasUnixMode = false;  // made on a Unix system, so unixMode is meaningful
  uint32_t unixMode = 0;   // st_mode as stored (type and permission bits), else 0
  bool symlink = false;    // a symbolic link: its content is the target
  bool encrypted = false;

  // The name in the system's narrow encoding: converted from UTF-8 when flagged so,
  // else the stored bytes (GBK).
  std::string Name() const;
};

class ZipReader {
 public:
  ZipReader();
  ~ZipReader();
  ZipReader(const ZipReader&) = delete;
  ZipReader& operator=(const ZipReader&) = delete;

  // Opens an archive by native path, or one held in memory (the bytes must outlive the
  // reader). The whole central directory is read here, so a reader that opened has every
  // entry's information. Closes what was open before.
  bool Open(const std::string& nativePath);
  bool OpenMemory(const void* data, size_t size);
  void Close();
  bool IsOpen() const;

  int EntryCount() const;
  bool GetEntryInfo(int index, ZipEntryInfo* info);

  // One entry at a time is open for reading; opening another closes the first.
  bool OpenEntry(int index);
  // Up to size bytes of the open entry: returns the count, 0 at the end, -1 on failure.
  // The call that reaches the end checks the CRC and the size: a mismatch is a failure
  // (kCrcMismatch) and closes the entry, so a caller that reads to 0 has had every byte
  // verified. Any failure closes the entry.
  long Read(void* buffer, size_t size);
  void CloseEntry();

  // Why the last call failed; kNone after a success.
  ZipError LastError() const { return m_error; }
  const char* LastErrorText() const { return ZipErrorText(m_error); }

 private:
  struct Impl;
  bool ReadDirectory();
  bool Fail(ZipError error);
  std::unique_ptr<Impl> m_impl;
  ZipError m_error = ZipError::kNone;
};

// Builds an archive in memory, entry by entry (stored or deflate); the caller stores the
// bytes Finish hands over (through the atomic write). Names are stored byte for byte.
class ZipWriter {
 public:
  ZipWriter();
  ~ZipWriter();
  ZipWriter(const ZipWriter&) = delete;
  ZipWriter& operator=(const ZipWriter&) = delete;

  // One file entry with its whole content; false when the archive refuses it (an empty
  // name, or after Finish).
  bool Add(const std::string& name, const void* data, size_t size, bool deflate);
  // Ends the archive and moves its bytes out; false when it could not be ended. The writer
  // is spent afterwards.
  bool Finish(std::string* bytes);
  int EntryCount() const { return m_entries; }
  // Room for an archive of about this many bytes, so a large one is not moved as it grows.
  void Reserve(size_t bytes);

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
  int m_entries = 0;
};

}  // namespace basekit
