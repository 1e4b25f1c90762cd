// The bar's table, line and paragraph dialogs on the editor of a test dialog: the HTML a
// new table is made of, a table's and a line's attributes shown and written back, the
// paragraph's line height from its presets, and the colour cleaning.
#include <gtest/gtest.h>

#include "../hyper_host_test_support.h"
#include "htmleditor/dialogs/HyperDialogs.h"
#include "htmleditor/dialogs/hyper_dialogs_res.h"

namespace {

using namespace kr::quote::hyper_test;

// Runs the bar's dialogs against a live editor and checks both what their controls showed and what
// the page became. A test sets a page, places the caret or selects an element, and queues a
// callback on a UiScript; the bar's action then opens the dialog, and the callback reads the
// controls, fills them and presses a button. The callback has to be queued before the action, and
// what it read is kept in locals and compared once the action has returned. Where the cursor is in
// the wrong place, the log is cleared first and the one message box is checked instead.
std::string DlgText(HWND dlg, int id) {
  char buf[512] = {};
  ::GetDlgItemTextA(dlg, id, buf, sizeof buf);
  return buf;
}

// Sends what a click on the button would send. SendMessage returns only when the dialog has dealt
// with it, so nothing should use the controls after this.
void PressOk(HWND dlg) { ::SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)::GetDlgItem(dlg, IDOK)); }

void Choose(HWND dlg, int box, int index) {
  ::SendDlgItemMessageA(dlg, box, CB_SETCURSEL, (WPARAM)index, 0);
  ::SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(box, CBN_SELCHANGE), (LPARAM)::GetDlgItem(dlg, box));
}

class HyperDialogs : public HyperHost {
 protected:
  // A new table from the dialog with these texts (the rest as the dialog has them).
  void InsertTable(std::vector<std::pair<int, const char*>> texts, int rules = -1, const char* capture = nullptr) {
    // Every call starts from a fresh page, so a table from an earlier call in the same test cannot
    // be taken for the new one.
    Page("<P>here</P>");
    CaretIn("here");
    kr::UiScript script;
    script.Dialog([&](HWND dlg) {
      // Fields not named in texts keep the dialog's own defaults, and a negative rules value
      // leaves that box alone as well.
      for (auto& [id, text] : texts) ::SetDlgItemTextA(dlg, id, text);
      if (rules >= 0) ::SendDlgItemMessageA(dlg, IDC_HYPER_TABLE_RULES, CB_SETCURSEL, (WPARAM)rules, 0);
      if (capture) Capture(dlg, capture);
      PressOk(dlg);
    });
    bar.InsertTable();
    EXPECT_EQ(script.Pending(), 0u);
    // Taken again from the editor, so that the tree matches the document it holds after the
    // insertion.
    tree = kr::web::DocumentOf(editor.GetDocument().Document2());
  }
  CHtmlEditor::cHtmlTable Table() { return Tag("TABLE").GetParentTable(); }
};

TEST(NormalizeHtmlColor, KeepsSixDigitsAndTheirCase) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {{"ff0", "#ff0000"},   {"#AbCdEf12", "#AbCdEf"}, {"#", ""},          {"", ""},
               {"xyz", ""},          {"12g", "#120000"},      {"##12#34", "#123400"}, {"red", "#0ed000"}};
  // Short values are filled with zeros on the right, so "ff0" gives ff0000 and not the doubled
  // digits of CSS; long ones are cut at six. A letter that is no hex digit counts as 0 in its
  // place: "red" becomes 0ed, then 0ed000. The # signs are dropped wherever they stand, and a text
  // with no hex digit at all gives an empty colour.
  for (const auto& c : cases) EXPECT_EQ(S(NormalizeHtmlColor(c.in)), c.out) << c.in;
}

