// The folder dialog over a folder tree the test makes: filling on demand, the path edit,
// tunnelling to a path, and OK and Cancel; the parts of paths.
#include <gtest/gtest.h>

#include <afxwin.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "FileName.h"
#include "PathDialog.h"
#include "kr/uiscript.h"
#include "kr_test_support.h"

namespace {

// Drives a folder dialog and its tree over real directories made under the test root. The fixture
// makes the directories before the dialog, because a folder's children are read once and not asked
// for again. Selecting or tunnelling to an item in the tree updates the path edit, and OK copies
// the edit into the caller's string. The modal cases post their commands from a script callback,
// since DoModal blocks. Path splitting and file descriptions are checked from tables. The helper
// here walks siblings, so it counts direct children already inserted, not folders on disk.
int ChildCount(CTreeCtrl& tree, HTREEITEM item) {
  int n = 0;
  for (HTREEITEM c = tree.GetChildItem(item); c; c = tree.GetNextSiblingItem(c)) ++n;
  return n;
}

class FolderDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = (kr::test::TestRoot() + "/shelltree").c_str();
    // Parents come before children because mkdir makes one level at a time; the empty entry makes
    // the root itself. Results are ignored, so directories left by the previous test do no harm.
    for (const char* d : {"", "/a", "/a/b", "/a/b/c", "/a/d", "/e"}) mkdir(root_ + d, 0755);
    // A plain file beside b and d, so that the child count of a shows whether files are left out.
    std::ofstream(std::string(root_) + "/a/file.txt") << "x";
    // The log is searched for a message later; clearing it keeps lines of earlier tests from
    // matching.
    kr::UiScript::ClearLog();
    ASSERT_TRUE(dlg_.Create(CPathDialog::IDD));
  }
  void TearDown() override { dlg_.DestroyWindow(); }
  CString Edit() {
    CString s;
    dlg_.GetDlgItemText(CPathDialog::IDC_FOLDER_PATH, s);
    return s;
  }
  CString root_;
  CString result_ = "untouched";
  // Declared after result_, whose address it takes, so the string is built first and destroyed
  // last.
  CPathDialog dlg_{nullptr, &result_};
};

TEST_F(FolderDialog, OpensOnTheFileSystemRootAndTunnelsToAPathShowingItInTheEdit) {
  CShellTree& tree = dlg_.Tree();
  HTREEITEM first = tree.GetRootItem();
  ASSERT_NE(first, nullptr);
  EXPECT_STREQ(tree.GetItemText(first), "/");
  EXPECT_EQ(tree.GetSelectedItem(), first);
  EXPECT_STREQ(Edit(), "/");
  EXPECT_GT(ChildCount(tree, first), 0);

  // "\" and "/" both split the path.
  CString target = root_ + "\\a/b";
  tree.TunnelTree(target);
  HTREEITEM b = tree.GetSelectedItem();
  EXPECT_STREQ(tree.GetItemText(b), "b");
  EXPECT_STREQ(Edit(), root_ + "/a/b");
  CString path;
  EXPECT_TRUE(tree.GetSelectedFolderPath(path));
  EXPECT_STREQ(path, root_ + "/a/b");
  // Only folders, sorted, with a plus sign where there are subfolders.
  HTREEITEM a = tree.GetParentItem(b);
  // The two are b and d; file.txt is not counted.
  EXPECT_EQ(ChildCount(tree, a), 2);
  EXPECT_STREQ(tree.GetItemText(tree.GetChildItem(a)), "b");
  EXPECT_TRUE(tree.ItemHasChildren(b));
  // The next sibling after b is d, which is empty and so gets no plus sign.
  EXPECT_FALSE(tree.ItemHasChildren(tree.GetNextSiblingItem(tree.GetChildItem(a))));
  EXPECT_EQ(tree.GetRelativeIDLIST(b), tree.GetFullyQualifiedID(b));
}

