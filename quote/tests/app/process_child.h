// This test program started again as a helper process that runs one disabled test, on
// the program folder it is given (the test's own one when none is given).
#pragma once

#include <string>
#include <vector>

#include <windows.h>

#include "kr_test_support.h"

extern char** environ;

namespace kr::quote::test {

class HelperProcess {
 public:
  HelperProcess(const std::string& testName, const std::string& programFolder = "") {
    std::string block;
    for (char** e = environ; *e; ++e)
      if (std::string(*e).rfind("KR_HOME=", 0) != 0) block += std::string(*e) + '\0';
    block += "KR_HOME=" + (programFolder.empty() ? kr::test::ProgramFolder() : programFolder) + '\0';
    block += '\0';
    std::string cmd = "\"" + kr::test::SelfExecutable() + "\" --gtest_also_run_disabled_tests --gtest_filter=" + testName;
    STARTUPINFO si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (CreateProcess(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, block.data(), nullptr, &si, &pi)) {
      CloseHandle(pi.hThread);
      process_ = pi.hProcess;
      id_ = pi.dwProcessId;
    }
  }
  ~HelperProcess() {
    if (!process_) return;
    if (Running()) TerminateProcess(process_, 1);
    WaitForSingleObject(process_, INFINITE);
    CloseHandle(process_);
  }
  HelperProcess(const HelperProcess&) = delete;
  HelperProcess& operator=(const HelperProcess&) = delete;

  bool Started() const { return process_ != nullptr; }
  DWORD Id() const { return id_; }
  bool Running() const { return WaitForSingleObject(process_, 0) == WAIT_TIMEOUT; }
  // Waits for the end and answers the exit code.
  DWORD ExitCode() const {
    WaitForSingleObject(process_, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process_, &code);
    return code;
  }

 private:
  HANDLE process_ = nullptr;
  DWORD id_ = 0;
};

}  // namespace kr::quote::test
