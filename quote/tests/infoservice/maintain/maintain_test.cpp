// The maintenance window on answers handed to it as the communication layer hands them:
// its controls by the rights word, the local filters, index answers and sorting, the
// operations over rights and states with their questions, the re-publication's bytes,
// saving attachments and the names a server gives them, the row colours and the menu.
#include <gtest/gtest.h>

#include <KqBaseMainFrame.h>
#include <KqFilePath.h>

#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/program_statics.h"
#include "infoservice/items/InfoItemPackets.h"
#include "infoservice/maintain/InfoModify.h"
#include "htmleditor/toolbar/CHyperToolBar.h"
#include "infoservice/maintain/maintain_res.h"
#include "kr/paths.h"
#include "kr/test/pump.h"
#include "kr/uiscript.h"
#include "net/CommDispatch.h"

namespace {

// 2026-03-03 09:05:07 on the local clock.
int64_t Morning() {
  struct tm t {};
  // tm counts years from 1900 and months from 0, so 126 and 2 mean March 2026.
  t.tm_year = 126;
  t.tm_mon = 2;
  t.tm_mday = 3;
  t.tm_hour = 9;
  t.tm_min = 5;
  t.tm_sec = 7;
  // Leaves it to mktime whether summer time applies, so the clock reads 09:05:07 in whatever zone
  // the test runs.
  t.tm_isdst = -1;
  return (int64_t)mktime(&t);
}
// Must stay the date of Morning: items get it by default, and without a date range the window
// lists just today's.
constexpr int32_t kToday = 20260303;

// One received answer with its bytes. The record points into the string, so it is valid while the
// Delivery lives and its bytes stay unchanged.
struct Delivery {
  std::string bytes;
  CNI_ReceiveData record{};
  // Fills the record when the address is taken, not when the bytes are set: a copied or returned
  // Delivery may have its string elsewhere, and a pointer stored earlier would then be stale.
  const CNI_ReceiveData* operator&() {
    record.m_lKind = kCommComplete;
    record.m_pData = reinterpret_cast<const BYTE*>(bytes.data());
    record.m_nTotal = record.m_nReceived = (DWORD)bytes.size();
    return &record;
  }
};

// The head is 420 bytes: the type at 0, the packet index at 2, the key at 4 and the data's length
// at 416. The window compares the index with its current request, so it has to be the right one.
Delivery Answer(uint16_t type, uint32_t key, uint8_t index, const std::string& data) {
  Delivery d;
  d.bytes.assign(420, '\0');
  const int32_t n = (int32_t)data.size();
  std::memcpy(&d.bytes[0], &type, 2);
  d.bytes[2] = (char)index;
  std::memcpy(&d.bytes[4], &key, 4);
  std::memcpy(&d.bytes[416], &n, 4);
  d.bytes += data;
  return d;
}

// The defaults are a new item of today that passes the filters as the window opens; a test changes
// just what it is about. The id comes first so that Item{2} sets it.
struct Item {
  int32_t id = 1, status = 0, date = kToday, time = 90000;
  int32_t grades = 0, department = 10000, publisher = 501, auditor = 0;
  const char* title = "[早间快讯] 甲";
  int annexes = 0;
};

// Writes the fields at their byte offsets in the record: id 199, status 203, grades 207,
// attachment ids from 211, department 231, publisher 235, auditor 243. The re-publication test
// reads several of them back at the same places.
InfoIndex Record(const Item& it) {
  InfoIndex r{};
  r.m_cReserved0[0] = 0x7F;
  r.m_lDate = it.date;
  r.m_lTime = it.time;
  std::strcpy(r.m_szTitle, it.title);
  InfoIndexField::SetInt(r, 199, it.id);
  InfoIndexField::SetInt(r, 203, it.status);
  InfoIndexField::SetInt(r, 207, it.grades);
  for (int i = 0; i < it.annexes; ++i) r.SetAnnexId(i, 7000 + i);
  InfoIndexField::SetInt(r, 231, it.department);
  InfoIndexField::SetInt(r, 235, it.publisher);
  InfoIndexField::SetInt(r, 243, it.auditor);
  return r;
}

// An index answer is 16 bytes of head, zero here, followed by the records of 256 bytes without
// gaps.
std::string Index(const std::vector<Item>& items) {
  std::string s(16, '\0');
  for (const Item& it : items) {
    const InfoIndex r = Record(it);
    s.append(reinterpret_cast<const char*>(&r), sizeof r);
  }
  return s;
}

class MaintainWindow : public ::testing::Test {
 protected:
  void SetUp() override { Become(0x20800000); }
  // The window goes first, while the rights and the clock it works with are still in place. The
  // globals are then reset so that no test inherits them from another.
  void TearDown() override {
    if (CInfoModify* w = CInfoModify::Instance()) w->DestroyWindow();
    CKqBaseMainFrame::m_sSrvCheckInfo.m_nUserAttribute = 0;
    CInfoModify::SetClock(nullptr);
    g_nInfoServiceFlag = 0;
  }
  // Sets the logged-in user in the program's globals: sender 502 is the one an audit records, and
  // department 1 makes a user of the head office. Call it before Open, which builds the controls
  // from these rights.
  static void Become(uint32_t rights, int32_t department = 10000) {
    SrvCheckInfoEx& check = CKqBaseMainFrame::m_sSrvCheckInfo;
    check.m_nUserAttribute = (int32_t)rights;
    check.m_nSender = 502;
    check.m_nSalesDepartment = department;
    check.m_nHeadQuarters = 1;
    CInfoModify::SetClock(&Morning);
    kr::UiScript::ClearLog();
  }
  // Closes an earlier window first, as there is one instance and it would keep the controls of the
  // old rights. Gives null when the rights do not allow the window.
  CInfoModify* Open() {
    if (CInfoModify* w = CInfoModify::Instance()) w->DestroyWindow();
    ShowInfoModifyWindow(nullptr);
    kr::test::PumpPending();
    return CInfoModify::Instance();
  }
  // Takes the key and packet index the window has at this moment; with others the answer would
  // count as one of an older request and be dropped.
  void Feed(CInfoModify* w, const std::vector<Item>& items) {
    Delivery d = Answer(0x0502, w->Key(), w->IndexPacket(), Index(items));
    w->OnInfoAnswer(&d);
  }
  static void SelectAll(CInfoModify* w) {
    w->TitleList().SetItemState(-1, LVIS_SELECTED, LVIS_SELECTED);
    w->TitleList().SetSelectionMark(0);
  }
  static bool Told(const std::string& text) {
    for (const std::string& l : kr::UiScript::LogLines())
      if (l.find(text) != std::string::npos) return true;
    return false;
  }
  // Reads the record behind the row, not the text shown, so a change made just on the screen would
  // not pass.
  static int32_t StatusAt(CInfoModify* w, int row) { return InfoIndexField::Status(*w->Nodes()[row]->record); }
};

TEST_F(MaintainWindow, ControlsFollowTheRightsWord) {
  struct Case {
    uint32_t rights;
    int32_t department;
    // 退回/审核/星级, 恢复删除, 指定关键字, 已删除, 指定营业部 enabled, checked, its list.
    bool review, restore, keyword, deleted, byDepartment, departmentChecked, departmentList;
  };
  // The first row leaves its flags out because the loop goes on before reading them. For
  // 0x10000000 the department decides: 1, the head office, may choose any department, while 10000
  // finds the filter ticked and locked.
  const Case cases[] = {
      {0x00800000, 10000},  // no operator right: no window at all
      {0x40000000, 10000, false, false, false, false, false, true, false},
      {0x10000000, 1, true, true, true, true, true, false, true},
      {0x10000000, 10000, true, true, true, true, false, true, false},
      {0x20000000, 10000, true, false, false, false, false, true, false},
      {0x80000000, 10000, true, false, false, true, false, true, false},
  };
  for (const Case& c : cases) {
    Become(c.rights, c.department);
    CInfoModify* w = Open();
    if (c.rights == 0x00800000) {
      EXPECT_EQ(w, nullptr);
      EXPECT_TRUE(Told("对不起，您没有权限使用该功能！！"));
      continue;
    }
    ASSERT_NE(w, nullptr);
    // Shadows nothing and changes nothing: it reads the control's enabled state through the window
    // of this case.
    auto on = [&](int id) { return w->GetDlgItem(id)->IsWindowEnabled() != FALSE; };
    const std::string what = "rights " + std::to_string(c.rights) + " department " + std::to_string(c.department);
    for (int id : {IDC_MOD_RETURN, IDC_MOD_AUDIT, IDC_MOD_WITHDRAW, IDC_MOD_STAR, IDC_MOD_ROLE, IDC_MOD_NAME})
      EXPECT_EQ(on(id), c.review) << what << " control " << id;
    EXPECT_TRUE(on(IDC_MOD_DELETE) && on(IDC_MOD_REFRESH) && on(IDC_MOD_CATEGORY)) << what;
    EXPECT_EQ(on(IDC_MOD_RESTORE), c.restore) << what;
    EXPECT_EQ(on(IDC_MOD_BY_KEYWORD), c.keyword) << what;
    EXPECT_EQ(on(IDC_MOD_SHOW_DELETED), c.deleted) << what;
    EXPECT_EQ(on(IDC_MOD_BY_DEPARTMENT), c.byDepartment) << what;
    EXPECT_EQ(w->IsDlgButtonChecked(IDC_MOD_BY_DEPARTMENT) == BST_CHECKED, c.departmentChecked) << what;
    EXPECT_EQ(on(IDC_MOD_DEPARTMENT), c.departmentList) << what;
    // The date pickers follow 10133.
    EXPECT_FALSE(on(IDC_MOD_DATE_FROM));
    // CheckDlgButton sends no click message, so the handler that enables the pickers would not run
    // without the WM_COMMAND after it.
    w->CheckDlgButton(IDC_MOD_BY_DATE, BST_CHECKED);
    w->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_MOD_BY_DATE, BN_CLICKED), 0);
    EXPECT_TRUE(on(IDC_MOD_DATE_FROM) && on(IDC_MOD_DATE_TO)) << what;
  }
}

