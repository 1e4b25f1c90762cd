// The block dialogs driven as the user drives them, on real block files: the manager's
// modes and refusals, its mended writes, the stock selection's deliveries, the wizard, the
// combination, the batch addition and the blocks of a stock. Every dialog is captured.
#include <gtest/gtest.h>

#include <KqBourseInfo.h>
#include <KqFilePath.h>
#include <PublicData.h>
#include <StockManager.h>
#include <SysbenchMessages.h>
#include <evalcore/records.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "../../../../common/tests/market_fixture.h"
#include "../dialogs_test_support.h"
#include "dialogs/blocks/BlockBatch.h"
#include "dialogs/blocks/BlockCalDlg.h"
#include "dialogs/blocks/BlockIncludeDlg.h"
#include "dialogs/blocks/DlgBlockManager.h"
#include "dialogs/blocks/DlgNewBlock.h"
#include "dialogs/blocks/DlgSelStock.h"
#include "dialogs/blocks/PMOBlockWIZDlg.h"
#include "kr/paths.h"

namespace {

using namespace kr::quote::dialogs_test;

// Turns a path in the program's Windows form into one the standard file streams can open.
std::string Path(const CString& win) {
  std::string n;
  kr::ResolvePath(win, &n);
  return n;
}
CString Folder() { return CKqFilePath::GetPath(0); }
// Writes in binary, so the line ends of the catalogues and the bytes of the block files reach the
// disk as given. An existing file is replaced.
void Put(const char* name, const std::string& bytes) {
  std::ofstream(Path(Folder() + name), std::ios::binary) << bytes;
}
std::string Read(const char* name) {
  std::ifstream in(Path(Folder() + name), std::ios::binary);
  if (!in) return "<none>";
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}
bool Exists(const char* name) { return ::GetFileAttributesA(Folder() + name) != INVALID_FILE_ATTRIBUTES; }

// The structure is zeroed first and at most six characters are copied, so a shorter code is padded
// with zeros and the key always compares the same byte for byte.
CodeInfo Code(short type, const char* code) {
  CodeInfo c{};
  c.m_marketType = type;
  std::strncpy(c.m_code, code, 6);
  return c;
}
// The eight bytes by which a block file names a member: two for the market type and six for the
// code.
std::string Key(const CodeInfo& c) { return std::string(reinterpret_cast<const char*>(&c), 8); }
// The content of a block file as it should be on disk: the number 888 in four bytes, then eight
// bytes for each member in order. Two members make 4 + 2 * 8 = 20 bytes.
std::string Block(std::initializer_list<CodeInfo> keys) {
  int32_t mark = 888;
  std::string s(reinterpret_cast<const char*>(&mark), 4);
  for (const CodeInfo& k : keys) s += Key(k);
  return s;
}

int Rows(HWND list) { return (int)::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0); }
std::string Row(HWND list, int row, int column = 0) {
  char buf[256] = {};
  LVITEMA item{};
  item.iSubItem = column;
  item.pszText = buf;
  item.cchTextMax = sizeof buf;
  ::SendMessageA(list, LVM_GETITEMTEXTA, row, (LPARAM)&item);
  return buf;
}
std::vector<std::string> AllRows(HWND list) {
  std::vector<std::string> out;
  for (int i = 0; i < Rows(list); ++i) out.push_back(Row(list, i));
  return out;
}
// Makes exactly these rows the selection. Index -1 addresses all rows and clears them first, so an
// empty list just deselects. The rows are set in the order given and the last one keeps the
// selection mark: {2, 0} selects both and marks row 0.
void Select(HWND list, std::initializer_list<int> rows) {
  LVITEMA none{};
  none.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  ::SendMessageA(list, LVM_SETITEMSTATE, (WPARAM)-1, (LPARAM)&none);
  for (int r : rows) {
    LVITEMA item{};
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    ::SendMessageA(list, LVM_SETITEMSTATE, r, (LPARAM)&item);
    ::SendMessageA(list, LVM_SETSELECTIONMARK, 0, r);
  }
  kr::test::PumpPending();
}
bool Shown(HWND dlg, int id) { return ::IsWindowVisible(::GetDlgItem(dlg, id)) != FALSE; }
bool Enabled(HWND dlg, int id) { return ::IsWindowEnabled(::GetDlgItem(dlg, id)) != FALSE; }

// The page frame, keeping what it is handed.
class RecordingChild : public SendingChild {
 public:
  std::vector<std::pair<WPARAM, std::string>> handed;
  // Copies the key's text, since the key belongs to the sender and is not kept. A null key is
  // noted as an empty text, and the 1 tells the sender that the message was taken.
  LRESULT OnDragData(WPARAM wParam, LPARAM lParam) override {
    const auto* key = reinterpret_cast<const KqCurKeyInfo*>(lParam);
    handed.emplace_back(wParam, key ? std::string(key->m_szText) : std::string());
    return 1;
  }
};

// A window told about the chosen block, answering as it is told to.
class NotifyWnd : public CWnd {
 public:
  // What the window returns for a reported block. The batch dialog answers the same message with 1
  // to say that it has added the stocks itself.
  LRESULT answer = 0;
  std::vector<std::string> told;
  bool Make() { return CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, CRect(0, 0, 1, 1), nullptr, 0) != FALSE; }
  LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
    // Wparam 2 is the report of a chosen block and carries a pointer to its name, which is copied.
    // Everything else takes the normal way through CWnd.
    if (m == JW_USER_COMPILEDATA && w == 2) {
      told.push_back((LPCSTR) * reinterpret_cast<const CString*>(l));
      return answer;
    }
    return CWnd::WindowProc(m, w, l);
  }
};

