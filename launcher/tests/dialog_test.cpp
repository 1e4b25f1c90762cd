// The update dialog driven by scripted workers: for each way a run can go, which box the
// user sees, whether the client starts and what [version] local then holds.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/folders.h"
#include "app/profile.h"
#include "dialogs/LauncherDlg.h"
#include "dialogs/launcher_res.h"
#include "kr/clock.h"
#include "kr/display.h"
#include "kr/test/captures.h"
#include "kr/test/files.h"
#include "kr/test/pump.h"
#include "kr/uiscript.h"
#include "update/fetch.h"
#include "update/manifest.h"
#include "update/notify.h"

namespace fs = std::filesystem;

namespace {

// One recorded call of the startProgram seam.
struct Started {
  std::string program, folder;
};

// A dialog whose workers and client start are recorded instead of run.
class Dialog {
 public:
  explicit Dialog(bool shellStarts = true) {
    // Only counts the call, so the dialog hears of a manifest when the test posts kMsgManifest and
    // not before.
    dlg.m_seams.fetchManifest = [this](HWND, uint64_t) { ++manifestFetches; };
    dlg.m_seams.startDownload = [this](const launcher::WorkerJob& job) {
      downloads.push_back(job.list);
      return true;
    };
    dlg.m_seams.startExtraction = [this](const launcher::WorkerJob&) {
      ++extractions;
      return true;
    };
    // The return value stands for the shell's answer, so passing false to the constructor plays a
    // program that exists but cannot be started.
    dlg.m_seams.startProgram = [this, shellStarts](const std::string& program, const std::string& folder) {
      started.push_back({program, folder});
      return shellStarts;
    };
    // Comes after the seams are in place, because creating the dialog already asks for the
    // manifest.
    EXPECT_TRUE(dlg.Create(IDD_LAUNCHER_DIALOG, nullptr));
  }
  ~Dialog() {
    // The window goes while the counters and lists the seams write to are still alive.
    if (dlg.m_hWnd) dlg.DestroyWindow();
  }
  // Takes the same route as a worker's message and pumps before returning, so the effects can be
  // checked on the next line. A string passed with kMsgLog belongs to the dialog afterwards.
  void Post(WPARAM code, LPARAM arg) {
    PostMessage(dlg.m_hWnd, launcher::MsgDownload(), code, arg);
    kr::test::PumpPending();
  }
  bool Enabled(int id) { return IsWindowEnabled(GetDlgItem(dlg.m_hWnd, id)) != FALSE; }
  std::string Log() {
    char buf[8192] = "";
    GetDlgItemText(dlg.m_hWnd, IDC_UPDATE_LOG, buf, sizeof buf);
    return buf;
  }

