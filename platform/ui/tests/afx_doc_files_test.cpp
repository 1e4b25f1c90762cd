// What documents ask of files: access modes, full paths, shortcuts (links and the desktop
// entries our shortcut writer makes), and the framework's own strings.
#include <gtest/gtest.h>

#include <afxwin.h>
#include <io.h>
#include <shlobj.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

TEST(AfxDocFiles, AccessShortcutsAndFullPaths) {
  namespace fs = std::filesystem;
  // The process id keeps runs at the same time out of each other's directory.
  fs::path dir = fs::temp_directory_path() / ("kr_docfiles_" + std::to_string(getpid()));
  fs::create_directories(dir);
  std::string target = (dir / "页面.qte").string(), locked = (dir / "ro.qte").string();
  std::ofstream(target) << "x";
  std::ofstream(locked) << "x";
  ::chmod(locked.c_str(), 0444);

  EXPECT_EQ(_access(target.c_str(), 0), 0);
  // Mode 0 asks for existence, 2 for writing, 4 for reading, and 6 for both.
  EXPECT_EQ(_access(target.c_str(), 6), 0);
  EXPECT_EQ(_access((dir / "none").string().c_str(), 0), -1);
  EXPECT_EQ(_access(target.c_str(), 1), -1) << "no such mode";
  // Root passes the permission bits, so the write refusal can only be checked as another user.
  if (::geteuid() != 0) { EXPECT_EQ(_access(locked.c_str(), 2), -1); }
  EXPECT_EQ(_access(locked.c_str(), 4), 0);

  fs::create_symlink(target, dir / "link.qte");
  // This single call has to satisfy both the entry.lnk and the entry.desktop rows below.
  ASSERT_EQ(kr::WriteShellLink((dir / "entry.lnk").string().c_str(), target.c_str()), S_OK);
  char out[MAX_PATH];
  // A plain file is no shortcut: the call returns FALSE, yet out still receives the path
  // unchanged.
  struct {
    std::string in;
    BOOL resolved;
    std::string out;
  } cases[] = {
      {(dir / "link.qte").string(), TRUE, target},
      {(dir / "entry.lnk").string(), TRUE, target},
      {(dir / "entry.desktop").string(), TRUE, target},
      {target, FALSE, target},
  };
  for (auto& c : cases) {
    EXPECT_EQ(AfxResolveShortcut(nullptr, c.in.c_str(), out, MAX_PATH), c.resolved) << c.in;
    EXPECT_EQ(std::string(out), c.out) << c.in;
  }

  char full[MAX_PATH];
  std::string relative = "a/../b.qte";
  // "a/.." cancels out and the rest is joined to the current directory; the test creates no
  // directory a.
  EXPECT_TRUE(AfxFullPath(full, relative.c_str()));
  EXPECT_EQ(std::string(full), (fs::current_path() / "b.qte").string());

  // Without the program's own string the framework's Chinese text stands.
  EXPECT_STREQ(kr::afx::FrameworkString(AFX_IDS_OPENFILE), "打开");
  EXPECT_STREQ(kr::afx::FrameworkString(AFX_IDP_COMMAND_FAILURE), "命令执行失败。");
  // An id without a text gives an empty string.
  EXPECT_TRUE(kr::afx::FrameworkString(12345).IsEmpty());
  fs::remove_all(dir);
}

}  // namespace
