// Block file layouts, safe block file names, whole-file reads and replacing writes.
#include "BlockFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <kr/gbk.h>
#include <kr/paths.h>

#include "KqBlock.h"
#include "KqFilePath.h"

namespace chartcraft::blocks {

// The result starts as Unknown, so input that matches no branch falls through to the final return.
// The size checks come before each copy, and memcpy reads the marks without needing aligned data.
BlockContent ParseBlock(const uint8_t* data, size_t size) {
  BlockContent c;
  if (size == 0) {
    c.layout = BlockLayout::Empty;
    return c;
  }
  if (size >= 4) {
    int32_t mark;
    std::memcpy(&mark, data, 4);
    if (mark == kBlockMark) {
      c.layout = BlockLayout::Current;
      // Division drops a cut-off last key: with 8-byte keys, 23 bytes give (23 - 4) / 8 = 2 keys
      // and the last 3 bytes are ignored.
      const size_t n = (size - 4) / sizeof(CodeInfo);
      c.keys.resize(n);
      if (n != 0) std::memcpy(c.keys.data(), data + 4, n * sizeof(CodeInfo));
      return c;
    }
    int16_t older;
    std::memcpy(&older, data, 2);
    if (older == kOlderMark) {
      c.layout = BlockLayout::Older;
      // Records start at byte 4 and each code 2 bytes into its record, hence data + 6: 30 bytes
      // hold 26 / 12 = 2 records, with codes at bytes 6 and 18.
      const size_t n = (size - 4) / 12;
      for (size_t k = 0; k < n; ++k) {
        const char* code = reinterpret_cast<const char*>(data + 6 + 12 * k);
        // A code that fills all 6 bytes has no NUL, so the length is capped.
        c.codes.emplace_back(code, strnlen(code, 6));
      }
      return c;
    }
  }
  return c;
}

// No keys still give the 4-byte mark, which ParseBlock reads back as Current with an empty list,
// not as Empty.
std::string EncodeBlock(const std::vector<CodeInfo>& keys) {
  std::string out(4 + keys.size() * sizeof(CodeInfo), '\0');
  std::memcpy(out.data(), &kBlockMark, 4);
  if (!keys.empty()) std::memcpy(out.data() + 4, keys.data(), keys.size() * sizeof(CodeInfo));
  return out;
}

bool IsSafeBlockName(const CString& name) { return kr::sysbench::IsSafeBlockName(name); }

CString BlockFile(CString name, const char* extension) { return BlockFileIn(CKqFilePath::GetPath(0), name, extension); }

CString BlockFileIn(const CString& folder, CString name, const char* extension) {
  name.Trim();
  // Checked after trimming, so the tested name is exactly the one joined to the folder. The folder
  // must already end in a separator, as none is added here.
  if (!IsSafeBlockName(name)) return CString();
  return folder + name + extension;
}

bool ReadWholeFile(const CString& path, std::string* bytes) {
  std::string native;
  if (path.IsEmpty() || !kr::ResolvePath(path, &native)) return false;
  const int fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  // Sized from the open file with a byte to spare, so that a block is one read: a short
  // read of a regular file is its end, and a file that grew meanwhile is read on.
  struct stat st {};
  std::string& out = *bytes;
  out.assign(::fstat(fd, &st) == 0 && st.st_size > 0 ? (size_t)st.st_size + 1 : 16384, '\0');
  size_t have = 0;
  bool ok = true;
  for (;;) {
    // A full buffer may mean more data, so it doubles and reads on. A 100-byte file gets 101
    // bytes, and its first read of 100 ends the loop.
    if (have == out.size()) out.resize(out.size() * 2);
    const ssize_t got = ::read(fd, out.data() + have, out.size() - have);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      ok = false;
      break;
    }
    have += (size_t)got;
    if (got == 0 || have < out.size()) break;
  }
  out.resize(have);
  ::close(fd);
  return ok;
}

bool ReplaceWholeFile(const CString& path, const std::string& bytes) {
  return kr::sysbench::ReplaceBlockFile(path, bytes);
}

void SectionLines(const std::string& text, const CString& section, CStringArray& out) {
  const CString header = "[" + section + "]";
  bool inside = false;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] == '[') {
      // The next header ends the search, so a later section of the same name is not read.
      if (inside) break;
      CString t(line.c_str());
      t.Trim();
      inside = t.CompareNoCase(header) == 0;
      continue;
    }
    if (inside && !line.empty()) out.Add(CString(line.c_str()));
  }
}

}  // namespace chartcraft::blocks
