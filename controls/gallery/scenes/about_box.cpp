// The about box over a program folder that holds the suite's libraries.
#include <fstream>
#include <iterator>
#include <string>

#include "VerInfoDlg.h"
#include "gallery.h"
#include "kr_test_support.h"

GALLERY_SCENE(AboutBox) {
  // The program folder of a gallery run is its test home: give it the built libraries.
  std::string self = kr::test::SelfExecutable();
  const std::string bin = self.substr(0, self.rfind('/') + 1);
  char program[MAX_PATH] = "";
  GetModuleFileNameA(nullptr, program, sizeof program);
  CString folder = program;
  folder = folder.Left(folder.ReverseFind('/') + 1);
  for (const char* lib : {"libSysbench.so", "libWidgetry.so", "libCommlink.so", "libChartcraft.so"}) {
    std::ifstream in(bin + lib, std::ios::binary);
    if (!in) continue;
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    HANDLE f = CreateFileA(folder + lib, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD wrote = 0;
    WriteFile(f, bytes.data(), (DWORD)bytes.size(), &wrote, nullptr);
    CloseHandle(f);
  }
  CVerInfoDlg about(CVerInfoDlg::IDD_ABOUT);
  ASSERT_TRUE(about.Create(CVerInfoDlg::IDD_ABOUT));
  about.ShowWindow(SW_SHOW);
  gallery::Shot(about.m_hWnd, "about_box");
  about.DestroyWindow();
}
