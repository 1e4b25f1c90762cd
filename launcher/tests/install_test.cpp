// Installing packages into a temporary installation: what lands where, what is kept of the
// old files, and that every refused package leaves the tree exactly as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/folders.h"
#include "install/package.h"
#include "install/workers.h"
#include "kr/gbk.h"
#include "kr/test/zip_builder.h"
#include "kr_test_support.h"
#include "sink.h"

namespace fs = std::filesystem;

namespace {

using kr::test::ZipFile;
using kr::test::ZipItem;
using launcher::test::Sink;

// A file that can't be opened reads as an empty string, so this can't tell a missing file from an
// empty one.
std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Creates missing parent folders and replaces old content. The mode is set by chmod after the
// stream has closed, so neither the umask nor the bits of an earlier file show in the result.
void Write(const fs::path& p, const std::string& data, unsigned mode = 0644) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary | std::ios::trunc) << data;
  chmod(p.c_str(), mode);
}

// The mask keeps the set-id and sticky bits along with the permissions, so a set-id bit that
// slipped through would show. A path that can't be read gives 0.
unsigned Mode(const fs::path& p) {
  struct stat st {};
  return stat(p.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// Every file and folder below root: kind, bytes and permission bits.
std::map<std::string, std::string> Tree(const fs::path& root) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    std::string rel = fs::relative(e.path(), root).string();
    std::string mode = std::to_string(Mode(e.path()));
    // The mode is printed in decimal: a 0644 file holding v1 becomes "file 420 v1". Kind, bits and
    // bytes share one string, so comparing two maps catches a change in any of them.
    out[rel] = e.is_directory() ? "dir " + mode : "file " + mode + " " + Read(e.path());
  }
  return out;
}

// Gives each test an installation folder of its own and points the launcher at it, so the workers
// read packages from root_/Packets and install into root_.
class Install : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::path(kr::test::TestRoot()) / "inst";
    fs::create_directories(root_);
    launcher::SetInstallFolderForTesting(root_.string());
  }
  void TearDown() override { launcher::SetInstallFolderForTesting(""); }

  fs::path Packets() { return root_ / "Packets"; }
  // The path of a version's package. It also creates the Packets folder, which WriteZip needs to
  // be there.
  fs::path Package(const std::string& version) {
    fs::create_directories(Packets());
    return Packets() / (version + ".zip");
  }
  // Runs the extraction worker over the list; its outcome.
  LPARAM Extract(const std::vector<std::string>& list, Sink& sink) {
    launcher::WorkerJob job{sink.hwnd(), list, nullptr};
    LPARAM outcome = launcher::RunExtraction(job);
    // Checked on every run: the outcome is posted once and equals what the worker returned.
    EXPECT_EQ(sink.Args(launcher::kMsgInstalled), std::vector<LPARAM>{outcome});
    return outcome;
  }

  fs::path root_;
};

TEST_F(Install, FilesGoInWithTheirBackupsAndBits) {
  Write(root_ / "a/b.txt", "v1");
  Write(root_ / "a/b.txt.old", "v0");
  Write(root_ / "tool", "old tool", 0750);
  // The literal is taken as GBK, so this entry's name is converted and flagged as UTF-8, while
  // 新建/记录.txt below goes in as it stands. Both must land under the names as the literals spell
  // them.
  ZipItem utf8Name = ZipFile("说明.txt", "UTF-8 name", 0100644);
  utf8Name.name = kr::GbkToUtf8("说明.txt");
  utf8Name.utf8 = true;
  // The backslash in the first name has to act as a folder separator. "tool" comes with 0644 over
  // a file of 0750, and "bin/run" carries the set-user-id bit, for the two mode checks below.
  ASSERT_TRUE(kr::test::WriteZip(Package("2017.02.10").string(),
                                 {ZipFile("a\\b.txt", "v2"), ZipFile("tool", "new tool", 0100644),
                                  ZipFile("bin/run", "#!/bin/sh\n", 0104755), ZipFile("新建/记录.txt", "GBK name"),
                                  utf8Name}));
  Sink sink;
  EXPECT_EQ(Extract({"2017.02.10"}, sink), launcher::kInstalled) << sink.Log();

  EXPECT_EQ(Read(root_ / "a/b.txt"), "v2");
  // One step of history: v2 is installed, v1 moves to the .old file and v0 is gone.
  EXPECT_EQ(Read(root_ / "a/b.txt.old"), "v1") << "the older backup is replaced";
  EXPECT_EQ(Read(root_ / "tool"), "new tool");
  EXPECT_EQ(Mode(root_ / "tool"), 0750u) << "a replaced file keeps its bits";
  EXPECT_EQ(Mode(root_ / "bin/run"), 0755u) << "a new file takes the entry's bits, never set-id";
  EXPECT_EQ(Read(root_ / "新建/记录.txt"), "GBK name");
  EXPECT_EQ(Read(root_ / "说明.txt"), "UTF-8 name");
  EXPECT_FALSE(fs::exists(Package("2017.02.10"))) << "an installed package is deleted";
  // A default-constructed iterator is the end of any folder, so being equal to it means that
  // Packets is empty.
  EXPECT_EQ(fs::directory_iterator(Packets()), fs::directory_iterator()) << "no staging left";

  std::vector<LPARAM> progress = sink.Args(launcher::kMsgProgress);
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.front(), 0);
  EXPECT_EQ(progress.back(), 100);
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  EXPECT_NE(sink.Log().find("升级包2017.02.10.zip解压完成"), std::string::npos);
}