// Each test starts with four known instruments and an empty block folder, writes the catalogues
// and block files it needs and compares the files afterwards.
class BlockDialogs : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    ASSERT_NE(sysbench_test::AddMarket(0x1100, 20260105, {{0x1100, "指数"}, {0x1101, "A股"}},
                                       {{0x1100, "1A0001", "上证指数"},
                                        {0x1101, "600000", "浦发银行"},
                                        {0x1101, "600036", "招商银行"},
                                        {0x1101, "600519", "贵州茅台"}}),
              nullptr);
    a = Code(0x1101, "600000");
    b = Code(0x1101, "600036");
    c = Code(0x1101, "600519");
    // The names are collected first and deleted in a second pass, so the folder does not change
    // while it is being searched. Subfolders are left alone.
    CStringArray files;
    WIN32_FIND_DATAA fd;
    HANDLE h = ::FindFirstFileA(Folder() + "*", &fd);
    if (h != INVALID_HANDLE_VALUE) {
      do {
        if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) files.Add(fd.cFileName);
      } while (::FindNextFileA(h, &fd));
      ::FindClose(h);
    }
    for (INT_PTR i = 0; i < files.GetSize(); ++i) ::DeleteFileA(Folder() + files[i]);
  }
  void TearDown() override {
    CStockManager::FreeStock();
    MainWindowTest::TearDown();
  }
  // The dialogs take a pointer that is not const, hence the cast. The record belongs to the stock
  // manager and is valid until TearDown frees the stocks.
  static StockUserInfo* Stock(const CodeInfo& k) {
    return const_cast<StockUserInfo*>(CStockManager::GetStockUserInfo(&k, 0));
  }
  // Runs the manager in a mode with act on it; the dialog's result.
  // Runs the manager in a mode with act on it, the answers of the modal calls act makes
  // queued after it; the dialog's result.
  int RunManager(int mode, CWnd* notify, const std::function<void(CDlgBlockManager&, HWND)>& act,
                 const std::function<void(kr::UiScript&)>& then = nullptr) {
    kr::UiScript script;
    CDlgBlockManager dlg(mode, notify ? notify : main);
    // Without a window to tell, main serves only as the parent. The pointer is cleared again so
    // that the chosen block is reported to nobody.
    if (!notify) dlg.m_pNotifyWnd = nullptr;
    script.Dialog([&](HWND h) { act(dlg, h); });
    if (then) then(script);
    return (int)dlg.DoModal();
  }
  // The keys of 600000, 600036 and 600519, set in SetUp. The tests use them both as file content
  // and to find the instruments.
  CodeInfo a{}, b{}, c{};
};

}  // namespace

TEST_F(BlockDialogs, TheManagersModesShowTheirPartsAndTitles) {
  Put("block.def", "[行业]\r\n银行=\r\n");
  Put("UsrDefblock.def", "[自定义板块]\r\n自选板块=-\r\n我的=\r\n");
  Put("我的.blk", Block({a, b}));
  struct Case {
    int mode;
    const char* title;
    // What each mode must show: the own-stock block as the first row, the member list, block names
    // that can be edited in place, and the note about the keyboard.
    bool ownRow, members, editable, note;
  } cases[] = {
      {2, "添加到板块...", true, true, true, false},        {4, "查看系统板块", false, true, false, false},
      {8, "自定义板块", true, true, true, true},             {16, "保存到板块...", true, true, true, false},
      {32, "选择板块...", true, true, true, false},          {64, "选股至板块", true, false, true, false},
      {15925491, "板块设置", true, false, true, true},
  };
  for (const Case& k : cases) {
    std::string title;
    std::vector<std::string> blocks;
    bool members = false, editable = false, note = false;
    RunManager(k.mode, nullptr, [&](CDlgBlockManager& dlg, HWND h) {
      title = Caption(h);
      blocks = AllRows(dlg.m_listBlock.m_hWnd);
      members = Shown(h, CDlgBlockManager::kMembers);
      editable = (dlg.m_listBlock.GetStyle() & LVS_EDITLABELS) != 0;
      note = Shown(h, CDlgBlockManager::kKeyboardNote);
      if (k.mode == 8) Capture(h, "block_manager_dialog.png");
    });
    EXPECT_EQ(title, k.title) << k.mode;
    // An empty list counts as having no own-stock row, so row 0 is not read when there is none.
    EXPECT_EQ(!blocks.empty() && blocks[0] == "自选板块", k.ownRow) << k.mode;
    EXPECT_EQ(members, k.members) << k.mode;
    EXPECT_EQ(editable, k.editable) << k.mode;
    EXPECT_EQ(note, k.note) << k.mode;
  }
  EXPECT_EQ(Read("自选板块.blk"), "") << "the own-stock block's file is made empty";
}

TEST_F(BlockDialogs, OkReportsTheBlockAndAddsTheSelectionOnlyWhenTheWindowDidNot) {
  Put("UsrDefblock.def", "[自定义板块]\r\n自选板块=-\r\n我的=\r\n");
  Put("我的.blk", "");
  NotifyWnd told;
  ASSERT_TRUE(told.Make());
  // Once with the window claiming the addition and once not. In this mode neither answer may lead
  // to a write, so the file has to stay empty both times.
  for (LRESULT answer : {1, 0}) {
    told.answer = answer;
    RunManager(15925491, &told, [](CDlgBlockManager& dlg, HWND h) {
      // Row 1 is 我的; the own-stock block takes row 0.
      Select(dlg.m_listBlock.m_hWnd, {1});
      Press(h, IDOK);
    });
  }
  EXPECT_EQ(told.told, (std::vector<std::string>{"我的", "我的"}));
  EXPECT_EQ(Read("我的.blk"), "") << "15925491 reports the block and adds nothing";
  // The window is a local object, so it is destroyed while the object still exists.
  told.DestroyWindow();
}

// Tries bad names first, then a full catalogue, then a category whose blocks are not entered in
// the user catalogue. After every refusal the files must be as they were, since creating a block
// empties its file.
TEST_F(BlockDialogs, NewBlocksAreRefusedBeforeAnythingChanges) {
  Put("block.def", "[全部系统板块]\r\n[全部自定板块]\r\n");
  Put("UsrDefblock.def", "[自定义板块]\r\n自选板块=-\r\n我的=\r\n");
  // This block has a file but no entry in either catalogue. The name "OTHER" must still be found
  // to be taken, as it differs from the file's name only in case.
  Put("Other.blk", Block({a}));
  struct Case {
    const char* name;
    const char* box;
  } cases[] = {
      {"..\\Setting\\x", "板块名称含有非法字符，输入将被自动取消!"},
      {"a:b", "板块名称含有非法字符，输入将被自动取消!"},
      {"OTHER", "板块名重复，加入不起效，输入将被自动取消!"},
      {"我的", "板块名重复，加入不起效，输入将被自动取消!"},
  };
  for (const Case& k : cases) {
    kr::UiScript::ClearLog();
    std::vector<std::string> rows;
    RunManager(8, nullptr, [&](CDlgBlockManager& dlg, HWND h) {
      Press(h, CDlgBlockManager::kNewBlock);
      rows = AllRows(dlg.m_listBlock.m_hWnd);
    }, [&](kr::UiScript& script) {
      // Pressing the new-block button opens the name dialog inside the manager's callback. Its
      // answer and that of the refusal box are therefore queued behind the manager, in the order
      // they appear.
      script.Dialog([&](HWND name) {
        ::SetDlgItemTextA(name, CDlgNewBlock::kName, k.name);
        Press(name, IDOK);
      });
      script.MsgBox(IDOK);
    });
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{k.box}) << k.name;
    EXPECT_EQ(rows, (std::vector<std::string>{"自选板块", "我的"})) << k.name;
  }
  EXPECT_EQ(Read("Other.blk"), Block({a})) << "another case's file is not emptied";
  EXPECT_EQ(Read("UsrDefblock.def"), "[自定义板块]\r\n自选板块=-\r\n我的=\r\n");

  // Twenty blocks: refused before the name is asked for.
  std::string users = "[自定义板块]\r\n";
  // Nineteen entries, b0 to b18, without a line for 自选板块. No name dialog is queued for the press
  // that follows, because the refusal has to come before it.
  for (int i = 0; i < 19; ++i) users += "b" + std::to_string(i) + "=\r\n";
  Put("UsrDefblock.def", users);
  kr::UiScript::ClearLog();
  RunManager(8, nullptr, [](CDlgBlockManager&, HWND h) { Press(h, CDlgBlockManager::kNewBlock); });
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"对不起，自定义板块不能超过20个!"});

  // Under "全部系统板块" the block gets its file and no catalogue entry.
  Put("UsrDefblock.def", "[自定义板块]\r\n自选板块=-\r\n");
  RunManager(8, nullptr, [](CDlgBlockManager& dlg, HWND h) {
    // The category list begins with 自定义板块, and the sections of block.def follow, so row 1 is the
    // first of those sections. The assertion after it makes sure of that before a block is made
    // there.
    Select(dlg.m_listCategory.m_hWnd, {1});
    ASSERT_EQ(dlg.m_strCurCategory, "全部系统板块");
    Press(h, CDlgBlockManager::kNewBlock);
  }, [](kr::UiScript& script) {
    script.Dialog([](HWND name) {
      ::SetDlgItemTextA(name, CDlgNewBlock::kName, "ABC");
      Press(name, IDOK);
    });
  });
  EXPECT_EQ(Read("ABC.blk"), "");
  EXPECT_EQ(Read("UsrDefblock.def"), "[自定义板块]\r\n自选板块=-\r\n");
}

