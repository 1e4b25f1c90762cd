// Readers of the block member files and the search of the blocks that hold a code.
#include "KqBlock.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <kr/gbk.h>
#include <kr/paths.h>

#include "KqFilePath.h"
#include "KqTools.h"
#include "MarketRecords.h"
#include "StockManager.h"

namespace {

// Reads and writes block files, each a 4-byte header followed by CodeInfo records, and finds the
// blocks that hold an instrument. Names become paths through BlockFilePath, whose empty result
// means a refused name and must be tested before use. ReadMembers also understands an older
// layout. StockInBlockList collects candidate names from the folder or the definition files and
// has ReadBlock look into each, and SomeBlockStock builds on that to load the first match.
constexpr int32_t kBlockHeader = 888;
constexpr int kOldHeader = 165;
constexpr size_t kOldRecord = 12;

bool ReadAll(const CString& path, std::vector<char>* out) {
  std::string native;
  if (!kr::ResolvePath(path, &native)) return false;
  FILE* f = fopen(native.c_str(), "rb");
  if (f == nullptr) return false;
  out->clear();
  char buf[16384];
  size_t got;
  while ((got = fread(buf, 1, sizeof(buf), f)) > 0) out->insert(out->end(), buf, buf + got);
  // fread returns 0 at the end of the file as well as on an error; only ferror tells them apart,
  // and it must be asked before fclose.
  bool ok = ferror(f) == 0;
  fclose(f);
  return ok;
}

bool ReplaceFile(const CString& path, const std::vector<char>& bytes) {
  return kr::sysbench::ReplaceBlockFile(path, std::string(bytes.begin(), bytes.end()));
}

// The member records of a block file. A file of the older layout is converted in place
// only when the instrument tables know every one of its codes (the converted file
// replaces the old one whole); until then its known codes are read and the file is kept,
// so that no member is lost while the code tables are incomplete.
bool ReadMembers(const CString& blockName, std::vector<CodeInfo>* members) {
  members->clear();
  CString path = kr::sysbench::BlockFilePath(blockName);
  if (path.IsEmpty()) return false;
  std::vector<char> bytes;
  if (!ReadAll(path, &bytes) || bytes.size() < 4) return false;
  int32_t header;
  memcpy(&header, bytes.data(), 4);
  // Only the low 16 bits identify the older layout, so the upper half of the header may hold other
  // values.
  if ((header & 0xFFFF) == kOldHeader && header != kBlockHeader) {
    std::vector<char> out(4);
    memcpy(out.data(), &kBlockHeader, 4);
    bool all = true;
    size_t n = (bytes.size() - 4) / kOldRecord;
    for (size_t i = 0; i < n; ++i) {
      char code[7] = {};
      // Each old record has its code 2 bytes in, after the 4-byte header: the first code starts at
      // 6, the second at 18. The seventh byte of the buffer stays zero as terminator.
      memcpy(code, bytes.data() + 6 + kOldRecord * i, 6);
      const StockUserInfo* rec = CStockManager::GetStockUserInfo(code, 0, 1, 0);
      if (rec == nullptr) {
        all = false;
        continue;
      }
      // The complete CodeInfo comes from the instrument table, since only six characters of code
      // are taken from the old record.
      members->push_back(rec->m_stockCode);
      const char* p = reinterpret_cast<const char*>(&rec->m_stockCode);
      out.insert(out.end(), p, p + sizeof(CodeInfo));
    }
    // The members are already in memory, so a failed rewrite does not change the answer.
    if (all) ReplaceFile(path, out);
    return true;
  }
  if (header != kBlockHeader) return false;
  size_t n = (bytes.size() - 4) / sizeof(CodeInfo);
  members->resize(n);
  // An empty vector may return a null pointer, which memcpy must not be given.
  if (n > 0) memcpy(members->data(), bytes.data() + 4, n * sizeof(CodeInfo));
  return true;
}

// Left out when the folder is scanned; a group in a definition file can still list it.
const char* const kSelectionBlock = "条件选股";

void AppendSectionKeys(const CString& file, const CString& section, std::vector<CString>* out) {
  std::vector<char> buf(65536);
  DWORD n = GetPrivateProfileString(section, nullptr, "", buf.data(), (DWORD)buf.size(), file);
  // With a null key the call returns the key names one after another, each ended by a NUL: for "a"
  // and "bc" the steps are 2 and 3.
  for (DWORD i = 0; i < n && buf[i] != '\0';) {
    CString key(buf.data() + i);
    i += (DWORD)key.GetLength() + 1;
    out->push_back(key);
  }
}

}  // namespace

