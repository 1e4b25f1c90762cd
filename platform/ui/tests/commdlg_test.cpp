/*
 * Runs the file, folder, colour, font and print dialogs, through the plain API calls and the MFC
 * classes, with a kr::UiScript answering in place of a user. A test queues its answers in the
 * order the dialog will ask for them, runs the dialog, then checks the return value, the record
 * and the error code. Answers are file names, message box buttons, or callbacks that work the
 * dialog's own controls. The script has to exist while the dialog runs, and several tests run a
 * dialog without one to see it cancelled. The file tests share a folder holding a.EXP and b.FNC,
 * and the fixture's two name buffers.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "afxwin.h"
#include "commdlg.h"
#include "kr/uiscript.h"
#include "kr/ui_internal.h"
#include "kr_test_support.h"
#include "shlobj.h"

namespace {

class CommDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = kr::test::TestRoot() + "/commdlg";
    // The result is not checked, so a folder that already exists does no harm.
    CreateDirectoryA(dir_.c_str(), nullptr);
    Touch("a.EXP");
    Touch("b.FNC");
    // Logged searches the whole log, so lines from before this test have to go first.
    kr::UiScript::ClearLog();
  }
  void Touch(const std::string& name) { std::ofstream(dir_ + "/" + name) << "x"; }
  // The record points into the fixture's buffers, so records made in one test share them and each
  // call clears file_. A test that wants a starting name writes it after this call.
  OPENFILENAMEA Ofn(DWORD flags, const char* defExt, DWORD filterIndex = 1) {
    OPENFILENAMEA ofn{};
    ofn.lStructSize = KR_OPENFILENAME_SIZE_32;
    ofn.lpstrFilter = kFilter;
    ofn.nFilterIndex = filterIndex;
    ofn.lpstrFile = file_;
    ofn.nMaxFile = sizeof file_;
    ofn.lpstrFileTitle = title_;
    ofn.nMaxFileTitle = sizeof title_;
    ofn.lpstrInitialDir = dir_.c_str();
    ofn.lpstrDefExt = defExt;
    ofn.Flags = flags;
    std::memset(file_, 0, sizeof file_);
    return ofn;
  }
  bool Logged(const std::string& part) const {
    for (auto& l : kr::UiScript::LogLines())
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  // Label and pattern alternate, each ended by a zero, and the literal's own terminator supplies
  // the second zero that ends the list. The filter index counts pairs from 1, so 2 means *.FNC.
  static constexpr char kFilter[] = "公式类型1 (*.EXP)\0*.EXP\0公式类型2 (*.FNC)\0*.FNC\0所有文件 (*.*)\0*.*\0";
  std::string dir_;
  char file_[300];
  char title_[64];
};

// What the user types, under which flags, filter and default extension, and the name
// the caller gets back.
TEST_F(CommDlgTest, FileDialogAppliesFilterExtensionAndChecks) {
  struct Case {
    bool save;
    DWORD flags;
    const char* defExt;
    DWORD filterIndex;
    const char* typed;
    const char* want;  // relative to the folder; nullptr: refused (the dialog is cancelled)
  };
  const Case cases[] = {
      {false, OFN_FILEMUSTEXIST, "EXP", 1, "a", "a.EXP"},
      {false, OFN_FILEMUSTEXIST, "EXP", 1, "missing", nullptr},
      {false, 0, "EXP", 1, "missing", "missing.EXP"},
      {true, OFN_HIDEREADONLY, "EXP", 2, "new", "new.FNC"},           // the chosen type's extension
      {true, OFN_HIDEREADONLY, "EXP", 3, "new", "new.EXP"},           // "*.*": the default extension
      {true, OFN_HIDEREADONLY, nullptr, 1, "new", "new"},             // no default extension: none added
      {true, OFN_HIDEREADONLY, "EXP", 1, "out.txt", "out.txt"},       // an extension of its own stays
      {false, OFN_PATHMUSTEXIST, nullptr, 3, "nofolder/x.EXP", nullptr},
      {false, 0, nullptr, 3, "bad|name", nullptr},
      {true, 0, "EXP", 1, ".", nullptr},                              // a folder is no file name
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    OPENFILENAMEA ofn = Ofn(c.flags, c.defExt, c.filterIndex);
    kr::UiScript script;
    script.FilePath(c.typed);
    BOOL ok = c.save ? GetSaveFileNameA(&ofn) : GetOpenFileNameA(&ofn);
    // Checked before the branch, because a refused name that ends in a cancel must not leave an
    // error code either.
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    if (!c.want) {
      EXPECT_FALSE(ok);
      EXPECT_TRUE(Logged("MessageBox"));  // the user was told why
      // Without this, the message box of one refused case would satisfy the check for the next.
      kr::UiScript::ClearLog();
      continue;
    }
    ASSERT_TRUE(ok);
    std::string want = dir_ + "/" + c.want;
    EXPECT_EQ(std::string(file_), want);
    // Offsets count from the start of the full path. With a folder of 10 characters and "a.EXP",
    // the slash is at 10, the name at 11 and the extension at 13, just past the dot. A name
    // without a dot has extension offset 0.
    EXPECT_EQ(ofn.nFileOffset, dir_.size() + 1);
    EXPECT_EQ(std::string(title_), c.want);
    std::string w = c.want;
    EXPECT_EQ(ofn.nFileExtension, w.find('.') == std::string::npos ? 0 : dir_.size() + 1 + w.find('.') + 1);
  }
  OPENFILENAMEA ofn = Ofn(OFN_HIDEREADONLY, "EXP");
  kr::UiScript script;
  script.FilePath("out.txt");
  ASSERT_TRUE(GetSaveFileNameA(&ofn));
  // The flag tells the caller that the typed extension, txt, is not the default one, EXP.
  EXPECT_TRUE(ofn.Flags & OFN_EXTENSIONDIFFERENT);
}

TEST_F(CommDlgTest, RefusedNameKeepsTheDialogForTheNextAnswer) {
  // A missing file, then an existing one: the second is taken.
  OPENFILENAMEA ofn = Ofn(OFN_FILEMUSTEXIST, "EXP");
  {
    kr::UiScript script;
    // The answers are used in turn: the missing name brings up a message box, IDOK closes it, and
    // the dialog then takes the next name.
    script.FilePath("missing").MsgBox(IDOK).FilePath("b.FNC");
    ASSERT_TRUE(GetOpenFileNameA(&ofn));
    EXPECT_EQ(std::string(file_), dir_ + "/b.FNC");
    // Nothing left over shows that the message box really came up and that both names were asked
    // for.
    EXPECT_EQ(script.Pending(), 0u);
  }
  // Replacing a file needs a yes; no means another name.
  const std::pair<int, std::string> answers[] = {{IDYES, "a.EXP"}, {IDNO, "c.EXP"}};
  for (auto& [answer, want] : answers) {
    ofn = Ofn(OFN_OVERWRITEPROMPT, "EXP");
    kr::UiScript script;
    script.FilePath("a").MsgBox(answer).FilePath("c");
    ASSERT_TRUE(GetSaveFileNameA(&ofn));
    EXPECT_EQ(std::string(file_), dir_ + "/" + want);
  }
}

TEST_F(CommDlgTest, FileDialogCancelsAndReportsErrors) {
  OPENFILENAMEA ofn = Ofn(0, "EXP");
  // Written after Ofn has cleared the buffer, to show that a cancelled dialog leaves the caller's
  // name alone.
  std::strcpy(file_, "keep");
  EXPECT_FALSE(GetOpenFileNameA(&ofn));  // no script: cancelled
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  EXPECT_STREQ(file_, "keep");
  {
    kr::UiScript script;
    script.FilePath("");
    EXPECT_FALSE(GetOpenFileNameA(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), 0u);
  }
  // Eight bytes cannot hold the folder, a slash and the name, so the choice itself is accepted but
  // cannot be returned.
  ofn.nMaxFile = 8;
  {
    kr::UiScript script;
    script.FilePath("a.EXP");
    EXPECT_FALSE(GetOpenFileNameA(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), (DWORD)FNERR_BUFFERTOOSMALL);
    // The size needed comes back as a WORD in the first two bytes of the name buffer. It counts
    // the folder, the slash, the five characters of "a.EXP" and the terminator: 17 for a folder of
    // 10 characters.
    WORD need;
    std::memcpy(&need, file_, sizeof need);
    EXPECT_EQ(need, dir_.size() + 1 + 5 + 1);
  }
  ofn.lStructSize = 12;
  EXPECT_FALSE(GetOpenFileNameA(&ofn));
  EXPECT_EQ(CommDlgExtendedError(), (DWORD)CDERR_STRUCTSIZE);
}

TEST_F(CommDlgTest, CFileDialogSingleAndMultipleSelection) {
  CFileDialog open(TRUE, "EXP", nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_ALLOWMULTISELECT,
                   "公式类型1 (*.EXP)|*.EXP|公式类型2 (*.FNC)|*.FNC||");
  open.m_ofn.lpstrInitialDir = dir_.c_str();
  {
    kr::UiScript script;
    // A line break separates the names in one answer. The default extension is applied to each
    // name, so "a" comes back as a.EXP while b.FNC keeps its own.
    script.FilePath("a\nb.FNC");
    ASSERT_EQ(open.DoModal(), IDOK);
  }
  std::vector<std::string> got;
  // GetNextPathName moves pos on itself and makes it null after the last name, which is why the
  // loop has no step of its own.
  for (POSITION pos = open.GetStartPosition(); pos;) got.push_back((LPCSTR)open.GetNextPathName(pos));
  EXPECT_EQ(got, (std::vector<std::string>{dir_ + "/a.EXP", dir_ + "/b.FNC"}));

  CFileDialog save(FALSE, "EXP", "BlockAnalyseResult", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                   "分析结果输出文件(*.Bak)|*.Bak|所有文件|*.*||");
  save.m_ofn.lpstrInitialDir = dir_.c_str();
  {
    kr::UiScript script;
    script.FilePath("result");
    ASSERT_EQ(save.DoModal(), IDOK);
  }
  // The first filter's Bak wins over the default EXP, and the typed name replaces the suggested
  // BlockAnalyseResult.
  EXPECT_EQ(std::string((LPCSTR)save.GetPathName()), dir_ + "/result.Bak");
  EXPECT_EQ(save.GetFileName(), CString("result.Bak"));
  EXPECT_EQ(save.GetFileExt(), CString("Bak"));
  EXPECT_EQ(save.GetFileTitle(), CString("result"));
  EXPECT_EQ(std::string((LPCSTR)save.GetFolderPath()), dir_);
  EXPECT_EQ(save.DoModal(), IDCANCEL);  // no script
}

// The 32-bit record sizes callers pass become this system's sizes of the same record, and
// the dialog runs with them.
TEST_F(CommDlgTest, CFileDialogTakesThe32BitSizesForItsOwn) {
  struct Case {
    DWORD given, want;
  };
  // The version 400 size stops where pvReserved begins, so its counterpart is that field's offset
  // here. The other 32-bit size and 0 both become the full record.
  for (const Case& c : {Case{OPENFILENAME_SIZE_VERSION_400, (DWORD)offsetof(OPENFILENAME, pvReserved)},
                        Case{KR_OPENFILENAME_SIZE_32, (DWORD)sizeof(OPENFILENAME)}, Case{0, (DWORD)sizeof(OPENFILENAME)}}) {
    SCOPED_TRACE(c.given);
    CFileDialog open(TRUE, "EXP", nullptr, OFN_HIDEREADONLY, "公式 (*.EXP)|*.EXP||", nullptr, c.given);
    EXPECT_EQ(open.GetOFN().lStructSize, c.want);
    open.m_ofn.lpstrInitialDir = dir_.c_str();
    kr::UiScript script;
    script.FilePath("a.EXP");
    EXPECT_EQ(open.DoModal(), IDOK);
  }
}

TEST_F(CommDlgTest, FolderBrowser) {
  char name[MAX_PATH] = "";
  BROWSEINFOA bi{};
  bi.lpszTitle = "选择目录";
  bi.pszDisplayName = name;
  bi.ulFlags = BIF_RETURNONLYFSDIRS;
  EXPECT_EQ(SHBrowseForFolderA(&bi), nullptr);  // no script
  {
    kr::UiScript script;
    // The missing folder is refused with a message box and the dialog asks again. The second
    // answer ends in a slash, which the returned path must not have.
    script.FilePath(dir_ + "/none").MsgBox(IDOK).FilePath(dir_ + "/");
    LPITEMIDLIST pidl = SHBrowseForFolderA(&bi);
    ASSERT_NE(pidl, nullptr);
    char path[MAX_PATH];
    ASSERT_TRUE(SHGetPathFromIDListA(pidl, path));
    EXPECT_EQ(std::string(path), dir_);
    EXPECT_STREQ(name, "commdlg");
    IMalloc* malloc = nullptr;
    ASSERT_EQ(SHGetMalloc(&malloc), S_OK);
    // The caller owns the returned item list and frees it with the shell's allocator; the
    // reference to the allocator is released after that.
    malloc->Free(pidl);
    malloc->Release();
  }
  {
    kr::UiScript script;
    script.FilePath("");
    EXPECT_EQ(SHBrowseForFolderA(&bi), nullptr);
  }
  // The buffer starts with text in it, so the checks show that a failed call empties it.
  char path[MAX_PATH] = "x";
  EXPECT_FALSE(SHGetPathFromIDListA(nullptr, path));
  EXPECT_STREQ(path, "");
}

// The click is sent, not posted, so the button's handling has finished when this returns and the
// caller can look at the dialog at once.
void Click(HWND dlg, int id) { SendMessageA(GetDlgItem(dlg, id), BM_CLICK, 0, 0); }

TEST_F(CommDlgTest, ColorDialogDrivenByItsControls) {
  CColorDialog dlg(RGB(1, 2, 3));
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);  // no script
  EXPECT_EQ(dlg.GetColor(), RGB(1, 2, 3));
  kr::UiScript script;
  std::vector<std::string> seen;
  // The callback runs inside DoModal. It stores what it sees in seen, which is compared after the
  // dialog has closed.
  script.Dialog([&](HWND h) {
    seen.push_back(std::to_string(GetDlgItemInt(h, COLOR_RED, nullptr, FALSE)));
    SetDlgItemTextA(h, COLOR_RED, "300");  // refused: the dialog stays open
    Click(h, IDOK);
    seen.push_back(IsWindow(h) && IsWindowVisible(h) ? "open" : "closed");
    SetDlgItemTextA(h, COLOR_RED, "255");
    SetDlgItemTextA(h, COLOR_GREEN, "128");
    SetDlgItemTextA(h, COLOR_BLUE, "0");
    Click(h, IDOK);
  });
  // Answers the message box raised by the refused 300. That box opens while the callback is still
  // running, so its answer has to be queued before DoModal.
  script.MsgBox(IDOK);
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(seen, (std::vector<std::string>{"1", "open"}));
  EXPECT_EQ(dlg.GetColor(), RGB(255, 128, 0));
}

TEST_F(CommDlgTest, FontDialogDrivenByItsControls) {
  LOGFONT init{};
  std::strcpy(init.lfFaceName, "宋体");
  init.lfHeight = -12;  // 9 points at 96 dots per inch
  CFontDialog dlg(&init);
  std::string shownSize, shownFace;
  kr::UiScript script;
  script.Dialog([&](HWND h) {
    char buf[64];
    GetDlgItemTextA(h, cmb3, buf, sizeof buf);
    shownSize = buf;
    GetDlgItemTextA(h, cmb1, buf, sizeof buf);
    shownFace = buf;
    SetDlgItemTextA(h, cmb1, "黑体");
    SendDlgItemMessageA(h, cmb2, CB_SETCURSEL, 2, 0);  // bold
    SetDlgItemTextA(h, cmb3, "12");
    CheckDlgButton(h, chx2, BST_CHECKED);
    Click(h, IDOK);
  });
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(shownFace, "宋体");
  EXPECT_EQ(shownSize, "9");
  EXPECT_EQ(dlg.GetFaceName(), CString("黑体"));
  // GetSize counts in tenths of a point, so the 12 typed above gives 120.
  EXPECT_EQ(dlg.GetSize(), 120);
  EXPECT_TRUE(dlg.IsBold());
  EXPECT_FALSE(dlg.IsItalic());
  EXPECT_TRUE(dlg.IsUnderline());
  // 12 points at 96 dots per inch are 12 * 96 / 72 = 16 pixels; the minus sign means character
  // height, not cell height.
  EXPECT_EQ(dlg.m_lf.lfHeight, -16);
  EXPECT_EQ(dlg.GetStyleName(), CString("粗体"));

  // Outside the allowed sizes the dialog says so and stays open; the script ends it.
  CHOOSEFONTA cf{};
  LOGFONTA lf{};
  cf.lStructSize = sizeof cf;
  cf.lpLogFont = &lf;
  // CF_LIMITSIZE puts nSizeMin and nSizeMax into force; the 36 typed below lies outside 8 to 20.
  cf.Flags = CF_LIMITSIZE | CF_SCREENFONTS;
  cf.nSizeMin = 8;
  cf.nSizeMax = 20;
  kr::UiScript refuse;
  refuse.Dialog([](HWND h) {
    SetDlgItemTextA(h, cmb3, "36");
    Click(h, IDOK);
  });
  refuse.MsgBox(IDOK);
  EXPECT_FALSE(ChooseFontA(&cf));
  // The cancelled dialog has not written to the caller's font record.
  EXPECT_EQ(lf.lfFaceName[0], 0);
  // A maximum of 4 is below the minimum of 8, so the call fails with an error code of its own, not
  // as a plain cancel.
  cf.nSizeMax = 4;
  EXPECT_FALSE(ChooseFontA(&cf));
  EXPECT_EQ(CommDlgExtendedError(), (DWORD)CFERR_MAXLESSTHANMIN);
}

TEST_F(CommDlgTest, PrintDialogGivesThePrinterAndItsDc) {
  const DWORD flags = 0x14000C;  // all pages, no selection or page numbers, copies in the device mode
  {
    CPrintDialog dlg(FALSE, flags);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);  // no script
    // A cancelled dialog creates neither a device context nor a device mode block.
    EXPECT_EQ(dlg.GetPrinterDC(), nullptr);
    EXPECT_EQ(dlg.m_pd.hDevMode, nullptr);
  }
  CPrintDialog dlg(FALSE, flags);
  kr::UiScript script;
  std::string printer;
  script.Dialog([&](HWND h) {
    char buf[64] = "";
    GetDlgItemTextA(h, cmb4, buf, sizeof buf);
    printer = buf;
    SetDlgItemTextA(h, edt3, "3");
    Click(h, IDOK);
  });
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(printer, KR_DEFAULT_PRINTER);
  HDC dc = dlg.GetPrinterDC();
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 600);
  EXPECT_GT(GetDeviceCaps(dc, VERTRES), GetDeviceCaps(dc, HORZRES));  // A4 upright
  // The device context belongs to the caller once the dialog has returned it, so it is deleted
  // here.
  DeleteDC(dc);
  // With these flags the count typed by the user is kept in the device mode, where GetCopies finds
  // it, while nCopies in the record stays at 1.
  EXPECT_EQ(dlg.GetCopies(), 3);
  EXPECT_EQ(dlg.m_pd.nCopies, 1);
  EXPECT_EQ(dlg.GetDeviceName(), CString(KR_DEFAULT_PRINTER));
  EXPECT_TRUE(dlg.PrintAll());

  CPrintDialog defaults(TRUE);
  ASSERT_TRUE(defaults.GetDefaults());  // no dialog, no script needed
  EXPECT_EQ(defaults.GetDeviceName(), CString(KR_DEFAULT_PRINTER));
  EXPECT_EQ(defaults.GetDriverName(), CString("winspool"));

  PRINTDLGA pd{};
  pd.lStructSize = sizeof pd;
  pd.Flags = PD_RETURNDEFAULT;
  // PD_RETURNDEFAULT needs the device handles to be null on entry, so a block set beforehand makes
  // the call fail. The block stays the caller's and is freed below.
  pd.hDevMode = GlobalAlloc(GHND, 8);
  EXPECT_FALSE(PrintDlgA(&pd));
  EXPECT_EQ(CommDlgExtendedError(), (DWORD)PDERR_RETDEFFAILURE);
  GlobalFree(pd.hDevMode);
}

}  // namespace