TEST_F(MaintainWindow, WithoutTheServiceFlagTheStarsAreHiddenAndTheUserIsColumnFour) {
  CInfoModify* w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(w->GetDlgItem(IDC_MOD_STAR)->IsWindowVisible());
  EXPECT_FALSE(w->GetDlgItem(IDC_MOD_STAR_LIST)->IsWindowVisible());
  // Five columns numbered 0 to 4 make the user the last one; with the star column shown it moves
  // to 5.
  EXPECT_EQ(w->UserColumn(), 4);
  CHeaderCtrl* header = w->TitleList().GetHeaderCtrl();
  EXPECT_EQ(header->GetItemCount(), 5);
  CString caption;
  w->GetWindowText(caption);
  // rfind from position 0 tests for a prefix; the account behind it is left open.
  EXPECT_EQ(std::string((LPCSTR)caption).rfind("资讯维护    账号:[", 0), 0u) << (LPCSTR)caption;
}

TEST_F(MaintainWindow, TheFiltersNarrowTheList) {
  Become(0x10000000, 1);  // head office: every department
  CInfoModify* w = Open();
  ASSERT_NE(w, nullptr);
  // Puts a single entry into the list and selects it. The filter reads the entry's item data, so
  // the caption "x" has no meaning.
  auto combo = [&](int id, DWORD_PTR data) {
    auto* c = static_cast<CComboBox*>(w->GetDlgItem(id));
    c->ResetContent();
    c->SetItemData(c->AddString("x"), data);
    c->SetCurSel(0);
  };
  // Sets the picker by message to a day of March 2026; the hours stay 0, as just the date is
  // wanted.
  auto picker = [&](int id, int day) {
    SYSTEMTIME t{};
    t.wYear = 2026;
    t.wMonth = 3;
    t.wDay = (WORD)day;
    w->GetDlgItem(id)->SendMessage(DTM_SETSYSTEMTIME, GDT_VALID, (LPARAM)&t);
  };
  struct Case {
    const char* what;
    std::vector<int> checks;
    Item item;
    bool listed;
  };
  Item audited;
  audited.status = 1;
  Item deleted;
  deleted.status = 2;
  Item voided;
  voided.status = 4;
  Item returned;
  // 6 is 4 + 2, voided and deleted at once, so ticking one of the two boxes is not enough to list
  // it.
  returned.status = 6;
  Item yesterday;
  yesterday.date = 20260302;
  Item other;
  other.publisher = 777;
  other.auditor = 778;
  // Has no bit in common with the filter value 0x3, while the 0x2 set further down has one.
  other.grades = 0x4;
  other.department = 20000;
  Item keyword;
  keyword.title = "[早间快讯] Abc";
  // Without the date box just items of 3 March pass. With it the range of 1 to 2 March applies
  // instead, which lets yesterday in and keeps today out.
  const Case cases[] = {
      {"a new one of today", {}, Item{}, true},
      {"audited, all shown", {}, audited, true},
      {"audited, only new", {IDC_MOD_ONLY_NEW}, audited, false},
      {"deleted hidden", {}, deleted, false},
      {"deleted shown", {IDC_MOD_SHOW_DELETED}, deleted, true},
      {"voided hidden", {}, voided, false},
      {"voided shown", {IDC_MOD_SHOW_VOID}, voided, true},
      {"deleted and voided needs both", {IDC_MOD_SHOW_VOID}, returned, false},
      {"yesterday, not today", {}, yesterday, false},
      {"yesterday in the range", {IDC_MOD_BY_DATE}, yesterday, true},
      {"today outside the range", {IDC_MOD_BY_DATE}, Item{}, false},
      {"another publisher", {IDC_MOD_BY_PUBLISHER}, other, false},
      {"another auditor", {IDC_MOD_BY_AUDITOR}, other, false},
      {"no grade in common", {IDC_MOD_BY_GRADE}, other, false},
      {"a grade in common", {IDC_MOD_BY_GRADE}, Item{}, true},
      {"another department", {IDC_MOD_BY_DEPARTMENT}, other, false},
      {"any department for the head office", {}, other, true},
      {"the keyword's case", {IDC_MOD_BY_KEYWORD}, keyword, false},
  };
  for (const Case& c : cases) {
    // The window is shared by the cases, so the ticks of the last one have to come off first.
    for (int id : {IDC_MOD_ONLY_NEW, IDC_MOD_SHOW_DELETED, IDC_MOD_SHOW_VOID, IDC_MOD_BY_DATE, IDC_MOD_BY_PUBLISHER,
                   IDC_MOD_BY_AUDITOR, IDC_MOD_BY_GRADE, IDC_MOD_BY_DEPARTMENT, IDC_MOD_BY_KEYWORD})
      w->CheckDlgButton(id, BST_UNCHECKED);
    for (int id : c.checks) w->CheckDlgButton(id, BST_CHECKED);
    // The filter values are the same for every case, whether its box is ticked or not; a value
    // behind an unticked box must have no effect.
    combo(IDC_MOD_PUBLISHER, 501);
    combo(IDC_MOD_AUDITOR, 0);
    combo(IDC_MOD_GRADE, 0x3);
    combo(IDC_MOD_DEPARTMENT, 10000);
    w->SetDlgItemText(IDC_MOD_KEYWORD, "abc");
    picker(IDC_MOD_DATE_FROM, 1);
    picker(IDC_MOD_DATE_TO, 2);
    Item item = c.item;
    if (std::string(c.what) == "a grade in common") item.grades = 0x2;
    EXPECT_EQ(w->PassesFilter(Record(item)), c.listed) << c.what;
  }
  // Outside the head office another department's items pass only as head-office items.
  Become(0x20000000, 10000);
  w = Open();
  ASSERT_NE(w, nullptr);
  // The box is ticked for this user from the start. Taking it off leaves the user's own limit as
  // the one thing that can refuse an item.
  w->CheckDlgButton(IDC_MOD_BY_DEPARTMENT, BST_UNCHECKED);
  Item distant;
  distant.department = 20000;
  EXPECT_FALSE(w->PassesFilter(Record(distant)));
  distant.department = 1;
  EXPECT_TRUE(w->PassesFilter(Record(distant)));
  distant.department = 10000;
  EXPECT_TRUE(w->PassesFilter(Record(distant)));
}

