// The URL history store: a text file in the user's config folder, read whole by every call
// and replaced whole through the atomic write, under a lock file so that the programs of
// one user do not write over each other's visits.
//
//   KrUrlHistory 1
//   <visited>\t<updated>\t<expires>\t<flags>\t<address>\t<title>
//
// Times are FILETIME ticks (100 ns since 1601, UTC) in decimal; address and title are
// UTF-8 with "\\", "\t", "\n" and "\r" escaped. Anything else is not a store: it is
// refused and kept as it is.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "kr/clock.h"
#include "kr/paths.h"
#include "kr/url_history_file.h"
#include "ole_internal.h"
#include "win/codepage.h"
#include "win/url_history.h"

extern "C" {
// Keeps the user's visited addresses in a text file and offers them through COM history and
// enumerator objects. Each operation takes the store lock and loads and parses the whole file; a
// change then edits the entries in memory, prunes them and writes everything back before the lock
// is let go. The COM objects convert between UTF-16 and the store's UTF-8 and hand strings out as
// task memory. Enumerators work on a snapshot, so later changes to the file do not show in them.
// RecordVisit is the way in for the browser control when a page has loaded.
const CLSID CLSID_CUrlHistory = {0x3C374A40, 0xBAE4, 0x11CF, {0xBF, 0x7D, 0x00, 0xAA, 0x00, 0x69, 0x46, 0xEE}};
const IID IID_IUrlHistoryStg = {0x3C374A41, 0xBAE4, 0x11CF, {0xBF, 0x7D, 0x00, 0xAA, 0x00, 0x69, 0x46, 0xEE}};
const IID IID_IUrlHistoryStg2 = {0xAFA0DC11, 0xC313, 0x11D0, {0x83, 0x1A, 0x00, 0xC0, 0x4F, 0xD5, 0xAE, 0x38}};
const IID IID_IEnumSTATURL = {0x3C374A42, 0xBAE4, 0x11CF, {0xBF, 0x7D, 0x00, 0xAA, 0x00, 0x69, 0x46, 0xEE}};
}

namespace kr::urlhistory {

namespace {

const char kHeader[] = "KrUrlHistory 1\n";
const uint64_t kTicksPerSecond = 10000000ULL;
// The ticks from 1601 to 1970, added to Unix time to get FILETIME ticks.
const uint64_t kUnixEpochTicks = 116444736000000000ULL;

// Takes plain decimal digits only: no sign, no spaces, at most 20 characters, the length of the
// largest 64-bit value.
bool ParseNumber(const std::string& s, uint64_t max, uint64_t* out) {
  if (s.empty() || s.size() > 20) return false;
  uint64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    const uint64_t d = (uint64_t)(c - '0');
    // Tested before multiplying, so v cannot overflow. With max 4294967295 and v at 429496729, a
    // next digit 5 passes (4294967290 / 10 = 429496729) while 6 is refused (4294967289 / 10 =
    // 429496728).
    if (v > (max - d) / 10) return false;
    v = v * 10 + d;
  }
  *out = v;
  return true;
}

// Strict inverse of Escape: a backslash at the end or before an unknown letter fails the text. On
// failure out may hold a part of it.
bool Unescape(const std::string& s, std::string* out) {
  out->clear();
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\') {
      *out += s[i];
      continue;
    }
    if (++i == s.size()) return false;
    switch (s[i]) {
      case '\\': *out += '\\'; break;
      case 't': *out += '\t'; break;
      case 'n': *out += '\n'; break;
      case 'r': *out += '\r'; break;
      default: return false;
    }
  }
  // Valid UTF-8 only (an empty text is).
  return out->empty() || ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, out->data(), (int)out->size(), nullptr, 0) > 0;
}

// Appends to out without clearing it, which Format relies on. Working byte by byte is fine for
// UTF-8, whose multibyte sequences never contain these ASCII values.
void Escape(const std::string& s, std::string* out) {
  for (char c : s) {
    switch (c) {
      case '\\': *out += "\\\\"; break;
      case '\t': *out += "\\t"; break;
      case '\n': *out += "\\n"; break;
      case '\r': *out += "\\r"; break;
      default: *out += c; break;
    }
  }
}

