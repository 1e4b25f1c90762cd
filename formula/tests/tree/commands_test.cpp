// The tree's user side: the context menu by kind and item, 常用指标, new groups, deletes to
// the bin and for good, renaming, and the password gate.
#include <gtest/gtest.h>

#include <evalcore/expression.h>

#include <cstring>
#include <string>
#include <vector>

#include "../formulary_test_support.h"
#include "app/ModuleState.h"
#include "dialogs/dialogs_res.h"
#include "kr/display.h"
#include "kr/test/captures.h"
#include "kr/test/pump.h"
#include "kr/uiscript.h"
#include "store/CategoryNames.h"

using namespace formulary;
using formulary::test::AddStoreFormula;
using formulary::test::Dump;

namespace {

// The event codes in the order they arrived, joined into one string. A test clears it before it
// installs RecordEvent.
std::string g_codes;
int RecordEvent(CValue*, int, void*, const char* code) {
  g_codes += code ? code : "?";
  return 1;
}

// Menus are compared as text, so a failure reads like the menu itself. An id that is not listed
// becomes "?", which makes an unexpected entry show up as a mismatch.
const char* Caption(UINT id) {
  switch (id) {
    case 0: return "—";
    case ID_EXPRESS_NEW_GROUP: return "新建公式组";
    case ID_EXPRESS_EXPAND: return "展开";
    case ID_EXPRESS_COLLAPSE: return "折叠";
    case ID_EXPRESS_NEW: return "新建公式";
    case ID_EXPRESS_MODIFY: return "修改公式";
    case ID_EXPRESS_DELETE: return "删除公式";
    case ID_EXPRESS_DELETE_GROUP: return "删除公式组";
    case ID_EXPRESS_FREQUENT: return "常用指标";
    case ID_EXPRESS_DELETE_UNION: return "删除组合";
  }
  return "?";
}

class TreeCommands : public formulary::test::StoreFixture {
 protected:
  void SetUp() override {
    // The static makes the load happen once for the whole test process, however many tests run.
    static HMODULE library = LoadLibraryA("Formulary.dll");
    ASSERT_NE(library, nullptr);
    // MFC looks up resources such as dialogs and menus through the module state, so the library's
    // state has to be in force before the store and the trees are set up.
    m_prev = AfxSetModuleState(LibraryModuleState());
    StoreFixture::SetUp();
    // A later test searches the log for a prompt's wording, so lines left by an earlier test must
    // not be there.
    kr::UiScript::ClearLog();
  }
  void TearDown() override {
    // The callback goes first, so that taking down the store and its trees cannot report events to
    // it. The module state is put back last, in the reverse order of SetUp.
    g_pfnFormulaEvent = nullptr;
    StoreFixture::TearDown();
    AfxSetModuleState(m_prev);
  }
  // 技术指标 with group 均线类 holding MA, VOL at the root, KDJ in the bin.
  CTreeCtrlFormula* MakePage() {
    AddStoreFormula(m_store, "MA", 1, "MA1:MA(C,5);");
    AddStoreFormula(m_store, "VOL", 1, "V:VOL;");
    AddStoreFormula(m_store, "KDJ", 1, "K:C;");
    CTreeCtrlFormula* page = MakeTree("技术指标", CTreeCtrlFormula::kKindManagerPage, TVS_EDITLABELS);
    page->FillCategory(nullptr, "技术指标", 1, 0);
    // The group has to exist before MA can be moved into it, and both wait for FillCategory, which
    // makes the items that Formula looks up.
    HTREEITEM group = page->GetOrCreateGroup("均线类");
    page->MoveFormulaToGroup(Formula(page, "MA"), group, "", 0);
    page->DeleteItemEx(Formula(page, "KDJ"), TRUE);
    return page;
  }
  // Looks straight under each root and then one level down in its groups, and returns the first
  // match or null. The recycle bin is a root too, so a formula is still found after it was deleted
  // into the bin.
  static HTREEITEM Formula(CTreeCtrlFormula* page, const char* name) {
    for (HTREEITEM r = page->GetRootItem(); r; r = page->GetNextSiblingItem(r)) {
      if (HTREEITEM f = page->FindFormulaItem(name, r)) return f;
      for (HTREEITEM g = page->GetChildItem(r); g; g = page->GetNextSiblingItem(g))
        if (HTREEITEM f = page->FindFormulaItem(name, g)) return f;
    }
    return nullptr;
  }
  static std::string Entries(CTreeCtrlFormula* tree, HTREEITEM item) {
    std::string out;
    for (UINT id : tree->MenuEntriesFor(item)) out += std::string(out.empty() ? "" : " ") + Caption(id);
    return out;
  }
  // A right click on the item, the menu answered by caption; the posted command runs.
  static void RightClickAndPick(CTreeCtrlFormula* tree, HTREEITEM item, const char* caption) {
    CRect rc;
    // TRUE asks for the rectangle of the text only, and the click lands two pixels inside it. The
    // item must be on screen, or there is no rectangle to click in; this is why the callers use
    // EnsureVisible first.
    tree->GetItemRect(item, &rc, TRUE);
    // The answer must be queued before the click, because the menu opens while SendMessage is
    // still running.
    kr::UiScript script;
    script.PopupMenuPath({caption});
    tree->SendMessage(WM_RBUTTONDOWN, 0, MAKELPARAM(rc.left + 2, rc.top + 2));
    // The chosen command is posted, so without this pump the callers would check the tree before
    // it had run.
    kr::test::PumpPending();
  }
  AFX_MODULE_STATE* m_prev = nullptr;
};

}  // namespace

