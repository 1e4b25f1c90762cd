// The built Launcher as a user runs it: copied into a temporary installation beside a
// stand-in client, against the loopback update server, one process per run.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "basekit/sha256.h"
#include "kr/gbk.h"
#include "kr/test/http_server.h"
#include "kr/test/zip_builder.h"
#include "kr_test_support.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

using kr::test::LoopbackHttpServer;
using kr::test::ZipFile;

// A file that is missing or can't be opened gives an empty string, not an error, so ClientStarts
// can poll for a record not yet written.
std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The stream is a temporary, closed at the end of the statement, so the data can be read by
// another process once this returns.
void Write(const fs::path& p, const std::string& data) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary | std::ios::trunc) << data;
}

// The archive exists just long enough to be read back, so a scratch path inside the installation
// leaves nothing there for the launcher to meet.
std::string ZipBytes(const fs::path& scratch, const std::vector<kr::test::ZipItem>& items) {
  fs::remove(scratch);
  EXPECT_TRUE(kr::test::WriteZip(scratch.string(), items));
  std::string bytes = Read(scratch);
  fs::remove(scratch);
  return bytes;
}

std::string Sha(const std::string& bytes) { return basekit::Sha256Hex(bytes.data(), bytes.size()); }

class LauncherRun : public ::testing::Test {
 protected:
  void SetUp() override {
    inst_ = fs::path(kr::test::TestRoot()) / "inst";
    fs::create_directories(inst_ / "Setting");
    fs::copy_file(KR_LAUNCHER_PROGRAM, inst_ / "Launcher", fs::copy_options::overwrite_existing);
    fs::copy_file(KR_STANDIN_CLIENT, inst_ / "Quoteboard", fs::copy_options::overwrite_existing);
    // The program's libraries stay where the build put them; the copy finds them there.
    libs_ = fs::path(KR_LAUNCHER_PROGRAM).parent_path().string();
    Write(inst_ / "data/a.txt", "a, first edition");
    // The handler reads manifest_ when the request comes, not now, so a test may set it after
    // SetUp as long as it does so before Run.
    server_.Route("/up/UpdateLogs.cfg", [this](int fd, const kr::test::HttpRequestSeen&) {
      LoopbackHttpServer::Send(fd, LoopbackHttpServer::Reply(200, manifest_));
    });
  }

  // The handler holds its own copy of the bytes, so the caller's string need not outlive the call.
  void Serve(const std::string& name, const std::string& bytes) {
    server_.Route("/up/" + name, [bytes](int fd, const kr::test::HttpRequestSeen&) {
      LoopbackHttpServer::Send(fd, LoopbackHttpServer::Reply(200, bytes));
    });
  }
  // The "/up" ending must match the prefix of the routes. An empty local leaves out the whole
  // [version] section.
  void Configure(const std::string& local) {
    Write(inst_ / "Setting/launch.ini",
          "[config]\nurl=" + server_.url() + "/up\n" + (local.empty() ? "" : "[version]\nlocal=" + local + "\n"));
  }
  std::string Local() {
    std::string ini = Read(inst_ / "Setting/launch.ini");
    size_t at = ini.find("local=");
    // With "local=2017.02.10" the value starts 6 characters after the match and 10 characters are
    // taken. If no line end follows, the count becomes huge and substr stops at the end of the
    // text.
    return at == std::string::npos ? "" : ini.substr(at + 6, ini.find_first_of("\r\n", at) - at - 6);
  }