// Empty fields are kept, so a line ending in a tab, an entry without a title, still splits into
// six.
std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> fields;
  size_t from = 0;
  for (;;) {
    const size_t tab = line.find('\t', from);
    fields.push_back(line.substr(from, tab == std::string::npos ? std::string::npos : tab - from));
    if (tab == std::string::npos) return fields;
    from = tab + 1;
  }
}

}  // namespace

bool Parse(const std::string& text, std::vector<Entry>* entries, std::string* error) {
  entries->clear();
  if (text.empty()) return true;  // nothing stored yet
  auto fail = [&](int line, const char* what) {
    entries->clear();
    if (error) *error = "line " + std::to_string(line) + ": " + what;
    return false;
  };
  if (text.size() > kMaxFileBytes) return fail(0, "larger than a store is");
  if (text.compare(0, sizeof kHeader - 1, kHeader) != 0) return fail(1, "not a URL history store");
  // With a newline at the very end, the search for a line's end in the loop below always finds
  // one.
  if (text.back() != '\n') return fail(0, "cut short");
  size_t at = sizeof kHeader - 1;
  for (int line = 2; at < text.size(); ++line) {
    const size_t end = text.find('\n', at);
    const std::vector<std::string> f = SplitTabs(text.substr(at, end - at));
    at = end + 1;
    if (f.size() != 6) return fail(line, "not six fields");
    Entry e;
    uint64_t flags = 0;
    // The flags are limited to 32 bits here, so the cast below loses nothing.
    if (!ParseNumber(f[0], UINT64_MAX, &e.visited) || !ParseNumber(f[1], UINT64_MAX, &e.updated) ||
        !ParseNumber(f[2], UINT64_MAX, &e.expires) || !ParseNumber(f[3], 0xFFFFFFFFULL, &flags))
      return fail(line, "a time or the flags are not a number");
    e.flags = (uint32_t)flags;
    if (!Unescape(f[4], &e.url) || !Unescape(f[5], &e.title)) return fail(line, "a text is not escaped UTF-8");
    if (e.url.empty()) return fail(line, "no address");
    // Addresses stay unique, which lets Add and Delete stop at the first match. The scan is
    // quadratic in the number of entries.
    for (const Entry& before : *entries)
      if (before.url == e.url) return fail(line, "the address is there twice");
    entries->push_back(std::move(e));
  }
  return true;
}

// Writes what Parse reads back. It checks nothing itself: an empty or repeated address would make
// the next Parse refuse the whole file.
std::string Format(const std::vector<Entry>& entries) {
  std::string out = kHeader;
  for (const Entry& e : entries) {
    out += std::to_string(e.visited) + '\t' + std::to_string(e.updated) + '\t' + std::to_string(e.expires) + '\t' +
           std::to_string(e.flags) + '\t';
    Escape(e.url, &out);
    out += '\t';
    Escape(e.title, &out);
    out += '\n';
  }
  return out;
}

std::string StorePath() { return kr::UserConfigFolder() + "urlhistory.txt"; }

uint64_t NowTicks() {
  const int64_t us = kr::ProcessClock().UnixMicros();
  // A microsecond is 10 ticks, so 1000000 of them make kTicksPerSecond. A clock before 1970 counts
  // as 1970 rather than wrapping.
  return kUnixEpochTicks + (uint64_t)(us < 0 ? 0 : us) * 10;
}

