// The shell namespace over a folder tree the test makes: enumeration, attributes, names,
// binding, ordering, id lists joined from folder and item, and the file information.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "kr_test_support.h"
#include "shlobj.h"
#include "windows.h"

namespace {

std::string PathOf(LPCITEMIDLIST pidl) {
  char buf[MAX_PATH] = "";
  return SHGetPathFromIDListA(pidl, buf) ? std::string(buf) : std::string("<none>");
}

// The folder may hand a name back in one of several record forms; StrRetToBufA turns whichever
// came into plain text.
std::string NameOf(IShellFolder* folder, LPCITEMIDLIST pidl, DWORD flags) {
  STRRET str{};
  if (FAILED(folder->GetDisplayNameOf(pidl, flags, &str))) return "<failed>";
  char buf[MAX_PATH] = "";
  StrRetToBufA(&str, pidl, buf, sizeof buf);
  return buf;
}

// Every item's path, in enumeration order; the lists are freed.
std::vector<std::string> Enumerate(IShellFolder* folder, DWORD flags) {
  std::vector<std::string> out;
  IEnumIDList* items = nullptr;
  if (FAILED(folder->EnumObjects(nullptr, flags, &items))) return {"<failed>"};
  LPITEMIDLIST pidl;
  ULONG got;
  while (items->Next(1, &pidl, &got) == S_OK) {
    out.push_back(PathOf(pidl));
    // Each list from Next belongs to the caller, and its path has been copied by now.
    CoTaskMemFree(pidl);
  }
  items->Release();
  // The result is in byte order whatever order the folder gave, so "/.hidden" comes before
  // "/Alpha" and capitals before small letters.
  std::sort(out.begin(), out.end());
  return out;
}

// The caller frees the returned list with CoTaskMemFree; null means the name did not parse. Each
// byte is widened by itself, which is right for ASCII names only.
LPITEMIDLIST Parse(IShellFolder* folder, const std::string& name) {
  std::u16string wide(name.begin(), name.end());
  LPITEMIDLIST pidl = nullptr;
  ULONG eaten = 0;
  return SUCCEEDED(folder->ParseDisplayName(nullptr, nullptr, wide.data(), &eaten, &pidl, nullptr)) ? pidl : nullptr;
}

// The desktop parses the tree's root into pidl_ and binds to it for folder_, so pidl_ counts from
// the desktop while the items the tests parse count from folder_.
class ShellNamespace : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = kr::test::TestRoot() + "/shellns";
    // The empty entry makes the root itself and must come first, as must each parent before its
    // child. A folder left by an earlier test makes mkdir fail, which does no harm here.
    for (const char* d : {"", "/Alpha", "/Alpha/inner", "/beta", "/.hidden"}) mkdir((root_ + d).c_str(), 0755);
    std::ofstream(root_ + "/notes.txt") << "x";
    std::ofstream(root_ + "/Alpha/data") << "x";
    ASSERT_EQ(SHGetDesktopFolder(&desktop_), S_OK);
    pidl_ = Parse(desktop_, root_);
    ASSERT_NE(pidl_, nullptr);
    ASSERT_EQ(desktop_->BindToObject(pidl_, nullptr, IID_IShellFolder, (void**)&folder_), S_OK);
  }
  void TearDown() override {
    // folder_ is still null when an assertion ended SetUp early.
    if (folder_) folder_->Release();
    CoTaskMemFree(pidl_);
    desktop_->Release();
  }
  std::string root_;
  IShellFolder* desktop_ = nullptr;
  IShellFolder* folder_ = nullptr;
  LPITEMIDLIST pidl_ = nullptr;
};

TEST_F(ShellNamespace, AFolderEnumeratesWhatItsFlagsAskFor) {
  const std::string r = root_;
  // The dot folder is left out until hidden items are asked for, and nothing from inside Alpha
  // appears: enumeration stays on one level.
  EXPECT_EQ(Enumerate(folder_, SHCONTF_FOLDERS), (std::vector<std::string>{r + "/Alpha", r + "/beta"}));
  EXPECT_EQ(Enumerate(folder_, SHCONTF_NONFOLDERS), (std::vector<std::string>{r + "/notes.txt"}));
  EXPECT_EQ(Enumerate(folder_, SHCONTF_FOLDERS | SHCONTF_INCLUDEHIDDEN),
            (std::vector<std::string>{r + "/.hidden", r + "/Alpha", r + "/beta"}));
}