TEST_F(MaintainWindow, IndexAnswersAreListedNewestFirstAndSortedByColumn) {
  CInfoModify* w = Open();
  ASSERT_NE(w, nullptr);
  Item a, b, c, gone;
  // Times 08:00, 10:00 and 09:00, deliberately out of order: newest first must give the ids 2, 3,
  // 1.
  a.id = 1, a.time = 80000, a.status = 1;
  b.id = 2, b.time = 100000;
  c.id = 3, c.time = 90000, c.status = 1;
  gone.id = -1;
  Feed(w, {a, b, c, gone});
  ASSERT_EQ(w->TitleList().GetItemCount(), 3) << "the record of id -1 is not listed";
  EXPECT_EQ(w->Nodes()[0]->id, 2);
  EXPECT_EQ(w->Nodes()[2]->id, 1);
  // Counted from 0, so the second record of the answer has 1 even though it is listed first.
  EXPECT_EQ(w->Nodes()[0]->extra, 1) << "its place in the answer";
  // A second category's answer adds up.
  Item d;
  d.id = 4;
  Feed(w, {d});
  EXPECT_EQ(w->TitleList().GetItemCount(), 4);
  // An answer of an older request changes nothing; a bad length lists nothing more.
  Delivery old = Answer(0x0502, w->Key(), (uint8_t)(w->IndexPacket() + 1), Index({Item{}}));
  // The index is one off from the window's own, so the answer is not taken and the return value is
  // 0.
  EXPECT_EQ(w->OnInfoAnswer(&old), 0);
  // One byte short of a whole record behind the 16 of the head: the length no longer divides by
  // 256 and the data is refused.
  EXPECT_FALSE(w->OnIndexListData(std::string(16 + 255, '\0').data(), 16 + 255));
  EXPECT_EQ(w->TitleList().GetItemCount(), 4);
  // Column 1 ascending, then descending.
  NMLISTVIEW click{};
  click.hdr.idFrom = IDC_MOD_TITLES;
  click.hdr.hwndFrom = w->TitleList().GetSafeHwnd();
  click.hdr.code = LVN_COLUMNCLICK;
  click.iSubItem = 1;
  // The texts compare by their GBK bytes: "未审核" comes before "已审核".
  w->SendMessage(WM_NOTIFY, IDC_MOD_TITLES, (LPARAM)&click);
  EXPECT_EQ(std::string((LPCSTR)w->TitleList().GetItemText(0, 1)), "未审核");
  EXPECT_EQ(std::string((LPCSTR)w->TitleList().GetItemText(3, 1)), "已审核");
  // The same column clicked again turns the order round.
  w->SendMessage(WM_NOTIFY, IDC_MOD_TITLES, (LPARAM)&click);
  EXPECT_EQ(std::string((LPCSTR)w->TitleList().GetItemText(0, 1)), "已审核");
  // Sorting moves both the window's node array and the list's rows. Operations find a record by
  // its row, so one sorted without the other would act on the wrong item.
  for (int row = 0; row < 4; ++row)
    EXPECT_EQ((DWORD_PTR)w->Nodes()[row], w->TitleList().GetItemData(row)) << "row and record stay together";
}