// Sends four renames of the same row, of which the first three must be refused without touching
// the file, so that the fourth still finds 我的 and moves both its file and its entry. The second
// run does the same for a block of the system catalogue.
TEST_F(BlockDialogs, RenamingRefusesLongAndDuplicateNamesAndMovesFileAndEntry) {
  Put("block.def", "[行业]\r\n银行=\r\n钢铁=\r\n");
  Put("UsrDefblock.def", "[自定义板块]\r\n自选板块=-\r\n我的=\r\n你的=\r\n");
  Put("我的.blk", Block({a}));
  Put("银行.blk", Block({b}));
  // Stands for an edit of the label without opening the edit box: it notes the old name in
  // m_strEditBlock, as the dialog needs it to find the file and the entry, and then sends the
  // end-of-edit notification with the new text.
  auto rename = [](CDlgBlockManager& dlg, int row, const char* to) {
    Select(dlg.m_listBlock.m_hWnd, {row});
    dlg.m_strEditBlock = dlg.m_listBlock.GetItemText(row, 0);
    NMLVDISPINFO info{};
    info.hdr.hwndFrom = dlg.m_listBlock.m_hWnd;
    info.hdr.idFrom = CDlgBlockManager::kBlocks;
    info.hdr.code = LVN_ENDLABELEDIT;
    info.item.iItem = row;
    info.item.pszText = const_cast<char*>(to);
    dlg.SendMessage(WM_NOTIFY, CDlgBlockManager::kBlocks, (LPARAM)&info);
  };
  // One character more than the 32 that are allowed.
  const std::string longName(33, 'x');
  kr::UiScript::ClearLog();
  RunManager(8, nullptr, [&](CDlgBlockManager& dlg, HWND) {
    rename(dlg, 1, longName.c_str());
    rename(dlg, 1, "你的");
    rename(dlg, 1, "a/b");
    rename(dlg, 1, "新名");
  });
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{" 板块名称长度超过最大数: 32 个字符,输入将被自动取消! ",
                                                  "板块名重复，改名不起效，输入将被自动取消!",
                                                  "板块名称含有非法字符，输入将被自动取消!"}));
  EXPECT_FALSE(Exists("我的.blk"));
  EXPECT_EQ(Read("新名.blk"), Block({a}));
  // The renamed entry stands at the end of its section, after 你的: the old line is taken out and
  // the new name added last.
  EXPECT_EQ(Read("UsrDefblock.def"), "[自定义板块]\r\n自选板块=-\r\n你的=\r\n新名=\r\n");
  // A block of a "block.def" category is renamed in that catalogue.
  RunManager(8, nullptr, [&](CDlgBlockManager& dlg, HWND) {
    // Row 1 is 行业 from block.def, so this rename must be written to that file and not to the user
    // catalogue.
    Select(dlg.m_listCategory.m_hWnd, {1});
    rename(dlg, 0, "银行业");
  });
  EXPECT_EQ(Read("银行业.blk"), Block({b}));
  EXPECT_EQ(Read("block.def"), "[行业]\r\n钢铁=\r\n银行业=\r\n");
}

// A member missing from the code tables has no row in the list but must survive the rewriting of
// the file. Removal therefore has to go by key: the rows and the positions in the file do not
// agree.
TEST_F(BlockDialogs, RemovingCodesKeepsMembersTheTablesDoNotKnow) {
  Put("UsrDefblock.def", "[自定义板块]\r\n自选板块=-\r\n我的=\r\n");
  const CodeInfo unknown = Code(0x1101, "999999");
  Put("我的.blk", Block({a, unknown, b, c}));
  std::vector<std::string> left;
  std::string info;
  RunManager(8, nullptr, [&](CDlgBlockManager& dlg, HWND h) {
    Select(dlg.m_listBlock.m_hWnd, {1});
    // The list shows three rows for four members. Rows 0 and 2 are 600000 and 600519, which stand
    // at positions 0 and 3 in the file.
    Select(dlg.m_listMember.m_hWnd, {0, 2});
    Press(h, CDlgBlockManager::kRemoveCodes);
    left = AllRows(dlg.m_listMember.m_hWnd);
    info = Text(h, CDlgBlockManager::kInfo);
  });
  EXPECT_EQ(Read("我的.blk"), Block({unknown, b})) << "one write from the file's own keys";
  EXPECT_EQ(left, std::vector<std::string>{"招商银行"});
  // The count covers the rows shown, so it says 1 although the file still holds two members.
  EXPECT_EQ(info, "我的 品种数:   1只");
}

