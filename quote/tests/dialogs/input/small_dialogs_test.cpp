// The period input, the drawn-line list and the icon tool, driven as the user does: the
// period stored per type, the figure asked for each line operation, and the icon tool's
// copy refused while its earlier copy is there, with every result's message.
#include <gtest/gtest.h>

#include <afxwin.h>

#include <string>
#include <utility>
#include <vector>

#include "../dialogs_test_support.h"
#include "DrawLine.h"
#include "DrawTools.h"
#include "KqMinuteFigure.h"
#include "KqTools.h"
#include "dialogs/input/DlgChangeIcon.h"
#include "dialogs/input/DlgDrawObjList.h"
#include "dialogs/input/InputMultiPeriod.h"
#include "dialogs/input/input_res.h"
#include "kr/ui_testinput.h"
#include "pages/base/KqBaseView.h"

namespace {
using namespace kr::quote::dialogs_test;

// Points the application's profile at a scratch ini file that does not exist when a test starts,
// so the first Run sees the defaults and a later Run in the same test sees what an earlier one
// stored.
class MultiPeriod : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    profile = CKqFilePath::GetPath(4) + "multi_period_test.ini";
    ::DeleteFileA(profile);
    // The application gets a bare pointer into this CString's buffer, so profile must stay
    // unchanged and alive until TearDown takes the pointer back.
    app.m_pszProfileName = profile;
  }
  void TearDown() override {
    // Taken back before the string goes: CWinApp's destructor frees m_pszProfileName, and this
    // buffer belongs to profile.
    app.m_pszProfileName = nullptr;
    ::DeleteFileA(profile);
    MainWindowTest::TearDown();
  }
  // Runs the dialog; act drives it and answers how it closes.
  int Run(const std::function<void(HWND)>& act) {
    // DoModal blocks until the dialog closes, so act is queued first and runs inside the modal
    // loop; a fresh dialog each time makes values come from the profile, not from a previous
    // instance.
    CInputMultiPeriod dlg(main);
    kr::UiScript script;
    script.Dialog(act);
    return (int)dlg.DoModal();
  }
  CString profile;
};

TEST_F(MultiPeriod, EachTypeShowsItsStoredPeriodAndOkStoresTheShownOne) {
  EXPECT_EQ(Run([](HWND h) {
              EXPECT_EQ(Text(h, IDC_PERIOD_VALUE), "10") << "no profile: ten days";
              EXPECT_EQ(Text(h, IDC_PERIOD_UNIT), "日");
              // A number typed, then the type switched there and back: the stored days again.
              ::SetDlgItemTextA(h, IDC_PERIOD_VALUE, "25");
              ::SendDlgItemMessageA(h, IDC_PERIOD_MINUTES, BM_CLICK, 0, 0);
              // Three is the minutes' default, as the profile holds nothing yet.
              EXPECT_EQ(Text(h, IDC_PERIOD_VALUE), "3");
              EXPECT_EQ(Text(h, IDC_PERIOD_UNIT), "分");
              ::SendDlgItemMessageA(h, IDC_PERIOD_MINUTES, BM_CLICK, 0, 0);
              // The typed 25 was dropped by the switch rather than kept per type: going back reads
              // 10 again.
              EXPECT_EQ(Text(h, IDC_PERIOD_VALUE), "10");
              ::SendDlgItemMessageA(h, IDC_PERIOD_MINUTES, BM_CLICK, 0, 0);
              Capture(h, "multi_period.png");
              ::SetDlgItemTextA(h, IDC_PERIOD_VALUE, "15");
              Press(h, IDOK);
            }),
            IDOK);
  // Type 1 is minutes. The default of -1 tells a key that was never written from one stored as 0.
  EXPECT_EQ(app.GetProfileInt("多日线天数", "多周期类型", -1), 1);
  EXPECT_EQ(app.GetProfileInt("多日线天数", "多分钟", -1), 15);
  EXPECT_EQ(app.GetProfileInt("多日线天数", "多日线天数", -1), -1) << "the other type's period is not written";
  // Opened again: the minutes, as stored; Cancel stores nothing.
  EXPECT_EQ(Run([](HWND h) {
              EXPECT_EQ(Text(h, IDC_PERIOD_VALUE), "15");
              EXPECT_EQ(Text(h, IDC_PERIOD_UNIT), "分");
              ::SetDlgItemTextA(h, IDC_PERIOD_VALUE, "30");
              Press(h, IDCANCEL);
            }),
            IDCANCEL);
  // The 30 typed before Cancel left no trace, so the 15 from the first run is still there.
  EXPECT_EQ(app.GetProfileInt("多日线天数", "多分钟", -1), 15);
}

