// A library's entry point: attached by the load that maps it, detached by the free that
// unmaps it, and a FALSE answer at attach leaves nothing loaded.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "windows.h"

namespace {
typedef int (*CountFn)();
typedef void (*CounterFn)(int*);

bool Mapped(const char* so) {
  void* dl = dlopen(so, RTLD_NOW | RTLD_NOLOAD);
  if (dl) dlclose(dl);
  return dl != nullptr;
}
}  // namespace

TEST(LibraryEntryPoints, OneAttachForTwoLoadsAndDetachAtTheLastFree) {
  HMODULE a = LoadLibrary("EntryProbe.dll");
  ASSERT_NE(a, nullptr) << GetLastError();
  HMODULE b = LoadLibrary("EntryProbe.dll");
  ASSERT_EQ(a, b);
  EXPECT_EQ(((CountFn)GetProcAddress(a, "EntryProbeAttaches"))(), 1);
  int detaches = 0;
  ((CounterFn)GetProcAddress(a, "EntryProbeCountDetachesIn"))(&detaches);
  ASSERT_TRUE(FreeLibrary(a));
  EXPECT_EQ(detaches, 0);
  EXPECT_EQ(GetModuleHandle("EntryProbe.dll"), b);
  ASSERT_TRUE(FreeLibrary(b));
  EXPECT_EQ(detaches, 1);
  EXPECT_EQ(GetModuleHandle("EntryProbe.dll"), nullptr);
  EXPECT_FALSE(Mapped("libEntryProbe.so"));
  EXPECT_TRUE(DisableThreadLibraryCalls(nullptr));
}

TEST(LibraryEntryPoints, AFailedAttachUnloadsWith1114) {
  for (int attempt = 0; attempt < 2; ++attempt) {  // and a second try is no different
    SetLastError(0);
    EXPECT_EQ(LoadLibrary("FailingEntryProbe.dll"), nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_DLL_INIT_FAILED);
    EXPECT_EQ(GetModuleHandle("FailingEntryProbe.dll"), nullptr);
    EXPECT_FALSE(Mapped("libFailingEntryProbe.so"));
  }
}