TEST_F(BlockDialogs, DeletingTheOwnBlockIsRefusedAndTheMoveMenuHasColumns) {
  std::string sys;
  // Twenty system categories together with 自定义板块 make 21 targets for a move, enough to need a
  // second column in the menu.
  for (int i = 0; i < 20; ++i) sys += "[类" + std::to_string(i) + "]\r\n";
  Put("block.def", sys);
  Put("UsrDefblock.def", "[自定义板块]\r\n自选板块=-\r\n我的=\r\n");
  Put("我的.blk", "");
  kr::UiScript::ClearLog();
  std::vector<UINT> breaks, greyed;
  int items = 0;
  RunManager(8, nullptr, [&](CDlgBlockManager& dlg, HWND h) {
    Select(dlg.m_listBlock.m_hWnd, {0});
    // The question is asked first and answered with yes; only then is the own-stock block refused.
    // That is why two boxes are queued and expected.
    Press(h, CDlgBlockManager::kDelete);
    CMenu menu;
    dlg.BuildMoveMenu(menu);
    items = menu.GetMenuItemCount();
    for (int i = 0; i < items; ++i) {
      const UINT state = menu.GetMenuState(i, MF_BYPOSITION);
      if (state & MF_MENUBARBREAK) breaks.push_back(menu.GetMenuItemID(i));
      if (state & MF_GRAYED) greyed.push_back(menu.GetMenuItemID(i));
    }
    // Moving 我的 to the fifth category.
    Select(dlg.m_listBlock.m_hWnd, {1});
    // Entry 0 of the move list is 自定义板块, so the offset 5 is the fifth system category, 类4.
    dlg.SendMessage(WM_COMMAND, CDlgBlockManager::kMoveFirst + 5, 0);
  }, [](kr::UiScript& script) {
    script.MsgBox(IDYES);
    script.MsgBox(IDOK);
  });
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"请确认是否删除？", "对不起,自选板块不能删除!"}));
  EXPECT_TRUE(Exists("自选板块.blk"));
  // The 21 categories and two more items.
  EXPECT_EQ(items, 2 + 21);
  // The categories' command ids start at 101, so the break comes at the item 101 + 15 = 116, the
  // sixteenth category.
  EXPECT_EQ(breaks, (std::vector<UINT>{101 + 15})) << "a new column after 15 entries";
  EXPECT_EQ(greyed, std::vector<UINT>{101}) << "the selected category";
  CStringArray moved;
  // Read from the user's catalogue: 类4 is a section of block.def, but the moved block is entered
  // under the same section name in UsrDefblock.def.
  GetZetPublicData()->ReadConfigSectionEntry("类4", moved, Folder() + "UsrDefblock.def");
  ASSERT_EQ(moved.GetSize(), 1);
  EXPECT_EQ(moved[0], "我的");
}

TEST_F(BlockDialogs, TheFieldGroupIsFoundByPrefixFromTheSecondEntryRound) {
  Put("UsrDefblock.def", "[自定义板块]\r\n自选板块=-\r\n我的=\r\n");
  ::CreateDirectoryA(CKqFilePath::GetPath(4), nullptr);
  // Two named groups. The dialog offers "缺省" ahead of them, so the entries are 缺省, 甲组 and 乙组.
  std::ofstream(Path(CKqFilePath::GetPath(4) + "TableColGroup.cfg"), std::ios::binary) << "[甲组]\r\n[乙组]\r\n";
  // The stored value is only the beginning of a group name. The search looks at 甲组 and 乙组 first
  // and then comes round to 缺省, which begins with it.
  app.WriteProfileString("报表TAB对应的抬头", "我的", "缺");
  std::string none, stored;
  RunManager(8, nullptr, [&](CDlgBlockManager& dlg, HWND h) {
    none = Text(h, CDlgBlockManager::kFieldGroup);
    Select(dlg.m_listBlock.m_hWnd, {1});
    stored = Text(h, CDlgBlockManager::kFieldGroup);
  });
  EXPECT_EQ(none, "甲组") << "nothing stored: the second entry";
  EXPECT_EQ(stored, "缺省") << "the search wraps round to the first";
}

// Goes through the modes one after another with a single result array. Several steps check that
// the array still holds what an earlier one left, so their order matters.
TEST_F(BlockDialogs, TheSelectionDialogDeliversAsItsModeSays) {
  RecordingChild* child = nullptr;
  {
    // This c hides the fixture's key of the same name, so the block is closed before Stock(c) is
    // needed; child carries the pointer out.
    auto* c = new RecordingChild;
    ASSERT_TRUE(c->Create(nullptr, "page", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200), main));
    main->MDIActivate(c);
    kr::test::PumpPending();
    child = c;
  }
  Put("block.def", "[行业]\r\n银行=\r\n");
  Put("银行.blk", Block({b, a}));
  CArray<StockUserInfo*, StockUserInfo*> result;
  // An instrument placed in the array beforehand, to show that OK replaces the content and does
  // not add to it.
  StockUserInfo* keep = Stock(c);
  // Runs the dialog in one mode and returns its result with a copy of the page record. Mode,
  // market and both pointers are set before DoModal. The page record is new for each run, while
  // the result array is shared by all of them.
  auto run = [&](WORD mode, const std::function<void(CDlgSelStock&, HWND)>& act, short market = 0) {
    CDlgSelStock dlg(main);
    dlg.m_wSelectMode = mode;
    dlg.m_nMarket = market;
    dlg.m_pResultArray = &result;
    PageViewInfo page;
    dlg.m_pPageInfo = &page;
    kr::UiScript script;
    script.Dialog([&](HWND h) { act(dlg, h); });
    const int r = (int)dlg.DoModal();
    return std::make_pair(r, page);
  };
  // Several: OK copies the selected rows in list order, replacing the array.
  result.Add(keep);
  auto [ok, unused] = run(0x2000, [](CDlgSelStock& dlg, HWND h) {
    for (int i = 0; i < dlg.m_listClass.GetItemCount(); ++i)
      if (dlg.m_listClass.GetItemText(i, 0) == "A股") Select(dlg.m_listClass.m_hWnd, {i});
    // Row 2 is selected before row 0, yet the result must come in list order: 600000 first, then
    // 600519.
    Select(dlg.m_listStock.m_hWnd, {2, 0});
    Press(h, IDOK);
  });
  (void)unused;
  EXPECT_EQ(ok, IDOK);
  ASSERT_EQ(result.GetSize(), 2);
  EXPECT_STREQ(result[0]->GetCode(), "600000");
  EXPECT_STREQ(result[1]->GetCode(), "600519");
  // No selection mark: the array stays; a double click does not close.
  bool open = false;
  run(0x2000, [&](CDlgSelStock& dlg, HWND h) {
    // Takes away the mark as well as the selection. OK must then leave the two instruments from
    // the first run in the array.
    dlg.m_listStock.SetSelectionMark(-1);
    Select(dlg.m_listStock.m_hWnd, {});
    // Sends what the list control reports for a double click on an instrument, with the instrument
    // as the parameter.
    dlg.SendMessage(WM_ZETLIST_NOTIFY, 2, (LPARAM)Stock(a));
    open = ::IsWindow(h) && ::IsWindowVisible(h);
    Press(h, IDOK);
  });
  EXPECT_TRUE(open);
  EXPECT_EQ(result.GetSize(), 2);
  // One: a double click writes the key and closes.
  auto [closed, page] = run(0x0800, [&](CDlgSelStock& dlg, HWND) {
    dlg.SendMessage(WM_ZETLIST_NOTIFY, 2, (LPARAM)Stock(b));
  });
  EXPECT_EQ(closed, IDOK);
  EXPECT_EQ(page.GetCode(), "600036");
  // Open: the frame is handed the stock and the dialog stays for more.
  run(0x0200, [&](CDlgSelStock& dlg, HWND h) {
    dlg.SendMessage(WM_ZETLIST_NOTIFY, 2, (LPARAM)Stock(c));
    open = ::IsWindow(h) && ::IsWindowVisible(h);
    Capture(h, "select_stock.png");
    Press(h, IDCANCEL);
  });
  EXPECT_TRUE(open);
  ASSERT_EQ(child->handed.size(), 1u);
  EXPECT_EQ(child->handed[0].first, 4096u);
  EXPECT_EQ(child->handed[0].second, "600519");
  // The finder's answer: the one stock, closed, the frame's window answered.
  LRESULT answered = 0;
  run(0x2000, [&](CDlgSelStock& dlg, HWND) {
    KqCurKeyInfo key;
    key.Copy(&Stock(a)->m_stockCode);
    // A key from the finder, sent straight to the dialog. It selects the one instrument and closes
    // the dialog, and the value returned is the window of the active page.
    answered = dlg.SendMessage(JW_USER_DRAGDATA, 4096, (LPARAM)&key);
  });
  EXPECT_EQ(answered, (LRESULT)child->GetSafeHwnd());
  ASSERT_EQ(result.GetSize(), 1);
  EXPECT_STREQ(result[0]->GetCode(), "600000");
  // A filter outside the stock group: no tree, no block content.
  int treeItems = -1;
  run(0, [&](CDlgSelStock& dlg, HWND) { treeItems = (int)dlg.m_tree.GetCount(); }, 0x4000);
  EXPECT_EQ(treeItems, 0);
  run(0, [&](CDlgSelStock& dlg, HWND) { treeItems = (int)dlg.m_tree.GetCount(); });
  EXPECT_EQ(treeItems, 2) << "a category and its block";
  // "叠加大盘" lists the index the tables know.
  std::vector<std::string> overlay;
  std::string overlayTab;
  run(0x0100, [&](CDlgSelStock& dlg, HWND) {
    char text[64] = {};
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    dlg.m_tab.GetItem(dlg.m_tab.GetCurSel(), (TCITEM*)&item);
    overlayTab = text;
    overlay = AllRows(dlg.m_listStock.m_hWnd);
  });
  EXPECT_EQ(overlayTab, "叠加大盘");
  EXPECT_EQ(overlay, std::vector<std::string>{"上证指数"}) << "2A01 is not in the tables";
}

