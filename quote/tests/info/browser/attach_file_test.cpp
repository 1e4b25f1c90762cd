// Attachments: written whole under a name of their own with their extension, opened only
// when they are documents, nothing else left in the temporary folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "info/browser/AttachFile.h"
#include "kr/paths.h"

namespace {

std::string Native(const CString& p) {
  std::string n;
  kr::ResolvePath(p, &n);
  return n;
}

std::vector<std::string> AttachFilesIn(const std::string& folder) {
  std::vector<std::string> out;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(folder, ec))
    if (e.path().filename().string().rfind("attach", 0) == 0) out.push_back(e.path().filename().string());
  return out;
}

TEST(OpenAttachInTempFile, DocumentsOpenProgramsOnlyLand) {
  std::vector<std::string> opened;
  kr::quote::info::SetAttachOpener([&](const CString& p) { opened.push_back((LPCTSTR)p); });
  char folder[MAX_PATH + 1] = "";
  ::GetTempPathA(MAX_PATH, folder);
  const std::string nativeFolder = Native(folder);
  for (const auto& f : AttachFilesIn(nativeFolder)) std::filesystem::remove(nativeFolder + "/" + f);

  const std::string pdf = "%PDF-1.4 公告";
  CString a = OpenAttachInTempFile(pdf.data(), (int)pdf.size(), ".pdf");
  ASSERT_FALSE(a.IsEmpty());
  EXPECT_EQ(a.Right(4), CString(".pdf"));
  std::ifstream in(Native(a), std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  EXPECT_EQ(s.str(), pdf);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], std::string(a));

  CString b = OpenAttachInTempFile("MZ", 2, ".EXE");
  ASSERT_FALSE(b.IsEmpty());
  EXPECT_NE(a, b);
  EXPECT_EQ(opened.size(), 1u) << "a program is not started";
  CString c = OpenAttachInTempFile("x", 1, "../../evil");
  EXPECT_EQ(std::string(c).find(".."), std::string::npos) << "no extension that leaves the folder";

  // Exactly the three files: no empty "attach" file beside any of them.
  EXPECT_EQ(AttachFilesIn(nativeFolder).size(), 3u);
  kr::quote::info::SetAttachOpener(nullptr);
}

}  // namespace
