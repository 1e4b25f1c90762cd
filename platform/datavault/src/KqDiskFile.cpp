/*
 * Keeps a file's whole content in memory and lets callers seek, read and write there through one
 * shared position. Changes only set a flag; Close writes the content to the path atomically when
 * that flag is set, and the destructor calls Close too.
 */
#include "datavault/KqDiskFile.h"

#include <kr/paths.h>

#include <algorithm>
#include <cstring>
#include <utility>

CKqDiskFile::CKqDiskFile(std::string nativePath, std::string content, bool changed)
    : m_path(std::move(nativePath)), m_data(std::move(content)), m_changed(changed) {}

CKqDiskFile::~CKqDiskFile() { Close(); }

// A target before the start becomes 0, but one past the end is kept: Read then returns 0, and
// Write fills the gap with zero bytes. In a 10-byte file, -4 from the end gives 6.
uint64_t CKqDiskFile::Seek(int64_t offset, int from) {
  int64_t base = from == current ? (int64_t)m_pos : from == end ? (int64_t)m_data.size() : 0;
  int64_t to = base + offset;
  m_pos = to < 0 ? 0 : (uint64_t)to;
  return m_pos;
}

void CKqDiskFile::SetLength(uint64_t length) {
  if (length == m_data.size()) return;
  m_data.resize((size_t)length, '\0');
  m_changed = true;
}

uint32_t CKqDiskFile::Read(void* buffer, uint32_t count) {
  if (buffer == nullptr || m_pos >= m_data.size()) return 0;
  const uint32_t n = (uint32_t)std::min<uint64_t>(count, m_data.size() - m_pos);
  std::memcpy(buffer, m_data.data() + m_pos, n);
  m_pos += n;
  return n;
}

void CKqDiskFile::Write(const void* buffer, uint32_t count) {
  if (buffer == nullptr || count == 0) return;
  if (m_pos + count > m_data.size()) m_data.resize((size_t)(m_pos + count), '\0');
  std::memcpy(&m_data[(size_t)m_pos], buffer, count);
  m_pos += count;
  m_changed = true;
}

void CKqDiskFile::ReplaceContent(std::string&& content) {
  m_data = std::move(content);
  m_pos = m_data.size();
  m_changed = true;
}

std::string CKqDiskFile::TakeContent() {
  std::string out = std::move(m_data);
  m_data.clear();
  m_pos = 0;
  return out;
}

bool CKqDiskFile::Close() {
  // A second call, such as the destructor's after an explicit Close, writes nothing and repeats
  // the first result.
  if (m_closed) return m_stored;
  m_closed = true;
  if (m_changed) m_stored = kr::WriteFileAtomically(m_path, m_data);
  return m_stored;
}