// The page options decide which single tab the dialog shows and what its list holds. The files
// provide one system block and two user blocks, so the number of rows tells which kinds were
// loaded.
TEST_F(BlockDialogs, PageOptionsChooseTheTabOfAClassOrBlockChoice) {
  Put("block.def", "[行业]\r\n银行=\r\n");
  Put("UsrDefblock.def", "[自定义板块]\r\n自选板块=-\r\n我的=\r\n");
  struct Case {
    int options;
    const char* tab;
    int type;
    int rows;
  } cases[] = {{0x100, "系统分类", 4, 1}, {0x400, "系统分类", 4, 1}, {0x200, "系统板块", 8, 1},
               {0x300, "自定板块", 8, 2}, {0x800, "自定板块/系统板块", 8, 3}, {0x900, "所有分类", 8, 4},
               {0x500, "", 4, 0}};
  for (const Case& k : cases) {
    CDlgSelStock dlg(main);
    dlg.m_wSelectMode = 0x1000;
    PageViewInfo page;
    page.m_nPageType = 1;
    page.m_nOptions = k.options;
    dlg.m_pPageInfo = &page;
    std::string tab;
    int tabs = -1, rows = -1;
    bool type = false, stocksShown = true;
    kr::UiScript script;
    script.Dialog([&](HWND) {
      tabs = dlg.m_tab.GetItemCount();
      char text[64] = {};
      TCITEMA item{};
      item.mask = TCIF_TEXT;
      item.pszText = text;
      item.cchTextMax = sizeof text;
      // Without a tab, as with the options 0x500, the buffer is not filled and the empty text is
      // compared.
      if (tabs > 0) dlg.m_tab.GetItem(0, (TCITEM*)&item);
      tab = text;
      type = dlg.m_listClass.IsType((char)k.type);
      rows = dlg.m_listClass.GetItemCount();
      stocksShown = dlg.m_listStock.IsWindowVisible() != FALSE;
    });
    dlg.DoModal();
    EXPECT_EQ(tab, k.tab) << std::hex << k.options;
    EXPECT_EQ(tabs, *k.tab ? 1 : 0) << std::hex << k.options;
    EXPECT_TRUE(type) << std::hex << k.options;
    // For 0x900 the 4 rows are the class A股, the system block 银行 and the two user blocks. 0x800
    // leaves out the class and has 3.
    EXPECT_EQ(rows, k.rows) << std::hex << k.options << " (the index class is left out for page type 1)";
    EXPECT_FALSE(stocksShown);
  }
}

