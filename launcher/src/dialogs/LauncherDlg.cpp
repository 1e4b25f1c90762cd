/*
 * Drives an update from the manifest fetch to the start of the main program, as a chain of
 * g_msgDownload messages whose wParam names the step. OnInitDialog shows the splash and starts the
 * fetch; the manifest message builds the list and either offers the update or starts the program
 * at once. A finished download leads to extraction, and the extraction's result decides whether
 * the program starts, a version is recorded or the launcher just ends. The outside work goes
 * through m_seams, and m_list, m_busy and m_mandatory carry the state between messages.
 */
#include "dialogs/LauncherDlg.h"

#include <shellapi.h>

#include <memory>

#include "app/folders.h"
#include "app/profile.h"
#include "dialogs/DialogSplash.h"
#include "dialogs/launcher_res.h"
#include "kr/clock.h"
#include "update/fetch.h"
#include "update/ini_section.h"
#include "update/manifest.h"
#include "update/notify.h"
#include "update/update_list.h"

namespace {

CDialogSplash g_splash;
const UINT g_msgDownload = RegisterWindowMessage("MSG_DOWNLOAD");

bool Exists(const std::string& path, bool* folder) {
  DWORD attrs = GetFileAttributes(path.c_str());
  if (attrs == INVALID_FILE_ATTRIBUTES) return false;
  *folder = (attrs & FILE_ATTRIBUTE_DIRECTORY) != 0;
  return true;
}

// The program file as the platform's program look-up finds it: "Quoteboard.exe" is the
// file Quoteboard when no file of the full name is there.
bool ProgramExists(const std::string& path) {
  bool folder = false;
  // A folder of the full name settles the answer as false; the name without ".exe" is then not
  // tried.
  if (Exists(path, &folder)) return !folder;
  if (launcher::ends_with_nocase(path, ".exe") && Exists(path.substr(0, path.size() - 4), &folder)) return !folder;
  return false;
}

}  // namespace

LauncherSeams LauncherSeams::Real() {
  LauncherSeams s;
  // The window handle and start time are captured by value, so the callback does not depend on
  // this call's locals.
  s.fetchManifest = [](HWND dialog, uint64_t start) {
    launcher::fetch_file("UpdateLogs.cfg", nullptr,
                         [dialog, start](const std::string& body, int code, const std::string& message) {
                           launcher::OnManifestFetched(dialog, start, body, code, message);
                         });
  };
  s.startDownload = launcher::StartDownloadThread;
  s.startExtraction = launcher::StartExtractionThread;
  s.startProgram = [](const std::string& program, const std::string& folder) {
    HINSTANCE h = ShellExecute(nullptr, nullptr, program.c_str(), nullptr, folder.c_str(), SW_SHOWNORMAL);
    // ShellExecute's result is not a real handle: values above 32 mean success, the rest are error
    // codes.
    return (INT_PTR)h > 32;
  };
  return s;
}

BEGIN_MESSAGE_MAP(CLauncherDlg, CDialog)
  ON_WM_SYSCOMMAND()
  ON_WM_PAINT()
  ON_MESSAGE(WM_QUERYDRAGICON, &CLauncherDlg::OnQueryDragIcon)
  ON_REGISTERED_MESSAGE(g_msgDownload, &CLauncherDlg::OnDownloadMessage)
  ON_WM_CLOSE()
  ON_BN_CLICKED(IDC_UPGRADE_NOW, &CLauncherDlg::OnUpgradeNow)
  ON_BN_CLICKED(IDC_UPGRADE_LATER, &CLauncherDlg::OnUpgradeLater)
END_MESSAGE_MAP()

CLauncherDlg::CLauncherDlg(CWnd* pParent) : CDialog(IDD, pParent) {
  m_hIcon = AfxGetApp() ? AfxGetApp()->LoadIcon(IDR_MAINFRAME)
                        : ::LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(IDR_MAINFRAME));
}

CLauncherDlg::~CLauncherDlg() = default;

