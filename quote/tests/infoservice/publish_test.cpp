// The publishing window on answers handed to it as the communication layer hands them:
// saved titles, the three text answers into its lists and ServiceTree.ini, index answers
// filtered to the user's own items, sorting by column clicks, the state colours, voiding
// and the answer to somebody else's publication.
#include <gtest/gtest.h>

#include <KqBaseMainFrame.h>
#include <KqFilePath.h>
#include <WriteReadStandardConfig.h>

#include <cstring>
#include <string>
#include <vector>

#include "info_index_record.h"
#include "infoservice/items/InfoItemPackets.h"
#include "infoservice/publish/InfoSend.h"
#include "infoservice/publish/publish_res.h"
#include "kr/test/pump.h"
#include "kr/uiscript.h"
#include "net/CommDispatch.h"

namespace {

// The window keeps its titles in this same file, so a test can plant them before opening it and
// read back what it saved.
CString Orchidra() { return CKqFilePath::GetPath(4) + "Orchidra.ini"; }

// A complete data record over bytes kept beside it.
struct Delivery {
  std::string bytes;
  CNI_ReceiveData record{};
  // Lets a test write &answer where a record pointer is expected. The pointer into the bytes is
  // set here and not on construction, since copying or moving the Delivery could leave it at the
  // old place. The result is good while the Delivery lives and its bytes stay as they are.
  const CNI_ReceiveData* operator&() {
    record.m_lKind = kCommComplete;
    record.m_pData = reinterpret_cast<const BYTE*>(bytes.data());
    record.m_nTotal = record.m_nReceived = (DWORD)bytes.size();
    return &record;
  }
};

// A 20-byte head with the type at 0, the window's key at 4 and the text length at 16, then the
// text.
Delivery TextAnswer(uint32_t key, const std::string& text) {
  Delivery d;
  d.bytes.assign(20, '\0');
  const uint16_t type = 0x0C0A;
  const uint32_t n = (uint32_t)text.size();
  std::memcpy(&d.bytes[0], &type, 2);
  std::memcpy(&d.bytes[4], &key, 4);
  std::memcpy(&d.bytes[16], &n, 4);
  d.bytes += text;
  return d;
}

// The head of this kind is 420 bytes long and has its data length in the last four, at 416.
Delivery IndexAnswer(uint32_t key, const std::string& data) {
  Delivery d;
  d.bytes.assign(420, '\0');
  const uint16_t type = 0x0502;
  const int32_t n = (int32_t)data.size();
  std::memcpy(&d.bytes[0], &type, 2);
  std::memcpy(&d.bytes[4], &key, 4);
  std::memcpy(&d.bytes[416], &n, 4);
  d.bytes += data;
  return d;
}

std::string Record(int32_t id, int32_t status, int32_t publisher, int32_t department, const char* title,
                   int32_t time = 90000) {
  return kr::test::InfoIndexRecord(id, status, publisher, department, title, time);
}

class PublishWindow : public ::testing::Test {
 protected:
  // Sender 501 and department 10000 make up "own" in these tests: a record must match both to be
  // listed. They are set before a window opens.
  void SetUp() override {
    SrvCheckInfoEx& check = CKqBaseMainFrame::m_sSrvCheckInfo;
    check.m_nUserAttribute = 0x40800000;
    check.m_nSender = 501;
    check.m_nSalesDepartment = 10000;
    kr::UiScript::ClearLog();
  }
  void TearDown() override {
    // There is one instance at a time, so it is destroyed here to let the next test open a fresh
    // one.
    if (CInfoSend* w = CInfoSend::Instance()) w->DestroyWindow();
    CKqBaseMainFrame::m_sSrvCheckInfo.m_nUserAttribute = 0;
  }
  CInfoSend* Open() {
    // Where the window is refused, Instance() gives null, so callers assert the result before
    // using it.
    ShowInfoSendDialog(nullptr);
    kr::test::PumpPending();
    return CInfoSend::Instance();
  }
  std::vector<std::string> Column(CInfoSend* w, int column) {
    std::vector<std::string> out;
    for (int i = 0; i < w->TitleList().GetItemCount(); ++i)
      out.push_back((LPCSTR)w->TitleList().GetItemText(i, column));
    return out;
  }
  // Searches the log since SetUp cleared it, so a text counts whenever in the test it appeared.
  bool Told(const std::string& text) {
    for (const std::string& l : kr::UiScript::LogLines())
      if (l.find(text) != std::string::npos) return true;
    return false;
  }
};

TEST_F(PublishWindow, NobodyWithoutTheOperatorRightGetsOne) {
  // SetUp's value without the bit 0x40000000, which is the one the window asks for.
  CKqBaseMainFrame::m_sSrvCheckInfo.m_nUserAttribute = 0x00800000;
  EXPECT_EQ(Open(), nullptr);
}

TEST_F(PublishWindow, SavedTitlesAreTwentyAndTheLastLeftComesFirst) {
  // The saved form starts with the separator and has it again after each quoted title. With 25
  // titles written, the last five are beyond what the window keeps.
  CString value = ";,?.";
  for (int i = 0; i < 25; ++i) value.AppendFormat("\"T%02d\";,?.", i);
  CWriteReadStandardConfig::WriteConfigString("SendInfoSaveTitle", "SaveTitle", value, Orchidra());
  CInfoSend* w = Open();
  ASSERT_NE(w, nullptr);
  auto* combo = static_cast<CComboBox*>(w->GetDlgItem(IDC_SEND_TITLE));
  ASSERT_EQ(combo->GetCount(), 20);
  CString first;
  combo->GetLBText(0, first);
  EXPECT_EQ(first, "T00");
  EXPECT_EQ(w->SavedTitles().GetSize(), 20);
  // The blanks are trimmed, so this matches the saved T07 and moves it to the front instead of
  // adding a title. T00 to T06 shift to places 1 to 7, and place 8 still holds T08.
  w->SetDlgItemText(IDC_SEND_TITLE, "  T07 ");
  w->SaveTitleList();
  ASSERT_EQ(w->SavedTitles().GetSize(), 20);
  EXPECT_EQ(w->SavedTitles()[0], "\"T07\"");
  EXPECT_EQ(w->SavedTitles()[8], "\"T08\"") << "the old place is gone";
  CString text;
  w->GetDlgItemText(IDC_SEND_TITLE, text);
  EXPECT_EQ(text, "T07");
  CString saved;
  CWriteReadStandardConfig::ReadConfigString("SendInfoSaveTitle", "SaveTitle", saved, Orchidra());
  EXPECT_EQ(saved.Left(11), ";,?.\"T07\";,");
}

TEST_F(PublishWindow, TextAnswersFillTheListsAndTheCategoryFile) {
  CInfoSend* w = Open();
  ASSERT_NE(w, nullptr);
  // Without the service flag the grade stays out of sight; the five stars are there.
  EXPECT_FALSE(w->GetDlgItem(IDC_SEND_GRADE)->IsWindowVisible());
  EXPECT_EQ(static_cast<CComboBox*>(w->GetDlgItem(IDC_SEND_GRADE))->GetCount(), 5);
  // The fourth line carries the list: \x02 between entries and | between the fields of an entry.
  // The literal is broken after \x02 because the digits that follow would be taken into the
  // escape.
  auto departments = TextAnswer(w->Key(), "Action=getdepartment\r\nerrorno=1\r\nx\r\ngetdepartment=10000|总部\x02" "10001|上海\r\n");
  EXPECT_EQ(w->OnInfoAnswer(&departments), 1);
  auto* depart = static_cast<CComboBox*>(w->GetDlgItem(IDC_SEND_DEPARTMENT));
  EXPECT_EQ(depart->GetCount(), 2);
  EXPECT_EQ(depart->GetCurSel(), 0);
  // An entry has five fields, and the third is the number under which the category file keeps it.
  auto services = TextAnswer(w->Key(), "Action=getservicedetail\r\nerrorno=1\r\nx\r\ngetservicedetail=1|普通|301|早间快讯|要闻\x02"
                                       "2|银卡|302|个股研究|研究\r\n");
  w->OnInfoAnswer(&services);
  EXPECT_EQ(static_cast<CComboBox*>(w->GetDlgItem(IDC_SEND_CATEGORY))->GetCount(), 2);
  CString entry;
  CWriteReadStandardConfig::ReadConfigString(kCategorySection, "302", entry, CKqFilePath::GetPath(4) + kCategoryFile);
  EXPECT_EQ(entry, "302\\302;302\\%s");
  // Another window's answer and a failed one change nothing.
  auto foreign = TextAnswer(w->Key() + 1, "Action=getdepartment\r\nerrorno=1\r\nx\r\ngetdepartment=1|x\r\n");
  EXPECT_EQ(w->OnInfoAnswer(&foreign), 0);
  auto failed = TextAnswer(w->Key(), "Action=getdepartment\r\nerrorno=-1\r\nx\r\ngetdepartment=1|x\r\n");
  w->OnInfoAnswer(&failed);
  EXPECT_EQ(depart->GetCount(), 2);
}

TEST_F(PublishWindow, IndexAnswersListOnlyOwnItemsAndSortByClickedColumns) {
  CInfoSend* w = Open();
  ASSERT_NE(w, nullptr);
  // Bytes that do not form proper records must leave the list empty.
  auto crooked = IndexAnswer(w->Key(), std::string(16, '\0') + std::string(300, 'x'));
  w->OnInfoAnswer(&crooked);
  EXPECT_EQ(w->TitleList().GetItemCount(), 0);
  auto two = IndexAnswer(w->Key(), std::string(16, '\0') + Record(1, 0, 501, 10000, "甲", 90000) +
                                       Record(2, 0, 502, 10000, "别人的", 90100));
  w->OnInfoAnswer(&two);
  ASSERT_EQ(w->TitleList().GetItemCount(), 1);
  // Record 5 has the right publisher but another department and is left out, so three join the one
  // already listed.
  auto more = IndexAnswer(w->Key(), std::string(16, '\0') + Record(3, 8, 501, 10000, "乙", 90200) +
                                        Record(4, 1, 501, 10000, "丙", 90300) +
                                        Record(5, 0, 501, 10001, "别的营业部", 90400) +
                                        Record(6, 12, 501, 10000, "丁", 90500));
  w->OnInfoAnswer(&more);
  ASSERT_EQ(w->TitleList().GetItemCount(), 4) << "answers add up";
  // By time the items stand as 6, 4, 3, 1 with the status 12, 1, 8, 0. Of these, just 1 has the
  // audited bit.
  EXPECT_EQ(Column(w, 1), (std::vector<std::string>{"未审核", "已审核", "未审核", "未审核"}))
      << "newest first";
  CString label;
  w->GetDlgItemText(IDC_SEND_RETURNED, label);
  EXPECT_EQ(label, "存在退回资讯  [个数:1]") << "12 is voided, not counted as returned";

  // Sends the notification that a click on a column header would cause. The row is -1 because such
  // a click concerns a column.
  auto click = [&](int column) {
    NMLISTVIEW n{};
    n.hdr.hwndFrom = w->TitleList().m_hWnd;
    n.hdr.idFrom = IDC_SEND_TITLES;
    n.hdr.code = LVN_COLUMNCLICK;
    n.iItem = -1;
    n.iSubItem = column;
    w->SendMessage(WM_NOTIFY, IDC_SEND_TITLES, (LPARAM)&n);
  };
  click(2);
  // Item 6 with status 12 = 8 + 4 still shows as returned in this column, although the label above
  // does not count it. The first click sorts ascending, so empty cells lead, and the second
  // reverses the order.
  EXPECT_EQ(Column(w, 2), (std::vector<std::string>{"", "", "已退回", "已退回"}));
  click(2);
  EXPECT_EQ(Column(w, 2), (std::vector<std::string>{"已退回", "已退回", "", ""}));
  // The column before was left descending, and that direction must not carry over. In GBK 未 (CE
  // B4) sorts before 已 (D2 D1).
  click(1);
  EXPECT_EQ(Column(w, 1), (std::vector<std::string>{"未审核", "未审核", "未审核", "已审核"}))
      << "a new column starts ascending (GBK order)";

  tagZiXunInfoIndexNode voided(6, nullptr, 0), audited(7, nullptr, 0);
  InfoIndex r{};
  voided.record = new InfoIndex(r);
  audited.record = new InfoIndex(r);
  // Field 203 holds the status. Both values contain 8, so it is the 4 in 12 and the 1 in 9 that
  // lead to different colours.
  InfoIndexField::SetInt(*voided.record, 203, 12);
  InfoIndexField::SetInt(*audited.record, 203, 9);
  EXPECT_EQ(CInfoSend::StatusColor(&voided), RGB(200, 200, 0));
  EXPECT_EQ(CInfoSend::StatusColor(&audited), RGB(0, 255, 100));
  // A missing node has a colour of its own and must not be dereferenced.
  EXPECT_EQ(CInfoSend::StatusColor(nullptr), RGB(0, 127, 255));
}

TEST_F(PublishWindow, OnlyNewItemsAreVoidedAndOthersPublicationsLeaveTheForm) {
  CInfoSend* w = Open();
  ASSERT_NE(w, nullptr);
  // The first record has the default time 90000 and the second 80000, so the audited item is row 0
  // and the new one row 1.
  auto items = IndexAnswer(w->Key(), std::string(16, '\0') + Record(1, 1, 501, 10000, "已审") +
                                         Record(2, 0, 501, 10000, "新的", 80000));
  w->OnInfoAnswer(&items);
  ASSERT_EQ(w->TitleList().GetItemCount(), 2);
  CListCtrl& list = w->TitleList();
  auto select = [&](int row) {
    // Index -1 addresses all rows, so the old selection is gone before the new row is selected.
    list.SetItemState(-1, 0, LVIS_SELECTED);
    list.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
  };
  select(0);  // the audited one, the newer
  w->VoidSelectedItem();
  EXPECT_TRUE(Told("不能修改该资讯!!"));
  EXPECT_EQ(std::string((LPCSTR)list.GetItemText(0, 3)), "");
  select(1);
  w->VoidSelectedItem();
  EXPECT_EQ(std::string((LPCSTR)list.GetItemText(1, 3)), "已作废");
  // Voiding turns status 0 into 4 in the record itself, not just in the list text. The nodes are
  // in the same order as the rows.
  EXPECT_EQ(InfoIndexField::Status(*w->Nodes()[1]->record), 4);

  w->SetDlgItemText(IDC_SEND_TITLE, "写了一半");
  Delivery published;
  published.bytes.assign(20, '\0');
  // The two bytes are the type 0x0C06 with the low byte first. No publication was submitted, so
  // the half-written form must not be cleared by it.
  published.bytes[0] = 0x06;
  published.bytes[1] = 0x0C;
  EXPECT_EQ(w->OnInfoAnswer(&published), 0) << "nobody here waits for it";
  CString title;
  w->GetDlgItemText(IDC_SEND_TITLE, title);
  EXPECT_EQ(title, "写了一半");
  // Without a connection nothing is sent and nothing waits.
  w->OnSubmit();
  EXPECT_TRUE(Told("没有连接网络！"));
  // The refusal must come before the window marks itself as waiting, or it would wait for an
  // answer to something it had not sent.
  EXPECT_FALSE(w->AwaitingPublication());
}

}  // namespace