// The first run looks at one block twice, changes to another, tries adding and moving, and saves.
// The later runs make new blocks, one with a member and one without.
TEST_F(BlockDialogs, TheWizardKeepsOrReloadsItsMembersAndWritesThemOnce) {
  Put("block.def", "[行业]\r\n银行=\r\n");
  Put("UsrDefblock.def", "[自定义板块]\r\n自选板块=-\r\n我的=\r\n");
  const CodeInfo unknown = Code(0x1101, "999999");
  Put("我的.blk", Block({unknown, a}));
  Put("银行.blk", Block({b}));
  OpenChild();  // the page frame lists a class's stocks
  auto run = [&](const char* category, const char* block, const std::function<void(PMOBlockWIZDlg&, HWND)>& act) {
    PMOBlockWIZDlg wizard(main);
    wizard.m_strCategory = category;
    wizard.m_strBlock = block;
    kr::UiScript script;
    script.Dialog([&](HWND h) { act(wizard, h); });
    return (int)wizard.DoModal();
  };
  std::string category, first;
  std::vector<std::string> before, after, reloaded, afterAdd;
  int candidatesLeft = 0;
  // Reads the chosen members from the wizard's second page. They stand as code and name; a member
  // that the tables do not know has its code alone.
  auto rows = [](PMOBlockWIZDlg& w) {
    std::vector<std::string> out;
    HWND list = ::GetDlgItem(w.m_pageT.m_hWnd, PMOBlockPPageT::kChosen);
    for (int i = 0; i < (int)::SendMessageA(list, LB_GETCOUNT, 0, 0); ++i) {
      char b[64] = {};
      ::SendMessageA(list, LB_GETTEXT, i, (LPARAM)b);
      out.push_back(b);
    }
    return out;
  };
  run("行业", "银行", [&](PMOBlockWIZDlg& w, HWND h) {
    category = Caption(h);
    first = w.m_pageBlock.m_strCategory;
    Capture(h, "block_wizard_block.png");
    Press(h, PMOBlockWIZDlg::kNext);
    before = rows(w);
    Capture(h, "block_wizard_stocks.png");
    // Going back and forward with the same block must not load the file again, or changes made to
    // the rows would be lost.
    Press(h, PMOBlockWIZDlg::kBack);
    Press(h, PMOBlockWIZDlg::kNext);
    after = rows(w);
    Press(h, PMOBlockWIZDlg::kBack);
    // Row 0 is 自定义板块. Choosing 我的 there changes the block, so the next step forward has to load
    // the members anew.
    Select(w.m_pageBlock.m_listCategory.m_hWnd, {0});
    for (int i = 0; i < w.m_pageBlock.m_listBlock.GetItemCount(); ++i)
      if (w.m_pageBlock.m_listBlock.GetItemText(i, 0) == "我的") Select(w.m_pageBlock.m_listBlock.m_hWnd, {i});
    Press(h, PMOBlockWIZDlg::kNext);
    reloaded = rows(w);
    // A candidate whose text begins a row already chosen leaves the candidates and is not
    // added again.
    HWND candidates = ::GetDlgItem(w.m_pageT.m_hWnd, PMOBlockPPageT::kCandidates);
    const int countBefore = (int)::SendMessageA(candidates, LB_GETCOUNT, 0, 0);
    const int at = (int)::SendMessageA(candidates, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM) "600000 浦发银行");
    ::SendMessageA(candidates, LB_SETCURSEL, at, 0);
    // 600000 is already among the chosen members. It leaves the candidates, which gives the
    // difference of -1 below, while the chosen rows stay the same.
    Press(w.m_pageT.m_hWnd, PMOBlockPPageT::kAdd);
    candidatesLeft = (int)::SendMessageA(candidates, LB_GETCOUNT, 0, 0) - countBefore;
    afterAdd = rows(w);
    // Up at the top and down at the bottom do nothing; down moves the unknown member.
    HWND list = ::GetDlgItem(w.m_pageT.m_hWnd, PMOBlockPPageT::kChosen);
    ::SendMessageA(list, LB_SETCURSEL, 0, 0);
    // The rows are 999999 and 600000 with row 0 selected. Up has no effect, the first down swaps
    // the two, and the second finds the row at the bottom. The file must then hold 600000 before
    // 999999.
    Press(w.m_pageT.m_hWnd, PMOBlockPPageT::kUp);
    Press(w.m_pageT.m_hWnd, PMOBlockPPageT::kDown);
    Press(w.m_pageT.m_hWnd, PMOBlockPPageT::kDown);
    Press(h, IDOK);
  });
  EXPECT_EQ(category, "选择板块");
  EXPECT_EQ(first, "行业") << "the category of block.def preselected";
  EXPECT_EQ(before, std::vector<std::string>{"600036 招商银行"});
  EXPECT_EQ(after, before) << "the same block again keeps the rows";
  EXPECT_EQ(reloaded, (std::vector<std::string>{"999999", "600000 浦发银行"}));
  EXPECT_EQ(candidatesLeft, -1);
  EXPECT_EQ(afterAdd, reloaded);
  EXPECT_EQ(Read("我的.blk"), Block({a, unknown})) << "the rows' own keys, the unknown one kept";

  // A new block under "全部板块" is registered there in the user catalogue; an empty
  // list writes nothing.
  run("全部板块", "", [&](PMOBlockWIZDlg& w, HWND h) {
    Press(w.m_pageBlock.m_hWnd, PMOBlockPPageBlock::kNew);
    ::SetDlgItemTextA(w.m_pageBlock.m_hWnd, PMOBlockPPageBlock::kName, "新块");
    Press(h, PMOBlockWIZDlg::kNext);
    // 添加 of a candidate whose text begins a row already there is not added twice.
    HWND candidates = ::GetDlgItem(w.m_pageT.m_hWnd, PMOBlockPPageT::kCandidates);
    ::SendMessageA(candidates, LB_SETCURSEL, 0, 0);
    Press(w.m_pageT.m_hWnd, PMOBlockPPageT::kAdd);
    Press(h, IDOK);
  });
  CStringArray all;
  GetZetPublicData()->ReadConfigSectionEntry("全部板块", all, Folder() + "UsrDefblock.def");
  EXPECT_EQ(all.GetSize(), 1);
  run("行业", "", [&](PMOBlockWIZDlg& w, HWND h) {
    Press(w.m_pageBlock.m_hWnd, PMOBlockPPageBlock::kNew);
    ::SetDlgItemTextA(w.m_pageBlock.m_hWnd, PMOBlockPPageBlock::kName, "空块");
    Press(h, PMOBlockWIZDlg::kNext);
    Press(h, IDOK);
  });
  // No candidate was added, so OK had nothing to write and did not create the file either.
  EXPECT_FALSE(Exists("空块.blk"));
}

