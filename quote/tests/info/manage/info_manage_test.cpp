// The information maintenance dialog: which file lengths give which rows, index rows
// newest first, a text asked and shown, entries deleted with the file rewritten whole,
// the file emptied, a save.
#include <gtest/gtest.h>

#include <afxwin.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "InfoRequests.h"
#include "KqBase.h"
#include "KqFilePath.h"
#include "KqTools.h"
#include "app/KqControlApp.h"
#include "frame/KqChildFrame.h"
#include "info/manage/DlgInfoManage.h"
#include "info/manage/manage_res.h"
#include "kr/display.h"
#include "kr/paths.h"
#include "kr/test/captures.h"
#include "kr/test/pump.h"
#include "SysbenchMessages.h"
#include "kr/uiscript.h"
#include "net/CommDispatch.h"
#include "pages/views/ViewInfo.h"

namespace {

// Turns a client path with backslashes into one the standard file streams and filesystem calls can
// open.
std::string Native(const CString& p) {
  std::string n;
  kr::ResolvePath(p, &n);
  return n;
}
// A file that cannot be opened also reads as an empty string, so an empty result alone does not
// tell whether the file exists.
std::string ReadAll(const CString& p) {
  std::ifstream in(Native(p), std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
// All records name the same text file; tests tell them apart by date, time and title.
InfoIndex Record(int date, int time, const char* title) {
  InfoIndex r{};
  r.m_lDate = date;
  r.m_lTime = time;
  std::strncpy(r.m_szTitle, title, sizeof r.m_szTitle - 1);
  std::strcpy(r.m_szFileName, "gg.txt");
  return r;
}

// Stands in as the page and keeps the key of each request instead of sending it. The key is read
// from bytes 4 to 7, the same place where the answer built further down carries it.
class SendingFrame : public CKqChildFrame {
 public:
  std::vector<uint32_t> keys;
  void SendData(void* data, int length, int, long) override {
    // Anything shorter has no complete key, and the copy below would read past its end.
    if (length < 8) return;
    uint32_t key = 0;
    std::memcpy(&key, static_cast<char*>(data) + 4, 4);
    keys.push_back(key);
  }
};

// Sets up a main window with one active page and an information source, which a dialog needs
// before it can ask for a text. The dialog is opened by each test on a file of its own.
class InfoManage : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = CKqFilePath::GetPath(10) + "manage\\";
    // An output stream does not create directories, so the folder has to exist before a test
    // writes its file.
    CKqTools::CreatPath(folder);
    ::WritePrivateProfileStringA("测试资讯", "公告", "list/gg.idx;text/%s", CKqFilePath::GetPath(4) + "InfoTree.ini");
    // Selects the source whose section was just written to the tree file; Open gives the dialog
    // the same section and key names.
    ZetSetCurrentZiXunSrv("测试资讯", 0);
    main = new CMDIFrameWnd;
    ASSERT_TRUE(main->Create(nullptr, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 800, 600)));
    app.m_pMainWnd = main;
    frame = new SendingFrame;
    ASSERT_TRUE(frame->Create(nullptr, "page", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 700, 500), main));
    // The dialog is not handed this frame: its requests are expected to reach the active page, and
    // the keys are looked for here.
    main->MDIActivate(frame);
  }
  void TearDown() override {
    // The flag is global, so it is raised only around the destruction and put back for the next
    // test.
    SetClosingAllPages(true);
    if (::IsWindow(main->m_hWnd)) main->DestroyWindow();
    SetClosingAllPages(false);
    // Frame windows delete themselves when destroyed, so the application must not keep the
    // pointer.
    app.m_pMainWnd = nullptr;
    kr::test::PumpPending();
    ZetSetCurrentZiXunSrv("", 0);
  }
  // The fields are set before Create because the file is read and the rows are filled while the
  // window is created. The caller owns the object and destroys its window itself.
  std::unique_ptr<CDlgInfoManage> Open(const CString& file) {
    auto dlg = std::make_unique<CDlgInfoManage>(main);
    dlg->m_strFile = file;
    dlg->m_strSourceFile = "测试资讯";
    dlg->m_strSourceParam = "公告";
    dlg->m_strTreeFile = "InfoTree.ini";
    EXPECT_TRUE(dlg->Create(IDD_INFO_MANAGE, main));
    return dlg;
  }
  static std::vector<int> Kinds(CDlgInfoManage& d) {
    std::vector<int> out;
    for (int i = 0; i < d.m_list.GetItemCount(); ++i) out.push_back(d.GetRowKind(i));
    return out;
  }

  CKqControlApp app;
  CString folder;
  CMDIFrameWnd* main = nullptr;
  SendingFrame* frame = nullptr;
};