  CLauncherDlg dlg;
  int manifestFetches = 0;
  std::vector<std::vector<std::string>> downloads;
  int extractions = 0;
  std::vector<Started> started;
};

class LauncherDialog : public ::testing::Test {
 protected:
  // Sets the starting point of each run: no launch override, version 2017.01.01 installed and a
  // client file in place. The tests with case tables call it again for every case, since a run can
  // change the recorded version.
  void SetUp() override {
    launcher::SetLaunchOverride("");
    std::ofstream(kr::test::Native(launcher::LaunchIni().c_str()), std::ios::trunc) << "[version]\nlocal=2017.01.01\n";
    std::ofstream(kr::test::Native((launcher::InstallFolder() + "Quoteboard").c_str())) << "client";
    kr::UiScript::ClearLog();
  }
  // Written in binary so the line feeds reach the file as given, which the splash test relies on
  // when it compares the whole text.
  void Manifest(const std::string& text) {
    std::ofstream(kr::test::Native(launcher::ManifestFile().c_str()), std::ios::binary | std::ios::trunc) << text;
  }
  // Keeps the script log's lines that begin with "MessageBox"; an empty result means no box was
  // logged.
  static std::string Boxes() {
    std::string all;
    for (const std::string& line : kr::UiScript::LogLines())
      if (line.rfind("MessageBox", 0) == 0) all += line + "\n";
    return all;
  }
};

constexpr WPARAM kM = launcher::kMsgManifest, kD = launcher::kMsgDownloaded, kI = launcher::kMsgInstalled;
constexpr int kNow = -1, kLater = -2;  // a click in place of a message

// Replays each case's steps against a fresh dialog and checks how the run ended. The launcher and
// full-installer cases have no click because both plans are mandatory. When two packages are
// installed, the newer version, 2017.03.01, is the one recorded.
TEST_F(LauncherDialog, EveryEndOfARun) {
  const char* two = "[updatelogs]\n2017.02.10=0\n2017.03.01=0\n";
  struct Case {
    const char* what;
    const char* manifest;
    std::vector<std::pair<int, LPARAM>> steps;  // (code or click, lParam)
    const char* box;     // a part of the one box shown; "" for none
    bool clientStarts;
    const char* local;   // [version] local afterwards
    // Whether the update window was visible at the end; it stays hidden when there was nothing to
    // offer.
    bool shown;
  } cases[] = {
      {"nothing to offer", "", {{kM, 0}}, "", true, "2017.01.01", false},
      {"a manifest that did not arrive offers nothing", two, {{kM, 1}}, "", true, "2017.01.01", false},
      {"offered and put off", two, {{kM, 0}, {kLater, 0}}, "", true, "2017.01.01", true},
      {"installed", two, {{kM, 0}, {kNow, 0}, {kD, 0}, {kI, 0}}, "", true, "2017.03.01", true},
      {"a download failed", two, {{kM, 0}, {kNow, 0}, {kD, 1}}, "升级包下载失败，本次升级失败", true, "2017.01.01", true},
      {"an extraction failed", two, {{kM, 0}, {kNow, 0}, {kD, 0}, {kI, 1}}, "升级包解压失败，本次升级失败", true,
       "2017.01.01", true},
      {"the launcher replaced itself", "[launch]\nversion=2017.01.22\n", {{kM, 0}, {kD, 0}, {kI, 2}},
       "启动程序更新完成，请重新启动", false, "2017.01.01", true},
      {"a full installer ran", "[updatelogs]\n2017.06.01=2\n", {{kM, 0}, {kD, 0}, {kI, 3}}, "", false, "2017.06.01",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    Manifest(c.manifest);
    kr::UiScript script;
    script.MsgBox(IDOK);
    Dialog d;
    EXPECT_EQ(d.manifestFetches, 1);
    for (auto [code, arg] : c.steps) {
      // A click is sent as the button's own WM_COMMAND and handled before SendMessage returns; the
      // other steps are posted as a worker would.
      if (code == kNow || code == kLater)
        d.dlg.SendMessage(WM_COMMAND, MAKEWPARAM(code == kNow ? IDC_UPGRADE_NOW : IDC_UPGRADE_LATER, BN_CLICKED),
                          (LPARAM)GetDlgItem(d.dlg.m_hWnd, code == kNow ? IDC_UPGRADE_NOW : IDC_UPGRADE_LATER));
      else
        d.Post((WPARAM)code, arg);
    }
    EXPECT_TRUE(d.dlg.Ended());
    EXPECT_EQ(d.started.size(), c.clientStarts ? 1u : 0u);
    if (*c.box)
      EXPECT_NE(Boxes().find(c.box), std::string::npos) << Boxes();
    else
      EXPECT_EQ(Boxes(), "");
    EXPECT_EQ(launcher::read_local_version(), c.local);
    EXPECT_EQ(IsWindowVisible(d.dlg.m_hWnd) != FALSE, c.shown);
  }
}

// Covers the wait for a choice, then the switch to downloading and on to extraction after the
// click.
TEST_F(LauncherDialog, OfferedUpdatesWaitForTheUser) {
  // Only the newer version has notes. The plan joins item and text with a dot, which gives the
  // "1.修正K线" looked for below.
  Manifest("[updatelogs]\n2017.02.10=0\n2017.03.01=0\n[2017.03.01]\n1=修正K线\n");
  Dialog d;
  d.Post(kM, 0);
  EXPECT_TRUE(IsWindowVisible(d.dlg.m_hWnd));
  EXPECT_TRUE(d.Enabled(IDC_UPGRADE_NOW) && d.Enabled(IDC_UPGRADE_LATER));
  EXPECT_NE(d.Log().find("2017.03.01"), std::string::npos);
  EXPECT_NE(d.Log().find("1.修正K线"), std::string::npos);
  // Enter, Esc and the close box do not end it.
  for (WPARAM id : {IDOK, IDCANCEL}) d.dlg.SendMessage(WM_COMMAND, id, 0);
  d.dlg.SendMessage(WM_CLOSE);
  d.dlg.SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
  kr::test::PumpPending();
  EXPECT_FALSE(d.dlg.Ended());
  EXPECT_TRUE(d.downloads.empty());

  // Progress and log lines while the workers run.
  d.dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_UPGRADE_NOW, BN_CLICKED), (LPARAM)GetDlgItem(d.dlg.m_hWnd, IDC_UPGRADE_NOW));
  ASSERT_EQ(d.downloads.size(), 1u);
  // The packages are handed over oldest first, the order they have to be installed in.
  EXPECT_EQ(d.downloads[0], (std::vector<std::string>{"2017.02.10", "2017.03.01"}));
  EXPECT_FALSE(d.Enabled(IDC_UPGRADE_NOW) || d.Enabled(IDC_UPGRADE_LATER));
  d.Post(launcher::kMsgProgress, 40);
  EXPECT_EQ(SendDlgItemMessage(d.dlg.m_hWnd, IDC_PROGRESS, PBM_GETPOS, 0, 0), 40);
  d.Post(launcher::kMsgLog, (LPARAM) new std::string("正在下载升级包2017.02.10.zip……\r\n"));
  // A log message may carry no string, and the dialog has to accept that.
  d.Post(launcher::kMsgLog, 0);
  EXPECT_NE(d.Log().find("正在下载升级包2017.02.10.zip"), std::string::npos);
  d.Post(kD, 0);
  EXPECT_EQ(d.extractions, 1);
  // The bar stood at 40 from the download and starts again from 0 for the extraction.
  EXPECT_EQ(SendDlgItemMessage(d.dlg.m_hWnd, IDC_PROGRESS, PBM_GETPOS, 0, 0), 0);
  EXPECT_NE(d.Log().find("升级包下载完成，开始提取升级文件……"), std::string::npos);
}