TEST_F(ShellNamespace, AttributesNamesAndBindingOfItems) {
  const ULONG ask = SFGAO_FOLDER | SFGAO_HASSUBFOLDER | SFGAO_FILESYSTEM;
  struct Case {
    const char* name;
    ULONG attrs;
    bool binds;
  } cases[] = {
      {"Alpha", SFGAO_FOLDER | SFGAO_HASSUBFOLDER | SFGAO_FILESYSTEM, true},
      {"beta", SFGAO_FOLDER | SFGAO_FILESYSTEM, true},
      {"notes.txt", SFGAO_FILESYSTEM, false},
  };
  for (const Case& c : cases) {
    LPITEMIDLIST item = Parse(folder_, c.name);
    ASSERT_NE(item, nullptr) << c.name;
    // The mask works both ways: it goes in as the question and comes back with the bits that hold.
    // Alpha keeps the subfolder bit because of "inner"; beta is empty and loses it.
    ULONG attrs = ask;
    LPCITEMIDLIST one = item;
    ASSERT_EQ(folder_->GetAttributesOf(1, &one, &attrs), S_OK);
    EXPECT_EQ(attrs, c.attrs) << c.name;
    EXPECT_EQ(NameOf(folder_, item, SHGDN_NORMAL), c.name);
    EXPECT_EQ(NameOf(folder_, item, SHGDN_FORPARSING), root_ + "/" + c.name);
    IShellFolder* sub = nullptr;
    EXPECT_EQ(SUCCEEDED(folder_->BindToObject(item, nullptr, IID_IShellFolder, (void**)&sub)), c.binds) << c.name;
    if (sub) sub->Release();
    CoTaskMemFree(item);
  }
  EXPECT_EQ(Parse(folder_, "missing"), nullptr);
}

TEST_F(ShellNamespace, FoldersSortBeforeFilesAndNamesWithoutRegardToCase) {
  LPITEMIDLIST alpha = Parse(folder_, "Alpha"), beta = Parse(folder_, "beta"), notes = Parse(folder_, "notes.txt");
  // The order sits in the low 16 bits as a signed number. The cast to short brings its sign back,
  // so 0xFFFF reads as -1 rather than 65535.
  auto cmp = [&](LPCITEMIDLIST a, LPCITEMIDLIST b) { return (short)(folder_->CompareIDs(0, a, b) & 0xFFFF); };
  EXPECT_LT(cmp(alpha, beta), 0);  // "A" < "b" only when case is ignored
  EXPECT_GT(cmp(beta, alpha), 0);
  EXPECT_EQ(cmp(beta, beta), 0);
  EXPECT_LT(cmp(beta, notes), 0);  // a folder before a file whatever the names
  for (auto* p : {alpha, beta, notes}) CoTaskMemFree(p);
}

TEST_F(ShellNamespace, AJoinedListNamesThePathOfItsLastItem) {
  LPITEMIDLIST item = Parse(folder_, "Alpha");
  // A list ends in a two-byte zero that ILGetSize counts. Leaving it off the folder's part lets
  // the item follow directly: with sizes 20 and 12 the joined list takes 18 + 12 = 30 bytes and
  // has one end.
  UINT a = ILGetSize(pidl_) - 2, b = ILGetSize(item);
  auto* joined = (LPITEMIDLIST)CoTaskMemAlloc(a + b);
  memcpy(joined, pidl_, a);
  memcpy((BYTE*)joined + a, item, b);
  EXPECT_EQ(PathOf(joined), root_ + "/Alpha");
  IShellFolder* sub = nullptr;
  // The joined list starts at the desktop, yet it is bound from folder_; the last item decides
  // which folder opens.
  ASSERT_EQ(folder_->BindToObject(joined, nullptr, IID_IShellFolder, (void**)&sub), S_OK);
  EXPECT_EQ(Enumerate(sub, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS),
            (std::vector<std::string>{root_ + "/Alpha/data", root_ + "/Alpha/inner"}));
  sub->Release();
  CoTaskMemFree(joined);
  CoTaskMemFree(item);
}

TEST_F(ShellNamespace, TheDesktopHoldsTheRootAndHomeAndHasNoPathItself) {
  const char* home = std::getenv("HOME");
  std::vector<std::string> items = Enumerate(desktop_, SHCONTF_FOLDERS);
  ASSERT_FALSE(items.empty());
  // Enumerate sorts by bytes, and "/" is the start of every absolute path, so it comes first here
  // whatever the desktop's own order; CompareIDs is tested for that below.
  EXPECT_EQ(items[0], "/");
  if (home && std::string(home) != "/")
    EXPECT_NE(std::find(items.begin(), items.end(), std::string(home)), items.end());

  LPITEMIDLIST top = nullptr;
  ASSERT_EQ(SHGetSpecialFolderLocation(nullptr, CSIDL_DESKTOP, &top), S_OK);
  // Only the two-byte end mark: the desktop's list has no items, hence no path, but it still has a
  // name.
  EXPECT_EQ(ILGetSize(top), 2u);
  EXPECT_EQ(PathOf(top), "<none>");
  EXPECT_EQ(NameOf(desktop_, top, SHGDN_NORMAL), "桌面");
  CoTaskMemFree(top);
  LPITEMIDLIST drives = nullptr;
  ASSERT_EQ(SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &drives), S_OK);
  EXPECT_EQ(PathOf(drives), "/");
  // The root leads the desktop whatever its name sorts as.
  LPITEMIDLIST homeItem = home ? Parse(desktop_, home) : nullptr;
  // Without HOME, or when it does not parse, there is no item to compare and the check is left
  // out.
  if (homeItem) { EXPECT_LT((short)(desktop_->CompareIDs(0, drives, homeItem) & 0xFFFF), 0); }
  CoTaskMemFree(homeItem);
  CoTaskMemFree(drives);
}

