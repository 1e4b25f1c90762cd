// Every tag and attribute the skins use, as the control state they leave: classes, the
// window's own attributes, fonts, class defaults, "style" sections of the default-attribute
// file, and the attributes of position, look, text and state.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "directui/UIlib.h"

namespace {

using namespace DuiLib;

// Fonts are numbered in the order they are declared: the plain one is 0 and the bold one is 1,
// which is what font="1" on "lab" picks. The Default value holds a whole attribute list inside an
// attribute, so its inner quotes are written as &quot;.
const char kSkin[] = R"(<?xml version="1.0" encoding="utf-8"?>
<Window size="320,240" caption="0,0,0,28" roundcorner="4,5" mininfo="200,150">
  <Font name="宋体" size="12" default="true" />
  <Font name="宋体" size="14" bold="true" />
  <Default name="Label" value="textcolor=&quot;#FF112233&quot;" />
  <VerticalLayout name="root" bkcolor="#FF101010">
    <HorizontalLayout name="row" height="30" padding="1,2,3,4" bordercolor="#FF445566" bordersize="2">
      <Label name="lab" text="标签" font="1" align="right" width="50" />
      <Button name="btn" text="按钮" tooltip="提示" normalimage="n.png" hotimage="h.png" pushedimage="p.png" enabled="false" />
      <Option name="opt" group="g" selected="true" />
      <Text name="txt" text="文字" visible="false" />
    </HorizontalLayout>
    <TabLayout name="tabs"><Container name="box" bkimage="b.png" /><Control name="c2" /></TabLayout>
    <Container name="holder"><Control name="fl" float="true" pos="5,6,25,36" /></Container>
    <TreeView name="tree"><TreeNode name="node" text="节点" /></TreeView>
    <List name="list"><ListContainerElement name="item" /></List>
    <Label name="styled" style="look" />
  </VerticalLayout>
</Window>)";

