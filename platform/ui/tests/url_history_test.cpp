// The URL history store through CoCreateInstance: visits kept with title and times in the
// order first seen, a second visit updating its entry in place, queries, deletes and the
// filter; files that are not a store refused with their bytes kept; the limits a write keeps.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kr/clock.h"
#include "kr/url_history_file.h"
#include "urlhist.h"

namespace {

namespace fs = std::filesystem;
namespace uh = kr::urlhistory;

// Texts of the test are GBK, as the programs' are.
std::u16string W(const char* text) {
  // GBK gives at most one UTF-16 unit per byte, so the buffer is large enough. Passing -1 makes
  // the count include the ending null, hence n - 1; a failed conversion gives an empty string.
  std::u16string w(64 + std::char_traits<char>::length(text), u'\0');
  const int n = ::MultiByteToWideChar(CP_ACP, 0, text, -1, w.data(), (int)w.size());
  w.resize(n > 0 ? (size_t)n - 1 : 0);
  return w;
}

std::string Text(LPCWSTR w) {
  // Keeps a missing title apart from an empty one in the comparisons.
  if (!w) return "(null)";
  char buf[1024] = {0};
  ::WideCharToMultiByte(CP_ACP, 0, w, -1, buf, sizeof buf, nullptr, nullptr);
  return buf;
}

// Joins the two halves into one count of 100-nanosecond ticks since 1601.
uint64_t Ticks(const FILETIME& ft) { return ((uint64_t)ft.dwHighDateTime << 32) | ft.dwLowDateTime; }

// A missing file reads as an empty string.
std::string FileBytes() {
  std::ifstream in(uh::StorePath(), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void PutFile(const std::string& bytes) { std::ofstream(uh::StorePath(), std::ios::binary) << bytes; }

struct Shown {
  std::string url, title;
  uint64_t visited, updated, expires;
};

class UrlHistoryStore : public ::testing::Test {
 protected:
  void SetUp() override {
    // A run that broke off may have left a store behind, and each test counts from an empty one.
    fs::remove(uh::StorePath());
    ASSERT_EQ(CoCreateInstance(CLSID_CUrlHistory, nullptr, CLSCTX_INPROC_SERVER, IID_IUrlHistoryStg2, (void**)&store),
              S_OK);
    ASSERT_NE(store, nullptr);
  }
  void TearDown() override {
    if (store) store->Release();
    fs::remove(uh::StorePath());
  }
  std::vector<Shown> Enumerated(const char* filter = nullptr) {
    std::vector<Shown> out;
    IEnumSTATURL* e = nullptr;
    // A refused store looks like an empty one here; tests that must tell them apart call EnumUrls
    // themselves.
    if (store->EnumUrls(&e) != S_OK || !e) return out;
    if (filter) e->SetFilter(W(filter).c_str(), 0);
    STATURL s{};
    s.cbSize = sizeof s;
    ULONG got = 0;
    while (e->Next(1, &s, &got) == S_OK && got == 1) {
      out.push_back({Text(s.pwcsUrl), Text(s.pwcsTitle), Ticks(s.ftLastVisited), Ticks(s.ftLastUpdated), Ticks(s.ftExpires)});
      // Next hands over both strings. Text has copied them by now, and freeing a null title is
      // allowed.
      CoTaskMemFree(s.pwcsUrl);
      CoTaskMemFree(s.pwcsTitle);
    }
    e->Release();
    return out;
  }
  HRESULT Add(const char* url, const char* title) {
    // The converted strings are temporaries that last until the call returns, so their pointers
    // must not be used after it.
    return store->AddUrl(W(url).c_str(), title ? W(title).c_str() : nullptr, ADDURL_ADDTOHISTORYANDCACHE);
  }
  IUrlHistoryStg2* store = nullptr;
};

TEST_F(UrlHistoryStore, VisitsReadBackInTheOrderFirstSeenWithTheirTitlesAndTimes) {
  kr::ManualClock clock(1000, 1767225600000000LL);  // 2026-01-01 00:00:00 UTC
  kr::SetProcessClock(&clock);
  // The first number is the ticks from 1601 to 1970; the second is the clock's start in seconds,
  // times ten million ticks a second.
  const uint64_t t0 = 116444736000000000ULL + 1767225600ULL * 10000000ULL;
  const uint64_t day = 24ULL * 3600 * 10000000ULL;
  EXPECT_TRUE(Enumerated().empty()) << "no file yet: an empty store";
  // The tab in this title is also what separates fields in the file, so it has to be escaped on
  // the way out and restored on the way in.
  ASSERT_EQ(Add("http://info.test/news?a=1&b=2", "要闻\t今日"), S_OK);
  clock.Advance(5000);
  ASSERT_EQ(Add("file:///srv/pages/本地.htm", nullptr), S_OK);
  clock.Advance(5000);
  ASSERT_EQ(Add("HTTP://INFO.TEST/other", "其他"), S_OK);
  clock.Advance(5000);
  // The first address again, without a title: it keeps its place and its title.
  ASSERT_EQ(Add("http://info.test/news?a=1&b=2", nullptr), S_OK);
  const uint64_t second = 10000000ULL;
  std::vector<Shown> all = Enumerated();
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].url, "http://info.test/news?a=1&b=2");
  EXPECT_EQ(all[0].title, "要闻\t今日");
  // Three advances of 5000 ms put the second visit 15 seconds after the start, and the expiry
  // moves with it to 20 days later.
  EXPECT_EQ(all[0].visited, t0 + 15 * second);
  EXPECT_EQ(all[0].updated, t0 + 15 * second);
  EXPECT_EQ(all[0].expires, t0 + 15 * second + 20 * day);
  EXPECT_EQ(all[1].url, "file:///srv/pages/本地.htm");
  EXPECT_EQ(all[1].title, "(null)") << "no title: none handed out";
  EXPECT_EQ(all[1].updated, t0 + 5 * second);
  EXPECT_EQ(all[2].url, "HTTP://INFO.TEST/other");

  // A new title replaces the old; a query finds by the exact address.
  ASSERT_EQ(Add("http://info.test/news?a=1&b=2", "新标题"), S_OK);
  STATURL q{};
  q.cbSize = sizeof q;
  // The flag leaves the address out, so the title is the only string to free.
  EXPECT_EQ(store->QueryUrl(W("http://info.test/news?a=1&b=2").c_str(), STATURL_QUERYFLAG_NOURL, &q), S_OK);
  EXPECT_EQ(q.pwcsUrl, nullptr);
  EXPECT_EQ(Text(q.pwcsTitle), "新标题");
  CoTaskMemFree(q.pwcsTitle);
  // Only the case of the path differs, and that is enough for no match. A null record asks just
  // whether the entry exists.
  EXPECT_EQ(store->QueryUrl(W("http://info.test/NEWS?a=1&b=2").c_str(), 0, nullptr), S_FALSE);

  // The filter is a prefix without ASCII case.
  std::vector<Shown> web = Enumerated("http://info.test/");
  ASSERT_EQ(web.size(), 2u);
  EXPECT_EQ(web[1].url, "HTTP://INFO.TEST/other");

  EXPECT_EQ(store->DeleteUrl(W("file:///srv/pages/本地.htm").c_str(), 0), S_OK);
  // Deleting what is not there is no error, but it is told apart from a real delete.
  EXPECT_EQ(store->DeleteUrl(W("file:///srv/pages/本地.htm").c_str(), 0), S_FALSE);
  EXPECT_EQ(Enumerated().size(), 2u);
  // Only cached, or not to be written: nothing in the history.
  EXPECT_EQ(store->AddUrl(W("http://cache.only/").c_str(), nullptr, ADDURL_ADDTOCACHE), S_OK);
  EXPECT_EQ(store->AddUrlAndNotify(W("http://not.written/").c_str(), nullptr, 0, FALSE, nullptr, nullptr), S_OK);
  EXPECT_EQ(Enumerated().size(), 2u);
  EXPECT_EQ(store->ClearHistory(), S_OK);
  EXPECT_TRUE(Enumerated().empty());
  // The clock is a local of this test, so it must be taken out before it goes away.
  kr::SetProcessClock(nullptr);
}

TEST_F(UrlHistoryStore, AFileThatIsNotAStoreIsRefusedAndKeptAsItIs) {
  const std::string head = "KrUrlHistory 1\n";
  // A record is three times, the flags, the address and the title, split by tabs and ended by a
  // newline.
  const std::string good = "1\t2\t3\t2\thttp://a/\tA\n";
  // Most cases change one thing in a good record. 18446744073709551616 is 2^64 and 4294967296 is
  // 2^32, each one more than its field can hold; "cut short" lacks only the last newline. The
  // largest case passes the limit by the length of the head plus one.
  struct Case {
    const char* why;
    std::string bytes;
  } cases[] = {
      {"another file", "[InternetShortcut]\nURL=http://a/\n"},
      {"a later version", "KrUrlHistory 2\n" + good},
      {"cut short", head + good + "4\t5\t6\t2\thttp://b/\tB"},
      {"five fields", head + "1\t2\t3\thttp://a/\tA\n"},
      {"seven fields", head + "1\t2\t3\t2\thttp://a/\tA\textra\n"},
      {"a time not a number", head + "1\t2x\t3\t2\thttp://a/\tA\n"},
      {"a time past 64 bits", head + "18446744073709551616\t2\t3\t2\thttp://a/\tA\n"},
      {"flags past 32 bits", head + "1\t2\t3\t4294967296\thttp://a/\tA\n"},
      {"an unknown escape", head + "1\t2\t3\t2\thttp://a/\\x\tA\n"},
      {"an escape cut", head + "1\t2\t3\t2\thttp://a/\tA\\\n"},
      {"GBK, not UTF-8", head + "1\t2\t3\t2\thttp://a/\t\xD2\xAA\xCE\xC5\n"},
      {"no address", head + "1\t2\t3\t2\t\tA\n"},
      {"an address twice", head + good + good},
      {"larger than a store", head + std::string(uh::kMaxFileBytes, 'x') + "\n"},
  };
  for (const Case& c : cases) {
    PutFile(c.bytes);
    IEnumSTATURL* e = nullptr;
    EXPECT_EQ(store->EnumUrls(&e), STG_E_DOCFILECORRUPT) << c.why;
    EXPECT_EQ(e, nullptr);
    EXPECT_EQ(Add("http://new/", "新"), STG_E_DOCFILECORRUPT) << c.why;
    // Even clearing is refused, since it would destroy a file that may belong to something else.
    EXPECT_EQ(store->ClearHistory(), STG_E_DOCFILECORRUPT) << c.why;
    EXPECT_EQ(store->QueryUrl(W("http://a/").c_str(), 0, nullptr), STG_E_DOCFILECORRUPT) << c.why;
    EXPECT_TRUE(FileBytes() == c.bytes) << c.why << ": the file is untouched";
  }
  // Escapes and an empty title are a store; so is an empty file.
  PutFile(head + "1\t2\t3\t2\thttp://a/\\t\\\\b\t\n");
  std::vector<Shown> all = Enumerated();
  // The record's times lie far in the past, yet it is listed: reading does not drop expired
  // entries, only a write does.
  ASSERT_EQ(all.size(), 1u);
  // In the file the address ends in \t\\b: the first pair becomes a tab, the second a single
  // backslash, and b stands for itself.
  EXPECT_EQ(all[0].url, "http://a/\t\\b");
  EXPECT_EQ(all[0].title, "(null)");
  PutFile("");
  EXPECT_TRUE(Enumerated().empty());
  EXPECT_EQ(Add("http://new/", "新"), S_OK);
  EXPECT_EQ(Enumerated().size(), 1u);
}

TEST_F(UrlHistoryStore, AWriteDropsExpiredEntriesThenTheLeastRecentlyVisitedBeyondTheLimit) {
  kr::ManualClock clock(1000, 1767225600000000LL);
  kr::SetProcessClock(&clock);
  // Read after the clock is installed, so the entries and the store measure from the same moment.
  const uint64_t now = uh::NowTicks();
  std::vector<uh::Entry> entries;
  for (size_t i = 0; i < uh::kMaxEntries; ++i) {
    uh::Entry e;
    e.url = "http://site/" + std::to_string(i);
    // Entry 7 was visited longest ago; entry 3 has expired.
    e.visited = e.updated = now - (i == 7 ? 1000000 : 1000);
    // The clock stands still during the test, so entry 3 is the only one past its time and the
    // others cannot expire midway.
    e.expires = i == 3 ? now - 1 : now + 1000000;
    entries.push_back(e);
  }
  PutFile(uh::Format(entries));
  ASSERT_EQ(Enumerated().size(), uh::kMaxEntries);
  // Entry 3 goes as expired, which makes just enough room: the store is full again and entry 7 is
  // still in it.
  ASSERT_EQ(Add("http://site/new", nullptr), S_OK);
  // Now nothing has expired and the store would be one over its limit, so entry 7, the least
  // recently visited, goes.
  ASSERT_EQ(Add("http://site/newer", nullptr), S_OK);
  std::vector<Shown> all = Enumerated();
  ASSERT_EQ(all.size(), uh::kMaxEntries);
  for (const Shown& s : all) {
    EXPECT_NE(s.url, "http://site/3") << "expired";
    EXPECT_NE(s.url, "http://site/7") << "visited longest ago";
  }
  EXPECT_EQ(all.back().url, "http://site/newer");
  kr::SetProcessClock(nullptr);
}

}  // namespace