// A figure that records what the list asks of it; deleting still deletes.
class RecordingFigure : public CKqMinuteFigure {
 public:
  // Each request is kept as operation * 10 + force, so one number shows both: 20 is operation 2
  // unforced, 31 is operation 3 forced.
  RecordingFigure() : CKqMinuteFigure(CRect(0, 0, 400, 300), CRect(0, 0, 0, 0)) {}
  std::vector<std::pair<std::string, int>> asked;  // the line's name ("*" all), operation
  int DrawObjOperate(CKqView* view, DrawOperate op, int force) override {
    // Of the requests made without a line only "delete all" is noted here; those for a single line
    // are noted by the other overload.
    if (op == DrawDeleteAll) asked.emplace_back("*", (int)op * 10 + force);
    // A property request is answered with 1 and goes no further, while the other operations reach
    // the base class and really change the figure's list.
    return op == DrawProperty ? 1 : CKqMinuteFigure::DrawObjOperate(view, op, force);
  }
  int DrawObjOperate(CDrawLine* line, CKqView* view, DrawOperate op, int force) override {
    asked.emplace_back(line ? (LPCSTR)line->GetNameText() : "", (int)op * 10 + force);
    return CKqMinuteFigure::DrawObjOperate(line, view, op, force);
  }
};

class DrawnLineList : public MainWindowTest {
 protected:
  // Lines go to the tail, so the order of the calls is the row order the tests expect; name and
  // colour are set before the dialog reads them.
  CDrawLine* AddLine(int tool, const char* name, COLORREF colour) {
    CDrawLine* line = figure.GetDrawLineObj(tool, CRect(10, 20, 110, 120));
    line->SetName(name);
    line->GetLogPen().lopnColor = colour;
    figure.GetDrawObjList()->AddTail(line);
    return line;
  }
  // Hands act the dialog object instead of its window, since the tests look into m_wndList. The
  // figure and view are fixture members and so outlive the dialog.
  void Run(const std::function<void(CDlgDrawObjList&)>& act) {
    CDlgDrawObjList dlg(&figure, &view, main);
    kr::UiScript script;
    script.Dialog([&](HWND) { act(dlg); });
    dlg.DoModal();
  }
  RecordingFigure figure;
  CKqBaseView view;
};

TEST_F(DrawnLineList, RowsAreTheLinesAndEachButtonAsksTheFigure) {
  // The first and third lines share tool and name, so only their colours tell which of them is
  // left after a delete.
  CDrawLine* lines[] = {AddLine(DRAWLINE_TREND, "趋势线", RGB(255, 0, 0)),
                        AddLine(DRAWLINE_GOLDEN, "黄金分割", RGB(0, 160, 0)),
                        AddLine(DRAWLINE_TREND, "趋势线", RGB(0, 0, 255))};
  Run([&](CDlgDrawObjList& dlg) {
    ASSERT_EQ(dlg.m_wndList.GetCount(), 3);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(dlg.m_wndList.GetRow(i)->strText, lines[i]->GetNameText());
      EXPECT_EQ(dlg.m_wndList.GetRow(i)->dwValue, lines[i]->GetLogPen().lopnColor);
    }
    EXPECT_EQ(dlg.m_wndList.GetCurSel(), 0);
    Capture(dlg.m_hWnd, "draw_obj_list.png");
    dlg.m_wndList.SetCurSel(1);
    Press(dlg.m_hWnd, IDC_DRAW_OBJ_PROPERTY);
    // A double click on a row opens its properties too; a click on its swatch picks nothing.
    CRect row;
    dlg.m_wndList.GetItemRect(1, row);
    // Eight pixels from the row's left edge lies on the swatch; the palette pointer staying null
    // shows that the click opened no colour choice.
    kr::ui::testinput::Click(kr::ui::testinput::ClientPoint(dlg.m_wndList.m_hWnd, row.left + 8, row.CenterPoint().y));
    kr::test::PumpPending();
    EXPECT_EQ(dlg.m_wndList.GetPalette(), nullptr);
    kr::ui::testinput::DoubleClick(kr::ui::testinput::ClientPoint(dlg.m_wndList.m_hWnd, row.left + 8, row.CenterPoint().y));
    kr::test::PumpPending();
    // Row 1 is still the golden line, so both the list and the figure drop from three to two.
    Press(dlg.m_hWnd, IDC_DRAW_OBJ_DELETE);
    EXPECT_EQ(dlg.m_wndList.GetCount(), 2);
    EXPECT_EQ(figure.GetDrawObjList()->GetCount(), 2);
    EXPECT_EQ(dlg.m_wndList.GetRow(1)->dwValue, (DWORD)RGB(0, 0, 255)) << "the third line moves up";
    Press(dlg.m_hWnd, IDC_DRAW_OBJ_DELETE_ALL);
    EXPECT_EQ(dlg.m_wndList.GetCount(), 0);
    EXPECT_TRUE(figure.GetDrawObjList()->IsEmpty());
    // Both lists are empty now: the first press still adds a request to asked, the second adds
    // none.
    Press(dlg.m_hWnd, IDC_DRAW_OBJ_DELETE_ALL);
    Press(dlg.m_hWnd, IDC_DRAW_OBJ_DELETE);
    // None of the buttons pressed above closes the dialog, so the test ends it to let DoModal
    // return.
    dlg.EndDialog(IDCANCEL);
  });
  const std::string golden = "黄金分割";
  // In order: the property button (0), the double click (0), the delete (2 * 10 + 0), then "delete
  // all" twice (3 * 10 + 1), the second time on an empty list.
  EXPECT_EQ(figure.asked, (std::vector<std::pair<std::string, int>>{
                              {golden, 0}, {golden, 0}, {golden, 20}, {"*", 31}, {"*", 31}}))
      << "an empty list still asks for every line to go; deleting with no row asks nothing";
}

