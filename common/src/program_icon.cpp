// The main icon of program files: export from the running program, replacement in a
// Windows program file by walking its resource section.
#include "ProgramIcon.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "KqTools.h"
#include "kr/paths.h"
#include "sysbench_internal.h"
#include "win/winuser_res.h"

namespace {

using Bytes = std::vector<unsigned char>;

bool Read16(const Bytes& b, size_t at, unsigned* out) {
  // Subtracting only after at is known to lie within the file keeps a huge offset from wrapping
  // around, as a plain at + 2 could.
  if (at > b.size() || b.size() - at < 2) return false;
  *out = b[at] | (unsigned)b[at + 1] << 8;
  return true;
}
bool Read32(const Bytes& b, size_t at, unsigned* out) {
  if (at > b.size() || b.size() - at < 4) return false;
  *out = b[at] | (unsigned)b[at + 1] << 8 | (unsigned)b[at + 2] << 16 | (unsigned)b[at + 3] << 24;
  return true;
}
void Put32(Bytes& b, size_t at, unsigned v) {
  for (int i = 0; i < 4; ++i) b[at + i] = (unsigned char)(v >> (8 * i));
}

bool ReadWhole(const char* path, Bytes* out) {
  std::string native;
  if (!kr::ResolvePath(path, &native)) return false;
  std::ifstream in(native, std::ios::binary);
  if (!in) return false;
  out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// Where a resource's bytes lie in the program file.
struct ResourceData {
  size_t offset = 0;  // in the file
  size_t size = 0;    // as its data entry records it
};

// The resource section of a Windows program file, found through its section table.
struct ResourceSection {
  size_t raw = 0;        // file offset of the root directory
  // Data entries give virtual addresses, and raw + (rva - va) turns one into a file offset: with
  // va 0x5000 and raw 0x3200, rva 0x5120 lies at 0x3320.
  unsigned va = 0;       // section's virtual address
  size_t rawSize = 0;    // bytes of the section present in the file

  // Follows the fixed chain of a Windows program file: the offset at 0x3C leads to the PE
  // signature, and the section table begins after 4 signature bytes, a 20-byte file header and the
  // optional header. With peOffset 0x80 and optionalSize 0xF0 that is 0x188. out is filled only on
  // success.
  static bool Locate(const Bytes& file, ResourceSection* out) {
    unsigned peOffset, sections, optionalSize;
    if (file.size() < 64 || file[0] != 'M' || file[1] != 'Z' || !Read32(file, 0x3C, &peOffset)) return false;
    if ((size_t)peOffset > file.size() || file.size() - peOffset < 24) return false;
    if (memcmp(&file[peOffset], "PE\0\0", 4) != 0) return false;
    if (!Read16(file, peOffset + 6, &sections) || !Read16(file, peOffset + 20, &optionalSize)) return false;
    size_t table = (size_t)peOffset + 24 + optionalSize;
    for (unsigned i = 0; i < sections; ++i) {
      size_t e = table + (size_t)i * 40;
      if (e > file.size() || file.size() - e < 40) return false;
      static const char kName[8] = {'.', 'r', 's', 'r', 'c', 0, 0, 0};
      if (memcmp(&file[e], kName, 8) != 0) continue;
      unsigned va, rawSize, raw;
      Read32(file, e + 12, &va);
      Read32(file, e + 16, &rawSize);
      Read32(file, e + 20, &raw);
      if (raw >= file.size()) return false;
      out->raw = raw;
      out->va = va;
      out->rawSize = std::min<size_t>(rawSize, file.size() - raw);
      return true;
    }
    return false;
  }

  // The subdirectory of the first numbered entry with this id in the directory at dir
  // (offsets relative to the root); false when there is none.
  bool FindSubdir(const Bytes& file, size_t dir, unsigned id, size_t* sub) const {
    unsigned named, numbered;
    // A directory has a 16-byte header, with the count of named entries at 12 and of numbered ones
    // at 14, followed by 8-byte entries: a name or id, then an offset.
    if (!Read16(file, raw + dir + 12, &named) || !Read16(file, raw + dir + 14, &numbered)) return false;
    for (unsigned i = 0; i < named + numbered; ++i) {
      unsigned name, offset;
      if (!Read32(file, raw + dir + 16 + (size_t)i * 8, &name) || !Read32(file, raw + dir + 20 + (size_t)i * 8, &offset))
        return false;
      if ((name & 0x80000000u) || (name & 0xFFFF) != id) continue;
      // The top bit of the offset marks a subdirectory; without it the entry leads straight to
      // data and there is nothing to descend into.
      if (!(offset & 0x80000000u)) return false;
      *sub = offset & 0x7FFFFFFFu;
      return *sub < rawSize;
    }
    return false;
  }

  // Every numbered entry of a type directory with the data of its first language.
  bool ListType(const Bytes& file, size_t dir, std::map<unsigned, ResourceData>* out) const {
    unsigned named, numbered;
    if (!Read16(file, raw + dir + 12, &named) || !Read16(file, raw + dir + 14, &numbered)) return false;
    for (unsigned i = 0; i < named + numbered; ++i) {
      unsigned name, offset, langNamed, langNumbered, dataEntry, rva, size;
      size_t e = raw + dir + 16 + (size_t)i * 8;
      if (!Read32(file, e, &name) || !Read32(file, e + 4, &offset)) return false;
      // An entry that cannot be followed is skipped rather than failing the whole listing; false
      // comes back only when the directory itself cannot be read.
      if ((name & 0x80000000u) || !(offset & 0x80000000u)) continue;
      size_t lang = offset & 0x7FFFFFFFu;
      if (!Read16(file, raw + lang + 12, &langNamed) || !Read16(file, raw + lang + 14, &langNumbered)) continue;
      // 20 is the 16-byte header plus the 4-byte id, that is, the offset field of the first
      // language entry.
      if (langNamed + langNumbered == 0 || !Read32(file, raw + lang + 20, &dataEntry)) continue;
      if (dataEntry & 0x80000000u) continue;
      if (!Read32(file, raw + dataEntry, &rva) || !Read32(file, raw + dataEntry + 4, &size)) continue;
      // Tested in this order so that no subtraction wraps: rva is at least va, then starts inside
      // the section, and then size fits in what remains.
      if (rva < va || rva - va >= rawSize || size > rawSize - (rva - va)) continue;
      if (out->count(name & 0xFFFF)) continue;
      (*out)[name & 0xFFFF] = ResourceData{raw + (rva - va), size};
    }
    return true;
  }
};

struct GroupEntry {
  unsigned char width, height, colors, reserved;
  unsigned planes, bpp, size, id;
};

// Reads a group resource: a 6-byte header, then 14 bytes per image, ending in the id of the
// RT_ICON resource that holds it. Entries are appended, so the vector should come in empty.
bool ParseGroup(const unsigned char* p, size_t n, unsigned* type, std::vector<GroupEntry>* entries) {
  if (n < 6) return false;
  *type = p[2] | (unsigned)p[3] << 8;
  unsigned count = p[4] | (unsigned)p[5] << 8;
  // Division keeps the test free of overflow; 34 bytes hold (34 - 6) / 14 = 2 entries.
  if ((n - 6) / 14 < count) return false;
  for (unsigned i = 0; i < count; ++i) {
    const unsigned char* e = p + 6 + i * 14;
    entries->push_back(GroupEntry{e[0], e[1], e[2], e[3], e[4] | (unsigned)e[5] << 8, e[6] | (unsigned)e[7] << 8,
                                  e[8] | (unsigned)e[9] << 8 | (unsigned)e[10] << 16 | (unsigned)e[11] << 24,
                                  e[12] | (unsigned)e[13] << 8});
  }
  return true;
}

// Creates every folder on the way to the file.
void CreateFoldersTo(const CString& path) {
  for (int i = 1; i < path.GetLength(); ++i) {
    if (!sysbench::IsSeparator(path[i])) continue;
    // The root of a drive is not a folder to create: for C:/a/b.ico only C:/a is tried, and the
    // last part is left as the file.
    if (path[i - 1] == ':') continue;
    CString prefix = path.Left(i);
    if (!sysbench::PathExists(prefix)) CreateDirectory(prefix, NULL);
  }
}

}  // namespace

// Returns 1 once the whole icon file is written. All images are looked up before any folder or
// file is created, so a missing one leaves the disk as it was.
int CKqTools::OutputIconToFile(LPCSTR pszIconFile) {
  if (!pszIconFile || !*pszIconFile) return 0;
  // The running program's resources are the tables of the executable module.
  const void* groupData = NULL;
  DWORD groupSize = 0;
  if (!kr::res::Find(NULL, RT_GROUP_ICON, MAKEINTRESOURCE(KQ_MAIN_ICON_GROUP), &groupData, &groupSize)) return 0;
  const unsigned char* g = static_cast<const unsigned char*>(groupData);
  unsigned type;
  std::vector<GroupEntry> entries;
  if (!ParseGroup(g, groupSize, &type, &entries)) return 0;
  std::vector<std::pair<const void*, DWORD>> images;
  for (const GroupEntry& e : entries) {
    const void* data = NULL;
    DWORD size = 0;
    if (!kr::res::Find(NULL, RT_ICON, MAKEINTRESOURCE(e.id), &data, &size)) return 0;
    images.emplace_back(data, size);
  }
  CreateFoldersTo(pszIconFile);
  std::string native;
  if (!kr::ResolvePath(pszIconFile, &native)) return 0;
  Bytes out(g, g + 6);
  // An icon file uses 16 bytes per entry, where the group has 14, because a 4-byte file offset
  // replaces the 2-byte id. With two images the first starts at 6 + 32 = 38, the second at 38 plus
  // the first's size.
  size_t offset = 6 + 16 * entries.size();
  for (size_t i = 0; i < entries.size(); ++i) {
    const GroupEntry& e = entries[i];
    unsigned char row[16] = {e.width, e.height, e.colors, e.reserved};
    DWORD size = images[i].second;
    for (int k = 0; k < 4; ++k) row[8 + k] = (unsigned char)(size >> (8 * k));
    for (int k = 0; k < 4; ++k) row[12 + k] = (unsigned char)(offset >> (8 * k));
    out.insert(out.end(), row, row + 16);
    offset += size;
  }
  for (const auto& img : images) {
    const unsigned char* p = static_cast<const unsigned char*>(img.first);
    out.insert(out.end(), p, p + img.second);
  }
  std::ofstream f(native, std::ios::binary | std::ios::trunc);
  if (!f) return 0;
  f.write(reinterpret_cast<const char*>(out.data()), (std::streamsize)out.size());
  f.close();
  return f ? 1 : 0;
}

// Overwrites the main icon's images in place: nothing in the program file moves or grows, so the
// new icon must have the same type and image count, and each image must fit the space of the one
// it replaces. Null arguments return 0; other failures return a KQ_ICON code and leave the program
// file as it was.
int CKqTools::ChangeMainIconFrome(LPCSTR pszProgramFile, LPCSTR pszIconFile) {
  if (!pszProgramFile || !pszIconFile) return 0;
  std::string program;
  // The final rename could replace even a read-only program, so write permission is asked for
  // here.
  if (!kr::ResolvePath(pszProgramFile, &program) || access(program.c_str(), R_OK | W_OK) != 0) return KQ_ICON_NO_PROGRAM;
  Bytes file;
  if (!ReadWhole(pszProgramFile, &file)) return KQ_ICON_NO_PROGRAM;

  ResourceSection rs;
  if (!ResourceSection::Locate(file, &rs)) return KQ_ICON_NO_RESOURCES;
  size_t groupDir, iconDir;
  if (!rs.FindSubdir(file, 0, 14, &groupDir)) return KQ_ICON_NO_GROUP_TYPE;
  std::map<unsigned, ResourceData> groups, icons;
  try {
    rs.ListType(file, groupDir, &groups);
    if (!rs.FindSubdir(file, 0, 3, &iconDir)) return KQ_ICON_NO_ICON_TYPE;
    rs.ListType(file, iconDir, &icons);
  } catch (const std::bad_alloc&) {
    return KQ_ICON_NO_MEMORY;
  }
  auto main = groups.find(KQ_MAIN_ICON_GROUP);
  if (main == groups.end()) return KQ_ICON_NO_MAIN_GROUP;
  unsigned groupType;
  std::vector<GroupEntry> entries;
  if (!ParseGroup(&file[main->second.offset], main->second.size, &groupType, &entries)) return KQ_ICON_NO_MAIN_GROUP;
  for (const GroupEntry& e : entries)
    if (!icons.count(e.id)) return KQ_ICON_NO_MAIN_GROUP;

  Bytes ico;
  if (!ReadWhole(pszIconFile, &ico)) return KQ_ICON_NO_ICON_FILE;
  unsigned icoType, icoCount;
  if (!Read16(ico, 2, &icoType) || !Read16(ico, 4, &icoCount)) return KQ_ICON_SHAPE_DIFFERS;
  if (icoType != groupType || icoCount != entries.size()) return KQ_ICON_SHAPE_DIFFERS;
  if ((ico.size() - 6) / 16 < icoCount) return KQ_ICON_SHAPE_DIFFERS;

  // Every check before the first byte changes.
  size_t image = 6 + 16 * (size_t)icoCount;
  // The images must follow the entries back to back in entry order, as OutputIconToFile writes
  // them; the offsets recorded in the icon file are not consulted.
  for (unsigned i = 0; i < icoCount; ++i) {
    unsigned size;
    Read32(ico, 6 + i * 16 + 8, &size);
    if (size > entries[i].size || size > icons[entries[i].id].size) return KQ_ICON_IMAGE_TOO_LARGE;
    if (size > ico.size() - image) return KQ_ICON_SHAPE_DIFFERS;
    image += size;
  }
  image = 6 + 16 * (size_t)icoCount;
  for (unsigned i = 0; i < icoCount; ++i) {
    const unsigned char* e = &ico[6 + i * 16];
    unsigned size;
    Read32(ico, 6 + i * 16 + 8, &size);
    size_t g = main->second.offset + 6 + (size_t)i * 14;
    memcpy(&file[g], e, 4);  // width, height, colour count, reserved
    // Bytes 4 to 7 and the id at 12 keep their old values, so the entry still leads to the same
    // image resource.
    Put32(file, g + 8, size);
    memcpy(&file[icons[entries[i].id].offset], &ico[image], size);
    image += size;
  }

  // A complete new file takes the place of the old one; the old one stays on any failure.
  struct stat st {};
  stat(program.c_str(), &st);
  // Lies in the program's own folder, since rename cannot cross file systems.
  std::string temp = program + ".icon~";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return KQ_ICON_NO_PROGRAM;
    out.write(reinterpret_cast<const char*>(file.data()), (std::streamsize)file.size());
    out.flush();
    if (!out) {
      out.close();
      std::remove(temp.c_str());
      return KQ_ICON_NO_PROGRAM;
    }
  }
  // A new file gets default permissions; without this the program would lose its execute bit.
  chmod(temp.c_str(), st.st_mode & 07777);
  if (std::rename(temp.c_str(), program.c_str()) != 0) {
    std::remove(temp.c_str());
    return KQ_ICON_NO_PROGRAM;
  }
  return KQ_ICON_OK;
}
