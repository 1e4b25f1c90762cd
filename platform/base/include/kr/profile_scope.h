// A stretch of INI reads that looks at each file's status once. Every profile read checks
// that its file is unchanged since it was parsed; a look-up reading thousands of keys of one
// file (the page table's 500 pages) spent most of its time in those checks.
#pragma once

namespace kr {

// While one lives on a thread, that thread's profile reads look at each file's status only at
// its first read in the scope: a change by another thread or process after that may go unseen
// until the scope ends. What the thread writes itself its next reads see. Scopes nest.
class ProfileReadScope {
 public:
  ProfileReadScope();
  ~ProfileReadScope();
  ProfileReadScope(const ProfileReadScope&) = delete;
  ProfileReadScope& operator=(const ProfileReadScope&) = delete;
};

}  // namespace kr