TEST_F(Install, ProgressStartsOverForEachPackage) {
  ASSERT_TRUE(kr::test::WriteZip(Package("2017.02.10").string(), {ZipFile("x", "1"), ZipFile("y", "2")}));
  ASSERT_TRUE(kr::test::WriteZip(Package("2017.03.01").string(), {ZipFile("x", "3")}));
  Sink sink;
  EXPECT_EQ(Extract({"2017.02.10", "2017.03.01"}, sink), launcher::kInstalled);
  std::vector<LPARAM> progress = sink.Args(launcher::kMsgProgress);
  // Two packages give two runs from 0 to 100, not one run spread over the list.
  EXPECT_EQ(std::count(progress.begin(), progress.end(), 0), 2);
  EXPECT_EQ(std::count(progress.begin(), progress.end(), 100), 2);
  EXPECT_EQ(Read(root_ / "x"), "3");
  // The packages go in list order: the first puts "1" in x, the second puts "3" there and moves
  // "1" to x.old.
  EXPECT_EQ(Read(root_ / "x.old"), "1");
}

// Each case builds the same small installation, takes a picture of it with Tree, runs the worker
// on one bad package and compares. Several packages begin with a good entry, so a worker that
// installed entries before it had judged them all would be caught by the changed fine.txt.
TEST_F(Install, RefusedPackagesLeaveTheTreeAsItWas) {
  // The entry's recorded CRC doesn't fit its data, so the fault shows only when the data is read,
  // not in the name or the mode.
  ZipItem badCrc = ZipFile("good.txt", "spoilt data");
  badCrc.badCrc = true;
  struct Case {
    const char* what;
    std::vector<ZipItem> items;  // empty: the package is not a ZIP file
    const char* logged;          // a part of the log line
  } cases[] = {
      {"a parent step", {ZipFile("fine.txt", "x"), ZipFile("..\\x", "escape")}, "..\\x"},
      {"a parent step with slashes", {ZipFile("a/../../x", "escape")}, "a/../../x"},
      {"an absolute name", {ZipFile("/x", "abs")}, "/x"},
      {"a drive", {ZipFile("C:x", "drive")}, "C:x"},
      {"a symbolic link", {ZipFile("fine.txt", "x"), ZipFile("lnk", "/etc/passwd", 0120777)}, "lnk"},
      {"a bad CRC", {ZipFile("fine.txt", "x"), badCrc}, "good.txt"},
      {"not a ZIP file", {}, "无法打开升级包"},
      // The second copy would send the user's file, kept as the first one's backup, into
      // the staging folder that goes.
      {"one name twice", {ZipFile("fine.txt", "first"), ZipFile("fine.txt", "second")}, "fine.txt"},
      {"one name twice, spelt two ways", {ZipFile("a/b.txt", "first"), ZipFile("a//./b.txt", "second")}, "a//./b.txt"},
      {"a file and a folder of one name", {ZipFile("fine.txt", "x"), ZipFile("fine.txt/", "", 040755)}, "fine.txt/"},
      {"a move refused half-way",
       {ZipFile("a/b.txt", "new b"), ZipFile("fine.txt", "new fine"), ZipFile("plain/inner.txt", "under a file")},
       "plain/inner.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case needs the same starting tree, whatever the case before it left behind.
    fs::remove_all(root_);
    Write(root_ / "a/b.txt", "v1");
    // An earlier backup is part of what must survive: undoing a half-done move has to bring back
    // v0 here as well as v1 in b.txt.
    Write(root_ / "a/b.txt.old", "v0");
    // The unusual 0600 makes a file that was put back with default bits show up as a difference.
    Write(root_ / "fine.txt", "old fine", 0600);
    // Because this is a file, plain/inner.txt can't get its folder. In the last case that comes
    // after two entries that could be moved, which then have to be moved back.
    Write(root_ / "plain", "a file where a folder would go");
    const fs::path package = Package("2017.02.10");
    if (c.items.empty())
      Write(package, "this is not an archive");
    else
      ASSERT_TRUE(kr::test::WriteZip(package.string(), c.items));
    // Taken with the package already in place, so the comparison also demands that the refused
    // package stays in Packets and that no staging folder is left beside it.
    const auto before = Tree(root_);

    Sink sink;
    EXPECT_EQ(Extract({"2017.02.10", "2017.03.01"}, sink), launcher::kInstallFailed);
    EXPECT_EQ(Tree(root_), before);
    EXPECT_NE(sink.Log().find(c.logged), std::string::npos) << sink.Log();
  }
}

TEST_F(Install, AFullInstallerCountsOnlyWhenItEndsWell) {
  struct Case {
    const char* what;
    // The first script succeeds only when given /silent /nocancel: with other arguments its test
    // fails and so does the script. It writes its mark next to itself, through $0.
    const char* script;
    LPARAM outcome;
    const char* logged;
  } cases[] = {
      {"it ran to its end", "#!/bin/sh\n[ \"$1 $2\" = \"/silent /nocancel\" ] && echo ran > \"$0.ran\"\n", launcher::kInstallerStarted,
       ""},
      {"it failed", "#!/bin/sh\nexit 3\n", launcher::kInstallFailed, "退出码3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The list entry carries its own extension, and in capitals, which is what sends it to be run
    // instead of unpacked.
    const fs::path installer = Packets() / "2017.06.01.EXE";
    fs::create_directories(Packets());
    Write(installer, c.script, 0644);  // as downloaded: not yet runnable
    Sink sink;
    EXPECT_EQ(Extract({"2017.06.01.EXE"}, sink), c.outcome) << sink.Log();
    EXPECT_NE(sink.Log().find(c.logged), std::string::npos) << sink.Log();
    // The file was written as 0644, so the owner's execute bit can only have come from the worker.
    EXPECT_TRUE(Mode(installer) & 0100);
    EXPECT_TRUE(fs::exists(installer)) << "installers stay in Packets";
  }
  // Read after both cases: the failing script writes no mark, so this is the one the first run
  // left.
  EXPECT_EQ(Read(Packets() / "2017.06.01.EXE.ran"), "ran\n");
}

// Separators are unified and empty or "." steps dropped, so "./a//b" becomes "a/b". A ".." step is
// refused even where it would stay inside, as in "a\..\b", and so is a colon anywhere in the name.
TEST(EntryPaths, OnlyNamesBelowTheInstallation) {
  struct Case {
    const char* name;
    const char* relative;  // nullptr: refused
  } cases[] = {
      {"a\\b.txt", "a/b.txt"}, {"./a//b", "a/b"}, {"a/", "a"},         {"..", nullptr},
      {"a\\..\\b", nullptr},   {"\\x", nullptr},  {"D:\\x", nullptr},  {"a:b", nullptr},
      {"", nullptr},           {"./", nullptr},
      {"\xb1\x5c.txt", "\xb1\x5c.txt"},  // GBK whose second byte is '\': one name, no folder
  };
  for (const Case& c : cases) {
    std::string rel, why;
    bool ok = launcher::SafeEntryPath(c.name, &rel, &why);
    EXPECT_EQ(ok, c.relative != nullptr) << c.name;
    if (ok && c.relative) {
      EXPECT_EQ(rel, c.relative) << c.name;
    }
  }
}

// The self-update against copies of a small program of this machine.
class SelfUpdate : public Install {
 protected:
  void SetUp() override {
    // The base has to run first: it sets root_, from which the program's path is built.
    Install::SetUp();
    program_ = root_ / "Launcher";
    Write(program_, "old launcher", 0755);
    // A real program of this machine, so its ELF header has the class and machine type that the
    // launcher accepts here.
    elf_ = Read("/bin/true");
    // The literal is split because a hex escape takes in every hex digit that follows, and the E
    // of ELF is one.
    ASSERT_EQ(elf_.compare(0, 4, "\x7f" "ELF"), 0);
  }
  bool Replace(std::vector<ZipItem> items, Sink& sink) {
    const fs::path package = Package("Launcher");
    // EXPECT, since gtest's ASSERT macros can't be used in a function that returns a value.
    EXPECT_TRUE(kr::test::WriteZip(package.string(), items));
    return launcher::ReplaceLauncher(package.string(), program_.string(), sink.hwnd());
  }
  fs::path program_;
  std::string elf_;
};

TEST_F(SelfUpdate, TheNewLauncherIsSwappedInAndTheOldKept) {
  for (const char* name : {"Launcher", "Launcher.exe"}) {
    SCOPED_TRACE(name);
    // The pass before has swapped in the new program, so the old one is put back, and its backup
    // removed below, to make each name earn its own result.
    Write(program_, "old launcher", 0755);
    fs::remove(root_ / "Launcher.Old");
    Sink sink;
    EXPECT_TRUE(Replace({ZipFile(name, elf_, 0100644)}, sink)) << sink.Log();
    EXPECT_EQ(Read(program_), elf_);
    // The entry says 0644; the new launcher takes the replaced file's 0755 and stays runnable.
    EXPECT_EQ(Mode(program_), 0755u);
    EXPECT_EQ(Read(root_ / "Launcher.Old"), "old launcher");
  }
}

// Only the first entry counts: in the first case a good Launcher comes second and the package is
// still refused. Each refusal must leave the program as it was, with no Launcher.Old and no
// staging files.
TEST_F(SelfUpdate, AWrongFirstEntryKeepsTheOldLauncher) {
  std::string otherMachine = elf_;
  // Byte 18 belongs to the ELF header's machine field; the XOR always changes it, whatever this
  // machine's value is.
  otherMachine[18] = (char)(otherMachine[18] ^ 0x7f);
  std::string otherClass = elf_;
  // Byte 4 is the ELF class, 1 for 32-bit and 2 for 64-bit, so the program claims the other word
  // size.
  otherClass[4] = otherClass[4] == 2 ? 1 : 2;
  struct Case {
    const char* what;
    std::vector<ZipItem> items;
  } cases[] = {
      {"another name", {ZipFile("Quoteboard", elf_), ZipFile("Launcher", elf_)}},
      {"in a folder", {ZipFile("bin/Launcher", elf_)}},
      {"not a program", {ZipFile("Launcher", "#!/bin/sh\necho hi\n")}},
      {"another machine", {ZipFile("Launcher", otherMachine)}},
      {"another word size", {ZipFile("Launcher", otherClass)}},
      {"a link", {ZipFile("Launcher", "/bin/sh", 0120777)}},
      {"an empty package", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write(program_, "old launcher", 0755);
    fs::create_directories(Packets());
    // Taken before this case's package is written, so it may hold the package of the case before.
    // That is why Launcher.zip is erased from both maps before they are compared.
    const auto before = Tree(root_);
    Sink sink;
    if (c.items.empty()) {
      // No entries stands for a file of zero bytes, written directly instead of through WriteZip.
      Write(Package("Launcher"), "");
      EXPECT_FALSE(launcher::ReplaceLauncher(Package("Launcher").string(), program_.string(), sink.hwnd()));
    } else {
      EXPECT_FALSE(Replace(c.items, sink));
    }
    auto after = Tree(root_);
    after.erase("Packets/Launcher.zip");
    auto expected = before;
    expected.erase("Packets/Launcher.zip");
    EXPECT_EQ(after, expected);
    EXPECT_NE(sink.Log().find("更新程序解压异常："), std::string::npos);
  }
}

TEST_F(SelfUpdate, TheExtractionWorkerReportsOnlyAReplacementThatHappened) {
  Sink sink;
  ASSERT_TRUE(kr::test::WriteZip(Package("Launcher").string(), {ZipFile("Launcher", "not a program")}));
  launcher::SetInstallFolderForTesting(root_.string());
  // The worker replaces the program the module path names: the test program's own name
  // here, so the package is refused by name and the outcome is a failure.
  EXPECT_EQ(Extract({"Launcher", "2017.02.10"}, sink), launcher::kInstallFailed);
  // This line announces the attempt, so it is logged even though the replacement is then refused.
  EXPECT_NE(sink.Log().find("正在更新升级程序……"), std::string::npos);
}

}  // namespace
