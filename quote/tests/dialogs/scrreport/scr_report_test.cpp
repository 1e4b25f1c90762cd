// The feedback upload against a loopback HTTP server: the request's headers and body, the
// progress per piece, the reply numbers, a refused connection and a missing file; the
// address from the settings; the report dialog's answers to each notification, a whole
// upload, and a dialog closed while its upload still runs.
#include <gtest/gtest.h>

#include <CommunicationDllConnect.h>
#include <KqFilePath.h>
#include <commctrl.h>

#include <atomic>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "../dialogs_test_support.h"
#include "dialogs/scrreport/DlgScrReport.h"
#include "dialogs/scrreport/HttpUploader.h"
#include "dialogs/scrreport/scrreport_res.h"
#include "frame/host/ShellWindowHooks.h"
#include "kr/paths.h"
#include "kr/test/http_server.h"
#include "kr/test/refused_port.h"

namespace {
using namespace kr::quote::dialogs_test;
using kr::test::HttpRequestSeen;
using kr::test::LoopbackHttpServer;

// Checks the feedback upload at two levels against a local HTTP server. First CHttpUploader is
// called directly, and a Recorder turns its notifications into Note values that can be compared
// with the expected sequence. Then the report dialog runs modally, first with notifications given
// to it by hand, then with real uploads, for which the test pumps messages until the outcome
// arrives. The dialog finds the server through the BugReport section of UIConfig.ini, so the
// fixture sets that section and clears it afterwards.
struct Note {
  int32_t code, a, b;
  std::string text;
  bool operator==(const Note&) const = default;
};

// Records the notifications as the worker gives them.
class Recorder : public IHttpNotifyHandler {
 public:
  // For a text notification a is an id that stands for an address. The text is copied while the
  // call lasts and a is set to 0, because the id is of no use in a comparison; an id without a
  // text gives "(none)". The lock lets a worker thread call this.
  int32_t OnHttpNotify(int32_t code, int32_t a, int32_t b) override {
    std::lock_guard<std::mutex> lock(mu);
    Note n{code, a, b, ""};
    if (code == kHttpText) {
      const char* t = static_cast<const char*>(DqtIdToAddress((DWORD)a));
      n.text = t ? t : "(none)";
      n.a = 0;
    }
    notes.push_back(n);
    return 0;
  }
  std::mutex mu;
  std::vector<Note> notes;
};

std::string Native(const CString& p) {
  std::string s;
  kr::ResolvePath(p, &s);
  return s;
}

// Replaces an earlier file of the same name and returns the native path, the form the uploader is
// given.
std::string WriteFileOf(const std::string& name, const std::string& bytes) {
  const std::string path = Native(CKqFilePath::GetPath(4)) + name;
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

// A filler of exactly the size asked for, with BM as its first two bytes; sizes 0 and 1 have no
// room for them.
std::string Bmp(size_t size) {
  std::string s(size, 'x');
  if (size >= 2) s[0] = 'B', s[1] = 'M';
  return s;
}

TEST(FeedbackUpload, TheRequestCarriesTheFileAsItsBodyWithProgressPerPiece) {
  LoopbackHttpServer http;
  http.Route("/er/", [](int fd, const HttpRequestSeen&) { LoopbackHttpServer::Send(fd, LoopbackHttpServer::Reply(200, "0")); });
  // Pieces are 16384 bytes, and each progress note carries the bytes sent so far and the total. A
  // file of 16384 bytes gives one note, one more byte gives a second note with 16385 of 16385, and
  // an empty file gives none.
  struct Case {
    size_t size;
    std::vector<Note> progress;
  } cases[] = {{16384, {{kHttpProgress, 16384, 16384, ""}}},
               {16385, {{kHttpProgress, 16384, 16385, ""}, {kHttpProgress, 16385, 16385, ""}}},
               {0, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    const std::string body = Bmp(c.size);
    const std::string path = WriteFileOf("shot.bmp", body);
    Recorder rec;
    CHttpUploader up;
    up.m_pHandler = &rec;
    // The converted text belongs to the caller, so the array form of unique_ptr releases it.
    std::unique_ptr<char[]> text(ToUtf8("测试"));
    const std::string url = http.url() + "/er/?dir=Tickwell";
    EXPECT_EQ(up.PostMultipartFile(url.c_str(), path.c_str(), text.get()), 1);
    std::vector<Note> expected = c.progress;
    // The stored note comes last, after the progress, and is the sole note for the empty file.
    expected.push_back({kHttpStored, 0, 0, ""});
    EXPECT_EQ(rec.notes, expected);
    // One server takes the requests of the three cases, so the newest is the one to look at.
    const HttpRequestSeen seen = http.Seen().back();
    EXPECT_EQ(seen.method, "POST");
    EXPECT_EQ(seen.target, "/er/?dir=Tickwell");
    // The header values keep the blank after the colon, hence the leading blank in these expected
    // strings.
    EXPECT_EQ(seen.Header("Content-Type"), " multipart/form-data; boundary=IllBeVerySurprisedIfThisTurnsUp");
    // The HTTP layer trims the line's closing blank; FormatMultipartHeaders keeps it.
    EXPECT_EQ(seen.Header("File-Description"), " text=\xE6\xB5\x8B\xE8\xAF\x95") << "UTF-8";
    EXPECT_EQ(seen.Header("Content-Length"), " " + std::to_string(c.size));
    EXPECT_EQ(seen.body, body) << "the file alone, no multipart framing";
  }
}

TEST(FeedbackUpload, TheReplyNumberDecidesAndBrokenExchangesSayWhy) {
  // Replies and the note they must end in. An empty reply counts as 0 and so as stored; " 15ab" is
  // read as 15, and a number other than 0 is handed on as the failure code, negative ones
  // included.
  struct Case {
    const char* reply;
    Note last;
  } cases[] = {{"0", {kHttpStored, 0, 0, ""}},   {"", {kHttpStored, 0, 0, ""}},
               {"12", {kHttpFailed, 12, 0, ""}}, {"99", {kHttpFailed, 99, 0, ""}},
               {" 15ab", {kHttpFailed, 15, 0, ""}}, {"-3", {kHttpFailed, -3, 0, ""}}};
  const std::string path = WriteFileOf("shot.bmp", Bmp(100));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    LoopbackHttpServer http;
    http.Answer(200, c.reply);
    Recorder rec;
    CHttpUploader up;
    up.m_pHandler = &rec;
    // The result is 1 even when the reply reports a failure: it says that the exchange was
    // completed, and the last note carries the verdict.
    EXPECT_EQ(up.PostMultipartFile((http.url() + "/er/?dir=x").c_str(), path.c_str(), ""), 1);
    ASSERT_FALSE(rec.notes.empty());
    EXPECT_EQ(rec.notes.back(), c.last);
  }

  Recorder refused;
  CHttpUploader up;
  up.m_pHandler = &refused;
  // Stays in scope to the end of the test, because url is used again below with the missing file.
  kr::test::RefusedPort port;
  const std::string url = "http://127.0.0.1:" + std::to_string(port.Port()) + "/er/?dir=x";
  EXPECT_EQ(up.PostMultipartFile(url.c_str(), path.c_str(), ""), 0);
  // Other notes may come before the error, so just the last two are checked, and this guards the
  // index n - 2.
  ASSERT_GE(refused.notes.size(), 2u);
  const size_t n = refused.notes.size();
  EXPECT_EQ(refused.notes[n - 2].code, kHttpText);
  EXPECT_FALSE(refused.notes[n - 2].text.empty()) << "the system's text for the error";
  EXPECT_EQ(refused.notes[n - 1], (Note{kHttpFailed, -1, 0, ""}));

  // Two uploads that cannot start: a file that does not exist and an address that is none. Each
  // gives exactly two notes, a text and then a failure with -1.
  for (const auto& [u, p] : std::vector<std::pair<std::string, std::string>>{
           {url, path + ".missing"}, {"no address", path}}) {
    Recorder start;
    up.m_pHandler = &start;
    EXPECT_EQ(up.PostMultipartFile(u.c_str(), p.c_str(), ""), 0);
    ASSERT_EQ(start.notes.size(), 2u) << u << " " << p;
    EXPECT_EQ(start.notes[0].code, kHttpText);
    EXPECT_EQ(start.notes[1], (Note{kHttpFailed, -1, 0, ""})) << "the button comes back";
  }
  EXPECT_EQ(CHttpUploader().Notify(kHttpStored, 0, 0), -1) << "no handler";

  LoopbackHttpServer http;
  http.Answer(200, "0");
  Recorder rec;
  // The handler has to be set again, since the last one was the loop's own Recorder, which no
  // longer exists.
  up.m_pHandler = &rec;
  EXPECT_EQ(up.PostMultipartFile((http.url() + "/er/?dir=x").c_str(), path.c_str(), "a\r\nX-Injected: 1"), 1);
  ASSERT_EQ(http.Seen().size(), 1u);
  EXPECT_EQ(http.Seen()[0].Header("X-Injected"), "<none>") << "a line break makes no header of its own";
  // The CR and LF are dropped and the rest is kept, so the two parts run together as aX-Injected:
  // 1 within the one header.
  EXPECT_EQ(http.Seen()[0].Header("File-Description"), " text=aX-Injected: 1");
}

TEST(FeedbackUpload, TheAddressTakesTheHostAndTheEncodedFolderFromTheSettings) {
  const CString ui = CKqFilePath::GetPath(4) + "UIConfig.ini";
  ::WritePrivateProfileStringA("BugReport", nullptr, nullptr, ui);
  // With the section removed, both the host and the folder fall back to their defaults.
  EXPECT_EQ(std::string(FeedbackUploadUrl()), "http://127.0.0.1/er/?dir=Tickwell");
  ::WritePrivateProfileStringA("BugReport", "Host", "feedback.test:8080", ui);
  ::WritePrivateProfileStringA("BugReport", "WebDir", "a b&c=d", ui);
  // In the folder the blank becomes %20, & becomes %26 and = becomes %3D, so it stays one query
  // value; the host is used as it stands, port included.
  EXPECT_EQ(std::string(FeedbackUploadUrl()), "http://feedback.test:8080/er/?dir=a%20b%26c%3Dd");
  ::WritePrivateProfileStringA("BugReport", nullptr, nullptr, ui);
  EXPECT_EQ(std::string(FormatMultipartHeaders("B", "d")),
            "Content-Type: multipart/form-data; boundary=B\r\nFile-Description: text=d \r\n");
  const struct {
    const char* reply;
    int32_t number;
  } numbers[] = {{"", 0}, {"  7", 7}, {"+8x", 8}, {"-9", -9}, {"abc", 0}, {"99999999999", INT32_MAX}};
  // Leading blanks and a sign are accepted, reading stops at the first character that is no digit,
  // and no digits give 0. A number too large for 32 bits is held at INT32_MAX.
  for (const auto& n : numbers) EXPECT_EQ(ReplyNumber(n.reply), n.number) << n.reply;
}

class ScrReportTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    ui = CKqFilePath::GetPath(4) + "UIConfig.ini";
  }
  void TearDown() override {
    ::WritePrivateProfileStringA("BugReport", nullptr, nullptr, ui);
    // An upload may outlive its dialog, so the wait comes before the base class takes the main
    // window down.
    kr::test::PumpUntil([] { return CDlgScrReport::RunningUploads() == 0; });
    MainWindowTest::TearDown();
  }
  // Takes effect for uploads started afterwards; the port belongs to the Host value.
  void PointAt(const LoopbackHttpServer& http) {
    ::WritePrivateProfileStringA("BugReport", "Host", ("127.0.0.1:" + std::to_string(http.port())).c_str(), ui);
  }
  // A real picture of the program's images as the screenshot.
  std::string Shot() {
    const std::string from = std::string(KR_SOURCE_DIR) + "/quote/program/Images/version.bmp";
    std::ifstream in(from, std::ios::binary);
    return WriteFileOf("report.bmp", std::string(std::istreambuf_iterator<char>(in), {}));
  }
  CString ui;
};

