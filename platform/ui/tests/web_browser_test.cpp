// The web browser control's share of the window layer and the compiled-help storage: links
// resolved by the program-folder rules, no browser without a page engine; objects of a
// compiled-help file read through CoCreateInstance.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "afxdisp.h"
#include "afxwin.h"
#include "exdisp.h"
#include "kr/paths.h"
#include "kr/test/chm_builder.h"
#include "kr/webpage.h"

namespace {

// The folder ends in a separator, so file names are appended to it directly.
std::string Home() { return kr::ProgramFolder(); }

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Widens byte by byte, which suits ASCII text only, and adds the null that the calls expect. Used
// as an argument, the vector lives until that call returns.
std::vector<OLECHAR> Wide(const std::string& s) {
  std::vector<OLECHAR> w(s.begin(), s.end());
  w.push_back(0);
  return w;
}

TEST(WebPage, LinksResolveAgainstTheirPage) {
  // A link replaces what follows the last separator of its page, and inside a help file "/" means
  // the root of that file. So "../top.htm#part" from /dir/t1.htm climbs out of /dir and loses its
  // fragment, giving /top.htm. A fragment alone gives the page itself, and a full address ignores
  // the base.
  struct Case {
    const char* base;
    const char* href;
    const char* want;
  } cases[] = {
      {"its:/h/a.chm::/dir/t1.htm", "t2.htm", "its:/h/a.chm::/dir/t2.htm"},
      {"its:/h/a.chm::/dir/t1.htm", "../top.htm#part", "its:/h/a.chm::/top.htm"},
      {"its:/h/a.chm::t1.htm", "/x/y.htm", "its:/h/a.chm::/x/y.htm"},
      {"/srv/help/index.htm", "sub\\page.htm", "/srv/help/sub/page.htm"},
      {"file:///srv/help/index.htm", "./b.htm", "file:///srv/help/b.htm"},
      {"/srv/help/index.htm", "http://example.org/x", "http://example.org/x"},
      {"/srv/help/index.htm", "#top", "/srv/help/index.htm"},
  };
  for (const auto& c : cases) EXPECT_EQ(kr::web::ResolveUrl(c.base, c.href), c.want) << c.base << " + " << c.href;
}

class CompiledHelpStorage : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = Home() + "storage.chm";
    kr::test::ChmBuilder b;
    // The 7 in the second record is where "b.htm" starts in #STRINGS: five letters and two nulls
    // come before it. The length 13 is given because the text holds nulls, at which a plain string
    // would end.
    b.Add("/#IVB", kr::test::ChmBuilder::ContextTable({{10, 0}, {20, 7}}))
        .Add("/#STRINGS", std::string("a.htm\0\0b.htm\0", 13))
        .Add("/a.htm", "<p>A</p>");
    WriteFile(path_, b.Build());
  }
  std::string path_;
};

TEST_F(CompiledHelpStorage, StreamsReadAndSeek) {
  IITStorage* its = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_ITStorage, nullptr, CLSCTX_INPROC_SERVER, IID_ITStorage, (void**)&its), S_OK);
  IStorage* stg = nullptr;
  auto wpath = Wide(path_);
  ASSERT_EQ(its->StgOpenStorage(wpath.data(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, &stg), S_OK);

  IStream* stm = nullptr;
  ASSERT_EQ(stg->OpenStream(Wide("#IVB").data(), nullptr, STGM_READ, 0, &stm), S_OK);
  unsigned char buf[32];
  ULONG got = 0;
  EXPECT_EQ(stm->Read(buf, 4, &got), S_OK);
  EXPECT_EQ(got, 4u);
  // The table opens with its size in bytes, low byte first: two records of 8 bytes make 16.
  EXPECT_EQ(buf[0], 16);
  // Asking for 32 bytes with 16 left gives S_FALSE and the true count, so a short read is not a
  // failure.
  EXPECT_EQ(stm->Read(buf, sizeof buf, &got), S_FALSE);  // only the two records are left
  EXPECT_EQ(got, 16u);
  stm->Release();

  ASSERT_EQ(stg->OpenStream(Wide("#STRINGS").data(), nullptr, STGM_READ, 0, &stm), S_OK);
  LARGE_INTEGER at;
  at.QuadPart = 7;
  ULARGE_INTEGER now;
  EXPECT_EQ(stm->Seek(at, STREAM_SEEK_SET, &now), S_OK);
  EXPECT_EQ(now.QuadPart, 7u);
  // Six bytes take in the null after "b.htm", so the buffer can be read as a string although older
  // bytes follow.
  EXPECT_EQ(stm->Read(buf, 6, &got), S_OK);
  EXPECT_EQ(std::string((char*)buf), "b.htm");
  stm->Release();

  EXPECT_EQ(stg->OpenStream(Wide("#TOPICS").data(), nullptr, STGM_READ, 0, &stm), STG_E_FILENOTFOUND);
  // stm still held the released #STRINGS stream before this call, so a failed open has to set it
  // to null.
  EXPECT_EQ(stm, nullptr);
  stg->Release();

  IStorage* none = nullptr;
  EXPECT_TRUE(FAILED(its->StgOpenStorage(Wide(Home() + "missing.chm").data(), nullptr, 0, nullptr, 0, &none)));
  // The right first four letters are not enough: the rest of the header must hold up too.
  WriteFile(Home() + "garbage.chm", "ITSF but not really");
  EXPECT_TRUE(FAILED(its->StgOpenStorage(Wide(Home() + "garbage.chm").data(), nullptr, 0, nullptr, 0, &none)));
  EXPECT_EQ(none, nullptr);
  its->Release();
}

// The pages themselves come from the HTML library (platform/web and its tests); without its
// maker there is no browser to make.
TEST(WebBrowserControlMade, OnlyForTheBrowsersClassAndWithAPageEngine) {
  CWnd host, ctl;
  // A real parent window, so the refusals below come from the class asked for and not from a
  // missing host.
  ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr));
  EXPECT_FALSE(ctl.CreateControl(CLSID_WebBrowser, nullptr, 0, CRect(0, 0, 10, 10), &host, 1));
  EXPECT_EQ(ctl.m_hWnd, nullptr);
  EXPECT_FALSE(ctl.CreateControl(CLSID_ITStorage, nullptr, 0, CRect(0, 0, 10, 10), &host, 1));
  // After a refusal the object keeps no trace of a control, just like a plain window that never
  // had one.
  EXPECT_EQ(ctl.GetControlUnknown(), nullptr);
  EXPECT_EQ(host.GetControlUnknown(), nullptr);
  void* p = reinterpret_cast<void*>(1);
  EXPECT_EQ(CoCreateInstance(CLSID_WebBrowser, nullptr, CLSCTX_INPROC_SERVER, IID_IWebBrowser2, &p),
            REGDB_E_CLASSNOTREG);
  host.DestroyWindow();
}

TEST(WindowsDirectory, IsTheProgramFolder) {
  char buf[MAX_PATH];
  UINT n = GetWindowsDirectoryA(buf, MAX_PATH);
  std::string want = Home();
  // The function gives the folder without the separator that Home ends in.
  want.pop_back();  // no trailing separator
  EXPECT_EQ(std::string(buf, n), want);
  // When the buffer is too small the result is the size needed with the ending null, one more than
  // the length returned on success.
  EXPECT_EQ(GetWindowsDirectoryA(buf, 2), want.size() + 1);
}

}  // namespace
