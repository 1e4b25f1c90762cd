// What the dialog tests share: a communication profile of their own for each test, the
// shared server information cleared and put back, the message boxes of the modal log,
// and a few short-hands for driving a dialog.
#pragma once

#include <gtest/gtest.h>

#include <afxwin.h>

#include <cstring>
#include <string>
#include <vector>

#include "CommModule.h"
#include "KqFilePath.h"
#include "kr/test/files.h"
#include "kr/test/pump.h"
#include "kr/uiscript.h"

namespace dlgtest {

// The library's module state is made while the library loads, before the loader knows
// its handle, so it names the program's resources; a library linked into the test program
// is known only once it is loaded by name. Until the state finds its own handle, the tests
// give it the library's resources.
inline void UseLibraryResources() {
  static HMODULE lib = LoadLibraryA("Commlink");
  if (lib) CommModuleState()->m_hCurrentResourceHandle = lib;
}

class ProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseLibraryResources();
    saved_ = CommGetApp().GetProfileName();
    savedInfo_ = CommGetApp().GetSharedInfo();
    path_ = CKqFilePath::GetPath(4) + "dialogs_test.ini";
    clientPath_ = CommGetApp().GetClientProfile();
    DeleteFile(path_);
    CommGetApp().SetProfilePath(path_);
    memset(&CommGetApp().GetSharedInfo(), 0, sizeof(DqtCommonalityInfo));
    kr::UiScript::ClearLog();
  }
  void TearDown() override {
    // The temporary window objects go while the thread's map still stands: unloading the
    // library empties it again after the thread's objects are gone.
    CWnd::DeleteTempMap();
    CommGetApp().SetProfilePath(saved_);
    CommGetApp().GetSharedInfo() = savedInfo_;
    DeleteFile(path_);
  }
  std::string ProfileText() const { return kr::test::FileText(path_); }
  void PutProfile(const std::string& text) const { kr::test::PutFile(path_, text); }

  CString path_, saved_, clientPath_;
  DqtCommonalityInfo savedInfo_{};
};

// The texts of the message boxes the modal log holds, oldest first.
inline std::vector<std::string> BoxTexts() {
  std::vector<std::string> out;
  for (const std::string& line : kr::UiScript::LogLines()) {
    if (line.rfind("MessageBox ", 0) != 0) continue;
    size_t open = line.find(": \"");
    size_t close = line.rfind("\" -> ");
    if (open != std::string::npos && close != std::string::npos && close > open)
      out.push_back(line.substr(open + 3, close - open - 3));
  }
  return out;
}

// The caption of the last message box, or empty.
inline std::string LastBoxCaption() {
  std::string caption;
  for (const std::string& line : kr::UiScript::LogLines()) {
    if (line.rfind("MessageBox \"", 0) != 0) continue;
    size_t end = line.find("\": \"");
    if (end != std::string::npos) caption = line.substr(12, end - 12);
  }
  return caption;
}

inline CString ItemText(HWND hDlg, int nID) {
  char buf[1024] = "";
  GetDlgItemTextA(hDlg, nID, buf, sizeof buf);
  return buf;
}

inline void Press(HWND hDlg, int nID) {
  SendMessageA(hDlg, WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED), (LPARAM)GetDlgItem(hDlg, nID));
}

// Handles what is queued the way the dialog's own loop does (the keyboard through the
// dialog manager), for input given from inside a script's act.
inline void PumpDialog() {
  MSG peek;
  for (int guard = 0; guard < 10000 && PeekMessageA(&peek, nullptr, 0, 0, PM_NOREMOVE); ++guard)
    if (!AfxPumpMessage()) break;
}

inline int FocusId(HWND hDlg) {
  HWND focus = GetFocus();
  return focus && GetParent(focus) == hDlg ? GetDlgCtrlID(focus) : 0;
}

}  // namespace dlgtest