// Checks the three operations directly and then once through the dialog. The results follow the
// order of the first block, with members found only in the second one behind them.
TEST_F(BlockDialogs, CombiningTwoBlocks) {
  using kr::quote::blocks::BlockOperation;
  // A member the code tables do not know is in both and in no result.
  const CodeInfo unknown = Code(0x1101, "999999");
  // The unknown member is in both files, so even the intersection would contain it if it were not
  // filtered out. What is left in common is 600036.
  Put("one.blk", Block({a, unknown, b}));
  Put("two.blk", Block({c, unknown, b}));
  struct Case {
    const char* second;
    BlockOperation op;
    std::vector<std::string> codes;
  } cases[] = {
      {"two", BlockOperation::Union, {"600000", "600036", "600519"}},
      {"two", BlockOperation::Difference, {"600000"}},
      {"two", BlockOperation::Intersection, {"600036"}},
      {"ONE", BlockOperation::Union, {"600000", "600036"}},
      {"ONE", BlockOperation::Difference, {}},
      {"ONE", BlockOperation::Intersection, {"600000", "600036"}},
  };
  // "ONE" names the same block in another case. Combined with itself it gives all its known
  // members for the union and the intersection, and none for the difference.
  for (const Case& k : cases) {
    kr::quote::blocks::StockList out;
    kr::quote::blocks::CombineBlocks("one", k.second, k.op, out);
    std::vector<std::string> codes;
    for (INT_PTR i = 0; i < out.GetSize(); ++i) codes.push_back((LPCSTR)out[i]->GetCode());
    EXPECT_EQ(codes, k.codes) << k.second << (int)k.op;
  }
  // The dialog: the union of both, two rows apart removed, nothing left to add.
  CBlockCalDlg dlg(main);
  std::string computed, removed;
  std::vector<std::string> left;
  kr::UiScript::ClearLog();
  kr::UiScript script;
  script.Dialog([&](HWND h) {
    ::SetDlgItemTextA(h, CBlockCalDlg::kName1, "one");
    ::SetDlgItemTextA(h, CBlockCalDlg::kName2, "two");
    // The names are written straight into the edits, so the test itself sets the two flags that
    // say the blocks have been chosen.
    dlg.m_bHaveBlock1 = dlg.m_bHaveBlock2 = 1;
    Press(h, CBlockCalDlg::kCompute);
    computed = Text(h, CBlockCalDlg::kCaption);
    Capture(h, "block_combination.png");
    // The first and the last of the three rows. Removing one shifts the rows behind it, so the
    // right one must still go second: 600036 has to remain.
    Select(dlg.m_list.m_hWnd, {0, 2});
    Press(h, CBlockCalDlg::kRemove);
    removed = Text(h, CBlockCalDlg::kCaption);
    left = AllRows(dlg.m_list.m_hWnd);
    Select(dlg.m_list.m_hWnd, {0});
    // Takes out the last row, so that the add button finds an empty list and shows its message
    // instead of asking for a block.
    Press(h, CBlockCalDlg::kRemove);
    Press(h, CBlockCalDlg::kAddTo);
  });
  dlg.DoModal();
  EXPECT_EQ(computed, "计算结果:共    3 只股票");
  EXPECT_EQ(removed, "删除结果:还有    1 只股票");
  EXPECT_EQ(left, std::vector<std::string>{"600036"});
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"没有要加入到板块的股票!"});
}

TEST_F(BlockDialogs, BatchAdditionAddsOnlyTickedRows) {
  Put("UsrDefblock.def", "[自定义板块]\r\n自选板块=-\r\n");
  Put("目标.blk", Block({c}));
  CBlockBatch dlg(main);
  ASSERT_TRUE(dlg.Create(CBlockBatch::kTemplate, main));
  for (const CodeInfo& k : {a, b, c}) {
    // Rows are put in directly with image 0, which means not ticked. The item data must point to
    // the instrument, since the addition reads the stock from there.
    const int row = dlg.m_list.InsertItem(dlg.m_list.GetItemCount(), k.GetCode(), 0);
    dlg.m_list.SetItemData(row, (DWORD_PTR)Stock(k));
  }
  dlg.UpdateAdd();
  EXPECT_FALSE(dlg.GetDlgItem(CBlockBatch::kAdd)->IsWindowEnabled()) << "nothing ticked";
  LVITEM tick{};
  tick.mask = LVIF_IMAGE;
  tick.iItem = 1;
  tick.iImage = 1;
  dlg.m_list.SetItem(&tick);
  // The tick was set on the list without the dialog hearing of it. This message makes it count the
  // ticks again and enable the button.
  dlg.SendMessage(JW_USER_DRAGDATA, 0, 0);
  EXPECT_TRUE(dlg.GetDlgItem(CBlockBatch::kAdd)->IsWindowEnabled());
  // Row 0 is highlighted but not ticked. Only the tick counts, so 600000 must not get into the
  // block.
  Select(dlg.m_list.m_hWnd, {0});
  CString name = "目标";
  EXPECT_EQ(dlg.SendMessage(JW_USER_COMPILEDATA, 2, (LPARAM)&name), 1) << "the manager adds nothing more";
  // 600519 was in the file before and keeps its place; 600036 from the ticked row follows it.
  EXPECT_EQ(Read("目标.blk"), Block({c, b}));
  dlg.ShowWindow(SW_SHOW);
  Capture(dlg.m_hWnd, "block_batch.png");
  dlg.DestroyWindow();
}

// 600036 is in 甲 and 乙 but not in 丙, so two rows are expected, each with the number of members in
// that block.
TEST_F(BlockDialogs, TheBlocksOfAStockWithTheirCounts) {
  Put("甲.blk", Block({a, b}));
  Put("乙.blk", Block({b}));
  Put("丙.blk", Block({c}));
  auto* dlg = new CBlockIncludeDlg(Stock(b), main);
  ASSERT_TRUE(::IsWindow(dlg->GetSafeHwnd()));
  std::vector<std::pair<std::string, std::string>> rows;
  for (int i = 0; i < dlg->m_list.GetItemCount(); ++i)
    rows.emplace_back((LPCSTR)dlg->m_list.GetItemText(i, 0), (LPCSTR)dlg->m_list.GetItemText(i, 1));
  // The order in which the block files are found is left open, so the rows are sorted before the
  // comparison.
  std::sort(rows.begin(), rows.end());
  EXPECT_EQ(rows, (std::vector<std::pair<std::string, std::string>>{{"甲", "2"}, {"乙", "1"}}));
  EXPECT_EQ(Caption(dlg->m_hWnd), "招商银行(600036)所属板块");
  EXPECT_EQ(dlg->SetStock(nullptr), 0);
  Press(dlg->m_hWnd, CBlockIncludeDlg::kRefresh);
  EXPECT_EQ(dlg->m_list.GetItemCount(), 2) << "刷新 without a page stock changes nothing";
  Capture(dlg->m_hWnd, "block_include_dialog.png");
  // A double click opens the block's quote page through the page frame.
  auto* child = new RecordingChild;
  ASSERT_TRUE(child->Create(nullptr, "page", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200), main));
  main->MDIActivate(child);
  kr::test::PumpPending();
  NMITEMACTIVATE activate{};
  activate.hdr.hwndFrom = dlg->m_list.m_hWnd;
  activate.hdr.idFrom = CBlockIncludeDlg::kList;
  activate.hdr.code = LVN_ITEMACTIVATE;
  activate.iItem = 0;
  dlg->SendMessage(WM_NOTIFY, CBlockIncludeDlg::kList, (LPARAM)&activate);
  ASSERT_EQ(child->handed.size(), 1u);
  // 4101 comes with the block's name as the key's text, where the stock selection hands over an
  // instrument with 4096.
  EXPECT_EQ(child->handed[0].first, 4101u);
  EXPECT_EQ(child->handed[0].second, (LPCSTR)dlg->m_list.GetItemText(0, 0));
  // Cancel only hides this modeless dialog, so the test has to destroy the window and then delete
  // the object itself.
  Press(dlg->m_hWnd, IDCANCEL);
  EXPECT_FALSE(dlg->IsWindowVisible());
  dlg->DestroyWindow();
  delete dlg;
}

