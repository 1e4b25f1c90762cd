// The process-listing binder: PSAPI.DLL goes back only when the binder itself loaded it.
#include <gtest/gtest.h>

#include "app/process/ProcessEnumApi.h"

namespace {

// Frees every reference the process holds on PSAPI.DLL and tells how many there were.
int DropPsapi() {
  int n = 0;
  while (HMODULE h = ::GetModuleHandleA("PSAPI.DLL")) {
    if (!::FreeLibrary(h) || ++n > 100) break;
  }
  return n;
}

TEST(ProcessEnumApi, PsapiIsFreedOnlyWhenTheBinderLoadedIt) {
  const int held = DropPsapi();
  {
    CProcessEnumApi api;
    EXPECT_TRUE(api.m_bPsapiLoaded);
    EXPECT_TRUE(api.HasPsapi());
    EXPECT_TRUE(api.HasToolhelp());
  }
  EXPECT_EQ(::GetModuleHandleA("PSAPI.DLL"), nullptr) << "the binder's own copy goes with it";

  HMODULE mine = ::LoadLibraryA("PSAPI.DLL");
  ASSERT_NE(mine, nullptr);
  {
    CProcessEnumApi api;
    EXPECT_FALSE(api.m_bPsapiLoaded);
    EXPECT_EQ(api.m_hPsapi, mine);
  }
  EXPECT_EQ(::GetModuleHandleA("PSAPI.DLL"), mine) << "a copy loaded elsewhere stays";
  ::FreeLibrary(mine);

  for (int k = 0; k < held; ++k) ::LoadLibraryA("PSAPI.DLL");
}

}  // namespace
