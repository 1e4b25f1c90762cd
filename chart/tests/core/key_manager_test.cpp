// The key manager: key texts, exact dispatch, the settings list and the key file.
#include <gtest/gtest.h>

#include <afxcmn.h>

#include <fstream>
#include <sstream>

#include "kr/test/files.h"
#include "KeyManager.h"
#include "TestView.h"
#include "kr/paths.h"
#include "kr/test/pump.h"
#include "kr/ui_testinput.h"
#include "kr_test_support.h"

namespace {

using kr::test::Native;
using kr::test::FileText;

// Exercises the key manager's static tables: key texts become flags and a key, bindings are
// dispatched through a view, edited in a list control, and stored to and loaded from a file. A
// binding goes in through AddKeyFun or SaveListCtrl, and OnKeyDownEx looks it up together with the
// modifiers held down at that moment. Since the tables and the simulated keyboard outlast a test,
// the fixture releases the modifiers and frees the tables each time. The file tests write raw
// bytes to set up the target and compare whole files.
void WriteFile(const CString& path, const std::string& bytes) {
  std::ofstream(Native(path), std::ios::binary | std::ios::trunc) << bytes;
}

// A view that records which handler a key reached.
class KeyView : public CTestView {
 public:
  int OnF6Down(CViewCutPage*) override {
    calls += "F6";
    return 6;
  }
  // Returns the repeat count, so the caller can see that it came through the dispatch unchanged.
  int OnF7Down(CViewCutPage*, UINT repeat, UINT) override {
    calls += "F7";
    return (int)repeat;
  }
  std::string calls;
};

class Keys : public ::testing::Test {
 protected:
  void TearDown() override {
    for (UINT vk : {VK_CONTROL, VK_SHIFT, VK_MENU}) kr::ui::testinput::KeyUp(vk);
    kr::test::PumpPending();
    CKeyManager::Free();
  }
  CString Path(const char* name) { return CString(kr::test::TestRoot().c_str()) + "/" + name; }
};

}  // namespace

TEST_F(Keys, TextsAndKeysConvertBothWays) {
  struct {
    const char* text;
    uint16_t flags, key;
    const char* back;
  } cases[] = {
      {"Ctrl+Shift+F12", 0xC, 0x7B, "Ctrl+Shift+F12"},
      {"alt+a", 0x10, 'a', ""},
      {"Shift+Ctrl+A", 0xC, 'A', "Ctrl+Shift+A"},
      {"Ctrl+5", 0x8, '5', "Ctrl+5"},
      {"F1", 0, 0x70, "F1"},
      {"", 0, 0, ""},
  };
  // Flags add up from Shift 4, Ctrl 8 and Alt 0x10, so Ctrl+Shift is 0xC. The text made from them
  // names Ctrl first, whatever the order read.
  for (const auto& c : cases) {
    KeyInfo k;
    k.StrToKey(c.text);
    EXPECT_EQ(k.m_nFlags, c.flags) << c.text;
    EXPECT_EQ(k.m_nKey, c.key) << c.text;
    // Modifier names are read in either case, but the key letter keeps its own: 'a' is 0x61, not
    // the key code 0x41 of the letter A, so its text is not compared.
    if (c.key != 'a') {
      EXPECT_STREQ(k.GetStringByKeys(), c.back) << c.text;
    }
  }
  EXPECT_STREQ(KeyInfo::GetStringByKey(0x60), "");
  // The packed form has the flags in the low word and the key in the high word: 0x007B000C is
  // flags 0xC and key 0x7B.
  EXPECT_EQ(KeyInfo(0x007B000CL).m_nKey, 0x7B);
}

TEST_F(Keys, DispatchTakesTheExactCombination) {
  KeyView view;
  CKeyManager::AddKeyFun(KEY_CTRL, 'A', CKeyManager::funOwnBlock);
  CKeyManager::AddKeyFun(0, VK_F7, CKeyManager::funPeriodDown);
  // No handler belongs to number 99, so the key is bound and still reported as not handled.
  CKeyManager::AddKeyFun(0, 'Z', 99);
  namespace ti = kr::ui::testinput;
  EXPECT_EQ(view.OnKeyDownEx('A', 1, 0, nullptr), CKeyManager::kNotHandled);
  ti::KeyDown(VK_CONTROL);
  // Each press or release is pumped before the dispatch is asked, so that the modifier state has
  // settled.
  kr::test::PumpPending();
  EXPECT_EQ(view.OnKeyDownEx('A', 1, 0, nullptr), 6);
  ti::KeyDown(VK_SHIFT);
  kr::test::PumpPending();
  // Ctrl+A's key matches with Shift down too, but the dispatch wants its own binding.
  const KeyInfo ctrlA(KEY_CTRL, 'A');
  EXPECT_EQ(ctrlA.IsKey('A'), 1);
  EXPECT_EQ(view.OnKeyDownEx('A', 1, 0, nullptr), CKeyManager::kNotHandled);
  ti::KeyUp(VK_SHIFT);
  ti::KeyUp(VK_CONTROL);
  kr::test::PumpPending();
  // The same KeyInfo now answers 0, because IsKey goes by the modifiers held at the time of the
  // call.
  EXPECT_EQ(ctrlA.IsKey('A'), 0);
  EXPECT_EQ(view.OnKeyDownEx(VK_F7, 3, 0, nullptr), 3);
  EXPECT_EQ(view.OnKeyDownEx('Z', 1, 0, nullptr), CKeyManager::kNotHandled);
  // Only the two handled keys left a mark; the refused ones reached no handler.
  EXPECT_EQ(view.calls, "F6F7");
  // A binding is removed by the code of its combination, not by its function number.
  CKeyManager::RemoveKeyFun((UINT)KeyInfo(0, VK_F7).GetCode());
  EXPECT_EQ(view.OnKeyDownEx(VK_F7, 3, 0, nullptr), CKeyManager::kNotHandled);
}