namespace {

std::mutex g_mutex;
// Read and written only in Load, whose callers hold StoreLock, so g_mutex covers it too.
std::string g_lastReported;

// Held across a read and the write after it, by every program of the user.
class StoreLock {
 public:
  // The mutex orders the threads of this process, the file lock the processes. The lock is on a
  // file of its own because the store is replaced on every save, and a lock on the old file would
  // not hold back a program opening the new one.
  StoreLock() : guard_(g_mutex) {
    fd_ = ::open((kr::UserConfigFolder() + "urlhistory.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ >= 0)
      while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
      }
  }
  ~StoreLock() {
    // Closing the descriptor drops the file lock. This runs before guard_ is destroyed, so the
    // mutex is released last.
    if (fd_ >= 0) ::close(fd_);
  }
  StoreLock(const StoreLock&) = delete;
  StoreLock& operator=(const StoreLock&) = delete;

 private:
  std::lock_guard<std::mutex> guard_;
  int fd_ = -1;
};

// S_OK with the entries, STG_E_DOCFILECORRUPT for a file that is not a store (told once
// for each state of the file), STG_E_READFAULT when it cannot be read.
HRESULT Load(std::vector<Entry>* entries) {
  entries->clear();
  const std::string path = StorePath();
  FILE* f = std::fopen(path.c_str(), "rb");
  // A missing file is an empty history, not an error; the first Save creates it.
  if (!f) return errno == ENOENT ? S_OK : STG_E_READFAULT;
  std::string text;
  // Reading stops once text has passed kMaxFileBytes, by one buffer at most. The excess is kept so
  // that Parse sees the file is too large and refuses it.
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0 && text.size() <= kMaxFileBytes) text.append(buf, n);
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) return STG_E_READFAULT;
  std::string error;
  if (Parse(text, entries, &error)) return S_OK;
  const std::string report = path + " " + error + " (" + std::to_string(text.size()) + " bytes)";
  if (report != g_lastReported) {
    g_lastReported = report;
    std::fprintf(stderr, "URL history: %s, %s; the file is left as it is and no visit is written into it\n",
                 path.c_str(), error.c_str());
  }
  return STG_E_DOCFILECORRUPT;
}

// Call it with StoreLock held since the matching Load. It prunes the caller's vector in place.
// Pruning happens only here, so Read can still return entries that have expired since the last
// write.
HRESULT Save(std::vector<Entry>* entries) {
  // Expired entries go, then the least recently visited beyond the limit.
  const uint64_t now = NowTicks();
  entries->erase(std::remove_if(entries->begin(), entries->end(), [&](const Entry& e) { return e.expires <= now; }),
                 entries->end());
  while (entries->size() > kMaxEntries)
    entries->erase(std::min_element(entries->begin(), entries->end(),
                                    [](const Entry& a, const Entry& b) { return a.visited < b.visited; }));
  return kr::WriteFileAtomically(StorePath(), Format(*entries)) ? S_OK : STG_E_ACCESSDENIED;
}

}  // namespace

// A null title keeps the stored one, an empty title replaces it.
HRESULT Add(const std::string& url, const std::string* title) {
  if (url.empty()) return E_INVALIDARG;
  // Held until Save has returned; otherwise another program's visit written between the read and
  // the write would be lost.
  StoreLock lock;
  std::vector<Entry> entries;
  // A file that is not a store stops the call here, before Save could overwrite it.
  if (HRESULT hr = Load(&entries); FAILED(hr)) return hr;
  const uint64_t now = NowTicks();
  auto it = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.url == url; });
  if (it == entries.end()) {
    entries.push_back(Entry{});
    // push_back may move the entries, so the iterator is taken afresh.
    it = entries.end() - 1;
    it->url = url;
  }
  if (title) it->title = *title;
  it->visited = it->updated = now;
  // A day is 24 * 3600 * 10000000 = 864000000000 ticks. Each visit starts the period again.
  it->expires = now + kKeepDays * 24 * 3600 * kTicksPerSecond;
  it->flags = STATURLFLAG_ISTOPLEVEL;
  return Save(&entries);
}

HRESULT Delete(const std::string& url) {
  StoreLock lock;
  std::vector<Entry> entries;
  if (HRESULT hr = Load(&entries); FAILED(hr)) return hr;
  auto it = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.url == url; });
  // S_FALSE passes a SUCCEEDED test; the file is not rewritten when there was nothing to delete.
  if (it == entries.end()) return S_FALSE;
  entries.erase(it);
  return Save(&entries);
}

// Loads first although the entries are thrown away, so that a file that is not a store is refused
// instead of replaced. What remains afterwards is the header line alone.
HRESULT Clear() {
  StoreLock lock;
  std::vector<Entry> entries;
  if (HRESULT hr = Load(&entries); FAILED(hr)) return hr;
  entries.clear();
  return Save(&entries);
}

// The lock ends with the call, so the caller gets a copy that may soon be out of date.
HRESULT Read(std::vector<Entry>* entries) {
  StoreLock lock;
  return Load(entries);
}

}  // namespace kr::urlhistory

