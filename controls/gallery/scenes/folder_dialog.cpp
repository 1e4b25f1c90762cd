// The folder dialog opened down to a download folder of a small made tree.
#include <sys/stat.h>

#include <string>

#include "PathDialog.h"
#include "gallery.h"
#include "kr_test_support.h"

GALLERY_SCENE(FolderDialog) {
  const std::string root = kr::test::TestRoot() + "/行情";
  for (const char* d : {"", "/下载", "/下载/日线", "/下载/分钟线", "/导出", "/公式"}) mkdir((root + d).c_str(), 0755);
  CPathDialog dlg;
  ASSERT_TRUE(dlg.Create(CPathDialog::IDD));
  dlg.Tree().TunnelTree((root + "/下载").c_str());
  dlg.Tree().Expand(dlg.Tree().GetSelectedItem(), TVE_EXPAND);
  dlg.ShowWindow(SW_SHOW);
  gallery::Shot(dlg.m_hWnd, "folder_dialog");
  dlg.DestroyWindow();
}