TEST_F(ScrReportTest, EachNotificationShowsItsTextAndSetsTheButtonAndTheBar) {
  // Expected result of each notification: the message box, the button, the bar and whether the
  // dialog closes. 16384 of 65536 sets the bar to 25. The pair of 0x7FFFFFFF must give 100, which
  // a 32-bit product of the count and 100 could not.
  struct Case {
    int32_t code, a, b;
    const char* box;  // null: none
    bool enabled;
    int pos;
    bool closes;
  } cases[] = {{kHttpFailed, 12, 0, "未上传文件", true, 0, false},
               {kHttpFailed, 99, 0, nullptr, true, 0, false},
               {kHttpFailed, -1, 0, nullptr, true, 0, false},
               {kHttpProgress, 16384, 65536, nullptr, false, 25, false},
               {kHttpProgress, 0x7FFFFFFF, 0x7FFFFFFF, nullptr, false, 100, false},
               {kHttpStored, 0, 0, "您提交的反馈信息已经上传", false, 0, true}};
  const std::string shot = Shot();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code * 1000 + c.a);
    kr::UiScript::ClearLog();
    bool enabled = false, closed = false;
    int pos = -1;
    kr::UiScript script;
    script.Dialog([&](HWND dlg) {
      ::EnableWindow(::GetDlgItem(dlg, IDC_REPORT_UPLOAD), FALSE);
      // The script is written before dlg is declared, so the dialog object is found through its
      // window handle. The notification is then delivered directly, without a worker.
      auto* report = static_cast<CDlgScrReport*>(CWnd::FromHandlePermanent(dlg));
      report->OnHttpNotify(c.code, c.a, c.b);
      // The button was disabled beforehand, so finding it enabled means that this notification
      // turned it back on.
      enabled = ::IsWindowEnabled(::GetDlgItem(dlg, IDC_REPORT_UPLOAD)) != FALSE;
      pos = (int)::SendMessageA(::GetDlgItem(dlg, IDC_REPORT_PROGRESS), PBM_GETPOS, 0, 0);
      // Closing may go through the message queue, so pending messages are handled before the
      // window is looked at.
      kr::test::PumpPending();
      closed = !::IsWindowVisible(dlg);
    });
    CDlgScrReport dlg(shot.c_str(), "report", nullptr);
    dlg.DoModal();
    const std::vector<std::string> boxes = BoxTexts();
    EXPECT_EQ(boxes, c.box ? std::vector<std::string>{c.box} : std::vector<std::string>{});
    EXPECT_EQ(enabled, c.enabled);
    EXPECT_EQ(pos, c.pos);
    EXPECT_EQ(closed, c.closes);
  }
}