// ---- the COM objects ---------------------------------------------------------------------
namespace kr::ole {
namespace {

using kr::urlhistory::Entry;

std::string Utf8Of(LPCOLESTR w) {
  if (!w || !*w) return std::string();
  int len = 0;
  while (w[len]) ++len;
  // Given an explicit length, the conversion neither counts nor writes a terminator, so n is
  // exactly the string's size.
  const int n = ::WideCharToMultiByte(CP_UTF8, 0, w, len, nullptr, 0, nullptr, nullptr);
  std::string out((size_t)(n > 0 ? n : 0), '\0');
  if (n > 0) ::WideCharToMultiByte(CP_UTF8, 0, w, len, out.data(), n, nullptr, nullptr);
  return out;
}

// A CoTaskMemAlloc'd copy, NULL for an empty text.
LPWSTR TaskCopy(const std::string& utf8) {
  if (utf8.empty()) return nullptr;
  const int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), (int)utf8.size(), nullptr, 0);
  // One character more than n for the terminator, which the conversion does not write when given a
  // length.
  auto* w = static_cast<LPWSTR>(CoTaskMemAlloc(sizeof(WCHAR) * (size_t)(n + 1)));
  if (!w) return nullptr;
  if (n > 0) ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), (int)utf8.size(), w, n);
  w[n > 0 ? n : 0] = 0;
  return w;
}

FILETIME ToFileTime(uint64_t ticks) {
  FILETIME ft;
  ft.dwLowDateTime = (DWORD)(ticks & 0xFFFFFFFFu);
  ft.dwHighDateTime = (DWORD)(ticks >> 32);
  return ft;
}

// The strings are new allocations that pass to whoever receives the STATURL, to be freed with
// CoTaskMemFree.
void Fill(const Entry& e, DWORD queryFlags, STATURL* out) {
  out->pwcsUrl = (queryFlags & STATURL_QUERYFLAG_NOURL) ? nullptr : TaskCopy(e.url);
  out->pwcsTitle = (queryFlags & STATURL_QUERYFLAG_NOTITLE) ? nullptr : TaskCopy(e.title);
  out->ftLastVisited = ToFileTime(e.visited);
  out->ftLastUpdated = ToFileTime(e.updated);
  out->ftExpires = ToFileTime(e.expires);
  out->dwFlags = e.flags;
}

// Folds case for ASCII only; bytes of multibyte characters must match exactly, as tolower could
// alter them under some locales. An empty prefix matches everything, which is how an unset filter
// lets all entries through.
bool StartsWithNoCase(const std::string& s, const std::string& prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    unsigned char a = (unsigned char)s[i], b = (unsigned char)prefix[i];
    if (a < 0x80) a = (unsigned char)std::tolower(a);
    if (b < 0x80) b = (unsigned char)std::tolower(b);
    if (a != b) return false;
  }
  return true;
}

// Walks its own copy of the entries. pos_ is an index into the unfiltered list, and NextMatching
// moves it over entries the filter excludes.
class EnumStatUrl final : public RefCounted<IEnumSTATURL> {
 public:
  explicit EnumStatUrl(std::vector<Entry> entries) : entries_(std::move(entries)) {}
  HRESULT QueryInterface(const GUID& riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_IEnumSTATURL)) return E_NOINTERFACE;
    AddRef();
    *ppv = static_cast<IEnumSTATURL*>(this);
    return S_OK;
  }
  HRESULT Next(ULONG celt, LPSTATURL rgelt, ULONG* fetched) override {
    if (fetched) *fetched = 0;
    // A null array is accepted only when nothing is asked for.
    if (!rgelt && celt) return E_POINTER;
    ULONG got = 0;
    while (got < celt && NextMatching()) Fill(entries_[pos_++], 0, &rgelt[got++]);
    if (fetched) *fetched = got;
    // Fewer than asked gives S_FALSE, and the entries already filled stay valid: with 3 left and
    // celt 5, three are filled and fetched is 3.
    return got == celt ? S_OK : S_FALSE;
  }
  HRESULT Skip(ULONG celt) override {
    for (ULONG i = 0; i < celt; ++i) {
      if (!NextMatching()) return S_FALSE;
      // NextMatching stops on the match without consuming it, so the step past it is taken here.
      ++pos_;
    }
    return S_OK;
  }
  HRESULT Reset() override {
    pos_ = 0;
    return S_OK;
  }
  // The copy takes over position and filter, then moves independently of this one.
  HRESULT Clone(IEnumSTATURL** out) override {
    if (!out) return E_POINTER;
    auto* copy = new EnumStatUrl(entries_);
    copy->pos_ = pos_;
    copy->filter_ = filter_;
    *out = copy;
    return S_OK;
  }
  // The filter is a prefix of the address, and null or empty removes it. The position is not
  // rewound, so entries already passed need a Reset to be seen again.
  HRESULT SetFilter(LPCOLESTR filter, DWORD) override {
    filter_ = Utf8Of(filter);
    return S_OK;
  }

 private:
  bool NextMatching() {
    while (pos_ < entries_.size() && !StartsWithNoCase(entries_[pos_].url, filter_)) ++pos_;
    return pos_ < entries_.size();
  }
  std::vector<Entry> entries_;
  size_t pos_ = 0;
  std::string filter_;
};

