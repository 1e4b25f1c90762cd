// The language each resource is stored under: the script's LANGUAGE statement holds for the
// resources after it, one given inside a resource for that resource only.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "kr_test_support.h"

namespace {

// "type:name" → language of every resource of the generated table.
std::map<std::string, unsigned> Languages(const std::string& script) {
  std::string dir = kr::test::TestRoot() + "/rc_lang";
  std::string mk = "mkdir -p '" + dir + "'";
  EXPECT_EQ(std::system(mk.c_str()), 0);
  std::ofstream(dir + "/s.rc", std::ios::binary) << script;
  std::string cmd = std::string("'") + KR_KRRC_PATH + "' -o '" + dir + "/s.cpp' '" + dir + "/s.rc'";
  EXPECT_EQ(std::system(cmd.c_str()), 0);
  std::stringstream ss;
  ss << std::ifstream(dir + "/s.cpp").rdbuf();
  std::string text = ss.str();
  std::map<std::string, unsigned> out;
  std::regex entry(R"(\{(\d+), nullptr, (\d+), nullptr, (\d+), kData)");
  for (std::sregex_iterator it(text.begin(), text.end(), entry), end; it != end; ++it)
    out[(*it)[1].str() + ":" + (*it)[2].str()] = (unsigned)std::stoul((*it)[3].str());
  return out;
}

TEST(ResourceCompiler, LanguageInsideAResourceHoldsForItAlone) {
  const std::string script =
      "LANGUAGE 9, 1\n"
      "1 MENU\nLANGUAGE 4, 2\nBEGIN\n MENUITEM \"a\\tb  \", 1\nEND\n"
      "2 MENU\nBEGIN\n MENUITEM \"c\", 2\nEND\n"
      "3 TOOLBAR 16, 15\nLANGUAGE 4, 2\nBEGIN\n BUTTON 1\n SEPARATOR\nEND\n"
      "STRINGTABLE\nLANGUAGE 4, 2\nBEGIN\n 7 \"x\"\nEND\n"
      "4 RCDATA\nBEGIN\n 1\nEND\n"
      "5 24\nLANGUAGE 4, 2\nBEGIN\n \"<assembly/>\"\nEND\n";
  const std::map<std::string, unsigned> expected = {
      {"4:1", 2052}, {"4:2", 1033}, {"241:3", 2052}, {"6:1", 2052}, {"10:4", 1033}, {"24:5", 2052}};
  EXPECT_EQ(Languages(script), expected);
}

}  // namespace
