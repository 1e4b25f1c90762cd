// The registered names in one list, the same numbers for whoever registers them again,
// and the program-wide objects made in order and destroyed in the reverse order.
#include <gtest/gtest.h>

#include <afxwin.h>

#include <string>
#include <vector>

#include "app/bindings/ApiCompile.h"
#include "app/program_statics.h"
#include "controls/menuxp/MenuXP.h"
#include "frame/menus/MainMenu.h"
#include "infoservice/items/InfoItemPackets.h"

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
}

// The program's own list: every owner's objects together, the owners in their order, made
// before the first window and taken down in the reverse order after the end.
TEST(ProgramStatics, TheProgramsObjectsFollowTheirOwnersOrder) {
  kr::quote::statics::BuildProgramStatics();
  auto& objects = kr::quote::statics::TheProgramObjects();
  const std::vector<std::string> owners = {"quote client shell", "quote tables", "tool bars and own controls",
                                           "information and news", "information publishing"};
  auto ownerOf = [](const std::string& line) {
    const size_t from = line.find(' ') + 1;
    return line.substr(from, line.find('/') - from);
  };
  std::vector<std::string> made;
  for (const std::string& line : objects.History())
    if (line.rfind("make ", 0) == 0 && (made.empty() || made.back() != ownerOf(line))) made.push_back(ownerOf(line));
  EXPECT_EQ(made, owners) << "each owner once, in order";
  EXPECT_NE(g_pApiCompile, nullptr);
  EXPECT_FALSE(InfoStarTable().IsEmpty());
  kr::quote::GlobalMainMenu().CreateMenu();
  MenuXP_TextById()[1] = "x";

  const size_t before = objects.History().size();
  kr::quote::statics::DestroyProgramStatics();
  std::vector<std::string> destroyed;
  for (size_t i = before; i < objects.History().size(); ++i) destroyed.push_back(objects.History()[i]);
  ASSERT_EQ(destroyed.size(), objects.Size());
  EXPECT_EQ(ownerOf(destroyed.front()), "information publishing");
  EXPECT_EQ(ownerOf(destroyed.back()), "quote client shell");
  EXPECT_EQ(kr::quote::GlobalMainMenu().GetSafeHmenu(), nullptr);
  EXPECT_TRUE(MenuXP_TextById().IsEmpty());
  EXPECT_TRUE(InfoStarTable().IsEmpty());
  // A second run of the process's start makes them again.
  kr::quote::statics::BuildProgramStatics();
  EXPECT_FALSE(InfoStarTable().IsEmpty());
  kr::quote::statics::DestroyProgramStatics();
}

}  // namespace
