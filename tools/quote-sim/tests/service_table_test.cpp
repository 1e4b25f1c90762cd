// The user's service list after a quote login: the [Services] rows as table text in a
// 0x0C0A answer, and the lines the settings refuse.
#include <gtest/gtest.h>

#include "server/Settings.h"
#include "server/ServiceTable.h"
#include "sim_client.h"

namespace qsim::testing {
namespace {

// Checks the service table from both ends: the answer a client receives over a socket after its
// login, and the rows that settings text yields or is refused for. Fields cuts the table text at
// its 0x01 bytes for both tests; the text holds the column count, the row count, the column names
// and then the cells row by row. TestSettings empties the service list, so the first test puts the
// defaults back before it starts the Simulator.
std::vector<std::string> Fields(const std::string& text) {
  std::vector<std::string> out;
  size_t at = 0;
  for (size_t sep; (sep = text.find('\x01', at)) != std::string::npos; at = sep + 1) out.push_back(text.substr(at, sep - at));
  EXPECT_EQ(at, text.size()) << "every field ends in 0x01";
  return out;
}

TEST(ServiceTable, TheDefaultListFollowsEveryQuoteLoginAsTableText) {
  Settings s = TestSettings();
  s.services = ServiceTableSettings::Defaults();
  Simulator sim(s);
  RawClient client(sim.port());
  client.SendFrame(LongLogin(258, "demo", "demo"));
  Bytes a;
  ASSERT_TRUE(client.NextOf(0x0C0A, a));
  Reader r(a);
  EXPECT_EQ(r.u32(4), 0u) << "no requester: the client's own service list";
  const uint32_t n = r.u32(16);
  ASSERT_EQ(a.size(), 20u + n);
  const std::vector<std::string> f = Fields(std::string(reinterpret_cast<const char*>(a.data()) + 20, n));
  // Two counts, six column names and five rows of six cells make 2 + 6 + 30 = 38 fields.
  ASSERT_EQ(f.size(), 2u + 6u + 5u * 6u);
  EXPECT_EQ(f[0], "6");
  EXPECT_EQ(f[1], "5");
  EXPECT_EQ(std::vector<std::string>(f.begin() + 2, f.begin() + 8),
            (std::vector<std::string>{"vc_service_site", "vc_service_name", "l_service_no", "l_color", "l_title",
                                      "c_view_type"}));
  int groups = 0, services = 0, red = 0;
  for (size_t row = 0; row < 5; ++row) {
    // Cells begin at field 8, so row 2 starts at f[20]. A site of one byte counts as a group, a
    // longer one as a service.
    const std::string* v = &f[8 + row * 6];
    (v[0].size() == 1 ? groups : services) += 1;
    red += v[3] == "255";
  }
  EXPECT_EQ(groups, 2);
  EXPECT_EQ(services, 3);
  EXPECT_EQ(red, 1);
}

TEST(ServiceTable, ASectionReplacesTheDefaultsAndBadLinesAreRefused) {
  Settings s = Settings::Defaults();
  std::string error;
  ASSERT_TRUE(ParseSettings("[Services]\nX=资讯; 7; 0; 0\nX1=快讯; 8; 16711680; 3; 2\n", s, error)) << error;
  ASSERT_EQ(s.services.rows.size(), 2u);
  EXPECT_EQ(s.services.rows[1].site, "X1");
  EXPECT_EQ(s.services.rows[1].colour, 0xFF0000);
  EXPECT_EQ(s.services.rows[1].viewType, "2");
  EXPECT_EQ(Fields(ServiceTableText(s.services))[1], "2");

  // One fault a line: a value too few, a number in words, a colour of 0x1000000 (one past 24
  // bits), and an empty first value.
  const char* bad[] = {"X=资讯; 7; 0\n", "X=资讯; seven; 0; 0\n", "X=资讯; 7; 16777216; 0\n", "X=; 7; 0; 0\n"};
  for (const char* line : bad) {
    Settings t = Settings::Defaults();
    EXPECT_FALSE(ParseSettings(std::string("[Services]\n") + line, t, error)) << line;
    EXPECT_NE(error.find("[services]"), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace qsim::testing
