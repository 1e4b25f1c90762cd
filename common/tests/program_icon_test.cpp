/*
 * Checks that the main icon of a Windows program file can be replaced in place and that the
 * running program's icon can be exported. BuildProgram lays out a small program file in memory and
 * notes where each resource's data lands in it; Group and IconFile build the two icon directory
 * formats, the one inside a program and the one of an .ico file. The tests write these to the test
 * root, call CKqTools and compare the file byte by byte. Refused replacements have to leave the
 * program exactly as it was.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "KqTools.h"
#include "ProgramIcon.h"
#include "kr/paths.h"
#include "kr/test/bytes.h"
#include "kr_test_support.h"

namespace {

using Bytes = std::string;

using kr::test::GetLe32;
using kr::test::PutLe16;
using kr::test::PutLe32;

// One leaf of the resource tree, found by type and then id. Type 3 is an icon image (RT_ICON) and
// type 14 an icon group (RT_GROUP_ICON).
struct Resource {
  unsigned type, id;
  Bytes data;
};

// The address in memory and the offset in the file differ on purpose: data at section offset 0xD0
// has the address 0x30D0 but lies at 0x4D0 in the file, so code that mixes the two up reads the
// wrong place.
const unsigned kSectionVa = 0x3000, kSectionRaw = 0x400;

// A minimal Windows program file: a DOS stub that happens to carry the text ".rsrc", a
// code section, and (when resources are given) a resource section at kSectionRaw.
Bytes BuildProgram(const std::vector<Resource>& resources, std::map<std::pair<unsigned, unsigned>, size_t>* where) {
  // The map sorts the types in ascending order, as a resource directory requires; ids keep the
  // order the caller gave them.
  std::map<unsigned, std::vector<const Resource*>> byType;
  for (const Resource& r : resources) byType[r.type].push_back(&r);
  // Directories, then data entries, then data.
  size_t dirs = 16 + 8 * byType.size();
  // Each type takes a 16-byte header, 8 bytes per id and a 24-byte language directory per id. For
  // MainIcon the root takes 32 bytes, type 3 with two ids 80 and type 14 with one id 48, so the
  // data entries start at 160 and the data at 160 + 3 * 16 = 208.
  for (auto& t : byType) dirs += 16 + 8 * t.second.size() + (16 + 8) * t.second.size();
  size_t entries = dirs, data = entries + 16 * resources.size();
  Bytes rs(data, '\0');
  size_t root = 0, next = 16 + 8 * byType.size(), entry = entries;
  PutLe16(rs, root + 14, (unsigned)byType.size());
  size_t ti = 0;
  for (auto& t : byType) {
    size_t typeDir = next;
    next += 16 + 8 * t.second.size();
    PutLe32(rs, root + 16 + ti * 8, t.first);
    // The high bit says that the offset leads to a further directory. The language entry below
    // leaves it clear, since its offset leads to a data entry.
    PutLe32(rs, root + 20 + ti * 8, 0x80000000u | (unsigned)typeDir);
    PutLe16(rs, typeDir + 14, (unsigned)t.second.size());
    for (size_t k = 0; k < t.second.size(); ++k) {
      const Resource* r = t.second[k];
      size_t lang = next;
      next += 24;
      PutLe32(rs, typeDir + 16 + k * 8, r->id);
      PutLe32(rs, typeDir + 20 + k * 8, 0x80000000u | (unsigned)lang);
      PutLe16(rs, lang + 14, 1);
      PutLe32(rs, lang + 16, 2052);
      PutLe32(rs, lang + 20, (unsigned)entry);
      size_t at = rs.size();
      rs += r->data;
      while (rs.size() % 4) rs += '\0';
      // A data entry holds the address in memory, not an offset in the section, and the size
      // without the padding.
      PutLe32(rs, entry, kSectionVa + (unsigned)at);
      PutLe32(rs, entry + 4, (unsigned)r->data.size());
      // Tests get the offset in the file, so they can look at the bytes of a resource directly.
      if (where) (*where)[{r->type, r->id}] = kSectionRaw + at;
      entry += 16;
    }
    ++ti;
  }
  Bytes f(kSectionRaw, '\0');
  f[0] = 'M';
  f[1] = 'Z';
  // The DOS header names the place of the PE header here; 0x80 leaves room for the stub text,
  // which ends at 0x68.
  PutLe32(f, 0x3C, 0x80);
  memcpy(&f[0x40], "stub .rsrc text\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 40);
  memcpy(&f[0x80], "PE\0\0", 4);
  PutLe16(f, 0x84, 0x14C);
  unsigned sections = resources.empty() ? 1 : 2;
  PutLe16(f, 0x86, sections);
  PutLe16(f, 0x94, 0xE0);
  // The section table follows the 4-byte signature, the 20-byte file header and the optional
  // header, whose size was written at 0x94: 0x80 + 24 + 0xE0 = 0x178. Each section takes 40 bytes.
  size_t table = 0x80 + 24 + 0xE0;
  memcpy(&f[table], ".text\0\0\0", 8);
  PutLe32(f, table + 12, 0x1000);
  if (!resources.empty()) {
    memcpy(&f[table + 40], ".rsrc\0\0\0", 8);
    PutLe32(f, table + 40 + 8, (unsigned)rs.size());
    PutLe32(f, table + 40 + 12, kSectionVa);
    PutLe32(f, table + 40 + 16, (unsigned)rs.size());
    PutLe32(f, table + 40 + 20, kSectionRaw);
    // The headers fill exactly kSectionRaw bytes, so the appended section starts at the file
    // offset its table entry gives.
    f += rs;
  }
  return f;
}

Bytes Image(size_t size, char fill) { return Bytes(size, fill); }

// Builds the group as stored in a program: 14-byte entries that end in the id of an image
// resource, where an .ico file has 16-byte entries that end in a file offset.
Bytes Group(unsigned type, const std::vector<std::pair<unsigned, unsigned>>& sizeAndId) {
  Bytes g;
  PutLe16(g, 2, type);
  PutLe16(g, 4, (unsigned)sizeAndId.size());
  for (size_t i = 0; i < sizeAndId.size(); ++i) {
    size_t e = 6 + i * 14;
    g.resize(e + 14);
    g[e] = g[e + 1] = 32;
    PutLe16(g, e + 4, 1);
    PutLe16(g, e + 6, 32);
    PutLe32(g, e + 8, sizeAndId[i].first);
    PutLe16(g, e + 12, sizeAndId[i].second);
  }
  return g;
}

Bytes IconFile(unsigned type, const std::vector<Bytes>& images, unsigned char width) {
  Bytes f;
  PutLe16(f, 2, type);
  PutLe16(f, 4, (unsigned)images.size());
  // The images follow the header and all entries. With two images the first starts at 6 + 32 = 38,
  // and the second at 38 plus the size of the first.
  size_t offset = 6 + 16 * images.size();
  for (size_t i = 0; i < images.size(); ++i) {
    size_t e = 6 + i * 16;
    f.resize(e + 16);
    f[e] = f[e + 1] = (char)width;
    PutLe32(f, e + 8, (unsigned)images[i].size());
    PutLe32(f, e + 12, (unsigned)offset);
    offset += images[i].size();
  }
  for (const Bytes& im : images) f += im;
  return f;
}

std::string Native(const std::string& name) { return kr::test::TestRoot() + "/" + name; }

// The temporary stream is closed at the end of the statement, so the file is complete before the
// code under test opens it.
void Write(const std::string& name, const Bytes& b) { std::ofstream(Native(name), std::ios::binary) << b; }

Bytes Read(const std::string& name) {
  std::ifstream in(Native(name), std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Slots of 40 and 24 bytes, listed in that order by the group. These sizes are the upper limits
// for the images of a new icon.
std::vector<Resource> MainIcon(unsigned groupId) {
  return {{3, 1, Image(40, 'a')}, {3, 2, Image(24, 'b')}, {14, groupId, Group(1, {{40, 1}, {24, 2}})}};
}

TEST(ProgramIcon, ReplacesTheMainIconWithSmallerImagesInANewFile) {
  std::map<std::pair<unsigned, unsigned>, size_t> at;
  Bytes before = BuildProgram(MainIcon(128), &at);
  Write("prog.exe", before);
  // An unusual mode, so that the check further down shows it was carried over and is no default.
  chmod(Native("prog.exe").c_str(), 0750);
  Write("new.ico", IconFile(1, {Image(30, 'x'), Image(24, 'y')}, 16));

  ASSERT_EQ(CKqTools::ChangeMainIconFrome(Native("prog.exe").c_str(), Native("new.ico").c_str()), 1);
  Bytes after = Read("prog.exe");
  // The new images are written over the old ones, so the file neither grows nor shrinks even
  // though the first is 10 bytes smaller than its slot.
  ASSERT_EQ(after.size(), before.size());
  size_t icon1 = at[{3, 1}], icon2 = at[{3, 2}], group = at[{14, 128}];
  EXPECT_EQ(after.substr(icon1, 30), Image(30, 'x'));
  EXPECT_EQ(after.substr(icon1 + 30, 10), Image(10, 'a'));  // the old tail stays
  EXPECT_EQ(after.substr(icon2, 24), Image(24, 'y'));
  EXPECT_EQ((unsigned char)after[group + 6], 16);  // width from the icon file
  EXPECT_EQ(GetLe32(after, group + 6 + 8), 30u);      // the smaller size
  EXPECT_EQ(after[group + 6 + 12], 1);              // id stays
  EXPECT_EQ(after.substr(0, 0x80), before.substr(0, 0x80));
  struct stat st {};
  stat(Native("prog.exe").c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0750u);
  EXPECT_FALSE(std::ifstream(Native("prog.exe.icon~")).good());
}

TEST(ProgramIcon, RefusalsLeaveTheProgramFileUnchanged) {
  struct Case {
    const char* what;
    Bytes program;
    Bytes icon;  // empty: no icon file
    // Separate codes tell the reasons apart: -2 no icon file, -3 no resource section found, -4 no
    // groups, -6 no images, -7 no main group under the expected id, -8 an unsuitable icon file, -9
    // an image larger than its slot, such as 25 bytes for 24. The file cut short keeps 6 + 32 + 10
    // bytes: the first image whole and two bytes of the second.
    int result;
  } cases[] = {
      {"no resource section, though the stub holds the text", BuildProgram({}, nullptr),
       IconFile(1, {Image(8, 'x')}, 16), -3},
      {"not a program file", Bytes("MZ\x90\0garbage", 11), IconFile(1, {Image(8, 'x')}, 16), -3},
      {"no icon groups", BuildProgram({{3, 1, Image(40, 'a')}}, nullptr), IconFile(1, {Image(8, 'x')}, 16), -4},
      {"no icons", BuildProgram({{14, 128, Group(1, {{40, 1}})}}, nullptr), IconFile(1, {Image(8, 'x')}, 16), -6},
      {"main group under another id", BuildProgram(MainIcon(129), nullptr),
       IconFile(1, {Image(8, 'x'), Image(8, 'y')}, 16), -7},
      {"missing icon file", BuildProgram(MainIcon(128), nullptr), Bytes(), -2},
      {"one image more", BuildProgram(MainIcon(128), nullptr),
       IconFile(1, {Image(8, 'x'), Image(8, 'y'), Image(8, 'z')}, 16), -8},
      {"a cursor file", BuildProgram(MainIcon(128), nullptr), IconFile(2, {Image(8, 'x'), Image(8, 'y')}, 16), -8},
      {"images cut short", BuildProgram(MainIcon(128), nullptr),
       IconFile(1, {Image(8, 'x'), Image(8, 'y')}, 16).substr(0, 6 + 32 + 10), -8},
      {"a larger second image", BuildProgram(MainIcon(128), nullptr),
       IconFile(1, {Image(8, 'x'), Image(25, 'y')}, 16), -9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write("prog.exe", c.program);
    // Takes away the icon of the case before, so that an empty icon really means a missing file.
    std::remove(Native("new.ico").c_str());
    if (!c.icon.empty()) Write("new.ico", c.icon);
    EXPECT_EQ(CKqTools::ChangeMainIconFrome(Native("prog.exe").c_str(), Native("new.ico").c_str()), c.result);
    EXPECT_EQ(Read("prog.exe"), c.program);
  }
  EXPECT_EQ(CKqTools::ChangeMainIconFrome(Native("absent.exe").c_str(), Native("new.ico").c_str()), -1);
  EXPECT_EQ(CKqTools::ChangeMainIconFrome(nullptr, Native("new.ico").c_str()), 0);
}

TEST(ProgramIcon, ExportsTheRunningProgramsMainIcon) {
  // Nothing here creates the two folders, so the export has to do it.
  std::string target = kr::test::TestRoot() + "/out/icons/main.ico";
  ASSERT_EQ(CKqTools::OutputIconToFile(target.c_str()), 1);
  std::ifstream in(KR_SYSBENCH_TEST_DATA "/main.ico", std::ios::binary);
  Bytes original(std::istreambuf_iterator<char>(in), {});
  Bytes written = Read("out/icons/main.ico");
  // Same images and entries; planes and bit count are written as 0.
  ASSERT_EQ(written.size(), original.size());
  // The two 16-byte directory entries start at 6 and 22, and their bytes 4 to 7 hold planes and
  // bit count. Clearing these in the original lets the rest be compared exactly.
  for (size_t e : {6u, 22u}) {
    original[e + 4] = original[e + 5] = original[e + 6] = original[e + 7] = 0;
  }
  EXPECT_EQ(written, original);
  EXPECT_EQ(CKqTools::OutputIconToFile(nullptr), 0);
}

}  // namespace
