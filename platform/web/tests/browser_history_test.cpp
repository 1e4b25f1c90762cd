// The browser control writes every page that came into the URL history store, with the
// page's title; a missing page, a cancelled navigation and about:blank stay out.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "afxhtml.h"
#include "afxwin.h"
#include "kr/html_view.h"
#include "kr/paths.h"
#include "kr/test/pump.h"
#include "kr/url_history_file.h"

namespace {

// Refuses navigations by address, so one of the pages the test asks for never arrives.
class CancellingView : public CHtmlView {
 public:
  void OnBeforeNavigate2(LPCTSTR url, DWORD, LPCTSTR, CByteArray&, LPCTSTR, BOOL* cancel) override {
    *cancel = std::string(url).find("cancel") != std::string::npos;
  }
  // The view lives on the test's stack; the framework's version deletes the object once its window
  // is gone, so this one does nothing.
  void PostNcDestroy() override {}
};

TEST(BrowserHistory, PagesThatCameAreVisitsWithTheirTitles) {
  // The store outlives a run, and entries left in it would break the count below.
  std::filesystem::remove(kr::urlhistory::StorePath());
  kr::web::InstallHtmlView();
  const std::string home = kr::ProgramFolder();
  std::ofstream(home + "visited.htm", std::ios::binary) << "<html><head><title>来过的页</title></head><body>1</body></html>";
  std::ofstream(home + "untitled.htm", std::ios::binary) << "<p>2";
  CWnd host;
  ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, 320, 200, nullptr, nullptr));
  CancellingView view;
  ASSERT_TRUE(view.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 320, 200), &host, 100));
  auto go = [&](const std::string& url) {
    view.Navigate2(url.c_str());
    ASSERT_TRUE(kr::test::PumpUntil([&] { return !view.GetBusy(); }));
  };
  // Six navigations leave two entries: the missing page, the cancelled one and about:blank add
  // none, and the second visit to visited.htm falls on the entry it already has.
  for (const std::string& url : {home + "visited.htm", home + "missing.htm", home + "cancel.htm",
                                 std::string("about:blank"), home + "untitled.htm", home + "visited.htm"})
    go(url);
  host.DestroyWindow();

  std::vector<kr::urlhistory::Entry> entries;
  ASSERT_EQ(kr::urlhistory::Read(&entries), S_OK);
  ASSERT_EQ(entries.size(), 2u);
  // Entries stand in the order of their first visit: coming back to visited.htm does not move it
  // behind untitled.htm.
  EXPECT_EQ(entries[0].url, home + "visited.htm");
  EXPECT_EQ(entries[0].title, "\xE6\x9D\xA5\xE8\xBF\x87\xE7\x9A\x84\xE9\xA1\xB5") << "UTF-8 in the store";
  EXPECT_EQ(entries[1].url, home + "untitled.htm");
  EXPECT_EQ(entries[1].title, "");
  // Holds only because the return visit, made last, renewed the time of entry 0.
  EXPECT_GE(entries[0].visited, entries[1].visited) << "the second visit updated the first entry";
}

}  // namespace