TEST_F(HyperDialogs, ANewTableFromTheDialog) {
  InsertTable({{IDC_HYPER_TABLE_ROWS, "2"},
               {IDC_HYPER_TABLE_COLUMNS, "3"},
               {IDC_HYPER_WIDTH, "80%"},
               {IDC_HYPER_TABLE_SPACING, "0"},
               {IDC_HYPER_TABLE_BORDER, "1"},
               {IDC_HYPER_TABLE_BGCOLOR, "ff0"}},
              3, "html_table_dialog.png");
  CHtmlEditor::cHtmlTable t = Table();
  ASSERT_TRUE(t.Valid());
  EXPECT_EQ(t.GetRowCount(), 2);
  EXPECT_EQ(t.GetColumnCount(), 3);
  EXPECT_EQ(S(t.GetStyle().GetProperty(spWidth)), "80%");
  EXPECT_EQ(S(t.GetCellSpacing()), "0");
  EXPECT_EQ(S(t.GetCellPadding()), "1") << "none given";
  EXPECT_EQ(t.GetRules(), 3);
  EXPECT_EQ(S(t.GetBorder()), "1");
  EXPECT_EQ(S(t.GetBgColor()), "#ff0000");
  // The border colour was left empty in the dialog, so the table has none.
  EXPECT_EQ(S(t.GetAttribute("borderColor")), "");
  EXPECT_EQ(S(Tag("TD").GetInnerHtml()), "<P>&nbsp;</P>");
  // From the bar's menu the page is cleaned after: the table takes the editor's look.
  Page("<P>here</P>");
  CaretIn("here");
  {
    kr::UiScript script;
    script.Dialog([](HWND dlg) { PressOk(dlg); });
    // Goes through the bar's action rather than straight to InsertTable, because the clean-up
    // belongs to that path.
    bar.ExecuteAction(4098);
  }
  ASSERT_TRUE(Table().Valid());
  // OK was pressed with nothing filled in, so the 4 rows are the dialog's default.
  EXPECT_EQ(Table().GetRowCount(), 4);
  EXPECT_EQ(S(Table().GetAttribute("style")), "border-collapse: collapse");

  const struct {
    const char* width;
    const char* height;
    const char* shownWidth;
    const char* shownHeight;
  } sizes[] = {{"300", "", "300px", ""}, {"150%", "20PX", "100%", "20px"}, {"50px", "", "50px", ""}, {"5", "", "", ""},
               {"", "", "", ""}};
  // A bare 300 is taken as pixels, 150% is held down to 100%, and PX is written in lower case. A
  // width of 5 is dropped altogether, just like an empty one.
  for (const auto& c : sizes) {
    InsertTable({{IDC_HYPER_TABLE_ROWS, "1"}, {IDC_HYPER_TABLE_COLUMNS, "1"}, {IDC_HYPER_WIDTH, c.width},
                 {IDC_HYPER_TABLE_HEIGHT, c.height}});
    ASSERT_TRUE(Table().Valid()) << c.width;
    EXPECT_EQ(S(Table().GetStyle().GetProperty(spWidth)), c.shownWidth) << c.width;
    EXPECT_EQ(S(Table().GetStyle().GetProperty(spHeight)), c.shownHeight) << c.height;
    // With neither size given, no other style may be left on the table either.
    if (!*c.shownWidth && !*c.shownHeight) { EXPECT_EQ(S(Table().GetAttribute("style")), "") << c.width; }
  }
  // Too many rows, or none: nothing, and no word.
  for (const char* rows : {"101", "0", "x"}) {
    InsertTable({{IDC_HYPER_TABLE_ROWS, rows}});
    EXPECT_FALSE(Tag("TABLE").Valid()) << rows;
  }
  // Cancelled: nothing.
  Page("<P>here</P>");
  CaretIn("here");
  {
    kr::UiScript script;
    script.Dialog([](HWND dlg) { ::SendMessageA(dlg, WM_COMMAND, IDCANCEL, 0); });
    bar.ExecuteAction(15);
  }
  EXPECT_FALSE(Tag("TABLE").Valid());
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(HyperDialogs, ATablesAttributesShownAndWrittenBack) {
  Page("<TABLE style=\"width: 200px\"><TR><TD>a</TD><TD>b</TD></TR></TABLE>");
  CaretIn("a");
  std::vector<std::string> shown;
  {
    kr::UiScript script;
    script.Dialog([&](HWND dlg) {
      // The order of these ids is the order of the expected values below.
      for (int id : {IDC_HYPER_TABLE_BORDER, IDC_HYPER_TABLE_SPACING, IDC_HYPER_TABLE_PADDING, IDC_HYPER_WIDTH,
                     IDC_HYPER_TABLE_ROWS, IDC_HYPER_TABLE_COLUMNS})
        shown.push_back(DlgText(dlg, id));
      EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(dlg, IDC_HYPER_TABLE_ROWS))) << "its size is not edited here";
      EXPECT_EQ(::SendDlgItemMessageA(dlg, IDC_HYPER_TABLE_RULES, CB_GETCURSEL, 0, 0), 0);
      ::SetDlgItemTextA(dlg, IDC_HYPER_WIDTH, "");
      ::SetDlgItemTextA(dlg, IDC_HYPER_TABLE_HEIGHT, "40");
      ::SetDlgItemTextA(dlg, IDC_HYPER_TABLE_BORDERCOLOR, "#123456");
      ::SendDlgItemMessageA(dlg, IDC_HYPER_TABLE_RULES, CB_SETCURSEL, 1, 0);
      PressOk(dlg);
    });
    bar.ExecuteAction(4099);
  }
  // The page names no border, spacing or padding, so 0, 2 and 1 are what the dialog shows for
  // missing attributes. The width of 200px is shown without its unit, and the last two are the
  // table's 1 row and 2 columns.
  EXPECT_EQ(shown, (std::vector<std::string>{"0", "2", "1", "200", "1", "2"}));
  CHtmlEditor::cHtmlTable t = Tag("TABLE").GetParentTable();
  EXPECT_EQ(S(t.GetStyle().GetProperty(spWidth)), "") << "an empty width takes it away";
  EXPECT_EQ(S(t.GetStyle().GetProperty(spHeight)), "40px");
  EXPECT_EQ(S(t.GetBorderColor()), "#123456");
  EXPECT_EQ(t.GetRules(), 1);

  // Outside a table: told, no dialog.
  Page("<P>x</P>");
  CaretIn("x");
  kr::UiScript::ClearLog();
  // No dialog callback is queued here: the action must stop at its message.
  bar.ExecuteAction(4099);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_NE(Boxes()[0].find("Please set the cursor into a table!"), std::string::npos);
}