// The lengths fit records of 520 bytes in a favourites file and 256 bytes in an index, the latter
// with or without a head of 16 bytes.
TEST_F(InfoManage, TheFileLengthDecidesTheRecordsAndAFavouritesFileIsReadAsOne) {
  struct Case {
    const char* name;
    size_t length;
    int rows;
    int kind;  // -1: no rows
  };
  // 528 is 16 + 2 × 256. 16640 is both 32 × 520 and 65 × 256, so there the name decides. 300 fits
  // neither 256 nor 16 plus a multiple of it, so it gives no rows. 1040 is two favourites, or 16 +
  // 4 × 256 under another name.
  const Case cases[] = {
      {"two.fav", 1040, 2, CDlgInfoManage::kFavoriteRecord}, {"two.idx", 512, 2, CDlgInfoManage::kIndexRecord},
      {"head.idx", 528, 2, CDlgInfoManage::kIndexRecord},    {"many.fav", 16640, 32, CDlgInfoManage::kFavoriteRecord},
      {"many.idx", 16640, 65, CDlgInfoManage::kIndexRecord}, {"odd.idx", 300, 0, -1},
      {"odd.dat", 1040, 4, CDlgInfoManage::kIndexRecord},  // not ".fav": a head and four records
  };
  for (const Case& c : cases) {
    const CString path = folder + c.name;
    // The content is all zero bytes, so nothing but length and name can decide the result.
    std::ofstream(Native(path), std::ios::binary) << std::string(c.length, '\0');
    auto dlg = Open(path);
    EXPECT_EQ(dlg->m_list.GetItemCount(), c.rows) << c.name;
    if (c.rows) { EXPECT_EQ(Kinds(*dlg), std::vector<int>((size_t)c.rows, c.kind)) << c.name; }
    dlg->DestroyWindow();
  }
  const CString empty = folder + "empty.fav";
  std::ofstream(Native(empty), std::ios::binary).flush();
  // The file is looked for only after the window is closed, so the check covers opening and
  // closing together.
  Open(empty)->DestroyWindow();
  EXPECT_FALSE(std::filesystem::exists(Native(empty))) << "an empty file is deleted";
}