BOOL CLauncherDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_log.Attach(::GetDlgItem(m_hWnd, IDC_UPDATE_LOG));
  m_progress.Attach(::GetDlgItem(m_hWnd, IDC_PROGRESS));
  SetIcon(m_hIcon, TRUE);
  SetIcon(m_hIcon, FALSE);
  CenterWindow();

  if (!g_splash.m_hWnd && g_splash.Create(IDD_SPLASH, nullptr)) {
    g_splash.CenterWindow();
    g_splash.ShowWindow(SW_SHOW);
    ::SetWindowPos(g_splash.m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  const uint64_t start = kr::ProcessClock().TickMs();
  if (m_seams.fetchManifest) m_seams.fetchManifest(m_hWnd, start);
  m_progress.SetRange(0, 100);
  return TRUE;
}

// busy points at the dialog's own flag, so the dialog must outlive any use of the job.
launcher::WorkerJob CLauncherDlg::Job() {
  launcher::WorkerJob job;
  job.dialog = m_hWnd;
  job.list = m_list;
  job.busy = &m_busy;
  return job;
}

// Replaces the list and flags with a fresh plan and returns its count, which the manifest handler
// tests. A mandatory plan disables both buttons, since that handler then starts the download
// itself.
int CLauncherDlg::BuildUpdateList() {
  launcher::UpdatePlan plan = launcher::PlanUpdates(launcher::ManifestFile(), launcher::read_local_version());
  m_list = plan.list;
  m_mandatory = plan.mandatory;
  m_fullInstaller = plan.fullInstaller;
  if (!plan.log.empty()) AppendLog(plan.log);
  if (m_log.m_hWnd) m_log.SendMessage(WM_VSCROLL, SB_BOTTOM, 0);
  if (m_mandatory) {
    GetDlgItem(IDC_UPGRADE_NOW)->EnableWindow(FALSE);
    GetDlgItem(IDC_UPGRADE_LATER)->EnableWindow(FALSE);
  }
  return plan.count;
}

void CLauncherDlg::StartDownload() {
  if (m_busy || m_list.empty()) return;
  m_busy = true;
  // A start that fails clears the flag and posts the same message as a failed download (lParam 1),
  // so both end in one place, after the current handler has returned.
  if (!m_seams.startDownload || !m_seams.startDownload(Job())) {
    m_busy = false;
    PostMessage(g_msgDownload, launcher::kMsgDownloaded, 1);
  }
}

void CLauncherDlg::StartExtraction() {
  if (!m_seams.startExtraction || !m_seams.startExtraction(Job()))
    PostMessage(g_msgDownload, launcher::kMsgInstalled, launcher::kInstallFailed);
}

void CLauncherDlg::AppendLog(const std::string& text) {
  if (text.empty() || !m_log.m_hWnd) return;
  long end = m_log.GetTextLength();
  // An empty selection at the end makes ReplaceSel append instead of overwriting text.
  m_log.SetSel(end, end);
  m_log.ReplaceSel(text.c_str());
  m_log.SendMessage(WM_VSCROLL, SB_BOTTOM, 0);
}

// Starts the override if there is one, else the configured name, with the program's own folder as
// working folder: "bin\Quoteboard.exe" below "C:\App\" runs in "C:\App\bin". With record set, the
// last list entry becomes the local version; an empty list writes nothing.
void CLauncherDlg::StartMainProgram(bool record) {
  std::string name = launcher::read_ini_string("config", "launch", "Quoteboard.exe", launcher::LaunchIni());
  if (!launcher::LaunchOverride().empty()) name = launcher::LaunchOverride();
  const std::string program = launcher::InstallFolder() + name;
  if (ProgramExists(program)) {
    size_t cut = program.find_last_of("/\\");
    const std::string folder = cut == std::string::npos ? std::string() : program.substr(0, cut);
    if (!m_seams.startProgram || !m_seams.startProgram(program, folder))
      MessageBox("主程序不存在或者被破坏，无法启动", "系统更新", MB_OK);
  } else {
    MessageBox("主程序不存在或者配置不正确，无法启动", "系统更新", MB_OK);
  }
  if (record && !m_list.empty()) launcher::write_local_version(m_list.back());
  EndLauncher();
}

// Ends the RunModalLoop call in InitInstance, which then destroys the window.
void CLauncherDlg::EndLauncher() {
  m_ended = true;
  EndModalLoop(IDOK);
}

void CLauncherDlg::OnSysCommand(UINT nID, LPARAM lParam) { CDialog::OnSysCommand(nID, lParam); }

void CLauncherDlg::OnPaint() {
  if (!IsIconic()) {
    CDialog::OnPaint();
    return;
  }
  CPaintDC dc(this);
  SendMessage(WM_ICONERASEBKGND, (WPARAM)dc.GetSafeHdc(), 0);
  RECT rc;
  GetClientRect(&rc);
  // Centres the icon, rounding an odd remainder up: a client width of 101 and a 32-pixel icon give
  // (101 - 32 + 1) / 2 = 35.
  int x = (rc.right - rc.left - GetSystemMetrics(SM_CXICON) + 1) / 2;
  int y = (rc.bottom - rc.top - GetSystemMetrics(SM_CYICON) + 1) / 2;
  dc.DrawIcon(x, y, m_hIcon);
}

LRESULT CLauncherDlg::OnQueryDragIcon(WPARAM, LPARAM) { return (LRESULT)m_hIcon; }

// Swallows WM_CLOSE, so closing the window cannot cut an update short; the loop ends through
// EndLauncher.
void CLauncherDlg::OnClose() {}

void CLauncherDlg::OnUpgradeNow() {
  StartDownload();
  // With both buttons off, the user can neither ask for a second download nor start the program
  // during the update.
  GetDlgItem(IDC_UPGRADE_NOW)->EnableWindow(FALSE);
  GetDlgItem(IDC_UPGRADE_LATER)->EnableWindow(FALSE);
}

void CLauncherDlg::OnUpgradeLater() { StartMainProgram(false); }

LRESULT CLauncherDlg::OnDownloadMessage(WPARAM wParam, LPARAM lParam) {
  switch (wParam) {
    case launcher::kMsgManifest: {
      if (g_splash.m_hWnd) {
        g_splash.ShowWindow(SW_HIDE);
        g_splash.DestroyWindow();
      }
      // A manifest that did not arrive whole offers nothing, whatever an older copy says.
      if (lParam == 0 && BuildUpdateList() > 0) {
        ShowWindow(SW_SHOW);
        if (m_mandatory) StartDownload();
      } else {
        // Emptied first, so that StartMainProgram(true) has no version to record.
        m_list.clear();
        StartMainProgram(true);
      }
      break;
    }
    case launcher::kMsgProgress:
      m_progress.SetPos((int)lParam);
      break;
    case launcher::kMsgLog:
      if (lParam) {
        // The message hands over a heap string; the unique_ptr frees it once it is logged.
        std::unique_ptr<std::string> text(reinterpret_cast<std::string*>(lParam));
        AppendLog(*text);
      }
      break;
    case launcher::kMsgDownloaded:
      if (lParam != 1) {
        AppendLog("升级包下载完成，开始提取升级文件……\r\n");
        m_progress.SetPos(0);
        StartExtraction();
      } else {
        MessageBox("升级包下载失败，本次升级失败", "自动升级", MB_OK);
        StartMainProgram(false);
      }
      break;
    case launcher::kMsgInstalled:
      if (lParam == launcher::kInstallFailed) {
        MessageBox("升级包解压失败，本次升级失败", "自动升级", MB_OK);
        StartMainProgram(false);
      } else if (lParam == launcher::kLauncherReplaced) {
        MessageBox("启动程序更新完成，请重新启动", "自动升级", MB_OK);
        EndLauncher();
      } else if (lParam == launcher::kInstallerStarted) {
        // The version is the first entry without its last four characters: "5.2.exe" is recorded
        // as "5.2". The size test keeps the subtraction from wrapping below zero.
        if (!m_list.empty() && m_list.front().size() >= 4)
          launcher::write_local_version(m_list.front().substr(0, m_list.front().size() - 4));
        EndLauncher();
      } else {
        // Any other result counts as installed, and the last list entry is recorded as the local
        // version.
        StartMainProgram(true);
      }
      break;
    default:
      break;
  }
  return 0;
}
