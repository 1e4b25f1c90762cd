/*
 * Sets the process-wide start-up values of the paint manager and reads each one back: instance,
 * resource folder, resource archive and default-attribute file. No manager object is made, since
 * the values belong to the class, and they stay set after the test.
 */
#include <gtest/gtest.h>

#include <string>

#include "directui/PaintManagerUI.h"
#include "kr_test_support.h"

namespace {

using DuiLib::CPaintManagerUI;

TEST(PaintManager, StartUpSettingsAreKeptForLaterWindows) {
  // Holds only while nothing earlier in the process has set an instance.
  EXPECT_TRUE(CPaintManagerUI::GetInstancePath().IsEmpty());  // no instance yet
  CPaintManagerUI::SetInstance(GetModuleHandleA(nullptr));
  EXPECT_EQ(CPaintManagerUI::GetInstance(), GetModuleHandleA(nullptr));
  char exe[1024];
  GetModuleFileNameA(nullptr, exe, sizeof exe);
  std::string folder = exe;
  // Keeps the last separator: "C:\a\b.exe" becomes "C:\a\", the form the instance path has.
  folder.erase(folder.find_last_of("\\/") + 1);
  EXPECT_EQ(CPaintManagerUI::GetInstancePath(), folder.c_str());

  struct {
    const char* set;
    const char* kept;
  } paths[] = {
      {"C:\\prog\\Images", "C:\\prog\\Images\\"},  // a separator is added
      {"/opt/prog/NewRes/", "/opt/prog/NewRes/"},
      {"", ""},
  };
  for (auto& p : paths) {
    CPaintManagerUI::SetResourcePath(p.set);
    EXPECT_EQ(CPaintManagerUI::GetResourcePath(), p.kept);
  }

  CPaintManagerUI::SetResourceZip("NewRes.res");
  EXPECT_EQ(CPaintManagerUI::GetResourceZip(), "NewRes.res");
  EXPECT_FALSE(CPaintManagerUI::IsCachedResourceZip());
  CPaintManagerUI::SetResourceZip(nullptr, true);
  EXPECT_TRUE(CPaintManagerUI::GetResourceZip().IsEmpty());
  EXPECT_TRUE(CPaintManagerUI::IsCachedResourceZip());

  std::string attrs = kr::test::ProgramFolder() + "Setting/DefualtDuiAttr.ini";
  CPaintManagerUI::SetDefaultAttrFile(attrs.c_str());
  EXPECT_EQ(CPaintManagerUI::GetDefaultAttrFile(), attrs.c_str());
}

}  // namespace