// Runs one dialog through its commands in sequence; each step relies on the rows and the file left
// by the one before.
TEST_F(InfoManage, IndexRowsNewestFirstATextShownAndDeletionRewritesTheFile) {
  const std::vector<InfoIndex> recs = {Record(20240105, 93000, "早"), Record(20240106, 0, "新"), Record(0, 0, "无日期"),
                                       Record(20240105, 140000, "午")};
  const CString path = folder + "list.idx";
  // With this head the file is 16 + 4 × 256 = 1040 bytes, which is also two favourites; the .idx
  // name makes it four index records.
  std::string head(16, 'K');
  std::ofstream(Native(path), std::ios::binary)
      .write(head.data(), 16)
      .write(reinterpret_cast<const char*>(recs.data()), (std::streamsize)(recs.size() * sizeof recs[0]));
  auto dlg = Open(path);
  std::vector<std::string> rows;
  for (int i = 0; i < dlg->m_list.GetItemCount(); ++i) rows.emplace_back((LPCSTR)dlg->m_list.GetItemText(i, 0));
  EXPECT_EQ(rows, (std::vector<std::string>{"2024年01月06日   新", "2024年01月05日14:00:00   午",
                                            "2024年01月05日09:30:00   早", "无日期"}));
  ASSERT_FALSE(frame->keys.empty()) << "row 0 selected by the fill asks its text";
  EXPECT_EQ(frame->keys.back(), dlg->GetKey());

  // The answer with its key and the current packet index is shown; another key is not.
  auto answer = [&](uint32_t key, const std::string& text) {
    // Layout of the answer: type at 0, packet index at 2, key at 4, text length at 416, and the
    // text from 420 on without a terminator.
    std::vector<uint8_t> a(420 + text.size());
    uint16_t type = 0x0503;
    std::memcpy(a.data(), &type, 2);
    // Read at the time of the call, so the answer matches the request now outstanding.
    a[2] = dlg->GetTextIndex();
    std::memcpy(a.data() + 4, &key, 4);
    const int32_t n = (int32_t)text.size();
    std::memcpy(a.data() + 416, &n, 4);
    std::memcpy(a.data() + 420, text.data(), text.size());
    CNI_ReceiveData rec{};
    rec.m_lKind = 4;
    // Equal totals present the answer as received in full.
    rec.m_nTotal = rec.m_nReceived = (DWORD)a.size();
    rec.m_pData = a.data();
    // SendMessage returns only after the handler has run, so the local buffer outlives its use.
    return dlg->SendMessage(g_nNotifyMessage, 0, (LPARAM)&rec);
  };
  BOOL html = FALSE;
  // The wrong key goes first: its text must be refused with 0 and must not show up in the pane
  // checked below.
  EXPECT_EQ(answer(dlg->GetKey() + 1, "别的"), 0);
  EXPECT_EQ(answer(dlg->GetKey(), "正文"), 1);
  EXPECT_EQ(std::string((LPCSTR)dlg->m_pTextPane->GetCurrentText(&html)), "正文");
  dlg->CWnd::ShowWindow(SW_SHOW);
  dlg->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  kr::test::PumpPending();
  std::string dir = kr::test::CaptureDir("../quote/info");
  if (!dir.empty()) kr::display::CaptureWindow(dlg->m_hWnd, (dir + "/info_manage.png").c_str());

  // Saving adds the text's type to whatever name was chosen.
  const CString saved = folder + "saved.txt";
  {
    kr::UiScript script;
    script.FilePath(Native(saved));
    dlg->OnManageCommand(ID_INFO_MANAGE_SAVEAS);
  }
  // The chosen saved.txt therefore ends up as saved.txt.txt.
  EXPECT_EQ(ReadAll(saved + ".txt"), "正文");

  // Two of four deleted: the file holds the other two, in list order, without the head.
  dlg->m_list.SetItemState(-1, 0, LVIS_SELECTED);
  // Rows 0 and 2 are 新 and 早 in the sorted list, not the first and third records of the file.
  dlg->m_list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
  dlg->m_list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
  // Setting the item state does not move the selection mark, so it is placed separately.
  dlg->m_list.SetSelectionMark(0);
  dlg->OnManageCommand(ID_INFO_MANAGE_DELETE);
  const std::string left = ReadAll(path);
  // Two records of 256 bytes and no 16 more for the head. The size is asserted because both
  // records are read from the buffer next.
  ASSERT_EQ(left.size(), 2 * sizeof(InfoIndex));
  // 午 was last in the original file and now comes before 无日期, so the file has taken the order of
  // the list.
  EXPECT_STREQ(reinterpret_cast<const InfoIndex*>(left.data())[0].m_szTitle, "午");
  EXPECT_STREQ(reinterpret_cast<const InfoIndex*>(left.data())[1].m_szTitle, "无日期");
  EXPECT_EQ(dlg->m_list.GetItemCount(), 2);

  // A rewrite that cannot be finished keeps the file and the rows.
  kr::SetBeforeRenameHook([](const std::string&, const std::string&) { return false; });
  dlg->m_list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
  dlg->m_list.SetSelectionMark(0);
  dlg->OnManageCommand(ID_INFO_MANAGE_DELETE);
  // The hook refused the rename that ends a rewrite. It is global, so it is removed before the
  // next command writes the file.
  kr::SetBeforeRenameHook(nullptr);
  EXPECT_EQ(ReadAll(path).size(), 2 * sizeof(InfoIndex));
  EXPECT_EQ(dlg->m_list.GetItemCount(), 2);

  {
    // Clearing asks first, so the answer is prepared before the command.
    kr::UiScript script;
    script.MsgBox(IDYES);
    dlg->m_list.SetSelectionMark(0);
    dlg->OnManageCommand(ID_INFO_MANAGE_CLEAR);
  }
  EXPECT_EQ(ReadAll(path).size(), 0u);
  EXPECT_EQ(dlg->m_list.GetItemCount(), 0);
  dlg->DestroyWindow();
}

}  // namespace
