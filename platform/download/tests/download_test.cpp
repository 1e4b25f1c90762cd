// The download library loaded by its Windows name, fetching from a loopback HTTP server:
// the files land in the task's folder and the task's message is posted with the result;
// an ended task posts nothing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <kr/clock.h>

#include "download/ZetDownload.h"
#include "kr/test/http_server.h"
#include "kr/test/pump.h"

namespace fs = std::filesystem;

namespace {

// Drives the library through its exported functions against a local server and a real window. The
// window procedure has no access to the fixture, so it leaves what it receives in a global that
// SetUp resets for each test. A test fills a task, starts it, pumps messages until the result
// arrives and then releases the record itself. TearDown ends whatever still runs before the
// window, the folder and the library go.
struct Posted {
  int count = 0;
  WPARAM wParam = 0;
  ZetDownloadResult* result = nullptr;
};
Posted g_posted;
const UINT kDoneMessage = WM_APP + 77;

// Only stores the pointer; the record stays allocated until the test passes it to release_.
LRESULT CALLBACK ResultProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == kDoneMessage) {
    ++g_posted.count;
    g_posted.wParam = w;
    g_posted.result = reinterpret_cast<ZetDownloadResult*>(l);
    return 0;
  }
  return DefWindowProc(h, m, w, l);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class Download : public ::testing::Test {
 protected:
  void SetUp() override {
    lib_ = LoadLibrary(KR_DOWNLOAD_DIR "/Download.dll");
    ASSERT_NE(lib_, nullptr);
    start_ = reinterpret_cast<ZetStartFn>(GetProcAddress(lib_, "ZetStart"));
    end_ = reinterpret_cast<ZetEndFn>(GetProcAddress(lib_, "ZetEnd"));
    release_ = reinterpret_cast<OperatorAFn>(GetProcAddress(lib_, "OperatorA"));
    option_ = reinterpret_cast<ZetSetOptionFn>(GetProcAddress(lib_, "ZetSetOption"));
    ASSERT_TRUE(start_ && end_ && release_ && option_);
    // Registered once per process, because a second RegisterClass with the same name fails; the
    // static initialiser runs for the first test only.
    static bool reg = [] {
      WNDCLASS wc{};
      wc.lpfnWndProc = ResultProc;
      wc.lpszClassName = "DownloadResultWindow";
      return RegisterClass(&wc) != 0;
    }();
    (void)reg;
    wnd_ = CreateWindow("DownloadResultWindow", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    g_posted = Posted{};
    // The process id keeps test processes running side by side apart, and the removal clears what
    // an earlier run left. The folder is not created here, so the library has to do it.
    folder_ = fs::temp_directory_path() / ("zetdownload_" + std::to_string(::getpid()));
    fs::remove_all(folder_);
  }
  void TearDown() override {
    // Has to come first: it joins the remaining workers, which use the window, write into the
    // folder and run code from the library released below.
    end_(0);
    DestroyWindow(wnd_);
    fs::remove_all(folder_);
    FreeLibrary(lib_);
  }

  // Sets m_strFolder and leaves m_strSaveFolder empty, so the library takes the first of the two.
  void Fill(ZetDownloadTask& task, std::initializer_list<std::pair<const char*, std::string>> entries) {
    for (const auto& [key, url] : entries) {
      ZetDownloadEntry e;
      e.m_strKey = key;
      e.m_strUrl = url.c_str();
      task.m_ayEntry.Add(e);
    }
    task.m_nMessage = kDoneMessage;
    task.m_dwMode = 0x10000;
    task.m_nKind = 1;
    task.m_strFolder = folder_.string().c_str();
    task.m_hWnd = wnd_;
    task.m_nFlag = 1;
  }

  HMODULE lib_ = nullptr;
  ZetStartFn start_ = nullptr;
  ZetEndFn end_ = nullptr;
  OperatorAFn release_ = nullptr;
  ZetSetOptionFn option_ = nullptr;
  HWND wnd_ = nullptr;
  fs::path folder_;
  kr::test::LoopbackHttpServer server_;
};

TEST_F(Download, EntriesAreFetchedIntoTheFolderAndTheResultPosted) {
  server_.Route("/info/Info.dll", [](int fd, const kr::test::HttpRequestSeen&) {
    kr::test::LoopbackHttpServer::Send(fd, kr::test::LoopbackHttpServer::Reply(200, "公告正文"));
  });
  EXPECT_EQ(option_(0xA0000, "Communication.ini", "资讯站点"), 1);
  // 1767225600000000 microseconds is the 1767225600 seconds expected in m_tFinished below. The
  // clock lives on the stack, so the process clock is reset before the test returns.
  kr::ManualClock clock(1000, 1767225600000000LL);
  kr::SetProcessClock(&clock);
  ZetDownloadTask task;
  // One entry that succeeds, one without a route that gets a 404, and one whose key tries to climb
  // out of the folder.
  Fill(task, {{"600000", server_.url() + "/info/Info.dll?ZetInfoCommand&AAPP"},
                               {"missing", server_.url() + "/nothing"},
                               {"../escape", server_.url() + "/info/Info.dll?x"}});
  const DWORD id = start_(&task);
  ASSERT_NE(id, 0u);
  EXPECT_EQ(task.m_dwTaskId, id);
  // The worker posts to a window of this thread, so the message arrives only while this thread
  // pumps.
  ASSERT_TRUE(kr::test::PumpUntil([] { return g_posted.count > 0; }));
  ZetDownloadResult* r = g_posted.result;
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(g_posted.wParam, (WPARAM)id);
  EXPECT_EQ(r->m_dwTaskId, id);
  EXPECT_EQ(r->m_dwMode, 0x10000u);
  EXPECT_EQ(r->m_tFinished, 1767225600) << "stamped from the process clock";
  ASSERT_EQ(r->m_nCount, 3);
  // Only the 404 counts as failed; the entry after it is still fetched.
  EXPECT_EQ(r->m_nFailed, 1);
  EXPECT_STREQ(r->m_aFile[0].m_szKey, "600000");
  EXPECT_EQ(r->m_aFile[0].m_nError, ZET_DL_OK);
  EXPECT_EQ(r->m_aFile[0].m_nHttpCode, 200);
  EXPECT_EQ(ReadFile(r->m_aFile[0].m_szPath), "公告正文");
  EXPECT_EQ(r->m_aFile[0].m_dwBytes, (DWORD)std::string("公告正文").size());
  EXPECT_EQ(r->m_aFile[1].m_nError, ZET_DL_HTTP);
  EXPECT_EQ(r->m_aFile[1].m_nHttpCode, 404);
  EXPECT_STREQ(r->m_aFile[1].m_szPath, "");
  // A key that reads as a path stays a file inside the folder.
  EXPECT_EQ(fs::path(r->m_aFile[2].m_szPath).parent_path(), folder_);
  // The query string must reach the server unchanged.
  EXPECT_EQ(server_.Seen()[0].target, "/info/Info.dll?ZetInfoCommand&AAPP");
  EXPECT_EQ(release_(r), 1);
  EXPECT_EQ(release_(r), 0) << "a record is released once";
  // A pointer the library never posted is refused, not freed.
  unsigned char other[4];
  EXPECT_EQ(release_(other), 0);
  kr::SetProcessClock(nullptr);
}

TEST_F(Download, AnEndedTaskPostsNothingAndABadTaskDoesNotStart) {
  // The reply is held back until Release, so the transfer is certain to be under way when the task
  // is ended.
  server_.Route("/slow", [&](int fd, const kr::test::HttpRequestSeen&) {
    server_.WaitForRelease();
    kr::test::LoopbackHttpServer::Send(fd, kr::test::LoopbackHttpServer::Reply(200, "late"));
  });
  ZetDownloadTask task;
  Fill(task, {{"slow", server_.url() + "/slow"}});
  const DWORD id = start_(&task);
  ASSERT_NE(id, 0u);
  // Waits until the server has the request; ending earlier could stop the worker before it fetched
  // anything.
  ASSERT_TRUE(kr::test::WaitUntil([&] { return !server_.Seen().empty(); }, [] { kr::test::PumpPending(); }));
  // Returns while the server still withholds its reply, so it is the progress callback that breaks
  // the transfer off.
  EXPECT_EQ(end_(id), 1);
  server_.Release();
  // The first call took the job out of the table, so the same id now finds nothing.
  EXPECT_EQ(end_(id), 0);
  // The worker was joined by end_, so a message it had posted would already be queued and one pass
  // is enough.
  kr::test::PumpPending();
  EXPECT_EQ(g_posted.count, 0);
  EXPECT_FALSE(fs::exists(folder_ / "slow"));

  EXPECT_EQ(start_(nullptr), 0u);
  ZetDownloadTask noWindow;
  Fill(noWindow, {});
  noWindow.m_hWnd = nullptr;
  EXPECT_EQ(start_(&noWindow), 0u);
  // A task without entries still answers, with an empty result.
  ZetDownloadTask empty;
  Fill(empty, {});
  ASSERT_NE(start_(&empty), 0u);
  // The count is still 0 from the ended task, so this can only be the empty task's message.
  ASSERT_TRUE(kr::test::PumpUntil([] { return g_posted.count > 0; }));
  EXPECT_EQ(g_posted.result->m_nCount, 0);
  EXPECT_EQ(release_(g_posted.result), 1);
}

}  // namespace
