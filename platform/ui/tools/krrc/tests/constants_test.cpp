// The constants every script knows against the headers programs include: the compiler
// gives each built-in name the value of the C++ constant of that name, and no constant of
// a script family in the platform headers is left unknown to scripts.
#include <afxwin.h>
#include <commctrl.h>
#include <windows.h>
#include <win/commctrl_animate.h>
#include <win/winver.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "kr_test_support.h"

namespace {

struct Fact {
  const char* name;
  uint32_t value;
  bool fromHeaders;
};

// The compiler's own list, with the values this program sees.
const Fact kFacts[] = {
#define KRRC_HEADER(name) {#name, static_cast<uint32_t>(name), true},
#define KRRC_OWN(name, value) {#name, static_cast<uint32_t>(value), false},
#include "../constants.inc"
#undef KRRC_HEADER
#undef KRRC_OWN
};

// Families of names scripts write in style, id, key, menu, language and version
// statements: a name belongs when the part before its first '_' and the '_' make one of
// these, or it is one of the exact names.
const char* const kFamilies[] = {"WS_",   "DS_",  "BS_",   "ES_",  "SS_",  "LBS_",   "CBS_",    "SBS_",
                                 "LVS_",  "TVS_", "TCS_",  "UDS_", "PBS_", "TBS_",   "DTS_",    "CCS_",
                                 "HDS_",  "MCS_", "RBS_",  "TTS_", "BTNS_", "SBARS_", "TBSTYLE_", "VK_",
                                 "MFT_",  "MFS_", "LANG_", "SUBLANG_", "VS_", "VOS_", "VFT_",   "VFT2_",
                                 "ID_",   "ACS_"};
const char* const kExactNames[] = {"IDOK",    "IDCANCEL", "IDABORT",    "IDRETRY",    "IDIGNORE", "IDYES",
                                   "IDNO",    "IDCLOSE",  "IDHELP",     "IDTRYAGAIN", "IDCONTINUE",
                                   "IDC_STATIC"};

bool InScriptFamily(const std::string& name) {
  for (const char* n : kExactNames)
    if (name == n) return true;
  std::string head = name.substr(0, name.find('_') + 1);
  for (const char* f : kFamilies)
    if (head == f) return true;
  return false;
}

std::string RunKrrc(const std::string& script, int* status) {
  std::string dir = kr::test::TestRoot() + "/rc_constants";
  std::filesystem::create_directories(dir);
  std::string rc = dir + "/all.rc", out = dir + "/all.cpp";
  std::ofstream(rc, std::ios::binary) << script;
  std::string cmd = std::string("'") + KR_KRRC_PATH + "' -o '" + out + "' '" + rc + "' 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  std::string errors;
  char buf[512];
  while (size_t n = fread(buf, 1, sizeof buf, p)) errors.append(buf, n);
  *status = pclose(p);
  if (*status != 0) return errors;
  std::stringstream ss;
  ss << std::ifstream(out, std::ios::binary).rdbuf();
  return ss.str();
}

// The bytes of the first table of a generated source.
std::vector<uint8_t> FirstTable(const std::string& source) {
  std::vector<uint8_t> bytes;
  size_t at = source.find("kData0[] = {");
  if (at == std::string::npos) return bytes;
  std::istringstream in(source.substr(at + 12, source.find("};", at) - at - 12));
  unsigned v;
  char comma;
  while (in >> v >> comma) bytes.push_back(static_cast<uint8_t>(v));
  return bytes;
}

TEST(ResourceCompilerConstants, EveryBuiltInHasTheValueOfTheCppConstant) {
  // One 32-bit value per name, in the order of the list.
  std::string script = "1 RCDATA\nBEGIN\n";
  for (const Fact& f : kFacts) script += std::string("  0L | ") + f.name + ",\n";
  script += "END\n";
  int status = 0;
  std::string source = RunKrrc(script, &status);
  ASSERT_EQ(status, 0) << source;
  std::vector<uint8_t> bytes = FirstTable(source);
  ASSERT_EQ(bytes.size(), 4 * std::size(kFacts));
  for (size_t i = 0; i < std::size(kFacts); ++i) {
    uint32_t got = bytes[4 * i] | bytes[4 * i + 1] << 8 | bytes[4 * i + 2] << 16 | (uint32_t)bytes[4 * i + 3] << 24;
    EXPECT_EQ(got, kFacts[i].value) << kFacts[i].name;
  }
}

TEST(ResourceCompilerConstants, EveryScriptConstantOfTheHeadersIsBuiltInAndTakenFromThem) {
  std::set<std::string> builtIn, own;
  for (const Fact& f : kFacts) (f.fromHeaders ? builtIn : own).insert(f.name);
  // Object-like defines only: function-like macros are no constants.
  const std::regex define(R"(^\s*#\s*define\s+([A-Z][A-Z0-9_]*)(\s|$))");
  std::set<std::string> defined;
  for (const auto& e : std::filesystem::recursive_directory_iterator(KR_PLATFORM_SOURCE_DIR)) {
    std::string path = e.path().string();
    if (e.path().extension() != ".h" || path.find("/include/") == std::string::npos) continue;
    std::ifstream in(path);
    std::string line;
    std::smatch m;
    while (std::getline(in, line))
      if (std::regex_search(line, m, define)) defined.insert(m[1]);
  }
  ASSERT_TRUE(defined.count("WS_CHILD")) << "no headers read under " << KR_PLATFORM_SOURCE_DIR;
  std::string unknown, shadowed;
  for (const std::string& n : defined) {
    if (own.count(n)) shadowed += " " + n;
    else if (InScriptFamily(n) && !builtIn.count(n)) unknown += " " + n;
  }
  EXPECT_EQ(unknown, "") << "header constants scripts cannot use; add them to constants.inc";
  EXPECT_EQ(shadowed, "") << "defined by the headers now; make them KRRC_HEADER entries";
}

}  // namespace