TEST_F(ScrReportTest, AReportGoesUpAndTheDialogClosesOnTheVerdict) {
  LoopbackHttpServer http;
  http.Route("/er/", [](int fd, const HttpRequestSeen&) { LoopbackHttpServer::Send(fd, LoopbackHttpServer::Reply(200, "0")); });
  PointAt(http);
  ::WritePrivateProfileStringA("BugReport", "WebDir", "28", ui);
  const std::string shot = Shot();
  kr::UiScript::ClearLog();
  bool disabled = false;
  kr::UiScript script;
  script.Dialog([&](HWND dlg) {
    Capture(dlg, "scr_report.png");
    ::SetDlgItemTextA(dlg, IDC_REPORT_TEXT, "测试");
    Press(dlg, IDC_REPORT_UPLOAD);
    // Read directly after the press, before the pumping below can let the outcome change the
    // button.
    disabled = !::IsWindowEnabled(::GetDlgItem(dlg, IDC_REPORT_UPLOAD));
    // The verdict arrives while messages are pumped; the dialog then hides itself with no button
    // pressed by the script.
    kr::test::PumpUntil([&] { return !::IsWindowVisible(dlg); });
  });
  // A successful upload also ends with IDCANCEL, so the result does not tell success from a
  // cancelled report; the box and the request do.
  EXPECT_EQ(kr::quote::RunScreenReportWindow(shot.c_str(), "report"), IDCANCEL);
  EXPECT_TRUE(disabled);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"您提交的反馈信息已经上传"});
  ASSERT_EQ(http.Seen().size(), 1u);
  const HttpRequestSeen seen = http.Seen()[0];
  EXPECT_EQ(seen.target, "/er/?dir=28");
  EXPECT_EQ(seen.Header("File-Description"), " text=\xE6\xB5\x8B\xE8\xAF\x95");
  std::ifstream in(shot, std::ios::binary);
  EXPECT_EQ(seen.body, std::string(std::istreambuf_iterator<char>(in), {}));
}

