// The program itself: it says where it listens, serves, logs, and ends cleanly on signals.
#include <gtest/gtest.h>
#include <signal.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>

#include "sim_client.h"

// POSIX leaves it to the program to declare this; it is handed to the child so that it runs in the
// same environment.
extern char** environ;

namespace qsim::testing {
namespace {

// Runs the simulator as a child process, with pipes on its standard input and output and its error
// output in a file.
struct Program {
  pid_t pid = -1;
  int in = -1;
  FILE* out = nullptr;
  std::string errPath;

  explicit Program(const std::string& settingsText) {
    const std::string dir = ::testing::TempDir();
    const std::string settings = dir + "/qsim_" + std::to_string(getpid()) + ".ini";
    errPath = settings + ".err";
    // The temporary stream closes at the end of the statement, so the settings are on disk before
    // the child starts.
    std::ofstream(settings) << settingsText;
    int toChild[2], fromChild[2];
    if (pipe(toChild) || pipe(fromChild)) return;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, toChild[0], 0);
    posix_spawn_file_actions_adddup2(&fa, fromChild[1], 1);
    // A file instead of a pipe: the log can be read after the child has ended, and the child
    // cannot block on output nobody reads.
    posix_spawn_file_actions_addopen(&fa, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addclose(&fa, toChild[1]);
    posix_spawn_file_actions_addclose(&fa, fromChild[0]);
    const char* argv[] = {QSIM_PROGRAM, "--settings", settings.c_str(), "--port", "0", nullptr};
    posix_spawn(&pid, QSIM_PROGRAM, &fa, nullptr, (char* const*)argv, environ);
    posix_spawn_file_actions_destroy(&fa);
    // The parent must let go of the child's ends. If it kept the writing end of the output pipe,
    // Line would wait forever on a child that ended without a word.
    close(toChild[0]);
    close(fromChild[1]);
    in = toChild[1];
    out = fdopen(fromChild[0], "r");
  }
  // Wait sets pid to -1, so a child already collected is not signalled again; one left over from a
  // failed test is killed.
  ~Program() {
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    if (out) fclose(out);
    if (in >= 0) close(in);
  }
  // Blocks until a line comes or the child closes its output; the latter gives an empty string.
  std::string Line() {
    char buf[256];
    return out && fgets(buf, sizeof buf, out) ? std::string(buf) : std::string();
  }
  int Wait() {
    int status = 0;
    waitpid(pid, &status, 0);
    pid = -1;
    // Death by a signal reads as 128 plus its number, 143 for SIGTERM, so it cannot pass for a
    // clean exit with 0.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  std::string Log() const {
    std::ifstream f(errPath);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
};

// Every listener on a port of its own, so that no other simulator on the machine meets it.
const char kManual[] = "[Market]\nClock=manual\nStocks=10\nYears=1\n[Auth]\nPort=0\n[Web]\nPort=0\n[Http]\nPort=0\n";

TEST(Program, ListensServesLogsAndEndsOnSignals) {
  for (int sig : {SIGTERM, SIGINT}) {
    Program p(kManual);
    const std::string line = p.Line();
    int port = 0;
    ASSERT_EQ(sscanf(line.c_str(), "listening on 127.0.0.1:%d", &port), 1) << line;
    RawClient c(port);
    c.SendFrame(LongLogin(258, "demo", "demo"));
    Bytes a;
    ASSERT_TRUE(c.Next(a));
    Writer unknown(28);
    unknown.u16(0, 0x4321);
    Writer time(28);
    time.u16(0, 0x0103);
    // The time request comes after the unknown one in the same frame, so its answer shows that an
    // unanswered request does not stop the rest.
    c.SendFrame(Composite({unknown.take(), time.take()}));
    ASSERT_TRUE(c.NextOf(0x0103, a));
    ASSERT_EQ(write(p.in, "tick 5\n", 7), 7);
    kill(p.pid, sig);
    EXPECT_EQ(p.Wait(), 0) << p.Log();
    const std::string log = p.Log();
    EXPECT_NE(log.find("connection from 127.0.0.1:"), std::string::npos) << log;
    EXPECT_NE(log.find("login of demo accepted"), std::string::npos) << log;
    EXPECT_NE(log.find("request type 0x4321 not answered"), std::string::npos) << log;
  }
}

TEST(Program, RefusesARemoteAddressUnlessAllowed) {
  Program p(std::string(kManual) + "[Server]\nAddress=0.0.0.0\n");
  // The program must end before it announces a port, so the output closes with no line.
  EXPECT_EQ(p.Line(), "");
  EXPECT_EQ(p.Wait(), 1);
  EXPECT_NE(p.Log().find("AllowRemote=1"), std::string::npos) << p.Log();
}

}  // namespace
}  // namespace qsim::testing
