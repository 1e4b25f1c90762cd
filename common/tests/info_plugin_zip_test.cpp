/*
 * Tests the record that carries a buffer across a plugin call, the interface that loads a plugin
 * and forwards to it, and the zip wrapper that binds its functions from a library. One probe
 * library serves both wrappers: it is copied into the program folder under the name the wrapper
 * asks for, then loaded from there. A check for a missing library must therefore come before that
 * copy or ask for a name that is not placed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <type_traits>

#include "InfoPlugin.h"
#include "KqTools.h"
#include "ZetZipApi.h"
#include "kr_test_support.h"

namespace {

static_assert(!std::is_copy_constructible_v<CZetZipApi> && !std::is_copy_constructible_v<CKqDLLInterface>,
              "a copy would free the library a second time");

// The probe library placed in the program folder under a Windows library's name.
void PlaceProbeAs(const std::string& windowsName) {
  std::filesystem::copy_file(KR_PLUGIN_PROBE, kr::test::ProgramFolder() + "/" + kr::SharedObjectName(windowsName),
                             std::filesystem::copy_options::overwrite_existing);
}

TEST(KqDLLOutputData, AllocKeepsTheBufferOfTheSameLengthAndFreesOnlyWhatItOwns) {
  KqDLLOutputData d(1, nullptr);
  d.Alloc(4);
  ASSERT_TRUE(d.IsValid());
  char* first = d.m_pData;
  memcpy(first, "abcd", 4);
  // The length is already 4, so the same block and its bytes must stay.
  d.Alloc(4);
  EXPECT_EQ(d.m_pData, first);
  EXPECT_EQ(memcmp(d.m_pData, "abcd", 4), 0);
  d.Alloc(0);
  EXPECT_EQ(d.m_pData, nullptr);
  EXPECT_FALSE(d.IsValid());

  char outside[8] = "xyz";
  KqDLLOutputData borrowed(0, nullptr);
  borrowed.m_pData = outside;
  borrowed.m_lLength = sizeof outside;
  borrowed.Alloc(0);  // nothing of its own to release
  EXPECT_EQ(borrowed.m_pData, outside);

  // Two characters of two bytes each plus the terminator make 5; Copy of a CString counts the
  // ending zero in m_lLength.
  EXPECT_EQ(d.Copy(CString("行情")), 1);
  EXPECT_EQ(d.m_lLength, 5);
  EXPECT_STREQ(d.m_pData, "行情");
  EXPECT_EQ(d.Copy(nullptr, 0), 0);
  // A length of 0 with a real pointer still copies, while the null source above is refused with 0.
  EXPECT_EQ(d.Copy((void*)"QRSTU", 0), 1);
  EXPECT_EQ(memcmp(d.m_pData, "QRSTU", 5), 0);
}

TEST(KqDLLOutputData, CopiesOfAnOwningRecordHaveTheirOwnBuffer) {
  KqDLLOutputData a(1, nullptr);
  a.Copy(CString("data"));
  {
    KqDLLOutputData b(a);
    KqDLLOutputData c;
    c = a;
    EXPECT_NE(b.m_pData, a.m_pData);
    EXPECT_NE(c.m_pData, a.m_pData);
    EXPECT_STREQ(b.m_pData, "data");
    EXPECT_STREQ(c.m_pData, "data");
  }  // b and c free their own buffers
  EXPECT_STREQ(a.m_pData, "data");
}

TEST(KqDLLInterface, LoadsPluginsFromTheProgramFolderAndForwards) {
  PlaceProbeAs("Newsfeed.dll");
  CKqDLLInterface plugin("Newsfeed.dll");
  ASSERT_NE(plugin.m_hModule, nullptr);
  ASSERT_NE(plugin.m_pfnGetOutData, nullptr);
  HMODULE held = plugin.m_hModule;
  // An interface that already holds a library answers 1 and keeps it, even when another name is
  // asked for.
  EXPECT_EQ(plugin.Load("Other.dll"), 1);
  EXPECT_EQ(plugin.m_hModule, held);

  KqDLLOutputData in(1, nullptr), out(1, nullptr);
  in.Copy(CString("abc"));
  out.Alloc(4);
  KqDLLOutputData* pOut = &out;
  EXPECT_EQ(plugin.GetOutData(&in, pOut, 257), &out);
  EXPECT_STREQ(out.m_pData, "ABC");
  EXPECT_EQ(plugin.GetOutData(&in, pOut, 1), nullptr);

  CKqDLLInterface missing("Absent.dll");
  EXPECT_EQ(missing.m_hModule, nullptr);
  EXPECT_EQ(missing.GetOutData(&in, pOut, 257), nullptr);
}

TEST(KqDLLInterface, TidingsIsOneInterfaceWhetherOrNotItLoaded) {
  CKqDLLInterface* api = GetTidingsApi();
  EXPECT_EQ(api, GetTidingsApi());
  EXPECT_EQ(api->m_pfnGetOutData, nullptr);  // no such library in the program folder
}

TEST(KqDLLInterface, RequestIndexWrapsAtEightBits) {
  char start = GetZetHttpDataReqIndex(0);
  char last = start;
  // 256 steps of 1 bring an 8-bit counter back to its start. The cast below keeps a step down
  // across the edge of the range comparable.
  for (int i = 0; i < 256; ++i) last = GetZetHttpDataReqIndex(1);
  EXPECT_EQ(last, start);
  EXPECT_EQ(GetZetHttpDataReqIndex(-1), (char)(start - 1));
}

TEST(ZetZipApi, ForwardsBoundExportsAndAnswersZeroForTheRest) {
  CZetZipApi none;
  EXPECT_EQ(none.Load(), 0);
  EXPECT_EQ(none.Zip("a", "b"), 0);

  PlaceProbeAs("Bundler.dll");
  CZetZipApi zip;
  ASSERT_EQ(zip.Load(), 1);
  EXPECT_EQ(zip.Load(), 1);
  EXPECT_EQ(zip.Zip("a", "b"), 5);
  EXPECT_EQ(zip.Zip("a", "a"), -1);
  char src[] = "block", dst[8] = {};
  EXPECT_EQ(zip.ZetSZipup(src, 5, dst, sizeof dst), 5u);
  EXPECT_STREQ(dst, "block");
  char* out = nullptr;
  // The library is loaded but these functions are not bound, so the wrapper answers 0 for them.
  EXPECT_EQ(zip.UnZip("a", "b"), 0);
  EXPECT_EQ(zip.ZipMultiFiles("a", nullptr, 0, "", 0), 0);
  EXPECT_EQ(zip.ZetZipup(src, 5, &out), 0u);
  EXPECT_EQ(zip.ZetUnzip(src, 5, &out), 0u);
  EXPECT_EQ(zip.ZetSUnzip(src, 5, dst, 8), 0u);
}

}  // namespace
