// A start of the client removes what saves of a killed client left in its program folder
// (the atomic write's temporary files of processes that no longer run), and nothing else.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "quote_child.h"

namespace {

using kr::quote::test::Child;
using kr::quote::test::ProgramDir;
namespace fs = std::filesystem;

TEST(QuoteStartup, TheStartRemovesTheTemporaryFilesOfKilledSaves) {
  ProgramDir d("leftover_saves");
  fs::create_directories(d.root / "Block");
  fs::create_directories(d.root / "Page");
  const pid_t dead = fork();
  if (dead == 0) _exit(0);
  int status;
  waitpid(dead, &status, 0);
  const std::string pid = std::to_string(dead);
  const fs::path gone[] = {d.root / "Setting" / (".default.PWR.tmp" + pid + "_0"),
                           d.root / "Block" / (".block.def.tmp" + pid + "_4"),
                           d.root / "Page" / (".页面.qte.tmp" + pid + "_1")};
  const fs::path kept[] = {d.root / "Setting" / "default.PWR", d.root / "Page" / ("页面.qte.tmp" + pid + "_1")};
  for (const fs::path& p : gone) std::ofstream(p) << "part of a save";
  for (const fs::path& p : kept) std::ofstream(p) << "a file of its own";
  Child c(d);
  ASSERT_TRUE(c.MainWindow()) << c.Stderr();
  for (const fs::path& p : gone) EXPECT_FALSE(fs::exists(p)) << p;
  for (const fs::path& p : kept) EXPECT_TRUE(fs::exists(p)) << p;
  c.DirectExit();
  EXPECT_EQ(c.Wait(), 0);
}

}  // namespace