TEST_F(HyperDialogs, AHorizontalLinesLook) {
  Page("<P>a</P><HR><P>b</P>");
  // A line holds no text for a caret, so it is selected as an element.
  tree->SelectElement(tree->ElementsByTag("hr")[0]);
  std::vector<std::string> shown;
  {
    kr::UiScript script;
    script.Dialog([&](HWND dlg) {
      shown = {DlgText(dlg, IDC_HYPER_WIDTH), DlgText(dlg, IDC_HYPER_HR_SIZE), DlgText(dlg, IDC_HYPER_HR_COLOR)};
      EXPECT_EQ(::SendDlgItemMessageA(dlg, IDC_HYPER_HR_SHADING, CB_GETCURSEL, 0, 0), 0);
      ::SetDlgItemTextA(dlg, IDC_HYPER_HR_COLOR, "#ff0000");
      ::SendDlgItemMessageA(dlg, IDC_HYPER_HR_SHADING, CB_SETCURSEL, 1, 0);
      PressOk(dlg);
    });
    bar.ExecuteAction(4097);
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"100%", "2", ""}));
  // The width and size shown for a bare HR are written out as attributes on OK, even though the
  // user left them alone. Entry 1 of the shading box becomes noshade.
  EXPECT_EQ(S(Tag("HR").GetOuterHtml()), "<HR color=#ff0000 width=\"100%\" size=2 noshade>");
  // Not a line: told.
  CaretIn("a");
  kr::UiScript::ClearLog();
  bar.ExecuteAction(4097);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_NE(Boxes()[0].find("Please select a <HR> element. (horizontal line)"), std::string::npos);
}

