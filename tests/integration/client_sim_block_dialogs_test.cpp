// The block dialogs on the logged-in client, as a trader uses them: "选择股票" (29871) shows
// the simulator's sectors in its tree and a member's double click reaches the page frame
// as the finder's stock; "设置自选股" (30016) creates a block, fills it with three stocks
// through "增加代码", renames it, and the block market holds it; "所属板块" (30038) lists
// the sector of a member with its count. The pictures are kept for a look.
#include <gtest/gtest.h>

#include <KqBourseInfo.h>
#include <KqFilePath.h>
#include <PublicData.h>
#include <StockManager.h>
#include <SysbenchMessages.h>
#include <evalcore/records.h>

#include <filesystem>
#include <string>
#include <vector>

#include "client_sim_fixture.h"
#include "dialogs/blocks/BlockIncludeDlg.h"
#include "dialogs/blocks/DlgBlockManager.h"
#include "dialogs/blocks/DlgNewBlock.h"
#include "dialogs/blocks/DlgSelStock.h"
#include "frame/services/ShellObjects.h"
#include "kr/paths.h"
#include "kr/test/pump.h"
#include "kr/uiscript.h"

namespace {

namespace fs = std::filesystem;
using kr::test::PumpUntil;

using Quiet = clientsim::QuietWindow;

// The page frame, keeping the finder's stocks it is handed.
class RecordingFrame : public CKqChildFrame {
 public:
  // One entry for each call taken over: the wParam, then the stock as "code|text", or an empty
  // string when the call carried no key.
  std::vector<std::pair<WPARAM, std::string>> handed;
  // Calls with wParam 4096 or 4101 are recorded and answered with 1 without reaching the base
  // class, so the test sees what a dialog handed over while the frame does nothing further with
  // it. Other values go on as usual.
  LRESULT OnDragData(WPARAM wParam, LPARAM lParam) override {
    if (wParam == 4096 || wParam == 4101) {
      const auto* key = reinterpret_cast<const KqCurKeyInfo*>(lParam);
      // The code field may fill its six characters without a terminating zero, so strnlen bounds
      // the copy. The text after the bar is read as an ordinary zero-terminated string.
      handed.emplace_back(wParam, key ? std::string(key->m_szCode, strnlen(key->m_szCode, 6)) + "|" + key->m_szText
                                      : std::string());
      return 1;
    }
    return CKqChildFrame::OnDragData(wParam, lParam);
  }
};

std::string Native(const CString& path) {
  std::string n;
  kr::ResolvePath(path, &n);
  return n;
}

// Gives -1 when the size cannot be read, as for a file that does not exist, which keeps a missing
// file apart from an empty one with size 0.
long long FileSize(const CString& path) {
  std::error_code ec;
  const auto n = fs::file_size(Native(path), ec);
  return ec ? -1 : (long long)n;
}

std::string ItemText(HWND list, int row, int column = 0) {
  char buf[256] = {};
  LVITEMA item{};
  item.iSubItem = column;
  item.pszText = buf;
  item.cchTextMax = sizeof buf;
  ::SendMessageA(list, LVM_GETITEMTEXTA, row, (LPARAM)&item);
  return buf;
}

int Rows(HWND list) { return (int)::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0); }

// Index -1 addresses every row, so the first message clears the old selection and focus before one
// row gets both. The selection mark is separate state that LVM_SETITEMSTATE leaves alone, so it is
// moved explicitly.
void SelectOnly(HWND list, int row) {
  LVITEMA none{};
  none.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  ::SendMessageA(list, LVM_SETITEMSTATE, (WPARAM)-1, (LPARAM)&none);
  LVITEMA item{};
  item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  item.state = LVIS_SELECTED | LVIS_FOCUSED;
  ::SendMessageA(list, LVM_SETITEMSTATE, row, (LPARAM)&item);
  ::SendMessageA(list, LVM_SETSELECTIONMARK, 0, row);
}

// SendMessage returns only when the command has been handled. If the button opens a modal dialog,
// that is after the dialog has closed, so its script handler must be queued before the press.
void Press(HWND dlg, int id) {
  ::SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)::GetDlgItem(dlg, id));
  kr::test::PumpPending();
}

