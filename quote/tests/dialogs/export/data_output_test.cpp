// The export file dialog: the tabs a kind mask gives, the default names, the checked
// names OK takes or refuses, and the browse button's answer.
#include <gtest/gtest.h>

#include <KqTools.h>
#include <commctrl.h>

#include <functional>
#include <string>
#include <vector>

#include "../dialogs_test_support.h"
#include "dialogs/export/DataOutput.h"
#include "dialogs/export/export_res.h"

namespace {
using namespace kr::quote::dialogs_test;

// Expected paths are built on the folder of the running executable, so the checks hold wherever
// the test binary lies.
std::string Folder() { return (LPCSTR)CKqTools::ZetGetCurrentExeBasePath(); }

// The members tabs and shown are read while the dialog is up, before act touches it; result, path
// and kind are set by the call that runs it. The start value -1 keeps a kind that was never
// written apart from tab 0.
struct Outcome {
  int result = 0;
  std::string path;
  int kind = -1;
  std::vector<std::string> tabs;
  std::string shown;
};

// Runs the dialog with a mask; act drives it once it is up.
Outcome RunOutput(int mask, const std::function<void(HWND)>& act, const char* capture = nullptr,
            const char* browsed = nullptr) {
  Outcome out;
  kr::UiScript script;
  script.Dialog([&](HWND dlg) {
    HWND tabs = ::GetDlgItem(dlg, IDC_OUTPUT_TABS);
    for (int i = 0; i < (int)::SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0); ++i) {
      char text[64] = {};
      // TCM_GETITEMA copies the text into the caller's buffer, so pszText and cchTextMax must be
      // set before the message is sent.
      TCITEMA item{};
      item.mask = TCIF_TEXT;
      item.pszText = text;
      item.cchTextMax = sizeof text;
      ::SendMessageA(tabs, TCM_GETITEMA, i, (LPARAM)&item);
      out.tabs.push_back(text);
    }
    // Read ahead of act, so this is the name the dialog proposes and not one that act types.
    out.shown = Text(dlg, IDC_OUTPUT_NAME);
    if (capture) Capture(dlg, capture);
    act(dlg);
  });
  // A null browsed queues no answer for a file dialog, while an empty string queues one that
  // stands for a cancel.
  if (browsed) script.FilePath(browsed);
  CString path;
  // The dialog is modal: the script's callback runs inside this call, and out is complete once it
  // returns.
  out.result = RunDataOutputDialog(nullptr, mask, path, out.kind);
  out.path = (LPCSTR)path;
  return out;
}

void SelectTab(HWND dlg, int index) {
  HWND tabs = ::GetDlgItem(dlg, IDC_OUTPUT_TABS);
  ::SendMessageA(tabs, TCM_SETCURSEL, index, 0);
  // TCM_SETCURSEL moves the tab but sends no TCN_SELCHANGE, so the notification a click would
  // cause is sent by hand. Without it the dialog would not replace the name.
  NMHDR nm{tabs, IDC_OUTPUT_TABS, (UINT)TCN_SELCHANGE};
  ::SendMessageA(dlg, WM_NOTIFY, IDC_OUTPUT_TABS, (LPARAM)&nm);
}

void TypeAndOk(HWND dlg, const char* name) {
  ::SetDlgItemTextA(dlg, IDC_OUTPUT_NAME, name);
  Press(dlg, IDOK);
}

class DataOutputTest : public MainWindowTest {};