TEST_F(MaintainWindow, OperationsAskAndRefuseByRightsAndState) {
  struct Case {
    const char* what;
    uint32_t rights;
    // A sum of bits: 1 audited, 2 deleted, 4 voided, 8 returned.
    int32_t status;
    UINT button;
    // The buttons pressed in the message boxes, in order; empty where no question is asked that
    // needs an answer.
    std::vector<int> answers;
    const char* told;  // "" for no message
    int32_t after;
  };
  // Operations change single bits. Deleting adds 2, so 1 becomes 3 and 8 becomes 10; withdrawing
  // takes 1 away and restoring takes 2 away. An audit leaves the listed item at 5, audited and
  // voided. Status 6 shows that restoring looks at the voided bit before the deleted one.
  const Case cases[] = {
      {"audit again", 0x20000000, 1, IDC_MOD_AUDIT, {}, "", 1},
      {"audit voided", 0x20000000, 4, IDC_MOD_AUDIT, {}, "不能操作已作废信息！！", 4},
      {"audit deleted", 0x20000000, 2, IDC_MOD_AUDIT, {}, "不能操作已删除信息！！", 2},
      {"audit returned", 0x20000000, 8, IDC_MOD_AUDIT, {}, "不能操作已退回信息！！", 8},
      {"audit without the right", 0x80000000, 0, IDC_MOD_AUDIT, {}, "您没有此权限！！", 0},
      {"audit, not confirmed", 0x20000000, 0, IDC_MOD_AUDIT, {IDNO}, "请确认附件是否全部下载完成？", 0},
      {"audit", 0x20000000, 0, IDC_MOD_AUDIT, {IDYES}, "请确认附件是否全部下载完成？", 5},
      {"withdraw a new one", 0x20000000, 0, IDC_MOD_WITHDRAW, {}, "", 0},
      {"withdraw returned", 0x20000000, 9, IDC_MOD_WITHDRAW, {}, "不能操作已退回信息！！", 9},
      {"withdraw", 0x10000000, 1, IDC_MOD_WITHDRAW, {}, "", 0},
      {"delete audited, No", 0x80000000, 1, IDC_MOD_DELETE, {IDNO}, "正在删除已审核信息！！确认是否继续？", 1},
      {"delete audited, Yes", 0x80000000, 1, IDC_MOD_DELETE, {IDYES}, "正在删除已审核信息！！确认是否继续？", 3},
      {"delete deleted", 0x80000000, 2, IDC_MOD_DELETE, {}, "", 2},
      {"delete returned", 0x80000000, 8, IDC_MOD_DELETE, {}, "", 10},
      {"delete without the right", 0x20000000, 0, IDC_MOD_DELETE, {}, "您没有此权限！！", 0},
      {"delete all, No", 0x80000000, 0, IDC_MOD_DELETE_ALL, {IDNO}, "是否清空所有数据?", 0},
      {"delete all", 0x80000000, 0, IDC_MOD_DELETE_ALL, {IDYES}, "是否清空所有数据?", 2},
      {"restore not deleted", 0x80000000, 0, IDC_MOD_RESTORE, {}, "", 0},
      {"restore", 0x80000000, 2, IDC_MOD_RESTORE, {IDYES}, "正在恢复已删除信息！！确认是否继续？", 0},
      {"restore voided", 0x80000000, 6, IDC_MOD_RESTORE, {}, "不能操作已作废信息！！", 6},
      {"star without the right", 0x80000000, 0, IDC_MOD_STAR, {}, "您没有此权限！！", 0},
  };
  for (const Case& c : cases) {
    Become(c.rights);
    CInfoModify* w = Open();
    ASSERT_NE(w, nullptr) << c.what;
    Item it;
    it.status = c.status;
    // The window opens with the voided and deleted items hidden, so for those states this answer
    // leaves the list empty and the boxes are ticked before a second one.
    Feed(w, {it});
    if (w->TitleList().GetItemCount() == 0) {
      // Voided and deleted items are listed only when asked for.
      w->CheckDlgButton(IDC_MOD_SHOW_VOID, BST_CHECKED);
      w->CheckDlgButton(IDC_MOD_SHOW_DELETED, BST_CHECKED);
      Feed(w, {it});
    }
    ASSERT_EQ(w->TitleList().GetItemCount(), 1) << c.what;
    SelectAll(w);
    // Drops what opening and filling the window logged; a case without a message demands an empty
    // log.
    kr::UiScript::ClearLog();
    {
      kr::UiScript script;
      for (int a : c.answers) script.MsgBox(a);
      w->DoOperation(c.button);
      // An answer left over means a question was not asked, which the status alone would not show.
      EXPECT_EQ(script.Pending(), 0u) << c.what;
    }
    if (*c.told) EXPECT_TRUE(Told(c.told)) << c.what;
    else EXPECT_TRUE(kr::UiScript::LogLines().empty()) << c.what << ": " << kr::UiScript::LogLines().front();
    EXPECT_EQ(StatusAt(w, 0), c.after) << c.what;
  }
}

