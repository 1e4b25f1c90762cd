// The client's address scheme and the identity placeholders as text rules: which pages may
// drive the client or receive the identity, what a scheme address asks for, and how the
// placeholders are filled.
#include <gtest/gtest.h>

#include <string>

#include "html/ietab/UrlScheme.h"

namespace {
using namespace kr::quote::html;

const CString kFolder = "/opt/pelion/bin/";
const CString kSites[] = {"127.0.0.1:17710", "info.example.cn"};

TEST(UrlScheme, PlaceholdersAreFilledInOrderEveryOccurrence) {
  UrlIdentity id;
  id.enterpriseDigest = "e0";
  id.userDigest = "u5";
  id.passwordDigest = "p5";
  id.user = "trader";
  id.token = "tk";
  id.httpHost = "127.0.0.1:17710";
  const CString in = "http://$HTTPHOST$/cinfo/?enterprise=$ENTGUID$&client=$MD5USER$&password=$MD5PWD$&u=$USER$&t=$TOKEN$&again=$USER$";
  EXPECT_TRUE(HasPlaceholder(in));
  EXPECT_EQ(std::string(FillPlaceholders(in, id)),
            "http://127.0.0.1:17710/cinfo/?enterprise=e0&client=u5&password=p5&u=trader&t=tk&again=trader");
  // Case matters, and "$random$" is none of them.
  EXPECT_FALSE(HasPlaceholder("http://x/?a=$user$&r=$random$"));
  // A value put in earlier is searched by the later ones.
  id.user = "$TOKEN$";
  EXPECT_EQ(std::string(FillPlaceholders("?u=$USER$", id)), "?u=tk");
}

TEST(UrlScheme, TrustedPagesAreTheProgramsOwnAndTheInformationSites) {
  struct Case {
    const char* page;
    bool trusted;
  } cases[] = {
      {"http://127.0.0.1:17710/client/links.htm", true},
      {"HTTP://127.0.0.1:17710", true},
      {"http://127.0.0.1:17711/client/links.htm", false},  // another port is another origin
      {"http://127.0.0.1/client/links.htm", false},
      {"http://info.example.cn/a", true},
      {"http://info.example.cn:80/a", true},
      {"https://info.example.cn:8443/a", false},
      {"http://evil.cn/?host=127.0.0.1:17710", false},
      {"http://127.0.0.1:17710@evil.cn/", false},
      {"file:///opt/pelion/bin/SelfMenu/webmenu.htm", true},
      {"/opt/pelion/bin/Setting/default.htm", true},
      {"file:///opt/pelion/bin/../etc/x.htm", false},
      {"file:///tmp/page.htm", false},
      {"res:///opt/pelion/bin/Quoteboard/10045", true},
      {"about:blank", true},
      {"ftp://127.0.0.1:17710/", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsTrustedPage(c.page, kSites, 2, kFolder), c.trusted) << c.page;
}

TEST(UrlScheme, SchemeAddressesAskForTheirActions) {
  struct Case {
    const char* address;  // as the scheme reads it: lower case
    SchemeAction::Kind kind;
    const char* text;
    unsigned market;
  } cases[] = {
      {"pelion://command=cmd_self_stock", SchemeAction::kCommand, "cmd_self_stock", 0},
      {"pelion:///command=cmd_x/", SchemeAction::kCommand, "cmd_x", 0},
      {"pelion://xcommand=cmd_x", SchemeAction::kNone, "", 0},
      {"pelion://page=abc", SchemeAction::kPage, "abc", 0},
      {"pelion://report=1101", SchemeAction::kReport, "", 0x1101},
      {"pelion://instrument=600000", SchemeAction::kInstrument, "600000", 0},
      {"pelion://popwnd=http://127.0.0.1:17710/notice?n=7", SchemeAction::kPopup, "http://127.0.0.1:17710/notice?n=7", 0},
      {"pelion://popwnd=file:///opt/pelion/bin/setting/notice.htm", SchemeAction::kPopup,
       "file:///opt/pelion/bin/setting/notice.htm", 0},
      {"pelion://popwnd=file:///etc/passwd", SchemeAction::kNone, "", 0},
      {"pelion://ts://innerie=https://info.example.cn/f10", SchemeAction::kInnerBrowser, "ts://https://info.example.cn/f10", 0},
      {"pelion://ts://innerie=c:/windows/x.htm", SchemeAction::kNone, "", 0},
      {"pelion://outterie=https://www.example.cn/", SchemeAction::kOuterBrowser, "https://www.example.cn", 0},  // its "/" trimmed
      {"pelion://outterie=file:///opt/pelion/bin/quoteboard", SchemeAction::kNone, "", 0},
      {"pelion://outterie=javascript:alert(1)", SchemeAction::kNone, "", 0},
      {"pelion://nothing", SchemeAction::kNone, "", 0},
      {"pelion:/", SchemeAction::kNone, "", 0},
  };
  for (const Case& c : cases) {
    const SchemeAction a = ParseSchemeUrl(c.address, kFolder);
    EXPECT_EQ(a.kind, c.kind) << c.address;
    EXPECT_EQ(std::string(a.text), c.text) << c.address;
    if (c.kind == SchemeAction::kReport) { EXPECT_EQ(a.market, c.market); }
  }
}

TEST(UrlScheme, SchemeIsFoundWithoutCaseAndRandomNumbersGoIn) {
  EXPECT_TRUE(IsSchemeUrl("PELION://Page=Abc"));
  EXPECT_TRUE(IsSchemeUrl("javascript:location='pelion://command=cmd_back'"));
  EXPECT_FALSE(IsSchemeUrl("http://127.0.0.1:17710/?r=$random$"));
  EXPECT_EQ(std::string(ReplaceRandom("pelion://popwnd=http://h/?a=$random$&b=$random$", 4000000000u)),
            "pelion://popwnd=http://h/?a=4000000000&b=4000000000");
  EXPECT_EQ(std::string(UrlAuthority("https://User@Info.Example.CN:8443/path?q")), "info.example.cn:8443");
  EXPECT_EQ(std::string(UrlAuthority("file:///x")), "");
}

}  // namespace