TEST_F(ScrReportTest, ClosingTheDialogMidUploadLeavesTheWorkerToFinishAlone) {
  LoopbackHttpServer http;
  // Atomic, so that the server's handler may set it from another thread while the script polls it.
  std::atomic<bool> arrived{false};
  http.Route("/er/", [&](int fd, const HttpRequestSeen&) {
    arrived = true;
    // Holds the reply back until Release, so the upload is certain to be unfinished when the
    // dialog closes.
    http.WaitForRelease();
    LoopbackHttpServer::Send(fd, LoopbackHttpServer::Reply(200, "0"));
  });
  PointAt(http);
  const std::string shot = Shot();
  kr::UiScript::ClearLog();
  kr::UiScript script;
  script.Dialog([&](HWND dlg) {
    Press(dlg, IDC_REPORT_UPLOAD);
    kr::test::PumpUntil([&] { return arrived.load(); });
    ::SendMessageA(dlg, WM_CLOSE, 0, 0);
  });
  {
    // The inner scope destroys the dialog object before the reply is released, so the outcome
    // finds neither a window nor an object.
    CDlgScrReport dlg(shot.c_str(), "report", nullptr);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  }
  http.Release();
  // The count falls to zero once the worker has ended by itself, which shows that it did not wait
  // for the closed dialog.
  EXPECT_TRUE(kr::test::PumpUntil([] { return CDlgScrReport::RunningUploads() == 0; }));
  // Handles messages that were still queued, so that a late box would be in the log for the check
  // below.
  kr::test::PumpPending();
  EXPECT_TRUE(BoxTexts().empty()) << "the verdict went to no window";
}

}  // namespace
