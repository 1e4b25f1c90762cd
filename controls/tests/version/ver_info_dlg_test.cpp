// The about box over the program folder's modules, and the splash picture.
#include <gtest/gtest.h>

#include <afxcmn.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

#include "KqFilePath.h"
#include "VerInfoDlg.h"
#include "../host/host_res.h"
#include "ModuleVersion.h"
#include "kr/test/bmp_file.h"
#include "kr_test_support.h"

namespace {

// Through the file layer, which takes the programs' path forms.
void WriteThrough(const CString& path, const std::string& bytes) {
  HANDLE f = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  // A failed ASSERT leaves this function only. The calling test runs on and fails again where it
  // needs the file.
  ASSERT_NE(f, INVALID_HANDLE_VALUE) << (LPCTSTR)path;
  DWORD wrote = 0;
  WriteFile(f, bytes.data(), (DWORD)bytes.size(), &wrote, nullptr);
  CloseHandle(f);
}

// Keeps everything up to and including the last separator of either kind, so a name can be
// appended directly. In "C:\app\t.exe" that is index 6, and Left(7) gives "C:\app\". Without a
// separator, -1 + 1 = 0 gives an empty string.
CString ProgramFolder() {
  char path[MAX_PATH] = "";
  GetModuleFileNameA(nullptr, path, sizeof path);
  CString p = path;
  return p.Left(std::max(p.ReverseFind('/'), p.ReverseFind('\\')) + 1);
}

TEST(VerInfoDlg, TheAboutListNumbersTheModulesWithTheirShortVersions) {
  // The program folder holds the library, as an installation does.
  std::string self = kr::test::SelfExecutable();
  // Read by its plain path beside the test executable, then written through the file layer. The
  // copy has to be there before the dialog is created, because the list is read straight after
  // Create.
  std::ifstream lib(self.substr(0, self.rfind('/') + 1) + "libWidgetry.so", std::ios::binary);
  WriteThrough(ProgramFolder() + "libWidgetry.so", std::string(std::istreambuf_iterator<char>(lib), {}));
  CVerInfoDlg about(IDD_HOST_ABOUT);
  ASSERT_TRUE(about.Create(IDD_HOST_ABOUT));
  auto* list = static_cast<CListCtrl*>(about.GetDlgItem(IDC_HOST_VERLIST));
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list->GetExtendedStyle() & LVS_EX_FULLROWSELECT);
  char heading[32] = "";
  LVCOLUMNA col{LVCF_TEXT | LVCF_WIDTH};
  col.pszText = heading;
  col.cchTextMax = sizeof heading;
  ASSERT_TRUE(list->GetColumn(0, &col));
  EXPECT_STREQ(heading, "程序名称");
  EXPECT_EQ(col.cx, 200);

  // The library itself sits beside the test program.
  int row = -1;
  // Other modules in the folder may be listed as well, so the row is found by file name and its
  // number is derived from it: row 0 is numbered 1.
  for (int i = 0; i < list->GetItemCount(); ++i)
    if (list->GetItemText(i, 0).Find("(libWidgetry.so)") >= 0) row = i;
  ASSERT_GE(row, 0);
  CString number;
  number.Format("%i、", row + 1);
  EXPECT_STREQ(list->GetItemText(row, 0), number + "公共控件管理动态库(libWidgetry.so)");
  EXPECT_STREQ(list->GetItemText(row, 1), "3.17.01.03");

  CString text;
  about.GetDlgItem(IDC_HOST_EMAIL)->GetWindowText(text);
  EXPECT_STREQ(text, "service@example.cn");
  about.GetDlgItem(IDC_HOST_VERTITLE)->GetWindowText(text);
  EXPECT_STREQ(text, "版本信息:");
  LOGFONTA lf{};
  // The font belongs to the dialog, so it is examined while the dialog still exists.
  HFONT font = (HFONT)about.GetDlgItem(IDC_HOST_ADDRESS)->SendMessage(WM_GETFONT);
  ASSERT_NE(font, nullptr);
  GetObjectA(font, sizeof lf, &lf);
  EXPECT_TRUE(lf.lfUnderline);
  EXPECT_EQ(lf.lfWeight, FW_BOLD);

