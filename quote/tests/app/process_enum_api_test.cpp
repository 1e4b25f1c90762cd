// The process-listing binder: a PSAPI.DLL already loaded is taken as it is and not freed.
#include <gtest/gtest.h>

#include "app/process/ProcessEnumApi.h"

namespace {

TEST(ProcessEnumApi, APsapiLoadedElsewhereIsTakenAndLeftLoaded) {
  HMODULE mine = ::LoadLibraryA("PSAPI.DLL");
  ASSERT_NE(mine, nullptr);
  {
    CProcessEnumApi api;
    EXPECT_FALSE(api.m_bPsapiLoaded) << "taken as it is loaded";
    EXPECT_EQ(api.m_hPsapi, mine);
    EXPECT_TRUE(api.HasPsapi());
    EXPECT_TRUE(api.HasToolhelp());
  }
  EXPECT_EQ(::GetModuleHandleA("PSAPI.DLL"), mine);
  EXPECT_NE(::GetProcAddress(mine, "EnumProcesses"), nullptr) << "still usable after the binder went";
  ::FreeLibrary(mine);
}

}  // namespace
