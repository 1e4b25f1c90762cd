// What the settings tests share: files by their Windows path, the settings once loaded, and
// one page shown alone in the settings sheet.
#pragma once

#include <afxwin.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "PublicData.h"
#include "kr/display.h"
#include "kr/paths.h"
#include "kr/test/captures.h"
#include "kr/test/pump.h"
#include "kr/uiscript.h"
#include "settings/sheet/SystemSetProSheet.h"

namespace settings_test {

inline std::string Native(const CString& path) {
  std::string native;
  kr::ResolvePath(path, &native);
  return native;
}

inline std::string Contents(const CString& path) {
  std::ifstream in(Native(path), std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The settings the pages edit, read from the skin files the first time a test asks.
inline CPublicData* Settings() {
  CPublicData* pub = GetZetPublicData();
  if (pub->GetColorProperty()->IsEmpty()) pub->Init();
  return pub;
}

// Paints the window through before it is taken, as a capture of an unpainted sheet is blank.
inline void Capture(HWND h, const char* name) {
  ::RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  kr::test::PumpPending();
  const std::string dir = kr::test::CaptureDir("../quote/settings");
  if (!dir.empty()) kr::display::CaptureWindow(h, (dir + "/" + name).c_str());
}

// Shows the page as the sheet's only, first page; act runs once the sheet is up and must
// close it.
inline void RunInSheet(CPropertyPage& page, UINT id, std::function<void(HWND sheet)> act) {
  kr::UiScript script;
  script.Dialog(std::move(act));
  CSystemSetProSheet sheet("系统设置");
  sheet.AddPage(&page, id, 1);
  sheet.DoModal();
}

// The same, for a page whose test ends by confirming it: act drives the page, the sheet is
// captured as name and then confirmed.
inline void ConfirmInSheet(CPropertyPage& page, UINT id, const char* name, const std::function<void()>& act) {
  RunInSheet(page, id, [&](HWND sheet) {
    act();
    Capture(sheet, name);
    ::PostMessageA(sheet, WM_COMMAND, IDOK, 0);
  });
}

// The queue delivered as the client's loop delivers it: each message offered first to the
// windows from its target up (a capture edit's keys, a dialog's own pre-translation); the
// key-downs that none of them took, by their codes.
inline std::vector<UINT> DeliverThroughWindows() {
  std::vector<UINT> passed;
  MSG msg;
  while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    bool taken = false;
    for (HWND h = msg.hwnd; h && !taken; h = ::GetParent(h))
      if (CWnd* w = CWnd::FromHandlePermanent(h)) taken = w->PreTranslateMessage(&msg) != FALSE;
    if (taken) continue;
    if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) passed.push_back((UINT)msg.wParam);
    ::TranslateMessage(&msg);
    ::DispatchMessageA(&msg);
  }
  return passed;
}

}  // namespace settings_test