TEST_F(FolderDialog, AFolderIsEnumeratedOnceHoweverOftenItIsExpanded) {
  CShellTree& tree = dlg_.Tree();
  tree.TunnelTree(root_);
  HTREEITEM here = tree.GetSelectedItem();
  ASSERT_STREQ(Edit(), root_);
  ASSERT_EQ(ChildCount(tree, here), 2);  // a, e
  // A folder made now is not seen: the tree does not ask again.
  mkdir(root_ + "/late", 0755);
  tree.Expand(here, TVE_EXPAND);
  tree.Expand(here, TVE_COLLAPSE);
  tree.Expand(here, TVE_EXPAND);
  EXPECT_EQ(ChildCount(tree, here), 2);
  // So tunnelling to it stops at its parent, which stays selected.
  tree.TunnelTree(root_ + "/late");
  EXPECT_EQ(tree.GetSelectedItem(), here);
  EXPECT_STREQ(Edit(), root_);
  // Removed so that a later run again finds just a and e under the root.
  rmdir(root_ + "/late");
}

TEST_F(FolderDialog, AMissingPathIsReportedAndAVirtualItemLeavesTheEdit) {
  CShellTree& tree = dlg_.Tree();
  tree.TunnelTree(root_ + "/a");
  HTREEITEM a = tree.GetSelectedItem();
  {
    // The answer must be queued before TunnelTree, which brings up the message box.
    kr::UiScript script;
    script.MsgBox(IDOK);
    tree.TunnelTree(root_ + "/nowhere");
  }
  bool told = false;
  // Both the title and the missing name must stand in the same log line.
  for (const std::string& line : kr::UiScript::LogLines())
    told |= line.find("\"Folder not found\"") != std::string::npos && line.find("nowhere") != std::string::npos;
  EXPECT_TRUE(told);
  EXPECT_EQ(tree.GetSelectedItem(), a);

  // The top of the namespace has no file-system path.
  auto* data = (CShellTree::ShellItemData*)CoTaskMemAlloc(sizeof(CShellTree::ShellItemData));
  SHGetDesktopFolder(&data->lpsfParent);
  // The relative and the full id list are fetched separately, so the item holds two lists and not
  // one pointer twice.
  SHGetSpecialFolderLocation(nullptr, CSIDL_DESKTOP, &data->lpi);
  SHGetSpecialFolderLocation(nullptr, CSIDL_DESKTOP, &data->lpifq);
  HTREEITEM top = tree.InsertItem(TVIF_TEXT | TVIF_PARAM, "桌面", 0, 0, 0, 0, (LPARAM)data, TVI_ROOT, TVI_LAST);
  tree.SelectItem(top);
  EXPECT_EQ(tree.GetSelectedItem(), top);
  // Selecting an item without a path leaves the text of the previous selection.
  EXPECT_STREQ(Edit(), root_ + "/a");
  // A marker value: the failing call must leave the caller's string alone.
  CString path = "kept";
  EXPECT_FALSE(tree.GetSelectedFolderPath(path));
  EXPECT_STREQ(path, "kept");
}

TEST_F(FolderDialog, ASpecialFolderFillsTheRootAndAnUnknownOneFallsBackToTheDesktop) {
  CShellTree& tree = dlg_.Tree();
  tree.PopulateTree(CSIDL_DRIVES);  // the file-system root's folders stand at the top
  HTREEITEM first = tree.GetRootItem();
  ASSERT_NE(first, nullptr);
  EXPECT_STRNE(tree.GetItemText(first), "/");
  CString path;
  ASSERT_TRUE(tree.GetSelectedFolderPath(path));
  // The items are now top-level folders, so an item "tmp" has the path "/tmp".
  EXPECT_STREQ(path, "/" + tree.GetItemText(first));
  // The test's own folder starts at one of them.
  std::string top = kr::test::TestRoot().substr(1);
  // Keeps the first component: "/tmp/x" became "tmp/x" above and is cut to "tmp". With no further
  // slash, find gives npos and the whole string stays.
  top = top.substr(0, top.find('/'));
  bool found = false;
  for (HTREEITEM i = first; i; i = tree.GetNextSiblingItem(i)) found |= tree.GetItemText(i) == top.c_str();
  EXPECT_TRUE(found) << top;

  tree.PopulateTree(0x7777);
  EXPECT_STREQ(tree.GetItemText(tree.GetRootItem()), "/");
  EXPECT_STREQ(Edit(), "/");
}