// Holds no entries itself; calls that need the history go to the file, so separate objects see
// each other's changes.
class UrlHistory final : public RefCounted<IUrlHistoryStg2> {
 public:
  HRESULT QueryInterface(const GUID& riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_IUrlHistoryStg) && !IsEqualIID(riid, IID_IUrlHistoryStg2))
      return E_NOINTERFACE;
    AddRef();
    *ppv = static_cast<IUrlHistoryStg2*>(this);
    return S_OK;
  }
  HRESULT AddUrl(LPCOLESTR url, LPCOLESTR title, DWORD flags) override {
    if (!url || !*url) return E_INVALIDARG;
    if (flags & ADDURL_ADDTOCACHE) return S_OK;  // there is no cache here, only the history
    const std::string t = Utf8Of(title);
    // Null is passed on as null, because Add tells a missing title from an empty one.
    return kr::urlhistory::Add(Utf8Of(url), title ? &t : nullptr);
  }
  HRESULT DeleteUrl(LPCOLESTR url, DWORD) override {
    if (!url || !*url) return E_INVALIDARG;
    return kr::urlhistory::Delete(Utf8Of(url));
  }
  // Addresses are compared exactly, case included. A null out only asks whether the address is
  // there, and S_FALSE leaves out untouched.
  HRESULT QueryUrl(LPCOLESTR url, DWORD flags, LPSTATURL out) override {
    if (!url || !*url) return E_INVALIDARG;
    std::vector<Entry> entries;
    if (HRESULT hr = kr::urlhistory::Read(&entries); FAILED(hr)) return hr;
    const std::string key = Utf8Of(url);
    for (const Entry& e : entries)
      if (e.url == key) {
        if (out) Fill(e, flags, out);
        return S_OK;
      }
    return S_FALSE;
  }
  HRESULT BindToObject(LPCOLESTR, REFIID, void** ppv) override {
    if (ppv) *ppv = nullptr;
    return E_NOTIMPL;
  }
  HRESULT EnumUrls(IEnumSTATURL** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    std::vector<Entry> entries;
    if (HRESULT hr = kr::urlhistory::Read(&entries); FAILED(hr)) return hr;
    *out = new EnumStatUrl(std::move(entries));
    return S_OK;
  }
  HRESULT AddUrlAndNotify(LPCOLESTR url, LPCOLESTR title, DWORD flags, BOOL write, IOleCommandTarget*,
                          IUnknown*) override {
    // Without the write flag nothing is recorded and the call still succeeds.
    return write ? AddUrl(url, title, flags) : S_OK;
  }
  HRESULT ClearHistory() override { return kr::urlhistory::Clear(); }
};

}  // namespace

IUnknown* NewUrlHistory() { return static_cast<IUrlHistoryStg2*>(new UrlHistory); }

// Skips empty addresses and about: pages in whatever case. Add's result is dropped, so a store
// that cannot be written does not disturb the page load.
void RecordVisit(const std::string& url, const std::string& title) {
  if (url.empty() || StartsWithNoCase(url, "about:")) return;
  // Going through BSTRs brings the text to UTF-16 and from there to the UTF-8 the store requires;
  // the BSTRs belong to this function and are freed once converted.
  BSTR w = ToBstr(url), t = ToBstr(title);
  const std::string u8 = Utf8Of(w), title8 = Utf8Of(t);
  SysFreeString(w);
  SysFreeString(t);
  kr::urlhistory::Add(u8, &title8);
}

}  // namespace kr::ole