// Gives the tool a text file in place of a program, so the copying step works but the icon change
// after it fails, and removes the files the tool may leave behind.
class ChangeIcon : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    program = CKqFilePath::GetPath(4) + "program_stand_in.bin";
    CFile f;
    ASSERT_TRUE(f.Open(program, CFile::modeCreate | CFile::modeWrite));
    // Thirteen is the length of the text without its terminating zero.
    f.Write("not a program", 13);
    f.Close();
    // A copy left from an earlier run would make the first change fail at the copying step, so it
    // is deleted before the test.
    copy = CKqTools::ZetGetCurrentExeBasePath() + "NewOrchi.exe";
    ::DeleteFileA(copy);
  }
  void TearDown() override {
    ::DeleteFileA(copy);
    ::DeleteFileA(program);
    ::DeleteFileA(CDlgChangeIcon::ExportPath());
    MainWindowTest::TearDown();
  }
  CString program, copy;
};

TEST_F(ChangeIcon, TheSecondChangeCannotCopyOverTheFirstCopy) {
  CDlgChangeIcon dlg(main);
  // Set before DoModal so that the tool works on the scratch file.
  dlg.m_strProgram = program;
  kr::UiScript script;
  script.Dialog([&](HWND h) {
    ::SetDlgItemTextA(h, IDC_ICON_FILE, "missing.ico");
    // Cleared so that the boxes counted below are just those of the three presses.
    kr::UiScript::ClearLog();
    Press(h, IDOK);
    Press(h, IDOK);
    Press(h, IDC_ICON_EXPORT);
    const std::vector<std::string> boxes = BoxTexts();
    ASSERT_EQ(boxes.size(), 3u);
    // rfind with position 0 asks whether the text starts with the prefix; the reason after it is
    // left open. This press got as far as making the copy, which is what stops the next one.
    EXPECT_EQ(boxes[0].rfind("更改失败：", 0), 0u) << boxes[0];
    EXPECT_EQ(boxes[1], std::string("不能将文件") + (LPCSTR)program + "复制到" + (LPCSTR)copy);
    const std::string exported = std::string("成功导出图标到文件：") + (LPCSTR)CDlgChangeIcon::ExportPath() + "!";
    // Both outcomes of the export are accepted, but no other text is.
    EXPECT_TRUE(boxes[2] == exported || boxes[2] == "导出失败") << boxes[2];
    EXPECT_EQ(::IsWindow(h), TRUE) << "the tool stays open";
    Capture(h, "change_icon.png");
    dlg.EndDialog(IDCANCEL);
  });
  dlg.DoModal();
  // The copy outlives the failed change and the closing of the tool.
  EXPECT_NE(::GetFileAttributesA(copy), INVALID_FILE_ATTRIBUTES);
  // A path without a colon names no drive, so it is a relative one.
  EXPECT_EQ(CDlgChangeIcon::ExportPath().Find(':'), -1) << "the export stays in the program folder";
}

// "C" and "I" are placeholder names, which shows which of the two file names each message uses.
// The last two rows lie just outside the known range of -9 to 1 and must both give the unknown
// text.
TEST(ChangeIconResults, EachResultHasItsMessage) {
  struct Row {
    int result;
    const char* text;
  } rows[] = {
      {-9, "更改失败：I文件不合法(图标数据长度不一至)!"},
      {-8, "更改失败：I文件不合法(与要求的组图标分类数不一对)!"},
      {-7, "更改失败：C文件不合法(无主图标)!"},
      {-6, "更改失败：C文件不合法(无图标)!"},
      {-5, "更改失败：内存不足!"},
      {-4, "更改失败：C文件不合法(无组图标)!"},
      {-3, "更改失败：C文件不合法(无资源段)!"},
      {-2, "更改失败：I文件不存在或不能打开!"},
      {-1, "更改失败：C文件不存在或不能打开!"},
      {0, "更改失败：参数不合法！"},
      {1, "更改成功，更改后的文件是：C!"},
      {2, "未知的返回"},
      {-10, "未知的返回"},
  };
  for (const Row& r : rows) EXPECT_STREQ(CDlgChangeIcon::ResultText(r.result, "C", "I"), r.text) << r.result;
}

}  // namespace
