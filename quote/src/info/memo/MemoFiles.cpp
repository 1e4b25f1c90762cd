/*
 * Turns an instrument code into a folder of memo files and reads, writes and prunes what lies in
 * it. Paths are built in Windows form from the folder name and made native just before file
 * access; an empty path means the code is refused, and callers stop there. The index holds raw
 * record images, while each text sits in a file named by its record's content number. WriteIndex
 * deletes content files that no written record names, so a record must have left the new state
 * before the index is written.
 */
#include "info/memo/MemoFiles.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <system_error>

#include "KqFilePath.h"
#include "kr/gbk.h"
#include "kr/paths.h"

namespace memo {
namespace {

std::string Native(const CString& winPath) {
  std::string n;
  kr::ResolvePath(winPath, &n);
  return n;
}

// When the file cannot be opened, *out is left as it was; ReadContent relies on this to return an
// empty text.
bool ReadWhole(const std::string& native, std::string* out) {
  std::ifstream in(native, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  *out = s.str();
  return true;
}

bool EnsureFolder(const CodeInfo& code, bool* created) {
  std::error_code ec;
  std::string folder = Native(FolderOf(code));
  if (folder.empty()) return false;
  // create_directories returns false for a folder that is already there, so `made` is true only
  // for a new one. The is_directory test below catches a plain file standing in its place.
  bool made = std::filesystem::create_directories(folder, ec);
  if (created) *created = made;
  return !ec && std::filesystem::is_directory(folder, ec);
}

}  // namespace

CString FolderName(const CodeInfo& code) {
  CString c = code.GetCode();
  if (c.IsEmpty()) return "default";
  // The code becomes a path component, so separators, wildcards and the dot names are refused; the
  // empty result makes every path function here return empty too.
  if (c.FindOneOf("/\\:*?\"<>|") >= 0 || c == "." || c == "..") return CString();
  return c;
}

CString FolderOf(const CodeInfo& code) {
  CString name = FolderName(code);
  return name.IsEmpty() ? CString() : CKqFilePath::GetPath(13) + name + "\\";
}

CString IndexPathOf(const CodeInfo& code) {
  // Folder and index share the name: code 000001 gives "000001\000001.idx" below the memo folder.
  CString folder = FolderOf(code);
  return folder.IsEmpty() ? CString() : folder + FolderName(code) + ".idx";
}

CString ContentPathOf(const CodeInfo& code, const ZetInfoIndex& record) {
  CString folder = FolderOf(code);
  if (folder.IsEmpty()) return CString();
  CString name;
  name.Format("%u.cnt", (unsigned)record.m_lContent);
  return folder + name;
}

std::vector<ZetInfoIndex> ReadIndex(const CodeInfo& code) {
  std::vector<ZetInfoIndex> out;
  CString path = IndexPathOf(code);
  if (path.IsEmpty()) return out;
  std::string native = Native(path), bytes;
  if (!ReadWhole(native, &bytes)) {
    if (EnsureFolder(code, nullptr)) std::ofstream(native, std::ios::binary);  // made empty, as on load
    return out;
  }
  size_t count = bytes.size() / sizeof(ZetInfoIndex);  // a cut last record is left out
  out.resize(count);
  for (size_t i = 0; i < count; ++i) {
    std::memcpy(&out[i], bytes.data() + i * sizeof(ZetInfoIndex), sizeof(ZetInfoIndex));
    // The state byte stored in the file is ignored; a record just read counts as saved.
    out[i].m_cState = kStateSaved;
  }
  return out;
}

// The order matters: the new index is written first and content files are removed after it, so a
// failed index write returns before any text is deleted.
bool WriteIndex(const CodeInfo& code, std::vector<ZetInfoIndex>& records, bool* created) {
  if (created) *created = false;
  CString folder = FolderOf(code);
  if (folder.IsEmpty()) return false;
  std::string bytes;
  std::set<std::string> keep;
  for (ZetInfoIndex& r : records) {
    // A memo never saved stays out of the index and keeps its new state, and its number is not
    // added to `keep`.
    if (r.m_cState == kStateNew) continue;
    r.m_cState = kStateSaved;
    bytes.append(reinterpret_cast<const char*>(&r), sizeof r);
    CString name;
    // The name must be formed just as in ContentPathOf, or the removal below would delete texts
    // still in use.
    name.Format("%u.cnt", (unsigned)r.m_lContent);
    keep.insert((LPCTSTR)name);
  }
  std::error_code ec;
  const std::string nativeFolder = Native(folder);
  if (bytes.empty()) {
    // The last memo gone: so is the instrument's folder.
    std::filesystem::remove_all(nativeFolder, ec);
    return !ec;
  }
  if (!EnsureFolder(code, created)) return false;
  if (!kr::WriteFileAtomically(Native(IndexPathOf(code)), bytes)) return false;
  // A memo from before unique numbers shared the instrument's "default.cnt"; it stays
  // while a record still reads it.
  if (FolderName(code) == "default") keep.insert("default.cnt");
  for (const auto& entry : std::filesystem::directory_iterator(nativeFolder, ec)) {
    std::string name = entry.path().filename().string();
    // Only names ending in ".cnt" are candidates, which leaves the index file alone.
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".cnt") == 0 && !keep.count(name))
      std::filesystem::remove(entry.path(), ec);
  }
  return true;
}

