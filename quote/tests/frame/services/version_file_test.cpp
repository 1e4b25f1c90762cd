// The version file of a program folder: programs first, then libraries, each in the three
// sections; files without a version block left out; a second run lists what is there now.
#include <gtest/gtest.h>

#include <afxwin.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "KqFilePath.h"
#include "ZetVersionInfo.h"
#include "frame/services/VersionFile.h"
#include "kr/paths.h"

namespace {

namespace fs = std::filesystem;

// A file holding a version block as the suite's modules carry it.
void Module(const fs::path& path, const char* description, const char* version) {
  std::ofstream out(path, std::ios::binary);
  out << "\x7f" "ELF padding";
  out << CZetVersionInfo::Key() << '\0' << description << '\0' << version << '\0';
}

size_t Keys(const std::string& text, const char* section) {
  const size_t at = text.find(std::string("[") + section + "]\r\n");
  if (at == std::string::npos) return 0;
  const size_t end = text.find("[", at + 1);
  const std::string body = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
  return (size_t)std::count(body.begin(), body.end(), '=');
}

TEST(VersionFile, ProgramsThenLibrariesInEachSectionAndOnlyWhatIsThere) {
  std::string native;
  ASSERT_TRUE(kr::ResolvePath(CKqFilePath::GetPath(4), &native));
  const fs::path folder = fs::path(native) / "program";
  fs::create_directories(folder);
  Module(folder / "Quoteboard", "客户端主程序(Quoteboard)", "E1.0");
  Module(folder / "Dealboard", "交易程序(Dealboard)", "E1.1");
  Module(folder / "libA.so", "甲库(libA.so)", "D2.0");
  Module(folder / "libB.so", "乙库(libB.so)", "D2.1");
  Module(folder / "libC.so", "丙库(libC.so)", "D2.2");
  std::ofstream(folder / "notes") << "no block";
  Module(folder / "readme.txt", "说明", "0");  // neither a program nor a library

  const CString where = CString(folder.string().c_str()) + "/";
  int count = 0;
  std::string text = (LPCSTR)kr::quote::VersionFileText(where, ";头\r\n", "http://up.invalid/x/exe/HqVersion.DAT", &count);
  EXPECT_EQ(count, 5);
  EXPECT_EQ(text.rfind(";头\r\n[version]\r\n", 0), 0u) << text;
  for (const char* section : {"version", "HTTP", "TCP"}) EXPECT_EQ(Keys(text, section), 5u) << section;
  const size_t programs = std::max(text.find("Quoteboard=E1.0"), text.find("Dealboard=E1.1"));
  EXPECT_LT(programs, text.find("libA.so=D2.0")) << "programs first";
  EXPECT_NE(text.find("libB.so=http://up.invalid/x/exe/libB.so\r\n"), std::string::npos);
  EXPECT_NE(text.find("[TCP]\r\n"), std::string::npos);
  EXPECT_NE(text.find("libC.so=libC.so\r\n"), std::string::npos);

  fs::remove(folder / "libB.so");
  text = (LPCSTR)kr::quote::VersionFileText(where, "", "", &count);
  EXPECT_EQ(count, 4);
  EXPECT_EQ(text.find("libB.so"), std::string::npos) << "a removed file's keys go";
  fs::remove_all(folder);
}

}  // namespace