TEST_F(MaintainWindow, StarsAuditorAndTheRowTexts) {
  // Flag and user word must both be set before Open, which decides then whether there is a star
  // column.
  g_nInfoServiceFlag = 1;
  CKqBaseMainFrame::m_sSrvCheckInfo.m_dwReserved = 1;
  CInfoModify* w = Open();
  ASSERT_NE(w, nullptr);
  Item it;
  // Has several star bits and the low bit 1 set. Choosing a star must clear the old star bits, set
  // 0x02000000 for entry 2 and keep the low bit: 0x02000001.
  it.grades = 0x0F800001;
  Feed(w, {it, Item{2}});
  SelectAll(w);
  // Leaves the first row as the one selected.
  w->TitleList().SetItemState(1, 0, LVIS_SELECTED);
  auto* stars = static_cast<CComboBox*>(w->GetDlgItem(IDC_MOD_STAR_LIST));
  stars->SetCurSel(2);
  w->DoOperation(IDC_MOD_STAR);
  // Both items have the same time, so the row of item 1 is looked up and not assumed.
  const int row = w->Nodes()[0]->id == 1 ? 0 : 1;
  EXPECT_EQ((uint32_t)InfoIndexField::LevelGrades(*w->Nodes()[row]->record), 0x02000001u);
  EXPECT_EQ(w->UserColumn(), 5);
  EXPECT_FALSE(w->TitleList().GetItemText(row, 4).IsEmpty()) << "the star's name";
  {
    kr::UiScript script;
    script.MsgBox(IDYES);
    w->DoOperation(IDC_MOD_AUDIT);
  }
  EXPECT_EQ(StatusAt(w, row), 5);
  // Operator 1, counted from byte 199 of the record, is the auditor; 502 is the sender Become
  // sets.
  EXPECT_EQ(GetInfoOperator(&w->Nodes()[row]->record->m_cReserved0[0] + 199, 1), 502u) << "the auditor";
  EXPECT_EQ(std::string((LPCSTR)w->TitleList().GetItemText(row, 1)), "已审核");
  EXPECT_EQ(std::string((LPCSTR)w->TitleList().GetItemText(row, 2)), "已作废");
  // TearDown does not reset this field, so the test does it itself.
  CKqBaseMainFrame::m_sSrvCheckInfo.m_dwReserved = 0;
}