TEST_F(TreeCommands, MenuEntriesByKindAndItem) {
  CTreeCtrlFormula* page = MakePage();
  const HTREEITEM root = page->FindRootItem("");
  const HTREEITEM bin = page->FindRecycleBin();
  // This hand-made bin group has the same name as the live group created next. That group must
  // still be made under the root, and once it has been deleted into the bin, removing this item
  // leaves the moved one as the only match.
  HTREEITEM binGroup = page->InsertItem("旧组", 2, 2, bin, TVI_LAST);
  page->GetOrCreateGroup("旧组");  // a node for a group moved into the bin below
  page->DeleteItemEx(page->FindGroupItem("旧组", root), TRUE);
  page->DeleteItem(binGroup);
  HTREEITEM movedGroup = page->FindGroupItem("旧组", bin);
  ASSERT_NE(movedGroup, nullptr);

  CTreeCtrlFormula* host = MakeTree("", CTreeCtrlFormula::kKindCondition);
  // The copy has the same formulas under another tree kind, so the rows can show that the kind
  // matters: VOL has no menu at all in the condition tree.
  host->CopyFrom(page, 0, 0);
  HTREEITEM unionRoot = host->InsertItem(g_strUnion, 27, 27, TVI_ROOT, TVI_LAST);
  HTREEITEM condition = host->InsertItem("C1", 0, 0, unionRoot, TVI_LAST);

  struct Row {
    CTreeCtrlFormula* tree;
    HTREEITEM item;
    const char* entries;
  } rows[] = {
      {page, Formula(page, "MA"), "展开 折叠 — 新建公式 修改公式 — 删除公式 — 常用指标"},
      {page, Formula(page, "KDJ"), "删除公式"},
      {page, page->FindGroupItem("均线类", root), "展开 折叠 — 新建公式 删除公式组"},
      {page, movedGroup, "展开 折叠 — 删除公式组"},
      {page, root, "新建公式组 展开 折叠"},
      {page, bin, "展开 折叠"},
      {host, Formula(host, "VOL"), ""},
      {host, condition, "展开 折叠 — 删除组合"},
      {host, unionRoot, "展开 折叠"},
  };
  for (const Row& r : rows) {
    // The items were looked up while the table was built, so a failed lookup first shows here,
    // before a null item reaches MenuEntriesFor.
    ASSERT_NE(r.item, nullptr) << r.entries;
    EXPECT_EQ(Entries(r.tree, r.item), r.entries) << (LPCTSTR)r.tree->GetItemText(r.item);
  }
}

