/*
 * Checks that the packed version number and the two sizes of version record agree with each other,
 * and that a record of any other size is refused.
 */
#include <gtest/gtest.h>

#include "windows.h"

TEST(Version, BothFormsAnswerTheSameNtRelease) {
  DWORD v = GetVersion();
  EXPECT_EQ(v & 0x80000000u, 0u);  // the NT line

  OSVERSIONINFOA plain{};
  plain.dwOSVersionInfoSize = sizeof plain;
  ASSERT_TRUE(GetVersionExA(&plain));
  EXPECT_EQ(plain.dwPlatformId, (DWORD)VER_PLATFORM_WIN32_NT);
  // For example, 0x0A280105 unpacks to major 5, minor 1 and build 0x0A28, which is 2600.
  EXPECT_EQ(plain.dwMajorVersion, v & 0xFF);
  EXPECT_EQ(plain.dwMinorVersion, (v >> 8) & 0xFF);
  EXPECT_EQ(plain.dwBuildNumber, v >> 16);

  OSVERSIONINFOEXA ex{};
  ex.dwOSVersionInfoSize = sizeof ex;
  ASSERT_TRUE(GetVersionEx((LPOSVERSIONINFOA)&ex));
  EXPECT_EQ(ex.dwMajorVersion, plain.dwMajorVersion);
  EXPECT_EQ(ex.wProductType, VER_NT_WORKSTATION);
  EXPECT_STREQ(ex.szCSDVersion, plain.szCSDVersion);
}

TEST(Version, UnknownRecordSizeIsRefusedUntouched) {
  OSVERSIONINFOEXA ex{};
  // 148 + 4 = 152 lies between the two known sizes, 148 and 156.
  ex.dwOSVersionInfoSize = sizeof(OSVERSIONINFOA) + 4;
  ex.dwMajorVersion = 77;
  EXPECT_FALSE(GetVersionExA((LPOSVERSIONINFOA)&ex));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(ex.dwMajorVersion, 77u);
}