  // Static texts are blue.
  CDC* dc = about.GetDC();
  // The message is sent by hand with the test's own device context. The handler sets the text
  // colour on that context, where it can be read back; a COLORREF holds blue in its third byte, so
  // 0x00FF0000 is pure blue.
  about.SendMessage(WM_CTLCOLORSTATIC, (WPARAM)dc->GetSafeHdc(), (LPARAM)about.GetDlgItem(IDC_HOST_EMAIL)->m_hWnd);
  EXPECT_EQ(dc->GetTextColor(), (COLORREF)0x00FF0000);
  about.ReleaseDC(dc);
  about.DestroyWindow();
}

TEST(VerInfoDlg, TheSplashTakesThePicturesSizeAndAClickClosesIt) {
  {
    // Has to come before the picture is written. It shows that the template is not 120 wide by
    // itself, so the 120 found later must come from the bitmap.
    CVerInfoDlg bare(IDD_HOST_SPLASH);
    ASSERT_TRUE(bare.Create(IDD_HOST_SPLASH));
    CRect r;
    bare.GetWindowRect(r);
    EXPECT_NE(r.Width(), 120) << "no picture: the template's size";
    bare.DestroyWindow();
  }
  kr::test::BmpLayout picture;
  picture.width = 120;
  picture.height = 80;
  // The result is ignored because the folder may exist already. GetPath's result is used as a
  // folder ending in a separator, with the file name put directly behind it.
  CreateDirectoryA(CKqFilePath::GetPath(24, 0), nullptr);
  WriteThrough(CKqFilePath::GetPath(24, 0) + "Splash.bmp", kr::test::MakeBmp(picture));
  CVerInfoDlg splash(IDD_HOST_SPLASH);
  ASSERT_TRUE(splash.Create(IDD_HOST_SPLASH));
  CRect r;
  splash.GetWindowRect(r);
  EXPECT_EQ(r.Size(), CSize(120, 80));
  splash.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  // True for a hidden window as well as for a destroyed one, so the test does not fix which of the
  // two the click causes.
  EXPECT_FALSE(::IsWindowVisible(splash.m_hWnd)) << "a click ends the splash";
  splash.DestroyWindow();
}

TEST(VerInfoDlg, ProgramsWithoutExtensionThenLibrariesEachUnderItsOwnName) {
  const std::string dir = kr::test::TestRoot() + "/program/";
  CreateDirectoryA(dir.c_str(), nullptr);
  const std::string z(1, '\0');
  const std::string marker = std::string(1, KR_VERSION_MARKER_FIRST) + KR_VERSION_MARKER_REST;
  // Writes the smallest complete module: marker, description and version, each closed by a zero
  // byte.
  auto module = [&](const char* name, const char* desc) {
    kr::test::WriteBytesFile(dir + name, marker + z + desc + z + "D013.17.01.03" + z);
  };
  // Written before the program yet expected after it, so the order comes from ListModules and not
  // from the order of creation.
  module("libZ.so", "库");
  module("Client", "主程序");
  // Has a valid block too. It is left out for its name, which is neither free of an extension nor
  // that of a library.
  module("notes.txt", "不是模块");
  CStringArray lines;
  CVerInfoDlg::ListModules(dir.c_str(), lines);
  ASSERT_EQ(lines.GetSize(), 2);
  // Here the version is whole; the shortening belongs to the about box's list, not to ListModules.
  EXPECT_STREQ(lines[0], "主程序(Client)\tD013.17.01.03");
  EXPECT_STREQ(lines[1], "库(libZ.so)\tD013.17.01.03");
}

}  // namespace