  // Runs the launcher in the installation until it ends; what it wrote to stderr (the
  // message boxes' log, in UTF-8).
  std::string Run() {
    std::vector<std::string> env;
    // Inherited values of the two variables are dropped (8 and 16 are the lengths of the names
    // with their "="), so the launcher sees one entry for each, the one added below.
    for (char** e = environ; *e; ++e)
      if (strncmp(*e, "KR_HOME=", 8) != 0 && strncmp(*e, "LD_LIBRARY_PATH=", 16) != 0) env.push_back(*e);
    env.push_back("KR_HOME=" + inst_.string());
    env.push_back("LD_LIBRARY_PATH=" + libs_);
    std::vector<char*> envp;
    // Pointers are taken once env is complete: a later push_back could move the strings and leave
    // them dangling.
    for (std::string& s : env) envp.push_back(s.data());
    envp.push_back(nullptr);
    const std::string program = (inst_ / "Launcher").string(), err = (inst_ / "stderr.txt").string();
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // O_TRUNC makes the log hold this run's output alone, so a message from an earlier run can't
    // satisfy or spoil a check.
    posix_spawn_file_actions_addopen(&fa, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    pid_t pid = 0;
    EXPECT_EQ(posix_spawn(&pid, program.c_str(), &fa, nullptr, argv, envp.data()), 0);
    posix_spawn_file_actions_destroy(&fa);
    int status = 0;
    waitpid(pid, &status, 0);
    // Fails when a signal ended the launcher; the exit code itself is not checked.
    EXPECT_TRUE(WIFEXITED(status)) << status;
    return Read(err);
  }

  // The stand-in client's record: one working folder a start. It runs on after the
  // launcher has ended, so the record is awaited (the guard only stops a broken build).
  std::vector<std::string> ClientStarts(size_t atLeast) {
    std::vector<std::string> lines;
    // 1000 passes of 10 ms wait about ten seconds at the longest. After that the lines found so
    // far are returned, so callers must check the count.
    for (int i = 0; i < 1000; ++i) {
      lines.clear();
      std::istringstream in(Read(inst_ / "standin.log"));
      for (std::string line; std::getline(in, line);) lines.push_back(line);
      if (lines.size() >= atLeast) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return lines;
  }

  fs::path inst_;
  std::string libs_;
  std::string manifest_;
  // Declared last and so destroyed first, while the manifest_ its route reads still exists.
  LoopbackHttpServer server_;
};

TEST_F(LauncherRun, AMandatoryPackageIsInstalledAndTheClientStarted) {
  // One entry replaces a file from SetUp and the other adds a new one; only the replaced file has
  // an earlier edition to keep as ".old".
  const std::string package = ZipBytes(inst_ / "scratch.zip", {ZipFile("data/a.txt", "a, second edition", 0100644),
                                                             ZipFile("data/new.txt", "new file", 0100644)});
  Serve("2017.02.10.zip", package);
  // The listed version is later than the configured 2017.01.01, and the hash is taken from the
  // very bytes served.
  manifest_ = "[updatelogs]\n2017.02.10=1\n[2017.02.10]\n1=修正\n[sha256]\n2017.02.10.zip=" + Sha(package) + "\n";
  Configure("2017.01.01");

  std::string log = Run();
  EXPECT_EQ(Read(inst_ / "data/a.txt"), "a, second edition") << log;
  EXPECT_EQ(Read(inst_ / "data/a.txt.old"), "a, first edition");
  EXPECT_EQ(Read(inst_ / "data/new.txt"), "new file");
  EXPECT_FALSE(fs::exists(inst_ / "Packets/2017.02.10.zip"));
  EXPECT_EQ(Local(), "2017.02.10");
  std::vector<std::string> starts = ClientStarts(1);
  ASSERT_EQ(starts.size(), 1u) << log;
  // Run sets no working folder for the launcher, so this shows the client was started in the
  // installation rather than wherever the test was run from.
  EXPECT_EQ(fs::path(starts[0]), inst_);

  // The next start finds nothing newer: no download, the client after the splash.
  const size_t fetched = server_.Seen().size();
  log = Run();
  EXPECT_EQ(server_.Seen().size(), fetched + 1) << "the manifest only";
  EXPECT_EQ(ClientStarts(2).size(), 2u) << log;
  EXPECT_EQ(log.find("MessageBox"), std::string::npos) << log;
}

TEST_F(LauncherRun, TheLauncherReplacesItself) {
  // The explicit length 4 is needed: the literal begins with a zero byte and would otherwise give
  // an empty string. The added tail makes the new program differ from the installed one.
  const std::string newLauncher = Read(KR_LAUNCHER_PROGRAM) + std::string("\0new", 4);
  const std::string package = ZipBytes(inst_ / "scratch.zip", {ZipFile("Launcher", newLauncher, 0100755)});
  Serve("Launcher.zip", package);
  manifest_ = "[launch]\nversion=2017.01.22\n[sha256]\nLauncher.zip=" + Sha(package) + "\n";
  Configure("2017.01.01");
  const std::string old = Read(inst_ / "Launcher");

  std::string log = Run();
  EXPECT_NE(log.find(kr::GbkToUtf8("启动程序更新完成，请重新启动")), std::string::npos) << log;
  EXPECT_EQ(Read(inst_ / "Launcher"), newLauncher);
  EXPECT_EQ(Read(inst_ / "Launcher.Old"), old);
  EXPECT_TRUE(fs::status(inst_ / "Launcher").permissions() == fs::status(inst_ / "Launcher.Old").permissions());
  // Replacing the launcher leaves the local data version as it was.
  EXPECT_EQ(Local(), "2017.01.01");
  EXPECT_FALSE(fs::exists(inst_ / "standin.log")) << "the client is not started";
}

TEST_F(LauncherRun, AWrongFirstEntryKeepsTheOldLauncher) {
  const std::string package = ZipBytes(inst_ / "scratch.zip", {ZipFile("Launcher", "#!/bin/sh\nexit 0\n", 0100755)});
  Serve("Launcher.zip", package);
  // Unlike the other manifests this one has no [sha256] section, so there is no listed hash for
  // the package to differ from.
  manifest_ = "[launch]\nversion=2017.01.22\n";
  Configure("2017.01.01");
  const std::string old = Read(inst_ / "Launcher");

  std::string log = Run();
  EXPECT_EQ(Read(inst_ / "Launcher"), old);
  EXPECT_FALSE(fs::exists(inst_ / "Launcher.Old"));
  EXPECT_NE(log.find(kr::GbkToUtf8("升级包解压失败，本次升级失败")), std::string::npos) << log;
  // A failed replacement does not keep the user out: the client still starts, whereas after a
  // successful one the launcher asks for a restart instead.
  EXPECT_EQ(ClientStarts(1).size(), 1u) << log;
  EXPECT_EQ(Local(), "2017.01.01");
}

}  // namespace