// Builds one skin into a manager that has no window, then reads the state back through lookups by
// name. Layout and input play no part, so the expected numbers come straight from the attributes.
TEST(DuiTags, TagsAndAttributesBecomeControlState) {
  // The process id in the name keeps test processes running at the same time from overwriting each
  // other's file.
  const std::string ini = (std::filesystem::temp_directory_path() / ("duistyle-" + std::to_string(getpid()) + ".ini")).string();
  {
    // Binary mode writes the line ends and the UTF-8 text unchanged. The file is closed before its
    // path is handed over, so nothing is left in the buffer when it is read.
    FILE* f = fopen(ini.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fputs("[look]\ntextcolor=#FFABCDEF\ntext=样式\n", f);
    fclose(f);
  }
  // Set before the build, because style="look" on the last label takes its values from this file.
  CPaintManagerUI::SetDefaultAttrFile(ini.c_str());
  CPaintManagerUI pm;
  CDialogBuilder builder;
  CControlUI* root = builder.Create(kSkin, nullptr, nullptr, &pm);
  ASSERT_NE(root, nullptr) << (LPCSTR)builder.GetLastErrorMessage();
  pm.AttachDialog(root);

  // The cast to a control's own type further down relies on the class name checked here, for
  // example "lab" as CLabelUI.
  struct {
    const char* name;
    const char* cls;
  } classes[] = {{"root", "VerticalLayoutUI"}, {"row", "HorizontalLayoutUI"}, {"lab", "LabelUI"},
                 {"btn", "ButtonUI"},          {"opt", "OptionUI"},            {"txt", "TextUI"},
                 {"tabs", "TabLayoutUI"},      {"box", "ContainerUI"},         {"fl", "ControlUI"},
                 {"tree", "TreeViewUI"},       {"node", "TreeNodeUI"},         {"list", "ListUI"},
                 {"item", "ListContainerElementUI"}};
  for (auto& c : classes) {
    CControlUI* found = pm.FindControl(c.name);
    // A missing control ends the test here, before the lookups below use the result unchecked.
    ASSERT_NE(found, nullptr) << c.name;
    EXPECT_STREQ(found->GetClass(), c.cls) << c.name;
  }
  EXPECT_EQ(pm.GetInitSize().cx, 320);
  // The four caption numbers are left, top, right and bottom, so "0,0,0,28" leaves 28 as the
  // bottom.
  EXPECT_EQ(pm.GetCaptionRect().bottom, 28);
  EXPECT_EQ(pm.GetRoundCorner().cx, 4);
  EXPECT_EQ(pm.GetRoundCorner().cy, 5);
  EXPECT_EQ(pm.GetMinInfo().cx, 200);
  EXPECT_NE(pm.GetFont(1), pm.GetFont(0));

  CControlUI* row = pm.FindControl("row");
  EXPECT_EQ(row->GetFixedHeight(), 30);
  EXPECT_EQ(row->GetPadding().left, 1);
  EXPECT_EQ(row->GetPadding().bottom, 4);
  EXPECT_EQ(row->GetBorderColor(), 0xFF445566u);
  EXPECT_EQ(row->GetBorderSize(), 2);
  EXPECT_EQ(pm.FindControl("root")->GetBkColor(), 0xFF101010u);
  auto* lab = static_cast<CLabelUI*>(pm.FindControl("lab"));
  EXPECT_STREQ(lab->GetText(), "标签");
  EXPECT_EQ(lab->GetFont(), 1);
  EXPECT_TRUE(lab->GetTextStyle() & DT_RIGHT);
  EXPECT_EQ(lab->GetFixedWidth(), 50);
  // "lab" sets no colour itself, so this value can come only from the Default entry for Label.
  EXPECT_EQ(lab->GetTextColor(), 0xFF112233u) << "the Label default";
  auto* btn = static_cast<CButtonUI*>(pm.FindControl("btn"));
  EXPECT_STREQ(btn->GetToolTip(), "提示");
  EXPECT_STREQ(btn->GetNormalImage(), "n.png");
  EXPECT_STREQ(btn->GetHotImage(), "h.png");
  EXPECT_STREQ(btn->GetPushedImage(), "p.png");
  EXPECT_FALSE(btn->IsEnabled());
  EXPECT_TRUE(static_cast<COptionUI*>(pm.FindControl("opt"))->IsSelected());
  EXPECT_STREQ(static_cast<COptionUI*>(pm.FindControl("opt"))->GetGroup(), "g");
  EXPECT_FALSE(pm.FindControl("txt")->IsVisible());
  EXPECT_STREQ(pm.FindControl("box")->GetBkImage(), "b.png");
  CControlUI* fl = pm.FindControl("fl");
  EXPECT_TRUE(fl->IsFloat());
  EXPECT_EQ(fl->GetFixedXY().cx, 5);
  EXPECT_EQ(fl->GetFixedXY().cy, 6);
  // The position "5,6,25,36" gives two corners, so the size is their difference: 25 - 5 = 20 wide
  // and 36 - 6 = 30 high.
  EXPECT_EQ(fl->GetFixedWidth(), 20);
  EXPECT_EQ(fl->GetFixedHeight(), 30);
  auto* styled = static_cast<CLabelUI*>(pm.FindControl("styled"));
  // The Label default would give 0xFF112233 here, so this also shows that the style section wins
  // over the class default.
  EXPECT_EQ(styled->GetTextColor(), 0xFFABCDEFu) << "the style section";
  EXPECT_STREQ(styled->GetText(), "样式");
  // No attribute picks a page, so the first of the two is the current one.
  EXPECT_EQ(static_cast<CTabLayoutUI*>(pm.FindControl("tabs"))->GetCurSel(), 0);

  // The path is shared by the whole process. It is cleared before the file goes, so that later
  // tests do not look for a removed file.
  CPaintManagerUI::SetDefaultAttrFile(nullptr);
  std::filesystem::remove(ini);
}

}  // namespace
