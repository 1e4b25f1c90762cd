// The extraction worker: packages unpacked, a full installer run to its end, the
// launcher replaced.
#include <cstdio>
#include <memory>

#include "app/folders.h"
#include "install/package.h"
#include "install/workers.h"
#include "kr/file_mode.h"
#include "kr/paths.h"
#include "update/ini_section.h"
#include "update/notify.h"

namespace launcher {
namespace {

// Works through the downloaded entries in list order on a worker thread and stops at the first
// failure. RunExtraction sends an .exe entry to RunInstaller, the entry "Launcher" to
// ReplaceLauncher and the others to InstallPackage. Each step runs to its end before the next
// begins, and a ZIP is deleted once its content is in place. The outcome is posted as
// kMsgInstalled and also returned.
std::string Format(const char* format, const std::string& a, const std::string& b = std::string()) {
  char buf[1024];
  std::snprintf(buf, sizeof buf, format, a.c_str(), b.c_str());
  return buf;
}

std::string Native(const std::string& winPath) {
  std::string native;
  return kr::ResolvePath(winPath.c_str(), &native) ? native : winPath;
}

// Runs the installer and waits for it: only an installer that ran to a clean end lets the
// dialog record its version.
bool RunInstaller(HWND dialog, const std::string& entry) {
  const std::string path = PacketsFolder() + entry;
  unsigned mode = 0;
  // Whoever may read may also execute, and the owner in any case: 0644 gives 0444 >> 2 = 0111, so
  // 0755; 0640 becomes 0750.
  if (kr::GetFileMode(path.c_str(), &mode)) kr::SetFileMode(path.c_str(), mode | ((mode & 0444) >> 2) | 0100);
  SHELLEXECUTEINFO info{};
  info.cbSize = sizeof info;
  // Asks for the process handle, which the wait below needs and which must be closed here.
  info.fMask = SEE_MASK_NOCLOSEPROCESS;
  info.lpFile = path.c_str();
  info.lpParameters = "/silent /nocancel";
  info.nShow = SW_SHOWNORMAL;
  if (!ShellExecuteEx(&info) || !info.hProcess) {
    char code[32];
    std::snprintf(code, sizeof code, "%lu", (unsigned long)GetLastError());
    PostLog(dialog, Format("安装程序%s无法启动（错误 %s）\r\n", entry, code));
    return false;
  }
  WaitForSingleObject(info.hProcess, INFINITE);
  // Starts as a failure, so an exit code that cannot be read is not taken for success.
  DWORD exitCode = 1;
  GetExitCodeProcess(info.hProcess, &exitCode);
  CloseHandle(info.hProcess);
  if (exitCode != 0) {
    char code[32];
    std::snprintf(code, sizeof code, "%lu", (unsigned long)exitCode);
    PostLog(dialog, Format("安装程序%s未完成，退出码%s\r\n", entry, code));
    return false;
  }
  return true;
}

DWORD WINAPI ExtractionThread(LPVOID p) {
  std::unique_ptr<WorkerJob> job(static_cast<WorkerJob*>(p));
  RunExtraction(*job);
  return 0;
}

}  // namespace

LPARAM RunExtraction(const WorkerJob& job) {
  HWND dialog = job.dialog;
  LPARAM outcome = kInstalled;
  std::string install = Native(InstallFolder());
  while (install.size() > 1 && install.back() == '/') install.pop_back();
  for (const std::string& entry : job.list) {
    if (ends_with_nocase(entry, ".exe")) {
      if (!RunInstaller(dialog, entry)) {
        outcome = kInstallFailed;
        break;
      }
      // A later ZIP that installs well leaves this value, so an .exe followed by a ZIP still
      // reports kInstallerStarted.
      outcome = kInstallerStarted;
      continue;
    }
    const bool self = entry == "Launcher";
    const std::string name = entry + ".zip";
    PostLog(dialog, Format("正在解压升级包%s……\r\n", name));
    const std::string package = Native(PacketsFolder() + name);
    if (self) {
      PostLog(dialog, "正在更新升级程序……\r\n");
      outcome = ReplaceLauncher(package, Native(ProgramFile()), dialog) ? kLauncherReplaced : kInstallFailed;
      if (outcome == kLauncherReplaced) {
        DeleteFile(package.c_str());
        PostLog(dialog, Format("升级包%s解压完成\r\n", name));
      }
      // Entries after the launcher's own package are not handled in this run.
      break;
    }
    // A failure undoes this package only; those installed earlier in the list stay. The percentage
    // starts again at 0 for each package.
    PackageResult r = InstallPackage(package, install, Native(PacketsFolder()),
                                     [dialog](int percent) { PostCode(dialog, kMsgProgress, percent); });
    if (!r.ok) {
      PostLog(dialog, Format("升级包%s解压失败：%s\r\n", name, r.error));
      outcome = kInstallFailed;
      break;
    }
    // The files are already in place here, yet a package that cannot be deleted ends the run as
    // kInstallFailed.
    if (!DeleteFile(package.c_str())) {
      PostLog(dialog, Format("升级包%s无法删除\r\n", name));
      outcome = kInstallFailed;
      break;
    }
    PostLog(dialog, Format("升级包%s解压完成\r\n", name));
  }
  PostCode(dialog, kMsgInstalled, outcome);
  return outcome;
}

bool StartExtractionThread(const WorkerJob& job) {
  WorkerJob* copy = new WorkerJob(job);
  HANDLE t = CreateThread(nullptr, 0, ExtractionThread, copy, 0, nullptr);
  if (!t) {
    delete copy;
    return false;
  }
  CloseHandle(t);
  return true;
}

}  // namespace launcher