TEST_F(LauncherDialog, AMandatoryUpdateStartsWithoutAClick) {
  // One entry of type 1 makes the whole run mandatory, though the other is type 0; both still go
  // into a single download call.
  Manifest("[updatelogs]\n2017.02.10=0\n2017.03.01=1\n");
  Dialog d;
  d.Post(kM, 0);
  EXPECT_EQ(d.downloads.size(), 1u);
  EXPECT_FALSE(d.Enabled(IDC_UPGRADE_NOW) || d.Enabled(IDC_UPGRADE_LATER));
}

// Checks which program is chosen, which folder it is started from and which box appears when it
// cannot be started.
TEST_F(LauncherDialog, TheClientAndItsFolder) {
  const std::string install = launcher::InstallFolder();
  fs::create_directories(kr::test::Native((install + "bin").c_str()));
  std::ofstream(kr::test::Native((install + "bin\\x").c_str())) << "client in a sub-folder";
  // A directory with a program's name, so that a check for mere existence would wrongly accept it.
  fs::create_directories(kr::test::Native((install + "folder.exe").c_str()));
  struct Case {
    const char* what;
    const char* launchKey;  // [config] launch; nullptr for none
    const char* override_;
    bool shellStarts;
    const char* program;  // started, relative to the installation; nullptr: not started
    const char* box;
  } cases[] = {
      {"the default name finds the program file without .exe", nullptr, "", true, "Quoteboard.exe", ""},
      {"a sub-folder works from there", "bin\\x.exe", "", true, "bin\\x.exe", ""},
      {"the command line wins", "bin\\x.exe", "Quoteboard.exe", true, "Quoteboard.exe", ""},
      {"a missing program", "nothing.exe", "", true, nullptr, "主程序不存在或者配置不正确，无法启动"},
      {"a folder is no program", "folder.exe", "", true, nullptr, "主程序不存在或者配置不正确，无法启动"},
      {"the shell cannot start it", nullptr, "", false, "Quoteboard.exe", "主程序不存在或者被破坏，无法启动"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    // Must follow SetUp, which rewrites the whole INI file and would drop the key.
    if (c.launchKey) WritePrivateProfileString("config", "launch", c.launchKey, launcher::LaunchIni().c_str());
    launcher::SetLaunchOverride(c.override_);
    Manifest("[updatelogs]\n2017.02.10=0\n");
    kr::UiScript script;
    script.MsgBox(IDOK);
    Dialog d(c.shellStarts);
    // The codes are posted one after another without a click on the upgrade button, since only
    // what follows a successful installation matters here.
    d.Post(kM, 0);
    d.Post(kD, 0);
    d.Post(kI, 0);
    if (c.program) {
      ASSERT_EQ(d.started.size(), 1u);
      EXPECT_EQ(d.started[0].program, install + c.program);
      std::string p = d.started[0].program;
      // The expected folder is the program's path up to its last separator: for bin\x.exe that is
      // the bin folder, not the installation folder.
      EXPECT_EQ(d.started[0].folder, p.substr(0, p.find_last_of("/\\")));
    } else {
      EXPECT_TRUE(d.started.empty());
    }
    if (*c.box) {
      EXPECT_NE(Boxes().find(c.box), std::string::npos) << Boxes();
    }
    // Installed packages are recorded even when the client cannot start.
    EXPECT_EQ(launcher::read_local_version(), "2017.02.10");
    // A null value deletes the key, so the setting does not outlast its case.
    WritePrivateProfileString("config", "launch", nullptr, launcher::LaunchIni().c_str());
  }
}

// The splash stays up at least 3 s (on the process clock) before anything else happens.
TEST_F(LauncherDialog, TheSplashHoldsThreeSeconds) {
  // Installed before the dialog is created, so the hold is measured on this clock from the start.
  // It is declared before dlg and therefore outlives it.
  kr::ManualClock clock;
  kr::SetProcessClock(&clock);
  // The file on disk does offer an update. The run must ignore it, because the fetch fails, and
  // must leave it as it is.
  Manifest("[updatelogs]\n2017.02.10=0\n");
  // The empty text is stored as "/", and the URL built from it has no scheme, so crack_url refuses
  // it without any network access.
  launcher::set_update_url("");  // the fetch fails at once: nothing to offer
  CLauncherDlg dlg;
  // The only seam replaced here: the manifest fetch and its completion run for real.
  dlg.m_seams.startProgram = [](const std::string&, const std::string&) { return true; };
  const uint64_t start = clock.TickMs();
  ASSERT_TRUE(dlg.Create(IDD_LAUNCHER_DIALOG, nullptr));
  HWND splash = nullptr;
  // Finds the splash as this thread's visible tool window. The callback cannot capture, so the
  // result goes back through the LPARAM.
  EnumThreadWindows(GetCurrentThreadId(), [](HWND h, LPARAM l) {
    if (IsWindowVisible(h) && (GetWindowLongPtr(h, GWL_EXSTYLE) & WS_EX_TOOLWINDOW)) *(HWND*)l = h;
    return TRUE;
  }, (LPARAM)&splash);
  ASSERT_NE(splash, nullptr);
  EXPECT_TRUE(GetWindowLongPtr(splash, GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_TRUE(kr::test::PumpUntil([&] { return dlg.Ended(); }));
  EXPECT_GE(clock.TickMs(), start + 3000);
  EXPECT_FALSE(IsWindow(splash));
  EXPECT_FALSE(IsWindowVisible(dlg.m_hWnd));
  EXPECT_EQ(launcher::read_local_version(), "2017.01.01") << "a failed manifest records nothing";
  EXPECT_EQ(kr::test::FileText(launcher::ManifestFile().c_str()), "[updatelogs]\n2017.02.10=0\n");
  dlg.DestroyWindow();
  // The process must not keep a pointer to a clock that ends with this function.
  kr::SetProcessClock(nullptr);
}

// Saves pictures of three states for a person to look at: the splash, the offered updates and a
// download at 40 percent. The checks cover only that each capture succeeds.
TEST_F(LauncherDialog, CapturedForLooking) {
  const std::string dir = fs::path(kr::test::CaptureDir("../launcher")).lexically_normal().string();
  ASSERT_FALSE(dir.empty());
  Manifest(
      "[updatelogs]\n2017.02.10=0\n2017.03.01=0\n2017.04.02=0\n"
      "[2017.02.10]\n1=修正分时图成交量的显示\n2=新增板块指数\n"
      "[2017.03.01]\n1=K线图支持复权\n"
      "[2017.04.02]\n1=行情报价表可自定义列\n2=修正自选股同步\n3=提高启动速度\n");
  Dialog d;
  // The splash, as the dialog put it up.
  HWND splash = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), [](HWND h, LPARAM l) {
    if (IsWindowVisible(h) && (GetWindowLongPtr(h, GWL_EXSTYLE) & WS_EX_TOOLWINDOW)) *(HWND*)l = h;
    return TRUE;
  }, (LPARAM)&splash);
  ASSERT_NE(splash, nullptr);
  // Paints at once, so the capture does not show a window still waiting for its WM_PAINT.
  UpdateWindow(splash);
  EXPECT_TRUE(kr::display::CaptureWindow(splash, (dir + "/splash.png").c_str()));

  d.Post(kM, 0);
  UpdateWindow(d.dlg.m_hWnd);
  kr::test::PumpPending();
  EXPECT_TRUE(kr::display::CaptureWindow(d.dlg.m_hWnd, (dir + "/update_offered.png").c_str()));

  d.dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_UPGRADE_NOW, BN_CLICKED), (LPARAM)GetDlgItem(d.dlg.m_hWnd, IDC_UPGRADE_NOW));
  // The size line has the form run_fetch posts once it knows the content length.
  d.Post(launcher::kMsgLog, (LPARAM) new std::string("正在下载升级包2017.02.10.zip……\r\n文件总大小:1048576bytes\r\n"));
  d.Post(launcher::kMsgProgress, 40);
  UpdateWindow(d.dlg.m_hWnd);
  kr::test::PumpPending();
  EXPECT_TRUE(kr::display::CaptureWindow(d.dlg.m_hWnd, (dir + "/update_40_percent.png").c_str()));
}

}  // namespace