bool kr::sysbench::IsSafeBlockName(const CString& name) {
  const int n = name.GetLength();
  if (n == 0) return false;
  const char* p = name;
  for (int i = 0; i < n; ++i) {
    const auto c = static_cast<unsigned char>(p[i]);
    // The second byte of a GBK character can equal '\\', so a valid pair is skipped whole; a check
    // byte by byte would refuse proper Chinese names.
    if (kr::IsGbkLead(c) && i + 1 < n && kr::IsGbkTrail(static_cast<unsigned char>(p[i + 1]))) {
      ++i;
      continue;
    }
    if (c < 0x20 || c == 0x7F || c == '\\' || c == '/' || c == ':') return false;
    if (c == '.' && i + 1 < n && p[i + 1] == '.') return false;
  }
  return true;
}

bool kr::sysbench::ReplaceBlockFile(const CString& path, const std::string& bytes) {
  std::string native;
  if (path.IsEmpty() || !kr::ResolvePath(path, &native)) return false;
  return kr::WriteFileAtomically(native, bytes);
}

// Replaces the entire list, so keys must include the members that are to stay. An empty list
// leaves a file with just the header.
bool kr::sysbench::WriteBlockMembers(const CString& name, const std::vector<CodeInfo>& keys) {
  const CString path = BlockFilePath(name);
  if (path.IsEmpty()) return false;
  std::string bytes(4 + keys.size() * sizeof(CodeInfo), '\0');
  memcpy(bytes.data(), &kBlockHeader, 4);
  if (!keys.empty()) memcpy(bytes.data() + 4, keys.data(), keys.size() * sizeof(CodeInfo));
  return ReplaceBlockFile(path, bytes);
}

// Trimming comes first, so a name made only of blanks is refused as empty.
CString kr::sysbench::BlockFilePath(CString name) {
  name.Trim();
  if (!IsSafeBlockName(name)) return CString();
  return CKqFilePath::GetPath(0) + name + ".blk";
}

// Frees the previous block first, which invalidates pointers from an earlier call. The memory is
// zeroed and stays locked until Free.
void* CZetAllocBuffer::Alloc(int bytes) {
  Free();
  if (bytes <= 0) return nullptr;
  m_hMem = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, (SIZE_T)bytes);
  if (m_hMem == nullptr) return nullptr;
  return GlobalLock(m_hMem);
}

void CZetAllocBuffer::Free() {
  if (m_hMem == nullptr) return;
  GlobalUnlock(m_hMem);
  GlobalFree(m_hMem);
  m_hMem = nullptr;
}

// Returns the number of records copied into codes. Unlike ReadMembers it refuses the older layout.
// A missing, refused or empty block gives 0 before Alloc is called, so codes keeps its earlier
// content.
int ReadBlock(CZetAllocBuffer& codes, char* blockName) {
  if (blockName == nullptr) return 0;
  CString path = kr::sysbench::BlockFilePath(blockName);
  std::vector<char> bytes;
  if (path.IsEmpty() || !ReadAll(path, &bytes) || bytes.size() < 4) return 0;
  int32_t header;
  memcpy(&header, bytes.data(), 4);
  if (header != kBlockHeader) return 0;
  int n = (int)((bytes.size() - 4) / sizeof(CodeInfo));
  if (n == 0) return 0;
  void* mem = codes.Alloc(n * (int)sizeof(CodeInfo));
  if (mem == nullptr) return 0;
  memcpy(mem, bytes.data() + 4, (size_t)n * sizeof(CodeInfo));
  return n;
}