TEST_F(MaintainWindow, TheRepublicationCarriesTheNewStatusTheIdsAndTheLocalClock) {
  CInfoAttachmentList attachments;
  for (const char* name : {"一.txt", "二.txt"}) {
    char* bytes = new char[3]{'a', 'b', 'c'};
    ASSERT_TRUE(attachments.AddPicked(name, bytes, 3));
  }
  Item it;
  it.id = 42;
  // The listed item is at 5, but the payload must carry the status given in the call, 1, at its
  // offset 203.
  it.status = 5;
  it.publisher = 501;
  it.auditor = 502;
  const InfoIndex listed = Record(it);
  const std::vector<uint8_t> p = BuildRepublishPayload(listed, 1, "<P>x</P>", attachments, Morning());
  auto i32 = [&](size_t at) {
    int32_t v = 0;
    std::memcpy(&v, p.data() + at, 4);
    return v;
  };
  EXPECT_EQ(i32(0), 0);
  // The record starts at byte 4 of the payload, so each offset is written as 4 plus the place in
  // the record.
  EXPECT_EQ(i32(4 + 3), 20260303);
  // The clock says 09:05:07; 90507 + 2 = 90509.
  EXPECT_EQ(i32(4 + 7), 90509) << "two attachments, two seconds on";
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(p.data() + 4 + 11)), "[早间快讯] 甲");
  EXPECT_EQ(i32(4 + 199), 42);
  EXPECT_EQ(i32(4 + 203), 1);
  EXPECT_EQ(i32(4 + 235), 501);
  EXPECT_EQ(i32(4 + 243), 502);
  // The new attachment ids begin at the clock's seconds and rise; the third slot must be 0, as
  // there are two attachments.
  const int32_t first = i32(4 + 211), second = i32(4 + 215);
  EXPECT_GE(first, (int32_t)Morning());
  EXPECT_GT(second, first);
  EXPECT_EQ(i32(4 + 219), 0);
  // 8 bytes of HTML, CR LF and two name entries make 174.
  EXPECT_EQ(i32(260), 8 + 2 + 2 * 82);
  EXPECT_EQ(i32(264), 3);
  EXPECT_EQ(i32(268), 3);
  EXPECT_EQ(i32(272), 0);
  // 285 is the fixed part of 284 bytes plus the closing zero; with the text and 2 * 3 bytes of
  // attachments the whole is 465.
  EXPECT_EQ(p.size(), 285u + 8 + 2 + 2 * 82 + 6);

  // Six attachments: the first five go.
  for (const char* name : {"三", "四", "五"}) attachments.AddPicked(name, new char[1]{'x'}, 1);
  ASSERT_EQ(attachments.GetCount(), 4) << "four by hand";
  // AppendBlock does not apply the limit of four that AddPicked has, which is how the list gets to
  // six here.
  tagZiXunNoticeAnnexInfo* note = NewAnnexBlock(1);
  std::strcpy(note->m_szFileName, "资讯退回信息.txt");
  attachments.AppendBlock(note);
  tagZiXunNoticeAnnexInfo* sixth = NewAnnexBlock(1);
  std::strcpy(sixth->m_szFileName, "六");
  attachments.AppendBlock(sixth);
  const std::vector<uint8_t> q = BuildRepublishPayload(listed, 8, "", attachments, Morning());
  int32_t text = 0;
  std::memcpy(&text, q.data() + 260, 4);
  // The CR LF stands in front of the names even when the HTML is empty, so five entries give 2 +
  // 410 = 412.
  EXPECT_EQ(text, 2 + 5 * 82);
}