TEST_F(Keys, SettingsListAndKeyFileRoundTrip) {
  CTestView parent;
  ASSERT_TRUE(parent.CreateHeadless(CRect(0, 0, 300, 200)));
  CListCtrl list;
  ASSERT_TRUE(list.Create(WS_CHILD | LVS_REPORT, CRect(0, 0, 300, 200), &parent, 1));
  // The columns must exist before the rows are filled, as the texts of columns 1 and 2 are read
  // below.
  for (int c = 0; c < 3; ++c) list.InsertColumn(c, "");
  CKeyManager::AddFunToListCtrl(&list);
  ASSERT_EQ(list.GetItemCount(), 9);
  EXPECT_STREQ(list.GetItemText(0, 0), "成交明细");
  EXPECT_STREQ(list.GetItemText(8, 0), "个股资料");
  EXPECT_STREQ(list.GetItemText(4, 1), "");
  EXPECT_STREQ(list.GetItemText(4, 2), "");
  // The dialog edits two rows; reading the list back binds them.
  auto* f5 = reinterpret_cast<KeyPageInfo*>(list.GetItemData(4));
  f5->m_key.StrToKey("Ctrl+Shift+F12");
  f5->m_strShortcut = "rx";
  CKeyManager::SaveListCtrl(&list);
  CKeyManager::AddKeyFun("zx", 2);
  // Text shortcuts go into a map of their own, so "zx" and "rx" do not count among the key
  // combinations.
  EXPECT_EQ(CKeyManager::GetMapSysKey()->GetCount(), 1);

  const CString path = Path("keys.dat");
  ASSERT_EQ(CKeyManager::SaveLoad(path, 0), 1);
  const std::string stored = FileText(path);
  // Empties the tables, so that what is found after loading can only have come from the file.
  CKeyManager::Free();
  ASSERT_EQ(CKeyManager::SaveLoad(path, 1), 1);
  EXPECT_EQ(CKeyManager::GetFunList()->GetSize(), 9);
  EXPECT_STREQ(CKeyManager::GetFunList()->GetAt(4)->m_strShortcut, "rx");
  KeyFunction* fn = nullptr;
  EXPECT_TRUE(CKeyManager::GetMapSysKey()->Lookup(KeyInfo(0xC, 0x7B).GetCode(), fn));
  EXPECT_EQ(fn->m_nFunction, 4);
  void* text = nullptr;
  ASSERT_TRUE(CKeyManager::GetMapKey()->Lookup("zx", text));
  EXPECT_EQ(static_cast<KeyFunction*>(text)->m_nFunction, 2);
  ASSERT_TRUE(CKeyManager::GetMapKey()->Lookup("rx", text));
  // Storing what was loaded gives the same file.
  ASSERT_EQ(CKeyManager::SaveLoad(path, 0), 1);
  EXPECT_EQ(FileText(path), stored);
}

TEST_F(Keys, ADamagedFileIsKeptAsideAndAFailedStoreLeavesTheTarget) {
  const CString path = Path("keys.dat");
  // The length 8 is given because the literal contains zero bytes and would otherwise end at the
  // first of them.
  const std::string damaged = std::string("\x05\x00\x00\x00\x01\x00\x00\x00", 8) + "\x40xx";
  WriteFile(path, damaged);
  CKeyManager::AddKeyFun("zx", 2);
  EXPECT_EQ(CKeyManager::SaveLoad(path, 1), 0);
  // The binding made before the load is gone as well: a failed load leaves empty tables, not the
  // old ones.
  EXPECT_EQ(CKeyManager::GetMapKey()->GetCount(), 0);
  EXPECT_EQ(CKeyManager::GetFunList()->GetSize(), 0);
  EXPECT_EQ(::GetFileAttributes(path), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(FileText(path + ".bad"), damaged);
  EXPECT_EQ(CKeyManager::SaveLoad(Path("missing.dat"), 1), 0);

  // The temporary file beside the target cannot be made: the target stays as it was.
  WriteFile(path, "old keys");
  // A directory takes the name of the temporary file, so that file cannot be opened for writing.
  ASSERT_TRUE(::CreateDirectory(path + ".tmp", nullptr));
  CKeyManager::AddKeyFun("zx", 2);
  EXPECT_EQ(CKeyManager::SaveLoad(path, 0), 0);
  EXPECT_EQ(FileText(path), "old keys");
}