TEST_F(TreeCommands, FrequentlyUsedThroughTheMenuTogglesStyleBoldAndTellsTheHost) {
  CTreeCtrlFormula* page = MakePage();
  g_codes.clear();
  g_pfnFormulaEvent = &RecordEvent;
  HTREEITEM ma = Formula(page, "MA");
  page->EnsureVisible(ma);
  // The expression is fetched once and read after both picks, so the style is checked on the
  // formula itself and the bold state on its tree item.
  CExpression* exp = page->GetNode(ma)->GetExp();
  RightClickAndPick(page, ma, "常用指标");
  EXPECT_TRUE(exp->IsStyle(1));
  EXPECT_TRUE(page->GetItemState(ma, TVIS_BOLD) & TVIS_BOLD);
  RightClickAndPick(page, ma, "常用指标");
  EXPECT_FALSE(exp->IsStyle(1));
  EXPECT_FALSE(page->GetItemState(ma, TVIS_BOLD) & TVIS_BOLD);
  // The first pick sent "+" for switching on and the second "-" for switching off, one event each.
  EXPECT_EQ(g_codes, "+-");
  // The bin's formula offers no such entry: nothing is picked.
  HTREEITEM kdj = Formula(page, "KDJ");
  page->EnsureVisible(kdj);
  RightClickAndPick(page, kdj, "常用指标");
  EXPECT_EQ(g_codes, "+-");
}