class BlockDialogsOnSimulator : public clientsim::ClientFixture<Quiet, RecordingFrame> {
 protected:
  BlockDialogsOnSimulator() : ClientFixture("BlockDialogsOnSimulator", clientsim::kShownPage) {}
  void Command(UINT id) {
    main->SendMessage(WM_COMMAND, id, 0);
    kr::test::PumpPending();
  }
  // Names, without extension, of the block files in the data folder, leaving out 自选板块. With the
  // error code a folder that cannot be opened gives an empty list instead of an exception, so the
  // wait after login can poll this.
  static std::vector<std::string> SectorFiles() {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(Native(CKqFilePath::GetPath(0)), ec))
      if (e.path().extension() == ".blk" && e.path().stem() != "自选板块") out.push_back(e.path().stem().string());
    return out;
  }
  void Capture(HWND h, const char* name) {
    ::RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    kr::test::PumpPending();
    clientsim::CaptureAsIs(h, name);
  }
};

TEST_F(BlockDialogsOnSimulator, ChoosingStocksKeepingABlockAndTheBlocksOfAStock) {
  // The block market as the client's stored markets give it (the simulator's code tables
  // carry none).
  if (!CKqBourseInfo::GetMarketByID(0x1400)) {
    auto* blocks = new CKqBourseInfo(0x1400);
    // The market list keeps the object only when the call succeeds; on failure it still belongs to
    // the test and is deleted here.
    if (!CKqBourseInfo::AddBourseInfo(blocks)) delete blocks;
  }
  LogIn();
  ASSERT_TRUE(PumpUntil([] { return clientsim::CodeTableIn(0x1100) && SectorFiles().size() >= 4; }, 30000))
      << sim.Dump();
  // The view is needed again at the end, where its page info tells 所属板块 which stock is meant.
  CViewCutPage* view = NewPageView();
  ASSERT_NE(view, nullptr);
  CStringArray sectors;
  // A null section name lists the sections of block.def; the second call passes the section found
  // and gets its entries, which are the sector names.
  GetZetPublicData()->ReadConfigSectionEntry(nullptr, sectors, CKqFilePath::GetPath(0) + "block.def");
  ASSERT_EQ(sectors.GetSize(), 1);
  CStringArray sectorNames;
  GetZetPublicData()->ReadConfigSectionEntry(sectors[0], sectorNames, CKqFilePath::GetPath(0) + "block.def");
  ASSERT_EQ(sectorNames.GetSize(), 4);
  CStockInfoArray members;
  ASSERT_GT(GetZetPublicData()->ReadBlock(&members, sectorNames[0]), 0);
  const StockUserInfo* member = members[0];

  // 选择股票: the tree over the sectors, a member's double click to the page frame.
  std::vector<std::string> roots, children;
  std::string firstListed, caption;
  {
    kr::UiScript script;
    // The handler runs inside Command(29871) below, while the dialog is open. It copies what it
    // sees into the locals outside this scope, and the checks follow once the dialog is gone.
    script.Dialog([&](HWND dlg) {
      char text[128] = {};
      ::GetWindowTextA(dlg, text, sizeof text);
      caption = text;
      HWND tab = ::GetDlgItem(dlg, CDlgSelStock::kTabs);
      ::SendMessageA(tab, TCM_SETCURSEL, 1, 0);
      // TCM_SETCURSEL changes the tab without sending TCN_SELCHANGE, so the notification is sent
      // by hand; without it the dialog would not learn of the switch.
      NMHDR change{tab, (UINT_PTR)CDlgSelStock::kTabs, (UINT)TCN_SELCHANGE};
      ::SendMessageA(dlg, WM_NOTIFY, CDlgSelStock::kTabs, (LPARAM)&change);
      kr::test::PumpPending();
      HWND tree = ::GetDlgItem(dlg, CDlgSelStock::kTree);
      // Walks two levels only: each root goes to roots and its direct children to children, both
      // in tree order.
      for (HTREEITEM r = (HTREEITEM)::SendMessageA(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0); r;
           r = (HTREEITEM)::SendMessageA(tree, TVM_GETNEXTITEM, TVGN_NEXT, (LPARAM)r)) {
        char b[64] = {};
        TVITEMA it{};
        it.mask = TVIF_TEXT;
        it.hItem = r;
        it.pszText = b;
        it.cchTextMax = sizeof b;
        ::SendMessageA(tree, TVM_GETITEMA, 0, (LPARAM)&it);
        roots.push_back(b);
        for (HTREEITEM c = (HTREEITEM)::SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CHILD, (LPARAM)r); c;
             c = (HTREEITEM)::SendMessageA(tree, TVM_GETNEXTITEM, TVGN_NEXT, (LPARAM)c)) {
          // The item structure and its buffer are reused with only the handle changed. That works
          // because push_back has already copied the previous text out of the buffer.
          it.hItem = c;
          ::SendMessageA(tree, TVM_GETITEMA, 0, (LPARAM)&it);
          children.push_back(b);
        }
      }
      HWND stocks = ::GetDlgItem(dlg, CDlgSelStock::kStocks);
      if (Rows(stocks) > 0) firstListed = ItemText(stocks, 0);
      Capture(dlg, "select_stock_tree.png");
      SelectOnly(stocks, 0);
      ::SendMessageA(stocks, WM_LBUTTONDBLCLK, 0, MAKELPARAM(4, 4));
      kr::test::PumpPending();
      ::SendMessageA(dlg, WM_COMMAND, IDCANCEL, 0);
    });
    Command(29871);
  }
  EXPECT_EQ(roots, std::vector<std::string>{(LPCSTR)sectors[0]});
  ASSERT_EQ(children.size(), 4u);
  EXPECT_EQ(children[0], (LPCSTR)sectorNames[0]);
  EXPECT_EQ(firstListed, (LPCSTR)member->GetName()) << "the first sector's members";
  ASSERT_EQ(frame->handed.size(), 1u) << "the double click opens the chart through the frame";
  EXPECT_EQ(frame->handed[0].first, 4096u);
  // The first six characters are the code; the bar and the text after it are cut off.
  EXPECT_EQ(frame->handed[0].second.substr(0, 6), std::string((LPCSTR)member->GetCode()));
  // rfind with position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(caption.rfind("选择", 0), 0u) << caption;

  // 设置自选股: a new block, three stocks added, a new name.
  const CString folder = CKqFilePath::GetPath(0);
  ::DeleteFileA(folder + "测试板块.blk");
  ::DeleteFileA(folder + "测试板块二.blk");
  // -2 is a value FileSize never returns, so a handler that did not run shows up differently from
  // a missing file (-1).
  long long created = -2, filled = -2;
  std::string info, renamedRow;
  CString userCatalogue;
  {
    kr::UiScript script;
    // Three handlers are queued for one command. This one takes the manager and stays active while
    // its presses open the other two: kNewBlock brings up the name dialog, kAddCodes the stock
    // picker. The order of queuing must follow the order in which the dialogs open.
    script.Dialog([&](HWND dlg) {
      Press(dlg, CDlgBlockManager::kNewBlock);
      // The name dialog has closed by now, so the size is that of the block just created, before
      // any code is added.
      created = FileSize(folder + "测试板块.blk");
      Press(dlg, CDlgBlockManager::kAddCodes);
      filled = FileSize(folder + "测试板块.blk");
      char b[128] = {};
      ::GetDlgItemTextA(dlg, CDlgBlockManager::kInfo, b, sizeof b);
      info = b;
      // The new name typed in place.
      Press(dlg, CDlgBlockManager::kRename);
      HWND blocks = ::GetDlgItem(dlg, CDlgBlockManager::kBlocks);
      // The list has an edit control only while a label is being edited. If it is null the typing
      // is skipped, and the checks on the renamed row and files fail instead.
      HWND edit = (HWND)::SendMessageA(blocks, LVM_GETEDITCONTROL, 0, 0);
      if (edit) {
        ::SetWindowTextA(edit, "测试板块二");
        ::SendMessageA(edit, WM_KEYDOWN, VK_RETURN, 0);
        kr::test::PumpPending();
      }
      // The mark is -1 when no row has been marked, and then the name stays empty.
      const int mark = (int)::SendMessageA(blocks, LVM_GETSELECTIONMARK, 0, 0);
      renamedRow = mark >= 0 ? ItemText(blocks, mark) : "";
      Capture(dlg, "block_manager.png");
      ::SendMessageA(dlg, WM_COMMAND, IDCANCEL, 0);
    });
    script.Dialog([](HWND name) {
      ::SetDlgItemTextA(name, CDlgNewBlock::kName, "测试板块");
      Press(name, IDOK);
    });
    script.Dialog([](HWND pick) {
      // The first three stocks of the first class that lists three.
      HWND classes = ::GetDlgItem(pick, CDlgSelStock::kClasses);
      HWND stocks = ::GetDlgItem(pick, CDlgSelStock::kStocks);
      // The stock count is tested before each step, so a class already showing three or more
      // stocks is left as it is. Pumping after each selection lets the stock list refill before it
      // is counted again.
      for (int c = 0; c < Rows(classes) && Rows(stocks) < 3; ++c) {
        SelectOnly(classes, c);
        kr::test::PumpPending();
      }
      // Adds rows 0, 1 and 2 to the selection one by one. SelectOnly would not do here, as it
      // clears the rows chosen before.
      for (int i = 0; i < 3; ++i) {
        LVITEMA item{};
        item.stateMask = LVIS_SELECTED;
        item.state = LVIS_SELECTED;
        ::SendMessageA(stocks, LVM_SETITEMSTATE, i, (LPARAM)&item);
      }
      ::SendMessageA(stocks, LVM_SETSELECTIONMARK, 0, 0);
      Press(pick, IDOK);
    });
    Command(30016);
  }
  EXPECT_EQ(created, 0) << "a new block is an empty file";
  // With a key of eight bytes, a two-byte market type and six characters of code, three keys take
  // 24 bytes and leave four for the mark: 4 + 3 * 8 = 28.
  EXPECT_EQ(filled, 28) << "the mark and three keys";
  EXPECT_NE(info.find("品种数:   3只"), std::string::npos) << info;
  EXPECT_EQ(renamedRow, "测试板块二");
  EXPECT_EQ(FileSize(folder + "测试板块.blk"), -1);
  // The same 28 bytes under the new name, with nothing left under the old one, show that the
  // rename moved the contents along.
  EXPECT_EQ(FileSize(folder + "测试板块二.blk"), 28);
  CStringArray userBlocks;
  GetZetPublicData()->ReadConfigSectionEntry("自定义板块", userBlocks, folder + "UsrDefblock.def");
  bool listed = false;
  for (INT_PTR i = 0; i < userBlocks.GetSize(); ++i) listed |= userBlocks[i] == "测试板块二";
  EXPECT_TRUE(listed) << "the catalogue entry follows the rename";
  // The block market, rebuilt on the change message, holds the block with a code.
  CKqBourseInfo* market = CKqBourseInfo::GetMarketByID(0x1400);
  ASSERT_NE(market, nullptr);
  // Stays empty if no row bears the new name, and an empty string fails the prefix test below, so
  // that one check covers both the row and its code.
  std::string code;
  for (int i = 0; i < market->GetStockCount(); ++i)
    if (StockUserInfo* s = market->GetAt(i); s && s->GetName() == "测试板块二") code = (LPCSTR)s->GetCode();
  EXPECT_EQ(code.rfind("BK", 0), 0u) << "a row of the block market: " << code;

  // 所属板块 of the member: its sector with the sector's count.
  PageViewInfo info2 = *static_cast<CKqView*>(view)->GetPageInfo();
  // Copies the whole stock key, market type and code together, over the fields starting at
  // m_nMarket. This relies on PageViewInfo keeping those fields in the same order and size as
  // m_stockCode.
  std::memcpy(&info2.m_nMarket, &member->m_stockCode, sizeof member->m_stockCode);
  static_cast<CKqView*>(view)->SetPageViewInfo(&info2);
  // No script is queued this time: the window is not modal, so the command returns while it is
  // still open and the test works on it directly.
  Command(30038);
  auto* include = dynamic_cast<CBlockIncludeDlg*>(kr::quote::GetShellObjects().pBlockIncludeDlg);
  ASSERT_NE(include, nullptr);
  ASSERT_TRUE(include->IsWindowVisible());
  std::vector<std::pair<std::string, std::string>> rows;
  for (int i = 0; i < include->m_list.GetItemCount(); ++i)
    rows.emplace_back((LPCSTR)include->m_list.GetItemText(i, 0), (LPCSTR)include->m_list.GetItemText(i, 1));
  bool sectorRow = false;
  // The stock may belong to other blocks too, so one matching row is enough: the first sector's
  // name with its number of members as text in the second column.
  for (const auto& r : rows) sectorRow |= r.first == (LPCSTR)sectorNames[0] && r.second == std::to_string(members.GetSize());
  EXPECT_TRUE(sectorRow) << rows.size();
  Capture(include->m_hWnd, "block_include.png");
  include->SendMessage(WM_COMMAND, IDCANCEL, 0);
  EXPECT_FALSE(include->IsWindowVisible()) << "closing hides it";
  Command(30038);
  // The same pointer after closing and reopening shows that the hidden window is brought back
  // rather than a second one created.
  EXPECT_EQ(kr::quote::GetShellObjects().pBlockIncludeDlg, include) << "one window per frame";
  EXPECT_TRUE(include->IsWindowVisible());
}

}  // namespace