TEST_F(MaintainWindow, ServerNamesAreSavedAsPlainNames) {
  // The part after the last slash of either kind is kept. If it is empty, "..", or holds a colon
  // or a control character, the name is made from the number given, here 3.
  struct Case {
    const char* given;
    const char* saved;
  } cases[] = {
      {"..\\x.txt", "x.txt"}, {"a/b/c.doc", "c.doc"}, {"..", "附件3"}, {"C:x", "附件3"},
      {"a\tb", "附件3"},      {"", "附件3"},          {"表.xls", "表.xls"},
  };
  for (const Case& c : cases) EXPECT_EQ(std::string((LPCSTR)PlainAttachmentName(c.given, 3)), c.saved) << c.given;

  CInfoModify* w = Open();
  ASSERT_NE(w, nullptr);
  for (const char* name : {"一.txt", "二.txt", "三.txt"}) w->Attachments().AddPicked(name, new char[2]{'o', 'k'}, 2);
  w->AttachmentList().SetItemState(-1, LVIS_SELECTED, LVIS_SELECTED);
  const CString folder = CKqFilePath::GetPath(4) + "maintain_saved\\";
  std::string native;
  // The window works with paths in Windows form; the streams that read the files back need the
  // native one.
  kr::ResolvePath(folder, &native);
  ::CreateDirectoryA(folder, nullptr);
  {
    kr::UiScript script;
    // The dialog names just the first file. The other two must land in the same folder under their
    // own names, without a dialog each.
    script.FilePath(std::string((LPCSTR)folder) + "一.txt").MsgBox(IDYES);
    w->SaveSelectedAttachments();
    EXPECT_EQ(script.Pending(), 0u) << "one dialog, one question";
  }
  for (const char* name : {"一.txt", "二.txt", "三.txt"}) {
    std::string path;
    kr::ResolvePath(folder + name, &path);
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    EXPECT_EQ(s.str(), "ok") << name;
  }
}

// A content of two attachment names: the item's text, CR LF, two 82-byte name entries.
std::string Content(const char* html, std::vector<std::string> names) {
  std::string s = std::string(html) + "\r\n";
  for (const std::string& n : names) {
    std::string entry(80, '\0');
    entry.replace(0, n.size(), n);
    s += entry + "\r\n";
  }
  return s;
}

TEST_F(MaintainWindow, AnOpenedItemFetchesItsAttachmentsInTurnAndAuditWaitsForThem) {
  CInfoModify* w = Open();
  ASSERT_NE(w, nullptr);
  Item it;
  it.annexes = 2;
  Feed(w, {it});
  ASSERT_EQ(w->TitleList().GetItemCount(), 1);
  w->OnListDataSelMsg(21, (LPARAM)w->Nodes()[0]);
  const std::string content = Content("<P>正文</P>", {"一.txt", "二.txt"});
  // Hands over the content without a packet around it, as if the request for the opened item had
  // been answered.
  w->OnContentData(content.data(), (int32_t)content.size());
  ASSERT_EQ(w->Attachments().GetCount(), 2);
  EXPECT_TRUE(w->Attachments().Downloading()) << "a download of all, whatever the first request gave";
  char plain[64] = {};
  ::GetDlgItemTextA(w->m_hWnd, IDC_MOD_PLAIN, plain, sizeof plain);
  EXPECT_STREQ(plain, "<P>正文</P>");

  // Not all here: the audit asks to fetch them and audits nothing.
  SelectAll(w);
  {
    kr::UiScript script;
    script.MsgBox(IDNO);
    // The No must leave the item as it is: an audit publishes the attachments along with the text,
    // so it waits until they are here.
    w->DoOperation(IDC_MOD_AUDIT);
  }
  EXPECT_TRUE(Told("操作需要下载所有的附件，请确认是否需要自动下载？"));
  EXPECT_EQ(StatusAt(w, 0), 0);

  // An attachment answer has type 0x0507 and names its attachment by a zero-ended path at byte 228
  // of the head. The packet index is read anew for each answer, since the list may have sent
  // another request in between.
  auto arrive = [&](int32_t id, const std::string& bytes) {
    Delivery d = Answer(0x0507, w->Key(), w->Attachments().PacketIndex(), bytes);
    const std::string path = "301\\" + std::to_string(id);
    std::memcpy(&d.bytes[228], path.c_str(), path.size() + 1);
    return w->OnInfoAnswer(&d);
  };
  EXPECT_EQ(arrive(7000, "甲"), 1);
  EXPECT_TRUE(w->Attachments().Downloading());
  EXPECT_EQ(arrive(7001, "乙乙"), 1);
  EXPECT_FALSE(w->Attachments().Downloading()) << "ended at the item's count";
  // Two characters of two bytes each in GBK; 4 / 1024 is shown as 0.004 KB.
  EXPECT_EQ(w->Attachments().At(1)->m_nLength, 4u);
  const std::string row = (LPCSTR)w->AttachmentList().GetItemText(1, 0);
  EXPECT_NE(row.find("   二.txt    [0.004 KB]"), std::string::npos) << row;
  EXPECT_EQ(row.find("1970年"), 0u) << "the id read as the local time";

  {
    kr::UiScript script;
    // A different question from the one above: with all data here the audit asks for the usual
    // confirmation, and Yes carries it out.
    script.MsgBox(IDYES);
    w->DoOperation(IDC_MOD_AUDIT);
  }
  EXPECT_EQ(StatusAt(w, 0), 5) << "all here: audited";
}