int CKqTools::ReadBlock(CArray<StockUserInfo*, StockUserInfo*>* out, CString blockName) {
  return ReadBlock(out, blockName, 0, nullptr, nullptr, nullptr);
}

// With findOnly set it answers 1 or 0 for membership of code and leaves the lists alone. Otherwise
// it appends to whichever lists are given, without clearing them, and returns the count.
int CKqTools::ReadBlock(CArray<StockUserInfo*, StockUserInfo*>* out, CString blockName, int findOnly,
                        const CodeInfo* code, CStringArray* names, CStringArray* keys) {
  if (findOnly && code == nullptr) return 0;
  std::vector<CodeInfo> members;
  if (!ReadMembers(blockName, &members)) return 0;
  if (findOnly) {
    // Compares the whole CodeInfo, so the same code under another market type is no match.
    for (const CodeInfo& m : members)
      if (memcmp(&m, code, sizeof(CodeInfo)) == 0) return 1;
    return 0;
  }
  int count = 0;
  for (const CodeInfo& m : members) {
    const StockUserInfo* rec = CStockManager::GetStockUserInfo(&m, 1);
    if (rec != nullptr) {
      if (out != nullptr) out->Add(const_cast<StockUserInfo*>(rec));
      if (names != nullptr) names->Add(rec->GetName());
      if (keys != nullptr) keys->Add(rec->GetKey());
      ++count;
    } else if (keys != nullptr) {
      // A member unknown to the instrument tables is reported by its bare code, and only through
      // keys. In that case the count can exceed the number of records in out.
      keys->Add(m.GetCode());
      ++count;
    }
  }
  return count;
}

int CKqTools::StockInBlockList(const CodeInfo* code, CStringArray* blocks, const CString* group) {
  if (code == nullptr || blocks == nullptr) return 0;
  const CString folder = CKqFilePath::GetPath(0);
  std::vector<CString> candidates;
  if (group == nullptr || group->IsEmpty()) {
    std::string native;
    DIR* dir = kr::ResolvePath(folder, &native) ? opendir(native.c_str()) : nullptr;
    std::vector<std::string> files;
    if (dir != nullptr) {
      while (dirent* e = readdir(dir)) {
        std::string name = e->d_name;
        struct stat st;
        if (stat((native + "/" + name).c_str(), &st) != 0 || S_ISDIR(st.st_mode)) continue;
        files.push_back(name);
      }
      closedir(dir);
    }
    // readdir promises no order; sorting fixes which block comes first, and that is the one
    // SomeBlockStock loads when its group is empty.
    std::sort(files.begin(), files.end());
    for (const std::string& name : files) {
      size_t dot = name.find('.');
      if (dot == std::string::npos || strcasecmp(name.c_str() + dot + 1, "blk") != 0) continue;
      CString block(name.c_str(), (int)dot);
      if (block.CompareNoCase(kSelectionBlock) == 0) continue;
      candidates.push_back(block);
    }
  } else {
    AppendSectionKeys(folder + "block.def", *group, &candidates);
    AppendSectionKeys(folder + "UsrDefblock.def", *group, &candidates);
  }
  for (const CString& block : candidates)
    if (ReadBlock(nullptr, block, 1, code, nullptr, nullptr)) blocks->Add(block);
  // This is the size of the whole list, so it equals the number of matches only if blocks came in
  // empty.
  return (int)blocks->GetSize();
}

// The result is one static array, overwritten by the next successful call and not to be deleted by
// the caller.
CArray<StockUserInfo*, StockUserInfo*>* CKqTools::SomeBlockStock(CString& group, const CodeInfo* code) {
  static CArray<StockUserInfo*, StockUserInfo*> members;
  if (code == nullptr) return nullptr;
  CStringArray blocks;
  if (StockInBlockList(code, &blocks, &group) == 0) return nullptr;
  members.RemoveAll();
  ReadBlock(&members, blocks[0]);
  return &members;
}