TEST(FolderDialogModal, OkCopiesWhatTheEditHoldsAndCancelLeavesTheString) {
  CString result = "before";
  {
    kr::UiScript script;
    // Posted, not sent, so the callback returns before the dialog handles the command.
    script.Dialog([](HWND dlg) { PostMessageA(dlg, WM_COMMAND, IDCANCEL, 0); });
    CPathDialog dlg(nullptr, &result);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  }
  EXPECT_STREQ(result, "before");
  {
    kr::UiScript script;
    script.Dialog([](HWND dlg) {
      // The text goes straight into the edit without touching the tree, so the result shows that
      // OK reads the edit and not the selection.
      SetDlgItemTextA(dlg, CPathDialog::IDC_FOLDER_PATH, "/typed/by/user");
      PostMessageA(dlg, WM_COMMAND, IDOK, 0);
    });
    CPathDialog dlg(nullptr, &result);
    EXPECT_EQ(dlg.DoModal(), IDOK);
  }
  EXPECT_STREQ(result, "/typed/by/user");
  // Without a string OK only closes.
  kr::UiScript script;
  script.Dialog([](HWND dlg) { PostMessageA(dlg, WM_COMMAND, IDOK, 0); });
  CPathDialog bare;
  EXPECT_EQ(bare.DoModal(), IDOK);
}

TEST(FileName, SplitsPathsIntoTheirParts) {
  // The name is what follows the last separator of either kind, the root keeps that separator, and
  // the title is cut at the last dot only: "report.tar.gz" gives "report.tar".
  struct Case {
    const char* path;
    const char* name;
    const char* root;
    const char* title;
  } cases[] = {
      {"C:\\data\\a.txt", "a.txt", "C:\\data\\", "a"},
      {"/srv/x/report.tar.gz", "report.tar.gz", "/srv/x/", "report.tar"},
      {"noext", "noext", "", "noext"},
      {"dir/", "", "dir/", ""},
      {"行情\\数据.dat", "数据.dat", "行情\\", "数据"},
      {"", "", "", ""},
  };
  for (const Case& c : cases) {
    CFileName f(c.path);
    EXPECT_STREQ(f.GetFileName(), c.name) << c.path;
    EXPECT_STREQ(f.GetRoot(), c.root) << c.path;
    EXPECT_STREQ(f.GetFileTitle(), c.title) << c.path;
  }
  CFileName copy("x/y.z");
  copy = CFileName("p/q.r");
  EXPECT_STREQ(copy.GetFileName(), "q.r");
  copy.SetFileName("s.t");
  EXPECT_STREQ(CFileName(copy).GetFileTitle(), "s");
}

TEST(FileName, ExistsAndDescribesWhatIsThere) {
  std::string dir = kr::test::TestRoot() + "/filename";
  mkdir(dir.c_str(), 0755);
  // The temporary stream closes at the end of the statement, so the file is on disk before the
  // checks.
  std::ofstream(dir + "/a.txt") << "x";
  // A folder is recognised with or without a trailing separator of either kind, a file's type is
  // its extension in capitals, and a missing or empty path gives an empty description.
  struct Case {
    std::string path;
    bool exists;
    const char* type;
  } cases[] = {
      {dir, true, "文件夹"},       {dir + "/", true, "文件夹"}, {dir + "\\", true, "文件夹"},
      {dir + "/a.txt", true, "TXT 文件"}, {dir + "/b.txt", false, ""},  {"", false, ""},
  };
  for (const Case& c : cases) {
    CFileName f(c.path.c_str());
    EXPECT_EQ(f.Exist(), c.exists) << c.path;
    EXPECT_STREQ(f.GetDescription(), c.type) << c.path;
  }
}

}  // namespace