TEST_F(DataOutputTest, TheMaskGivesTheTabsAndTheFirstKindsDefaultName) {
  // With mask 4 the picture tab stands alone, and the kind returned is 0: it counts among the tabs
  // shown, not among the bits of the mask.
  const Outcome picture = RunOutput(4, [](HWND dlg) { Press(dlg, IDOK); }, "data_output_picture.png");
  EXPECT_EQ(picture.tabs, std::vector<std::string>{"图形文件"});
  EXPECT_EQ(picture.shown, Folder() + "Kq.bmp");
  EXPECT_EQ(picture.result, IDOK);
  EXPECT_EQ(picture.path, Folder() + "Kq.bmp");
  EXPECT_EQ(picture.kind, 0);

  const Outcome all = RunOutput(7, [](HWND dlg) {
    ::SetDlgItemTextA(dlg, IDC_OUTPUT_NAME, "typed.txt");
    SelectTab(dlg, 1);
    Press(dlg, IDOK);
  }, "data_output_all.png");
  EXPECT_EQ(all.tabs, (std::vector<std::string>{"文本文件", "Excel文件", "图形文件"}));
  EXPECT_EQ(all.shown, Folder() + "Kq.txt");
  EXPECT_EQ(all.path, Folder() + "Kq.xls") << "a tab change replaces what was typed";
  EXPECT_EQ(all.kind, 1);

  // Mask 6 is 2 + 4, which leaves out the text tab, so the Excel kind comes first and gives the
  // default name.
  EXPECT_EQ(RunOutput(6, [](HWND dlg) { Press(dlg, IDOK); }).path, Folder() + "Kq.xls");
}

TEST_F(DataOutputTest, OkTakesCheckedNamesAndRefusesTheOthers) {
  // A name without an extension falls back to the default of the current tab: "report" gives
  // Kq.txt on tab 0 and Kq.bmp on tab 2. A known extension is taken in either letter case and on
  // another kind's tab, and a bare file name gets the folder in front.
  struct Case {
    int mask, tab;
    const char* typed;
    const char* box;    // null: accepted
    std::string path;   // the name OK returns
  } cases[] = {
      {7, 0, "report", nullptr, Folder() + "Kq.txt"},
      {7, 2, "report", nullptr, Folder() + "Kq.bmp"},
      {7, 2, "report.TXT", nullptr, Folder() + "report.TXT"},
      {7, 0, "/tmp/out/report.xls", nullptr, "/tmp/out/report.xls"},
      {7, 0, "report.doc", "请输入合法文件名", ""},
      {7, 0, "C:\\data\\out.xls", "请输入合法文件名", ""},
      {7, 0, "", "请输入文件名", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // The log of message boxes carries over from one run to the next, so a box of the previous
    // case would be counted here without this.
    kr::UiScript::ClearLog();
    const Outcome out = RunOutput(c.mask, [&](HWND dlg) {
      // The tab goes first, because a tab change overwrites the name field.
      if (c.tab) SelectTab(dlg, c.tab);
      TypeAndOk(dlg, c.typed);
    });
    const std::vector<std::string> boxes = BoxTexts();
    if (c.box) {
      // Stops the test if there is no box, as boxes[0] is read next.
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0], c.box);
      EXPECT_EQ(out.result, IDCANCEL) << "the dialog stayed open until the script closed it";
    } else {
      EXPECT_TRUE(boxes.empty());
      EXPECT_EQ(out.result, IDOK);
      EXPECT_EQ(out.path, c.path);
      // The kind follows the tab and not the extension typed: report.xls on tab 0 still returns 0.
      EXPECT_EQ(out.kind, c.tab);
    }
  }
}

TEST_F(DataOutputTest, BrowseTakesTheChosenPathAndACancelKeepsTheName) {
  std::string shown;
  const Outcome chosen = RunOutput(7, [&](HWND dlg) {
    SelectTab(dlg, 1);
    Press(dlg, IDC_OUTPUT_BROWSE);
    // Read between the two presses, to tell what the browse button put in the field from what OK
    // returns.
    shown = Text(dlg, IDC_OUTPUT_NAME);
    Press(dlg, IDOK);
  }, nullptr, "/tmp/exports/table.xls");
  EXPECT_EQ(shown, "/tmp/exports/table.xls");
  EXPECT_EQ(chosen.path, "/tmp/exports/table.xls");

  const Outcome cancelled = RunOutput(7, [&](HWND dlg) {
    Press(dlg, IDC_OUTPUT_BROWSE);
    Press(dlg, IDOK);
  }, nullptr, "");
  EXPECT_EQ(cancelled.path, Folder() + "Kq.txt");
}

}  // namespace