TEST_F(TreeCommands, NewGroupAsksForANameAndRefusesOneInUse) {
  CTreeCtrlFormula* page = MakePage();
  // The new group is made while a formula directly under the root is selected, and is then
  // expected under that same root.
  page->SelectItem(Formula(page, "VOL"));
  {
    kr::UiScript script;
    // The function runs while the dialog is open inside the SendMessage below, so it has to be
    // queued first.
    script.Dialog([](HWND dialog) {
      // Pending paint messages are handled first, so that the captured picture shows a drawn
      // dialog.
      kr::test::PumpPending();
      const std::string dir = kr::test::CaptureDir("../formula");
      EXPECT_TRUE(kr::display::CaptureWindow(dialog, (dir + "/new_group.png").c_str()));
      char text[64] = {};
      ::GetDlgItemTextA(dialog, IDC_INPUT_TEXT, text, sizeof text);
      EXPECT_STREQ(text, "新组");
      ::SetDlgItemTextA(dialog, IDC_INPUT_TEXT, "趋势");
      ::SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    page->SendMessage(WM_COMMAND, ID_EXPRESS_NEW_GROUP, 0);
  }
  EXPECT_NE(page->FindGroupItem("趋势", page->FindRootItem("")), nullptr);
  {
    kr::UiScript script;
    script.Dialog([](HWND dialog) {
      ::SetDlgItemTextA(dialog, IDC_INPUT_TEXT, "均线类");
      ::SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    script.MsgBox(IDOK);
    // The whole tree is compared before and after, so a refused name may not leave a second group
    // or any other trace.
    const std::string before = Dump(page, false);
    page->SendMessage(WM_COMMAND, ID_EXPRESS_NEW_GROUP, 0);
    EXPECT_EQ(Dump(page, false), before);
    EXPECT_EQ(script.Pending(), 0u);  // the clash was reported
  }
}

TEST_F(TreeCommands, DeleteGoesToTheBinThenForGoodAndShiftCtrlDeleteRemovesTheItemOnly) {
  CTreeCtrlFormula* page = MakePage();
  page->SelectItem(Formula(page, "VOL"));
  {
    kr::UiScript script;
    script.MsgBox(IDYES);
    page->SendMessage(WM_COMMAND, ID_EXPRESS_DELETE, 0);
  }
  // The item is looked up again because the handle from before the delete need not survive the
  // move to the bin.
  EXPECT_TRUE(page->IsInRecycleBin(Formula(page, "VOL")));
  page->SelectItem(Formula(page, "VOL"));
  {
    kr::UiScript script;
    script.MsgBox(IDNO);
    page->SendMessage(WM_COMMAND, ID_EXPRESS_DELETE, 0);
  }
  EXPECT_NE(Formula(page, "VOL"), nullptr);  // No keeps it
  bool askedForGood = false;
  // The log covers everything since SetUp, so this proves only that the permanent-delete wording
  // was shown at some point in this test.
  for (const std::string& line : kr::UiScript::LogLines()) {
    if (line.find("公式回收站里的删除将是永久删除") != std::string::npos) askedForGood = true;
  }
  EXPECT_TRUE(askedForGood);
  // Shift+Ctrl+Delete: the item goes, the formula stays in the store.
  HTREEITEM ma = Formula(page, "MA");
  page->SelectItem(ma);
  {
    kr::UiScript script;
    script.MsgBox(IDYES);
    BYTE keys[256] = {};
    ::GetKeyboardState(keys);
    // The high bit marks a key as held down. The handler runs inside SendMessage on this thread
    // and so sees this state; both keys are released afterwards, or later key handling would still
    // find them pressed.
    keys[VK_SHIFT] = keys[VK_CONTROL] = 0x80;
    ::SetKeyboardState(keys);
    page->SendMessage(WM_KEYDOWN, VK_DELETE, 0);
    keys[VK_SHIFT] = keys[VK_CONTROL] = 0;
    ::SetKeyboardState(keys);
  }
  EXPECT_EQ(Formula(page, "MA"), nullptr);
  CValue* stored = nullptr;
  EXPECT_TRUE(m_store->Lookup("MA", 1, stored));
}

TEST_F(TreeCommands, RenameUpperCasesRefusesClashesAndKeepsRootsAsTheyAre) {
  CTreeCtrlFormula* page = MakePage();
  HTREEITEM vol = Formula(page, "VOL");
  // A rename that works gives a nonzero result, 3 here, and a refused one gives 0 and leaves the
  // text alone.
  EXPECT_EQ(page->RenameItem(vol, "ABC"), 3);
  EXPECT_EQ(page->GetItemText(vol), CString("ABC  "));  // the two blanks stay
  CValue* stored = nullptr;
  EXPECT_TRUE(m_store->Lookup("ABC", 1, stored));
  // The store is keyed by name, so the rename must move the entry: the new name is found and the
  // old one is gone.
  EXPECT_FALSE(m_store->Lookup("VOL", 1, stored));
  EXPECT_EQ(page->RenameItem(vol, "MA"), 0);  // in use
  EXPECT_EQ(page->RenameItem(vol, "1X"), 0);  // not a name
  EXPECT_EQ(page->GetItemText(vol), CString("ABC  "));

  // Through the label edit: lower case typed, ABC shown; roots and the bin cannot be edited.
  page->SetFocus();
  // The notification is built by hand and passed straight to the control, so no real edit box is
  // needed.
  NMTVDISPINFO info{};
  info.hdr.hwndFrom = page->GetSafeHwnd();
  info.hdr.code = TVN_ENDLABELEDIT;
  info.item.hItem = vol;
  char typed[] = "xyz";
  info.item.pszText = typed;
  // Starting at 1 shows that the handler itself wrote the 0. For this notification 0 tells the
  // tree view not to take the typed text, which would otherwise replace "XYZ  " with the raw
  // "xyz".
  LRESULT result = 1;
  page->OnChildNotify(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info), &result);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(page->GetItemText(vol), CString("XYZ  "));
  for (HTREEITEM fixed : {page->FindRootItem(""), page->FindRecycleBin()}) {
    info.hdr.code = TVN_BEGINLABELEDIT;
    info.item.hItem = fixed;
    // For the start of an edit the meaning is reversed: a nonzero result cancels it. So the value
    // starts at 0 and must come back as 1.
    result = 0;
    page->OnChildNotify(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info), &result);
    EXPECT_EQ(result, 1);
  }
}

TEST_F(TreeCommands, PasswordGateAsksForTheFormulasPassword) {
  CTreeCtrlFormula* page = MakePage();
  HTREEITEM vol = Formula(page, "VOL");
  EXPECT_TRUE(page->CheckPassword(vol));  // none set: no prompt
  page->GetNode(vol)->GetExp()->SetPWD("Secret");
  struct Case {
    std::vector<const char*> typed;  // each entry then OK; the last is followed by cancel
    bool cancel;
    BOOL opens;
  } cases[] = {{{"Secret"}, false, TRUE}, {{"secret"}, true, FALSE}, {{"x", "Secret"}, false, TRUE}};
  // "secret" does not open "Secret", so case counts. In the last case both words go into the same
  // dialog: the wrong "x" leaves it open, and the right password typed after it is still accepted.
  for (const Case& c : cases) {
    kr::UiScript script;
    script.Dialog([&](HWND dialog) {
      for (const char* t : c.typed) {
        ::SetDlgItemTextA(dialog, IDC_INPUT_TEXT, t);
        ::SendMessageA(dialog, WM_COMMAND, IDOK, 0);
      }
    });
    EXPECT_EQ(page->CheckPassword(vol), c.opens) << c.typed.back();
  }
}
