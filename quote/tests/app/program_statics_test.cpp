// The registered names in one list, the same numbers for whoever registers them again,
// and the program-wide objects made in order and destroyed in the reverse order.
#include <gtest/gtest.h>

#include <afxwin.h>

#include <string>
#include <vector>

#include "app/program_statics.h"

namespace {

using kr::quote::statics::ProgramObjects;

TEST(ProgramStatics, EveryNameOnceAndTheSameNumberForASecondLibrary) {
  int count = 0;
  const auto* names = kr::quote::statics::RegisteredNames(&count);
  ASSERT_EQ(count, 9);
  std::vector<UINT> seen;
  for (int i = 0; i < count; ++i) {
    EXPECT_GE(*names[i].value, 0xC000u) << names[i].name;
    EXPECT_EQ(::RegisterWindowMessageA(names[i].name), *names[i].value) << names[i].name;
    for (UINT s : seen) EXPECT_NE(s, *names[i].value) << names[i].name;
    seen.push_back(*names[i].value);
  }
  EXPECT_EQ(::RegisterWindowMessageA("QORRVAN"), g_msgQorrvan);
  EXPECT_EQ(g_nDoubleBorderCx, 0);
  EXPECT_EQ(g_nHScrollHeight, ::GetSystemMetrics(SM_CYHSCROLL));
}

TEST(ProgramStatics, ObjectsAreMadeInOrderAndDestroyedInReverse) {
  ProgramObjects objects;
  std::vector<std::string> life;
  for (const char* name : {"app", "maps", "tables"})
    objects.Add("shell", name, [&life, name] { life.push_back(std::string("+") + name); },
                [&life, name] { life.push_back(std::string("-") + name); });
  objects.BuildAll();
  objects.BuildAll();  // made once
  objects.DestroyAll();
  EXPECT_EQ(life, (std::vector<std::string>{"+app", "+maps", "+tables", "-tables", "-maps", "-app"}));
  EXPECT_EQ(objects.History().front(), "make shell/app");
  EXPECT_EQ(objects.History().back(), "destroy shell/app");
  // The program's own list builds what the information windows share.
  kr::quote::statics::BuildProgramStatics();
  EXPECT_GE(kr::quote::statics::TheProgramObjects().Size(), 3u);
  kr::quote::statics::DestroyProgramStatics();
}

}  // namespace