TEST_F(MaintainWindow, RowColoursAndTheMenu) {
  // An item has one colour but may have several states, so the order of the tests counts: 6 is 4 +
  // 2 and 9 is 8 + 1.
  EXPECT_EQ(CInfoModify::StatusColor(0x6), RGB(200, 200, 0)) << "voided before deleted";
  EXPECT_EQ(CInfoModify::StatusColor(9), RGB(255, 0, 0)) << "returned before audited";
  EXPECT_EQ(CInfoModify::StatusColor(0), RGB(63, 127, 255));
  EXPECT_EQ(CInfoModify::StatusColor(2), RGB(200, 0, 200));
  CInfoModify* w = Open();
  ASSERT_NE(w, nullptr);
  Feed(w, {Item{}});
  SelectAll(w);
  // These menu entries must leave the window as it is, with no message and no change of status.
  for (UINT id : {ID_MOD_UPLOAD_LIST, ID_MOD_ADD_ATTACH, ID_MOD_DELETE_ATTACH, ID_MOD_CLEAR_ATTACH, ID_MOD_UPLOAD_ATTACH})
    w->SendMessage(WM_COMMAND, id, 0);
  EXPECT_TRUE(kr::UiScript::LogLines().empty());
  EXPECT_EQ(StatusAt(w, 0), 0);
  w->SendMessage(WM_COMMAND, ID_MOD_UPLOAD_CONTENT, 0);
  EXPECT_TRUE(Told("不能修改发布内容！请确定操作！"));
  {
    kr::UiScript script;
    script.MsgBox(IDYES);
    w->SendMessage(WM_COMMAND, ID_MOD_AUDIT, 0);
  }
  EXPECT_EQ(StatusAt(w, 0), 5) << "the menu's 审核发布 is the button's";
  // The first toggle shows the editor's bar, the second hides it again.
  ASSERT_NE(w->ToolBar(), nullptr);
  EXPECT_FALSE(w->ToolBarShown());
  w->SendMessage(WM_COMMAND, ID_MOD_TOGGLE_BAR, 0);
  EXPECT_TRUE(w->ToolBarShown());
  // Its edit-mode switch stays off, also once the editor's state has been read again.
  EXPECT_FALSE(w->ToolBar()->GetToolBarCtrl().IsButtonEnabled(33393));
  w->ToolBar()->OnEditorNotify(5001);
  EXPECT_FALSE(w->ToolBar()->GetToolBarCtrl().IsButtonEnabled(33393));
  w->SendMessage(WM_COMMAND, ID_MOD_TOGGLE_BAR, 0);
  EXPECT_FALSE(w->ToolBarShown());
  // The keyword filter asks first; No leaves it off.
  w->CheckDlgButton(IDC_MOD_BY_KEYWORD, BST_CHECKED);
  {
    kr::UiScript script;
    script.MsgBox(IDNO);
    w->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_MOD_BY_KEYWORD, BN_CLICKED), 0);
  }
  // The tick was set before the click was reported, so the handler has to take it off again
  // itself.
  EXPECT_EQ(w->IsDlgButtonChecked(IDC_MOD_BY_KEYWORD), (UINT)BST_UNCHECKED);
  EXPECT_TRUE(w->IsWindowVisible());
  // Leaving hides the window and does not destroy it, so the pointer stays valid for the checks
  // after it.
  w->SendMessage(WM_COMMAND, ID_MOD_EXIT, 0);
  EXPECT_FALSE(w->IsWindowVisible());
  ShowInfoModifyWindow(nullptr);
  EXPECT_EQ(CInfoModify::Instance(), w) << "one window, shown again";
  EXPECT_TRUE(w->IsWindowVisible());
  EXPECT_EQ(w->TitleList().GetItemCount(), 1) << "it kept its list";
}

}  // namespace