TEST_F(HyperDialogs, AParagraphsLineHeightFromItsPresets) {
  struct Case {
    const char* para;
    int preset;  // -1: none chosen
    const char* shownHeight;
    int shownAlign;
    const char* writtenHeight;
    const char* writtenAlign;
  } cases[] = {
      {"<P>text</P>", 3, "", 0, "1.5", ""},
      {"<P style=\"line-height: 2\">text</P>", -1, "2", 0, "2", ""},
      {"<P align=CENTER>text</P>", 1, "", 3, "", "center"},
      {"<P align=middle style=\"line-height: 3\">text</P>", 0, "3", -1, "3", ""},
  };
  // The alignment box shows entry 0 for no attribute and 3 for center in any case; "middle"
  // matches no entry, so it shows -1 and is gone after OK. Preset 3 writes 1.5 into the height,
  // while preset 0 leaves the 3 that was there.
  for (const Case& c : cases) {
    Page(c.para);
    CaretIn("text", 1);
    std::string shownHeight, afterPreset;
    // Neither an entry nor CB_ERR, which is -1, so a dialog that never opened cannot pass for one
    // with nothing chosen.
    int shownAlign = -2;
    LRESULT presetAfter = 0;
    {
      kr::UiScript script;
      script.Dialog([&](HWND dlg) {
        shownHeight = DlgText(dlg, IDC_HYPER_PARA_LINEHEIGHT);
        shownAlign = (int)::SendDlgItemMessageA(dlg, IDC_HYPER_PARA_ALIGN, CB_GETCURSEL, 0, 0);
        if (c.preset >= 0) {
          // Setting the selection of a combo box by message sends no change notice, so Choose
          // sends CBN_SELCHANGE as well; without it the preset would not reach the height field.
          Choose(dlg, IDC_HYPER_PARA_PRESET, c.preset);
          afterPreset = DlgText(dlg, IDC_HYPER_PARA_LINEHEIGHT);
          presetAfter = ::SendDlgItemMessageA(dlg, IDC_HYPER_PARA_PRESET, CB_GETCURSEL, 0, 0);
          // After a preset the focus is in the height field, where the value can be changed
          // further.
          EXPECT_EQ(::GetFocus(), ::GetDlgItem(dlg, IDC_HYPER_PARA_LINEHEIGHT));
        }
        if (c.preset == 3) Capture(dlg, "html_paragraph_dialog.png");
        PressOk(dlg);
      });
      bar.ExecuteAction(4115);
      EXPECT_EQ(script.Pending(), 0u);
    }
    EXPECT_EQ(shownHeight, c.shownHeight) << c.para;
    EXPECT_EQ(shownAlign, c.shownAlign) << c.para;
    if (c.preset >= 0) {
      EXPECT_EQ(afterPreset, c.writtenHeight) << c.para;
      EXPECT_EQ(presetAfter, CB_ERR) << "the preset box is cleared";
    }
    CHtmlEditor::cHtmlElement p = Tag("P");
    EXPECT_EQ(S(p.GetStyle().GetProperty(spLineHeight)), c.writtenHeight) << c.para;
    CString align = p.GetAttribute("align");
    // Compared in lower case, so the test does not depend on how the page spells the value.
    align.MakeLower();
    EXPECT_EQ(S(align), c.writtenAlign) << c.para;
  }
  // The body's own text has no paragraph to edit.
  Page("loose");
  CaretIn("loose");
  kr::UiScript::ClearLog();
  bar.ExecuteAction(4115);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_NE(Boxes()[0].find("Please set the cursor into a paragraph!"), std::string::npos);
}

}  // namespace
