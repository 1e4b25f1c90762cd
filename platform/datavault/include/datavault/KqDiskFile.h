// A market data file as CKqDisk::GetFile hands it out: its whole content held in memory and
// stored on disk at once (kr::WriteFileAtomically) when it is closed after a change, so a
// reader, a failed write or a killed program meets the old content or the new, never a part.
#pragma once

#include <cstdint>
#include <string>

class CKqDiskFile {
 public:
  enum SeekFrom { begin = 0, current = 1, end = 2 };

  // The file at a native path with the content it starts with; changed: stored on Close even
  // when nothing is written (a created file). CKqDisk::GetFile makes these.
  CKqDiskFile(std::string nativePath, std::string content, bool changed);
  ~CKqDiskFile();
  CKqDiskFile(const CKqDiskFile&) = delete;
  CKqDiskFile& operator=(const CKqDiskFile&) = delete;

  // The new position, clamped at 0; past the end the file grows with zeros on the next write.
  uint64_t Seek(int64_t offset, int from);
  void SetLength(uint64_t length);
  uint64_t GetLength() const { return m_data.size(); }
  uint64_t GetPosition() const { return m_pos; }
  // Bytes copied from the position on; fewer at the end.
  uint32_t Read(void* buffer, uint32_t count);
  void Write(const void* buffer, uint32_t count);
  // The whole content as it stands, and the whole content replaced (the position goes to
  // its end): for callers that rebuild a file rather than patch it, without a copy.
  const std::string& Content() const { return m_data; }
  void ReplaceContent(std::string&& content);
  // The content moved out (the file then reads as empty until ReplaceContent), for a caller
  // that rebuilds it in place.
  std::string TakeContent();
  // Stores a changed content; false when that failed (the file on disk is then as it was).
  // A second Close does nothing and answers the first one's result.
  bool Close();
  const std::string& NativePath() const { return m_path; }

 private:
  std::string m_path;
  std::string m_data;
  uint64_t m_pos = 0;
  bool m_changed = false;
  bool m_closed = false;
  bool m_stored = true;
};