TEST_F(BlockDialogs, TheNewBlockNameDialog) {
  CDlgNewBlock dlg(main);
  std::string caption, preset;
  bool radios = true;
  kr::UiScript script;
  script.Dialog([&](HWND h) {
    caption = Caption(h);
    preset = Text(h, CDlgNewBlock::kName);
    radios = Shown(h, CDlgNewBlock::kOwnType) || Shown(h, CDlgNewBlock::kBlockType);
    Capture(h, "block_new_name.png");
    ::SetDlgItemTextA(h, CDlgNewBlock::kName, std::string(40, 'y').c_str());
    Press(h, IDOK);
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(caption, "新建板块");
  EXPECT_EQ(preset, "板块");
  EXPECT_FALSE(radios);
  // The forty characters typed in come back cut to 32, the same limit that a rename in the manager
  // is held to.
  EXPECT_EQ(dlg.m_strName.GetLength(), 32);
  EXPECT_EQ(dlg.m_nType, 1);
}

TEST_F(BlockDialogs, DropsCategoryDeletionAndTypedCodes) {
  Put("block.def", "[行业]\r\n银行=\r\n");
  Put("UsrDefblock.def", "[自定义板块]\r\n自选板块=-\r\n我的=\r\n");
  Put("我的.blk", Block({a}));
  Put("银行.blk", Block({b}));
  OpenChild();
  // The middle of a row in screen coordinates, packed as the drop message expects it. The left
  // field of the rectangle says on input which part of the row is wanted and is overwritten with
  // the result.
  auto rowPoint = [](HWND list, int row) {
    RECT r{LVIR_BOUNDS, 0, 0, 0};
    ::SendMessageA(list, LVM_GETITEMRECT, row, (LPARAM)&r);
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ::ClientToScreen(list, &p);
    return MAKELPARAM(p.x, p.y);
  };
  kr::UiScript::ClearLog();
  std::vector<std::string> members;
  RunManager(8, nullptr, [&](CDlgBlockManager& dlg, HWND h) {
    // 银行 of 行业 dropped on 行业 itself (a category of "block.def"): refused.
    Select(dlg.m_listCategory.m_hWnd, {1});
    Select(dlg.m_listBlock.m_hWnd, {0});
    // The drop on a category of block.def changes nothing and shows no box; the single box
    // expected at the end belongs to the deletion.
    dlg.SendMessage(JW_USER_DRAGDATA, 1, rowPoint(dlg.m_listCategory.m_hWnd, 1));
    // ... and on 自定义板块: registered there, and that category shown.
    dlg.SendMessage(JW_USER_DRAGDATA, 1, rowPoint(dlg.m_listCategory.m_hWnd, 0));
    EXPECT_EQ(dlg.m_strCurCategory, "自定义板块");
    // Delete in the category list: a category of "block.def" is never deleted.
    Select(dlg.m_listCategory.m_hWnd, {1});
    // The key message is built by hand and given to PreTranslateMessage, where the dialog catches
    // the delete key, so the list need not have the focus.
    MSG del{dlg.m_listCategory.m_hWnd, WM_KEYDOWN, VK_DELETE, 0, 0, {}};
    dlg.PreTranslateMessage(&del);
    // A code typed into the finder goes into the marked block.
    Select(dlg.m_listCategory.m_hWnd, {0});
    // Looked up by name, because the drop has added 银行 to this category and the test does not rely
    // on the order of the rows.
    for (int i = 0; i < dlg.m_listBlock.GetItemCount(); ++i)
      if (dlg.m_listBlock.GetItemText(i, 0) == "我的") Select(dlg.m_listBlock.m_hWnd, {i});
    KqCurKeyInfo key;
    key.Copy(&Stock(c)->m_stockCode);
    dlg.SendMessage(JW_USER_DRAGDATA, 4096, (LPARAM)&key);
    members = AllRows(dlg.m_listMember.m_hWnd);
  }, [](kr::UiScript& script) { script.MsgBox(IDOK); });
  CStringArray user;
  GetZetPublicData()->ReadConfigSectionEntry("自定义板块", user, Folder() + "UsrDefblock.def");
  ASSERT_EQ(user.GetSize(), 3);
  EXPECT_EQ(user[2], "银行") << "registered once, by the second drop";
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"对不起，\"行业\"分类不能删除！"});
  EXPECT_EQ(Read("我的.blk"), Block({a, c}));
  EXPECT_EQ(members, (std::vector<std::string>{"浦发银行", "贵州茅台"}));
}

namespace {

// The low four bits are the subtype and the rest is the group: 0x1101 splits into 0x1100 and 1,
// 0x100F into 0x1000 and 15. A code with the top bit set is negative as a short and must stay so
// in the wider result.
TEST(SelectStockHelpers, MarketGroupAndSubtypeOfACode) {
  const struct {
    short code;
    int group, subtype;
  } cases[] = {{0x112, 0x110, 2}, {0x1101, 0x1100, 1}, {0x100F, 0x1000, 15}, {0, 0, 0}, {(short)0x8A03, (int)(short)0x8A00, 3}};
  for (const auto& c : cases) {
    EXPECT_EQ(CDlgSelStock::MarketGroupOf(c.code), c.group) << std::hex << c.code;
    EXPECT_EQ(CDlgSelStock::MarketSubtypeOf(c.code), c.subtype) << std::hex << c.code;
  }
  EXPECT_LT(CDlgSelStock::MarketGroupOf((short)0x8A03), 0) << "the sign is kept";
}

TEST_F(BlockDialogs, BlockNameListsTakeTheSystemKindThenTheUserKind) {
  CStringArray system, user;
  GetZetPublicData()->GetBlockNames(242, &system);
  GetZetPublicData()->GetBlockNames(241, &user);
  // With no user blocks the counts for the flags 2 and 3 would prove nothing, and
  // names[system.GetSize()] below would lie outside the array.
  ASSERT_GT(user.GetSize(), 0);
  const struct {
    BYTE flags;
    INT_PTR count;
  } cases[] = {{0, 0}, {1, system.GetSize()}, {2, user.GetSize()}, {3, system.GetSize() + user.GetSize()}};
  for (const auto& c : cases) {
    CStringArray names;
    EXPECT_EQ(CDlgSelStock::LoadBlockNameLists(c.flags, 7, nullptr, &names), 1);
    EXPECT_EQ(names.GetSize(), c.count) << (int)c.flags;
    if (c.flags == 3) { EXPECT_STREQ(names[system.GetSize()], user[0]) << "the user blocks after the system ones"; }
  }
}

}  // namespace
