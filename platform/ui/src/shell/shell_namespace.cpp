// The shell namespace over the file system: the desktop, folder objects, id lists of
// native paths, and the small system icons.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "kr/gbk.h"
#include "kr/paths.h"
#include "id_list.h"
#include "win/codepage.h"
#include "win/imagelist.h"
#include "win/shell_namespace.h"
#include "windows.h"

// Presents native directories as shell folder objects whose items are id lists, each holding a
// full native path. A caller starts at SHGetDesktopFolder, gets lists from ParseDisplayName or
// EnumObjects, and hands them back to BindToObject, CompareIDs or GetDisplayNameOf, which recover
// the path with LastPath. Since the path in an item is complete, it can be read without the folder
// it came from. Folders and enumerators are reference counted and share no state; the one
// process-wide object is the small icon list, to which SHGetFileInfoA returns indexes.
extern "C" const GUID IID_IShellFolder = {0x000214E6, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
extern "C" const GUID IID_IEnumIDList = {0x000214F2, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
static const GUID kIID_IUnknown = {0, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

namespace {

// A GUID is 16 bytes without padding (4 + 2 + 2 + 8), so comparing the raw bytes compares the
// fields.
bool SameGuid(const GUID& a, const GUID& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The icons of the system list, in this order.
enum Icon { kFolder, kFolderOpen, kFile, kRoot, kHome, kIconCount };

// stat follows symbolic links, so a link to a directory counts as a directory and a dangling link
// does not.
bool IsDir(const std::string& native) {
  struct stat st;
  return stat(native.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Exists(const std::string& native) {
  struct stat st;
  return stat(native.c_str(), &st) == 0;
}

// Gives the one spelling that the rest of the code compares and cuts: a trailing slash is dropped,
// so "/home/u/" becomes "/home/u", but "/" itself stays. An empty string means the path could not
// be resolved, and callers must test for it.
std::string Native(const std::string& path) {
  std::string native;
  if (!kr::ResolvePath(path.c_str(), &native)) return std::string();
  if (native.size() > 1 && native.back() == '/') native.pop_back();
  return native;
}

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  return home && *home ? Native(home) : std::string();
}

std::string DesktopFolder() {
  char buf[MAX_PATH];
  return SHGetSpecialFolderPath(nullptr, buf, CSIDL_DESKTOPDIRECTORY, FALSE) ? Native(buf) : std::string();
}

// What the desktop holds, in its order.
std::vector<std::string> DesktopItems() {
  // The root is present whatever the environment says. Home and the desktop folder join only when
  // they are existing directories not already listed, so no path appears twice. CompareIDs uses
  // the positions in this vector as sort ranks, so changing the order here also changes the
  // sorting.
  std::vector<std::string> items{"/"};
  std::string home = HomeFolder(), desk = DesktopFolder();
  if (!home.empty() && IsDir(home) && home != "/") items.push_back(home);
  if (!desk.empty() && IsDir(desk) && desk != home && desk != "/") items.push_back(desk);
  return items;
}

// The root is returned whole because cutting after its only slash would leave an empty name.
// "/home/u" gives "u".
std::string NameOf(const std::string& path) {
  if (path == "/") return path;
  size_t sep = path.find_last_of('/');
  return sep == std::string::npos ? path : path.substr(sep + 1);
}

// Stops at the first hit, as only the existence matters. Names with a leading dot are passed over,
// which also drops "." and ".."; without that every directory would seem to have a subfolder.
bool HasSubfolder(const std::string& dir) {
  DIR* d = opendir(dir.c_str());
  if (!d) return false;
  bool found = false;
  while (dirent* e = readdir(d)) {
    if (e->d_name[0] == '.') continue;
    // The root contributes no prefix, so "usr" in "/" becomes "/usr" and not "//usr".
    std::string child = (dir == "/" ? "" : dir) + "/" + e->d_name;
    if (IsDir(child)) {
      found = true;
      break;
    }
  }
  closedir(d);
  return found;
}

// A path that cannot be read yields 0, which clears every bit a caller asked about. For a
// directory this also opens and scans it to learn about subfolders, so the call costs more than
// one stat.
ULONG AttributesOf(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return 0;
  ULONG a = SFGAO_FILESYSTEM | SFGAO_CANRENAME;
  if (NameOf(path)[0] == '.' && path != "/") a |= SFGAO_HIDDEN;
  if (S_ISDIR(st.st_mode)) {
    a |= SFGAO_FOLDER | SFGAO_FILESYSANCESTOR;
    if (HasSubfolder(path)) a |= SFGAO_HASSUBFOLDER;
  }
  return a;
}

void PutName(const std::string& name, STRRET* out) {
  // The inline buffer takes at most MAX_PATH - 1 bytes plus the NUL. A longer name goes out as an
  // allocated wide string that the receiver must release with CoTaskMemFree, as StrRetToBufA does.
  if (name.size() < MAX_PATH) {
    out->uType = STRRET_CSTR;
    std::memcpy(out->cStr, name.c_str(), name.size() + 1);
    return;
  }
  int n = MultiByteToWideChar(CP_ACP, 0, name.c_str(), -1, nullptr, 0);
  auto* w = (WCHAR*)CoTaskMemAlloc(sizeof(WCHAR) * (n > 0 ? n : 1));
  if (w) MultiByteToWideChar(CP_ACP, 0, name.c_str(), -1, w, n);
  out->uType = STRRET_WSTR;
  out->pOleStr = w;
}

// The one interface an object offers and its count of references; Self is the object.
template <class Self, class Interface, const GUID& kIid>
class Counted : public Interface {
 public:
  // Both accepted ids yield the same pointer with one more reference, which the caller must
  // release. On a refusal the output is nulled and the count stays as it was.
  HRESULT QueryInterface(const GUID& riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (SameGuid(riid, kIid) || SameGuid(riid, kIID_IUnknown)) {
      *ppv = this;
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    ULONG n = --refs_;
    // The cast to Self makes delete run the derived destructor, so the interface needs no virtual
    // one. The count is returned from the local n because refs_ is gone after the delete.
    if (n == 0) delete static_cast<Self*>(this);
    return n;
  }

 private:
  // Starts at one: whoever creates the object already holds a reference and must not call AddRef
  // for it.
  std::atomic<ULONG> refs_{1};
};

// Walks a fixed copy of the paths taken when the enumerator was made, so later changes on disk do
// not show. Id lists are built only as Next hands them out, and none is kept here.
class EnumList : public Counted<EnumList, IEnumIDList, IID_IEnumIDList> {
 public:
  explicit EnumList(std::vector<std::string> paths) : paths_(std::move(paths)) {}
  HRESULT Next(ULONG celt, LPITEMIDLIST* rgelt, ULONG* fetched) override {
    if (!rgelt) return E_POINTER;
    ULONG got = 0;
    while (got < celt && next_ < paths_.size()) {
      // The cursor moves even when Make returns null, so a path too long for an item is passed
      // over and does not block the ones after it.
      LPITEMIDLIST item = kr::idlist::Make(paths_[next_++]);
      if (item) rgelt[got++] = item;
    }
    if (fetched) *fetched = got;
    // S_FALSE reports a short batch. With three paths, Next(2) fills two and returns S_OK, and a
    // second Next(2) fills one and returns S_FALSE.
    return got == celt ? S_OK : S_FALSE;
  }
  HRESULT Skip(ULONG celt) override {
    next_ = std::min(paths_.size(), next_ + celt);
    return next_ < paths_.size() ? S_OK : S_FALSE;
  }
  HRESULT Reset() override {
    next_ = 0;
    return S_OK;
  }
  HRESULT Clone(IEnumIDList** out) override {
    if (!out) return E_POINTER;
    auto* copy = new EnumList(paths_);
    // The copy starts at the same position, and from then on the two cursors move independently.
    copy->next_ = next_;
    *out = copy;
    return S_OK;
  }

 private:
  std::vector<std::string> paths_;
  size_t next_ = 0;
};

// A folder of the namespace: the desktop when path_ is empty, else a directory.
class Folder : public Counted<Folder, IShellFolder, IID_IShellFolder> {
 public:
  explicit Folder(std::string path) : path_(std::move(path)) {}

  HRESULT ParseDisplayName(HWND, void*, WCHAR* name, ULONG* eaten, LPITEMIDLIST* ppidl, ULONG* attrs) override {
    if (!ppidl) return E_POINTER;
    *ppidl = nullptr;
    if (!name) return E_INVALIDARG;
    int n = WideCharToMultiByte(CP_ACP, 0, name, -1, nullptr, 0, nullptr, nullptr);
    // The length includes the NUL, so 1 is an empty name and 0 a failed conversion.
    if (n <= 1) return E_INVALIDARG;
    // The string is one shorter than n, so the converted NUL falls on the string's own terminator.
    std::string text(n - 1, '\0');
    WideCharToMultiByte(CP_ACP, 0, name, -1, text.data(), n, nullptr, nullptr);
    bool absolute = text[0] == '/' || text[0] == '\\';
    // A leading slash of either kind marks a full path. Other names are joined to this folder's
    // directory; the desktop has none, so there the text goes to Native as it stands.
    std::string path = Native(absolute || path_.empty() ? text : path_ + "/" + text);
    if (path.empty() || !Exists(path)) return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    *ppidl = kr::idlist::Make(path);
    if (!*ppidl) return E_OUTOFMEMORY;
    if (eaten) *eaten = (ULONG)std::char_traits<char16_t>::length(name);
    // On entry attrs holds the bits the caller asks about; the mask leaves those that are true of
    // the path.
    if (attrs) *attrs &= AttributesOf(path);
    return S_OK;
  }

  HRESULT EnumObjects(HWND, DWORD flags, IEnumIDList** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    std::vector<std::string> items;
    if (path_.empty()) {
      // The desktop holds directories only, so a request without SHCONTF_FOLDERS gets an empty
      // enumerator, not an error.
      if (flags & SHCONTF_FOLDERS) items = DesktopItems();
    } else {
      DIR* d = opendir(path_.c_str());
      if (!d) return HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND);
      while (dirent* e = readdir(d)) {
        std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        if (name[0] == '.' && !(flags & SHCONTF_INCLUDEHIDDEN)) continue;
        std::string child = (path_ == "/" ? "" : path_) + "/" + name;
        bool dir = IsDir(child);
        // Each entry is tested against the flag for its own kind. Entries stay in the order
        // readdir gives them; sorting is left to callers of CompareIDs.
        if (dir ? (flags & SHCONTF_FOLDERS) : (flags & SHCONTF_NONFOLDERS)) items.push_back(child);
      }
      closedir(d);
    }
    *out = new EnumList(std::move(items));
    return S_OK;
  }

  HRESULT BindToObject(LPCITEMIDLIST pidl, void*, const GUID& riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    std::string path;
    if (!kr::idlist::LastPath(pidl, &path)) return E_INVALIDARG;
    if (!IsDir(path)) return E_FAIL;
    auto* folder = new Folder(path);
    HRESULT hr = folder->QueryInterface(riid, ppv);
    // Drops the creator's reference. After a successful QueryInterface the count goes 1, 2, 1 and
    // the caller owns the last one; after a refusal it goes 1, 0 and the folder is deleted.
    folder->Release();
    return hr;
  }
  HRESULT BindToStorage(LPCITEMIDLIST, void*, const GUID&, void** ppv) override {
    if (ppv) *ppv = nullptr;
    return E_NOTIMPL;
  }

  // Applies the keys in turn, each one only while the earlier ones tie: desktop rank, folders
  // before files, name without regard to case, then the full path. The last key keeps names that
  // differ only in case apart, so 0 means the same path.
  HRESULT CompareIDs(LPARAM, LPCITEMIDLIST a, LPCITEMIDLIST b) override {
    std::string pa, pb;
    if (!kr::idlist::LastPath(a, &pa) || !kr::idlist::LastPath(b, &pb)) return E_INVALIDARG;
    int r = 0;
    if (path_.empty()) {
      // The desktop keeps its own order: the root, home, then the desktop folder.
      auto items = DesktopItems();
      // A path that is not on the desktop gets items.size() as its rank and so sorts after the
      // listed ones.
      auto rank = [&](const std::string& p) { return std::find(items.begin(), items.end(), p) - items.begin(); };
      r = (int)(rank(pa) - rank(pb));
    }
    if (r == 0) {
      bool da = IsDir(pa), db = IsDir(pb);
      if (da != db) r = da ? -1 : 1;
    }
    if (r == 0) {
      std::string na = kr::FoldCaseGbk(NameOf(pa)), nb = kr::FoldCaseGbk(NameOf(pb));
      r = na < nb ? -1 : na > nb ? 1 : 0;
    }
    if (r == 0) r = pa < pb ? -1 : pa > pb ? 1 : 0;
    // The sign travels in the low 16 bits of a success code: -1 becomes 0x0000FFFF, which
    // SUCCEEDED accepts and a cast to short turns back into -1. Returning a plain -1 would read as
    // a failure.
    return (HRESULT)(USHORT)(short)(r < 0 ? -1 : r > 0 ? 1 : 0);
  }

  HRESULT CreateViewObject(HWND, const GUID&, void** ppv) override {
    if (ppv) *ppv = nullptr;
    return E_NOTIMPL;
  }

  HRESULT GetAttributesOf(UINT cidl, LPCITEMIDLIST* apidl, ULONG* inout) override {
    if (!inout) return E_POINTER;
    if (cidl == 0 || !apidl) {
      // The folder itself.
      *inout &= path_.empty() ? (ULONG)(SFGAO_FOLDER | SFGAO_HASSUBFOLDER | SFGAO_FILESYSANCESTOR) : AttributesOf(path_);
      return S_OK;
    }
    // Starts with all bits set and keeps those that every item shares. For a folder and a file
    // together, SFGAO_FILESYSTEM survives and SFGAO_FOLDER does not.
    ULONG all = ~(ULONG)0;
    for (UINT i = 0; i < cidl; ++i) {
      std::string path;
      if (!kr::idlist::LastPath(apidl[i], &path)) return E_INVALIDARG;
      all &= AttributesOf(path);
    }
    *inout &= all;
    return S_OK;
  }

  HRESULT GetUIObjectOf(HWND, UINT, LPCITEMIDLIST*, const GUID&, UINT*, void** ppv) override {
    if (ppv) *ppv = nullptr;
    return E_NOTIMPL;
  }

  HRESULT GetDisplayNameOf(LPCITEMIDLIST pidl, DWORD flags, STRRET* out) override {
    if (!out) return E_POINTER;
    std::string path;
    // A null or empty list means the folder itself, and only the desktop answers to that.
    if (!pidl || ((const SHITEMID*)pidl)->cb == 0) {
      if (!path_.empty()) return E_INVALIDARG;
      PutName("桌面", out);
      return S_OK;
    }
    if (!kr::idlist::LastPath(pidl, &path)) return E_INVALIDARG;
    // The parsing form is the full path, which ParseDisplayName can turn back into an item.
    PutName((flags & SHGDN_FORPARSING) ? path : NameOf(path), out);
    return S_OK;
  }

  HRESULT SetNameOf(HWND, LPCITEMIDLIST, const WCHAR*, DWORD, LPITEMIDLIST* out) override {
    if (out) *out = nullptr;
    return E_NOTIMPL;
  }

 private:
  std::string path_;
};

// One small icon in a 16x16 grid: '.' transparent, the letters are colours.
const char* const kIconArt[kIconCount] = {
    // closed folder
    "................"
    "................"
    "..yyyyy........."
    ".yYYYYYy........"
    ".yyyyyyyyyyyyyy."
    ".yYYYYYYYYYYYYk."
    ".yYYYYYYYYYYYYk."
    ".yYYYYYYYYYYYYk."
    ".yYYYYYYYYYYYYk."
    ".yYYYYYYYYYYYYk."
    ".yYYYYYYYYYYYYk."
    ".yYYYYYYYYYYYYk."
    ".ykkkkkkkkkkkkk."
    "................"
    "................"
    "................",
    // open folder
    "................"
    "................"
    "..yyyyy........."
    ".yYYYYYy........"
    ".yYYYYYyyyyyy..."
    ".yYyyyyyyyyyyyy."
    ".yYyYYYYYYYYYYyk"
    ".yyYYYYYYYYYYyk."
    ".yyYYYYYYYYYYyk."
    ".yYYYYYYYYYYyk.."
    ".yYYYYYYYYYYyk.."
    ".yYYYYYYYYYyk..."
    ".ykkkkkkkkkkk..."
    "................"
    "................"
    "................",
    // file
    "................"
    "...kkkkkkk......"
    "...kWWWWWkk....."
    "...kWWWWWkWk...."
    "...kWWWWWkkkk..."
    "...kWWWWWWWWk..."
    "...kWbbbbbbWk..."
    "...kWWWWWWWWk..."
    "...kWbbbbbbWk..."
    "...kWWWWWWWWk..."
    "...kWbbbbbbWk..."
    "...kWWWWWWWWk..."
    "...kWWWWWWWWk..."
    "...kkkkkkkkkk..."
    "................"
    "................",
    // file-system root: a drive
    "................"
    "................"
    "................"
    "................"
    "..kkkkkkkkkkkk.."
    ".kGGGGGGGGGGGGk."
    ".kWWWWWWWWWWWWk."
    ".kGGGGGGGGGGGGk."
    ".kGGGGGGGGGgGGk."
    ".kGGGGGGGGGGGGk."
    ".kkkkkkkkkkkkkk."
    "................"
    "................"
    "................"
    "................"
    "................",
    // home
    "................"
    ".......kk......."
    "......kRRk......"
    ".....kRRRRk....."
    "....kRRRRRRk...."
    "...kRRRRRRRRk..."
    "..kkkkkkkkkkkk.."
    "...kWWWWWWWWk..."
    "...kWbbWWWWWk..."
    "...kWbbWWkkWk..."
    "...kWWWWWkkWk..."
    "...kWWWWWkkWk..."
    "...kkkkkkkkkk..."
    "................"
    "................"
    "................",
};

// The dot has no case of its own and falls to magenta, the same colour SystemSmallIcons passes as
// the transparent one. The two must stay equal, and no visible letter may use it.
COLORREF ArtColour(char c) {
  switch (c) {
    case 'y': return RGB(160, 120, 0);
    case 'Y': return RGB(255, 214, 90);
    case 'k': return RGB(64, 64, 64);
    case 'W': return RGB(255, 255, 255);
    case 'b': return RGB(70, 110, 200);
    case 'G': return RGB(190, 190, 190);
    case 'g': return RGB(0, 200, 0);
    case 'R': return RGB(200, 60, 40);
    default: return RGB(255, 0, 255);
  }
}

HIMAGELIST SystemSmallIcons() {
  // Built on the first call and shared by all later ones, so callers must not destroy it.
  static HIMAGELIST list = [] {
    HIMAGELIST himl = ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, kIconCount, 0);
    if (!himl) return himl;
    BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = sizeof bmi.bmiHeader;
    bmi.bmiHeader.biWidth = 16 * kIconCount;
    // A negative height stores the top row first, matching the order of the art strings.
    bmi.bmiHeader.biHeight = -16;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP strip = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!strip || !bits) return himl;
    auto* px = (uint32_t*)bits;
    for (int i = 0; i < kIconCount; ++i)
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
          COLORREF c = ArtColour(kIconArt[i][y * 16 + x]);
          // All icons lie side by side, so a row is 16 * 5 = 80 pixels wide. Icon 2 at x = 3, y =
          // 1 lands at 80 + 32 + 3 = 115. COLORREF keeps red in the low byte while the bitmap
          // wants it in the third, hence the reassembly.
          px[y * 16 * kIconCount + i * 16 + x] = (uint32_t)GetRValue(c) << 16 | (uint32_t)GetGValue(c) << 8 | GetBValue(c);
        }
    ImageList_AddMasked(himl, strip, RGB(255, 0, 255));
    DeleteObject(strip);
    return himl;
  }();
  return list;
}

// Needs a size of at least 1, since size - 1 would wrap at 0.
void CopyCut(char* dst, size_t size, const std::string& text) {
  size_t n = std::min(text.size(), size - 1);
  // Never end on the first byte of a character.
  size_t i = 0;
  while (i < n) i += (kr::IsGbkLead((unsigned char)text[i]) && i + 1 < text.size()) ? 2 : 1;
  // The walk overshoots only when the cut splits a two-byte character. With n = 3 and text of two
  // single bytes and one such character, i goes 1, 2, 4, so n becomes 2 and the whole character is
  // left out.
  if (i > n) n = i - 2;
  std::memcpy(dst, text.data(), n);
  dst[n] = '\0';
}

std::string TypeName(const std::string& path, bool dir) {
  if (dir) return "文件夹";
  std::string name = NameOf(path);
  size_t dot = name.find_last_of('.');
  // A leading dot marks a hidden name and a final dot has nothing after it, so neither gives an
  // extension. "a.tar.gz" is typed by "GZ" alone.
  if (dot == std::string::npos || dot == 0 || dot + 1 == name.size()) return "文件";
  std::string ext = name.substr(dot + 1);
  for (char& c : ext)
    if (c >= 'a' && c <= 'z') c = (char)(c - 'a' + 'A');
  return ext + " 文件";
}

}  // namespace

extern "C" {

HRESULT SHGetDesktopFolder(IShellFolder** ppshf) {
  if (!ppshf) return E_POINTER;
  *ppshf = new Folder(std::string());
  return S_OK;
}

HRESULT SHGetSpecialFolderLocation(HWND, int csidl, LPITEMIDLIST* ppidl) {
  if (!ppidl) return E_POINTER;
  *ppidl = nullptr;
  // The create flag is removed so that the id compares equal below; a folder that does not exist
  // is reported as E_INVALIDARG.
  csidl &= ~CSIDL_FLAG_CREATE;
  std::string path;
  // The desktop is the empty list, just the two zero bytes of the end mark, which SHGetFileInfoA
  // and GetDisplayNameOf recognise by cb being 0.
  if (csidl == CSIDL_DESKTOP) {
    *ppidl = (LPITEMIDLIST)CoTaskMemAlloc(sizeof(USHORT));
    if (!*ppidl) return E_OUTOFMEMORY;
    ((SHITEMID*)*ppidl)->cb = 0;
    return S_OK;
  }
  if (csidl == CSIDL_DRIVES) {
    path = "/";
  } else if (csidl == CSIDL_PROFILE) {
    path = HomeFolder();
  } else {
    char buf[MAX_PATH];
    if (SHGetSpecialFolderPath(nullptr, buf, csidl, FALSE)) path = Native(buf);
  }
  if (path.empty() || !IsDir(path)) return E_INVALIDARG;
  *ppidl = kr::idlist::Make(path);
  return *ppidl ? S_OK : E_OUTOFMEMORY;
}

HRESULT StrRetToBufA(STRRET* pstr, LPCITEMIDLIST pidl, LPSTR buf, UINT cch) {
  if (!pstr || !buf || cch == 0) return E_INVALIDARG;
  switch (pstr->uType) {
    case STRRET_CSTR: CopyCut(buf, cch, std::string(pstr->cStr, strnlen(pstr->cStr, MAX_PATH))); return S_OK;
    case STRRET_OFFSET:
      if (!pidl) return E_INVALIDARG;
      CopyCut(buf, cch, (const char*)pidl + pstr->uOffset);
      return S_OK;
    case STRRET_WSTR: {
      if (!pstr->pOleStr) return E_INVALIDARG;
      int n = WideCharToMultiByte(CP_ACP, 0, pstr->pOleStr, -1, nullptr, 0, nullptr, nullptr);
      std::string text(n > 0 ? n - 1 : 0, '\0');
      if (n > 1) WideCharToMultiByte(CP_ACP, 0, pstr->pOleStr, -1, text.data(), n, nullptr, nullptr);
      // Reading a wide result uses it up: the string is freed and the pointer nulled, so a second
      // call on the same STRRET returns E_INVALIDARG.
      CoTaskMemFree(pstr->pOleStr);
      pstr->pOleStr = nullptr;
      CopyCut(buf, cch, text);
      return S_OK;
    }
    default: return E_INVALIDARG;
  }
}

DWORD_PTR SHGetFileInfoA(LPCSTR pszPath, DWORD fileAttrs, SHFILEINFOA* psfi, UINT cb, UINT flags) {
  if (!pszPath) return 0;
  if (psfi && cb < sizeof *psfi) return 0;
  std::string path;
  bool desktop = false;
  if (flags & SHGFI_PIDL) {
    // With SHGFI_PIDL the first argument is an id list passed through the string parameter.
    auto pidl = (LPCITEMIDLIST)pszPath;
    desktop = pidl->mkid.cb == 0;
    if (!desktop && !kr::idlist::LastPath(pidl, &path)) return 0;
  } else {
    path = Native(pszPath);
    // A drive name such as "C:\" stands for the file-system root here.
    if (path.empty() && pszPath[0] && pszPath[1] == ':') path = "/";
    if (path.empty()) return 0;
  }
  bool dir;
  if (desktop) {
    dir = true;
  } else if (flags & SHGFI_USEFILEATTRIBUTES) {
    // The caller's attributes decide the kind, so the path need not exist.
    dir = fileAttrs & FILE_ATTRIBUTE_DIRECTORY;
  } else {
    if (!Exists(path)) return 0;
    dir = IsDir(path);
  }
  if (psfi) {
    std::memset(psfi, 0, sizeof *psfi);
    if (flags & SHGFI_DISPLAYNAME) CopyCut(psfi->szDisplayName, MAX_PATH, desktop ? "桌面" : NameOf(path));
    if (flags & SHGFI_TYPENAME) CopyCut(psfi->szTypeName, sizeof psfi->szTypeName, TypeName(path, dir));
    if (flags & SHGFI_ATTRIBUTES) psfi->dwAttributes = desktop ? SFGAO_FOLDER | SFGAO_HASSUBFOLDER : AttributesOf(path);
    int icon = kFile;
    if (dir) icon = (flags & SHGFI_OPENICON) ? kFolderOpen : kFolder;
    // The root and home icons override the folder icon. The desktop leaves path empty, and so does
    // HomeFolder when HOME is unset; the emptiness test keeps these two from matching.
    if (path == "/") icon = kRoot;
    else if (!path.empty() && path == HomeFolder()) icon = kHome;
    psfi->iIcon = icon;
  }
  if (flags & SHGFI_SYSICONINDEX) return (DWORD_PTR)SystemSmallIcons();
  return 1;
}

}  // extern "C"
