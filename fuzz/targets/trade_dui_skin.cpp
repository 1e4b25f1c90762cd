// A DirectUI skin of the trading client built through its own control callback (view
// containers by class name, tab references, command nodes) into a paint manager, from the
// bytes or from a resource folder, laid out at two sizes, painted, and its nodes notified.
#include <windows.h>

#include <directui/UIlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "layout/DuiControls.h"

namespace {
DuiLib::CControlUI* CALLBACK Notify(DuiLib::CControlUI* c, LPVOID data) {
  auto* m = static_cast<DuiLib::CPaintManagerUI*>(data);
  m->SendNotify(c, "itemclick");
  return nullptr;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const bool fromFolder = data[0] & 1;
  ++data;
  --size;
  DuiLib::CPaintManagerUI manager;
  CDialogBuilderCallbackEx callback;
  DuiLib::CDialogBuilder builder;
  DuiLib::CControlUI* root = nullptr;
  if (fromFolder) {
    static const std::string dir = (std::filesystem::temp_directory_path() / "fuzz_trade_dui").string();
    std::filesystem::create_directories(dir);
    if (FILE* f = fopen((dir + "/Module_Layout.xml").c_str(), "wb")) {
      fwrite(data, 1, size, f);
      fclose(f);
    }
    DuiLib::CPaintManagerUI::SetResourcePath(dir.c_str());
    DuiLib::CPaintManagerUI::SetResourceZip(nullptr);
    root = builder.Create("Module_Layout.xml", nullptr, &callback, &manager);
  } else {
    root = builder.CreateFromData(data, size, &callback, &manager);
  }
  if (!root) return 0;
  manager.AttachDialog(root);
  HDC screen = ::GetDC(nullptr);
  HDC dc = ::CreateCompatibleDC(screen);
  HBITMAP bmp = ::CreateCompatibleBitmap(screen, 320, 200);
  HGDIOBJ old = ::SelectObject(dc, bmp);
  for (RECT rc : {RECT{0, 0, 320, 200}, RECT{0, 0, 17, 9}}) {
    root->SetPos(rc);
    root->DoPaint(dc, rc);
  }
  // Tab references and commands with no main window: nothing is sent anywhere.
  root->FindControl(Notify, &manager, UIFIND_ALL);
  ::SelectObject(dc, old);
  ::DeleteObject(bmp);
  ::DeleteDC(dc);
  ::ReleaseDC(nullptr, screen);
  return 0;
}
