// The information input dialog: the caller's caption, label and text; import from a file
// (read-only ones too), export under the label's name; Cancel keeps the caller's text.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>

#include "../../dialogs/dialogs_test_support.h"
#include "info/dialogs/DLGInputInfo.h"
#include "info/dialogs/info_dialogs_res.h"
#include "kr/paths.h"

namespace {
using namespace kr::quote::dialogs_test;

// Drives the modal input dialog through scripts: each test queues a handler first, then calls
// ShowInputInfo, which runs it against the live window before returning. The checks afterwards
// read the dialog object's members and the files on disk. Native maps a program path to the one
// the host's file calls need.
std::string Native(const std::string& winPath) {
  std::string n;
  kr::ResolvePath(winPath.c_str(), &n);
  return n;
}

// A file that cannot be opened reads as empty, so a missing export fails the comparison with its
// text.
std::string ReadAll(const std::string& native) {
  std::ifstream in(native, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(DLGInputInfo, ShowsTheCallersTextAndGivesTheEnteredOne) {
  CDLGInputInfo dlg;
  kr::UiScript script;
  script.Dialog([&](HWND h) {
    EXPECT_EQ(Caption(h), "退回资讯原因");
    EXPECT_EQ(Text(h, IDC_INPUT_INFO_LABEL), "资讯退回信息");
    EXPECT_EQ(Text(h, IDC_INPUT_INFO_TEXT), "[退回理由]\r\n");
    DWORD start = 0, end = 0;
    ::SendDlgItemMessageA(h, IDC_INPUT_INFO_TEXT, EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
    EXPECT_EQ(start, 0u);
    // Two brackets, four characters of two bytes and the line end: 2 + 8 + 2 = 12.
    EXPECT_EQ(end, 12u);  // all of it selected
    EXPECT_EQ(::GetFocus(), ::GetDlgItem(h, IDC_INPUT_INFO_TEXT));
    ::SetDlgItemTextA(h, IDC_INPUT_INFO_TEXT, "[退回理由]\r\n标题不符");
    Capture(h, "info_input_info.png");
    Press(h, IDOK);
  });
  EXPECT_EQ(dlg.ShowInputInfo("退回资讯原因", "资讯退回信息", "[退回理由]\r\n", WS_EX_CLIENTEDGE), IDOK);
  EXPECT_EQ(std::string(dlg.m_strText), "[退回理由]\r\n标题不符");
}

TEST(DLGInputInfo, ImportReadsReadOnlyFilesExportUsesTheLabel) {
  // The explicit length of 19 keeps the zero byte and the tail in the file: 6 + 2 + 6 bytes of
  // text, then 1 + 4.
  const std::string notes = kr::ProgramFolder() + "notes.txt";
  { std::ofstream(Native(notes), std::ios::binary) << std::string("第一行\r\n第二行\0tail", 19); }
  ::chmod(Native(notes).c_str(), 0444);
  const std::string out = kr::ProgramFolder() + "saved.txt";
  const std::string typed = kr::ProgramFolder() + "saved";

  CDLGInputInfo dlg;
  kr::UiScript script;
  // The two file choices queued below are used in order, notes for the import and the bare name
  // for the export.
  script.Dialog([&](HWND h) {
    Press(h, IDC_INPUT_INFO_IMPORT);
    EXPECT_EQ(Text(h, IDC_INPUT_INFO_LABEL), "notes");
    EXPECT_EQ(Text(h, IDC_INPUT_INFO_TEXT), "第一行\r\n第二行");  // up to the zero byte
    Press(h, IDC_INPUT_INFO_EXPORT);
    Press(h, IDCANCEL);
  }).FilePath(notes).FilePath(typed);
  EXPECT_EQ(dlg.ShowInputInfo(nullptr, "标签", "mine", 0), IDCANCEL);
  // The import changed the edit field only; Cancel does not copy it back, though the label keeps
  // its new name.
  EXPECT_EQ(std::string(dlg.m_strText), "mine") << "the caller keeps its text";
  EXPECT_EQ(std::string(dlg.m_strLabel), "notes") << "the name an export proposes";
  // A name typed without extension gets the text extension.
  EXPECT_EQ(ReadAll(Native(out)), "第一行\r\n第二行");
  ::chmod(Native(notes).c_str(), 0644);
}

}  // namespace