TEST_F(ShellNamespace, FileInformationGivesTypeNamesAndSmallIcons) {
  SHFILEINFOA folder{}, open{}, file{}, byList{};
  // The backslash is deliberate input: both separators must reach the same folder. With
  // SHGFI_SYSICONINDEX the return value is the image list itself, and iIcon is an index into it.
  HIMAGELIST list = (HIMAGELIST)SHGetFileInfoA((root_ + "\\beta").c_str(), 0, &folder, sizeof folder,
                                               SHGFI_SYSICONINDEX | SHGFI_SMALLICON | SHGFI_TYPENAME);
  ASSERT_NE(list, nullptr);
  int cx = 0, cy = 0;
  ImageList_GetIconSize(list, &cx, &cy);
  EXPECT_EQ(cx, 16);
  EXPECT_EQ(cy, 16);
  EXPECT_STREQ(folder.szTypeName, "文件夹");
  // The open icon must come from the same list, or comparing the two indexes would say nothing.
  EXPECT_EQ((HIMAGELIST)SHGetFileInfoA((root_ + "/beta").c_str(), 0, &open, sizeof open,
                                       SHGFI_SYSICONINDEX | SHGFI_SMALLICON | SHGFI_OPENICON),
            list);
  EXPECT_NE(open.iIcon, folder.iIcon);
  ASSERT_NE(SHGetFileInfoA((root_ + "/notes.txt").c_str(), 0, &file, sizeof file, SHGFI_TYPENAME | SHGFI_SYSICONINDEX), 0u);
  EXPECT_STREQ(file.szTypeName, "TXT 文件");
  EXPECT_NE(file.iIcon, folder.iIcon);
  // This index was asked for without SHGFI_SMALLICON but is checked against the small list, so it
  // has to be valid there too.
  EXPECT_LT(file.iIcon, ImageList_GetImageCount(list));
  // By id list, as the tree asks.
  LPITEMIDLIST beta = Parse(folder_, "beta");
  // With SHGFI_PIDL the first argument is an id list passed through a string pointer, not text.
  ASSERT_NE(SHGetFileInfoA((LPCSTR)beta, 0, &byList, sizeof byList, SHGFI_PIDL | SHGFI_SYSICONINDEX), 0u);
  EXPECT_EQ(byList.iIcon, folder.iIcon);
  CoTaskMemFree(beta);
  SHFILEINFOA none{};
  EXPECT_EQ(SHGetFileInfoA((root_ + "/missing").c_str(), 0, &none, sizeof none, SHGFI_TYPENAME), 0u);
  // SHGFI_USEFILEATTRIBUTES takes the type from the name alone, so a file that does not exist
  // still gets one; the call before it, without the flag, fails.
  EXPECT_NE(SHGetFileInfoA((root_ + "/missing.dat").c_str(), 0, &none, sizeof none,
                           SHGFI_TYPENAME | SHGFI_USEFILEATTRIBUTES),
            0u);
  EXPECT_STREQ(none.szTypeName, "DAT 文件");
}

TEST(ShellStrRet, LongNamesComeWideAndAreCutOnACharacterBoundary) {
  std::string name(300, 'a');
  // The buffer has room for 259 bytes and a null. Bytes 0 to 257 are "a" and the character takes
  // 258 and 259, so only its first half would fit; it is dropped whole and 258 bytes remain.
  name.replace(258, 2, "数");  // a two-byte character straddling the 260-byte buffer's end
  IShellFolder* desktop = nullptr;
  ASSERT_EQ(SHGetDesktopFolder(&desktop), S_OK);
  // A name that does not fit the record comes as wide text from the shell allocator.
  std::string item = "/" + name;
  // One item built by hand: a two-byte size that counts itself, the path with its null, then the
  // two-byte zero that ends the list. Here the item is 2 + 301 + 1 = 304 bytes and the list 306.
  std::vector<BYTE> pidl(2 + item.size() + 1 + 2, 0);
  USHORT cb = (USHORT)(2 + item.size() + 1);
  memcpy(pidl.data(), &cb, sizeof cb);
  memcpy(&pidl[2], item.c_str(), item.size() + 1);
  STRRET str{};
  ASSERT_EQ(desktop->GetDisplayNameOf((LPCITEMIDLIST)pidl.data(), SHGDN_NORMAL, &str), S_OK);
  EXPECT_EQ(str.uType, (UINT)STRRET_WSTR);
  char buf[MAX_PATH];
  ASSERT_EQ(StrRetToBufA(&str, nullptr, buf, sizeof buf), S_OK);
  EXPECT_EQ(std::string(buf), name.substr(0, 258));
  desktop->Release();
}

}  // namespace