CString ReadContent(const CodeInfo& code, const ZetInfoIndex& record) {
  CString path = ContentPathOf(code, record);
  if (path.IsEmpty()) return CString();
  std::string bytes;
  if (!ReadWhole(Native(path), &bytes) && FolderName(code) == "default")
    ReadWhole(Native(FolderOf(code) + "default.cnt"), &bytes);
  // Built from a C string, so the text ends at the first zero byte in the file.
  return CString(bytes.c_str());
}

// The folder is made here as well, since a text may be saved before any index exists. The state
// changes only after the write succeeded.
bool WriteContent(const CodeInfo& code, ZetInfoIndex& record, const CString& text, bool* created) {
  if (created) *created = false;
  CString path = ContentPathOf(code, record);
  if (path.IsEmpty() || !EnsureFolder(code, created)) return false;
  if (!kr::WriteFileAtomically(Native(path), std::string((LPCTSTR)text, (size_t)text.GetLength()))) return false;
  record.m_cState = kStateSaved;
  return true;
}

// Counts up from the time: with now = 100, a record holding 100 and a file "101.cnt", the result
// is 102. Past the largest value the count wraps to 0, which is skipped.
uint32_t NewContentNumber(const CodeInfo& code, const std::vector<ZetInfoIndex>& taken, uint32_t now) {
  if (now == 0) now = 1;  // 0 names the file of memos saved without a number
  for (uint32_t n = now;; ++n) {
    if (n == 0) continue;
    bool used = false;
    // Records are checked as well as files, because a new memo has a number before it has a file.
    for (const ZetInfoIndex& r : taken) used |= r.m_lContent == n;
    if (used) continue;
    ZetInfoIndex probe{};
    probe.m_lContent = n;
    std::error_code ec;
    CString path = ContentPathOf(code, probe);
    if (!path.IsEmpty() && std::filesystem::exists(Native(path), ec)) continue;
    return n;
  }
}

void SetSubject(ZetInfoIndex& record, const CString& subject) {
  std::string s = (LPCTSTR)subject;
  size_t cr = s.find('\r');
  if (cr != std::string::npos) s.erase(cr);
  // At most 64 bytes, ending on a whole character.
  size_t keep = 0;
  const char* p = s.data();
  const char* end = p + s.size();
  while (p < end) {
    size_t n = kr::GbkCharLen(p, end);
    // Stops before a character that would not fit: after 63 single-byte characters a double-byte
    // one would make 65, so 63 bytes are kept.
    if (keep + n > 64) break;
    keep += n;
    p += n;
  }
  // Clears the rest of a longer earlier subject, which would otherwise show behind the new one.
  std::memset(record.m_szSubject, 0, sizeof record.m_szSubject);
  std::memcpy(record.m_szSubject, s.data(), keep);
}

CString SubjectOf(const ZetInfoIndex& record) {
  // One byte more than the field, so a subject that fills it still ends in a zero.
  char buf[sizeof record.m_szSubject + 1] = {};
  std::memcpy(buf, record.m_szSubject, sizeof record.m_szSubject);
  return CString(buf);
}

ZetInfoIndex MakeRecord(const CString& subject, uint32_t date, uint32_t content) {
  ZetInfoIndex r;
  // Zeroing the whole record gives every unset byte a fixed value in the index file. It also
  // leaves the state at kStateSaved, so a caller wanting a new memo must set kStateNew itself.
  std::memset(&r, 0, sizeof r);
  SetSubject(r, subject);
  r.m_lDate = date;
  r.m_lContent = content;
  return r;
}

}  // namespace memo
