// Saves killed in the middle: a forked child saves round after round and tells the parent
// of every save it completed; the parent kills it with SIGKILL as soon as it has heard of
// the rounds it waited for, so the kill lands in a save that is under way. No clock is
// read: the child's own reports pace the loop.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <functional>

namespace kr::test {

// save(round) runs in the child for round = first, first + 1, ... until the kill; it
// must not return into the test (the child leaves with _exit). Returns the last round
// the child reported complete after `complete` reports, or -1 when no child could run.
// What the file holds afterwards is that round or a later one, whole, if the save is sound.
inline int SaveUntilKilled(const std::function<void(int round)>& save, int first, int complete = 1) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  const pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    return -1;
  }
  if (pid == 0) {
    close(fds[0]);
    for (int round = first;; ++round) {
      save(round);
      const int32_t done = round;
      if (write(fds[1], &done, sizeof done) != (ssize_t)sizeof done) _exit(0);
    }
  }
  close(fds[1]);
  int last = -1;
  for (int heard = 0; heard < complete;) {
    int32_t done;
    const ssize_t n = read(fds[0], &done, sizeof done);
    if (n == (ssize_t)sizeof done) {
      last = done;
      ++heard;
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      break;  // the child ended by itself
    }
  }
  kill(pid, SIGKILL);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  close(fds[0]);
  return last;
}

}  // namespace kr::test
