// A reviewer maintains published items through the real client on the simulator: the
// editor's items listed under 所有资讯 in the window the publishing window's 审核界面
// opens, one opened with its text and both attachments fetched in order, audited (the
// author's copy 已审核, the original voided), another returned with a reason (the editor
// sees it returned), a range of yesterday listing nothing, and an account without the
// audit right refused by the window and, sent anyway, by the server.
#include <gtest/gtest.h>

#include <KqBaseMainFrame.h>

#include <cstring>
#include <string>
#include <vector>

#include "client_sim_fixture.h"
#include "frame/KqChildFrame.h"
#include "htmleditor/CHtmlEditor.h"
#include "info/dialogs/info_dialogs_res.h"
#include "infoservice/items/InfoItemPackets.h"
#include "infoservice/maintain/InfoModify.h"
#include "infoservice/maintain/maintain_res.h"
#include "infoservice/publish/InfoSend.h"
#include "infoservice/publish/publish_res.h"
#include "kr/test/pump.h"
#include "kr/uiscript.h"
#include "net/CommSend.h"
#include "settings/DataInitThread.h"
#include "wire/Frame.h"

namespace {

using kr::test::PumpUntil;

using Quiet = clientsim::QuietWindow;

qsim::Settings MaintainSettings() {
  qsim::Settings s = qsim::testing::TestSettings();
  s.accounts["editor"] = qsim::Md5Text("editor-pw");
  s.accounts["reviewer"] = qsim::Md5Text("reviewer-pw");
  qsim::InfoAccount seeds;
  seeds.attribute = 0x40800000;
  seeds.infoOperator = 1;
  seeds.sender = 500;
  seeds.name = "模拟作者";
  // The seeded items are this account's: the editor's list holds only what he published.
  s.info.accounts["author"] = seeds;
  qsim::InfoAccount editor = seeds;
  editor.sender = 501;
  editor.name = "资讯编辑";
  s.info.accounts["editor"] = editor;
  qsim::InfoAccount reviewer = seeds;
  reviewer.attribute = 0x20800000;
  reviewer.sender = 502;
  reviewer.name = "资讯审核";
  s.info.accounts["reviewer"] = reviewer;
  s.info.operators = {{"500", {"模拟作者", 10000}}, {"501", {"资讯编辑", 10000}}, {"502", {"资讯审核", 10000}}};
  return s;
}

std::string Text(HWND dialog, int id) {
  char buf[1024] = {};
  ::GetDlgItemTextA(dialog, id, buf, sizeof buf);
  return buf;
}
void Click(CWnd* dialog, int id) {
  dialog->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)::GetDlgItem(dialog->m_hWnd, id));
  kr::test::PumpPending();
}
bool Logged(const std::string& part) {
  for (const std::string& l : kr::UiScript::LogLines())
    if (l.find(part) != std::string::npos) return true;
  return false;
}
int RowOf(CListCtrl& list, const std::string& title, const char* audit = nullptr) {
  for (int i = 0; i < list.GetItemCount(); ++i)
    if (std::string((LPCSTR)list.GetItemText(i, 0)).find(title) != std::string::npos &&
        (!audit || std::string((LPCSTR)list.GetItemText(i, 1)) == audit))
      return i;
  return -1;
}
std::string Body(CHtmlEditor* editor) { return (LPCSTR)editor->GetDocument().GetBodyElement(false).GetInnerHtml(); }

// An item as the publishing window sends it: title, text, the attachments' bytes.
void Publish(const char* title, const char* html, const std::vector<std::pair<std::string, std::string>>& files) {
  // Ids as the publishing window gives them: never one twice in the process.
  const int64_t now = CTime::GetCurrentTime().GetTime();
  InfoIndex record{};
  std::strcpy(record.m_szTitle, title);
  StampInfoRecord(record, CTime::GetCurrentTime());
  std::vector<tagZiXunNoticeAnnexInfo*> blocks;
  std::vector<InfoPublishAttachment> sent;
  for (size_t i = 0; i < files.size(); ++i) {
    tagZiXunNoticeAnnexInfo* b = NewAnnexBlock((uint32_t)files[i].second.size());
    std::strcpy(b->m_szFileName, files[i].first.c_str());
    std::memcpy(reinterpret_cast<char*>(b) + sizeof *b, files[i].second.data(), files[i].second.size());
    blocks.push_back(b);
    const int32_t id = CInfoAttachmentList::NextAttachmentId(now + (int64_t)i);
    sent.push_back({b, id});
    record.SetAnnexId((int)i, id);
  }
  const std::vector<uint8_t> payload = BuildPublishPayload(record, html, sent.data(), (int)sent.size());
  SendInfoPacket(kInfoPublish, payload.data(), (int32_t)payload.size());
  for (auto* b : blocks) delete[] reinterpret_cast<char*>(b);
}

class MaintainOnSimulator : public clientsim::ClientFixture<Quiet> {
 protected:
  MaintainOnSimulator() : ClientFixture("MaintainOnSimulator", clientsim::kShownPage, MaintainSettings()) {}
  void SetUp() override {
    CKqBaseMainFrame::m_sSrvCheckInfo.DeleteMap();
    CKqBaseMainFrame::m_sSrvCheckInfo.m_nUserAttribute = 0;
    ClientFixture::SetUp();
    clientPort = sim.port();
    kr::UiScript::ClearLog();
  }
  void LogInAs(const char* user, const char* password, int32_t sender) {
    if (logins++ > 0) {
      // The last login's connection closed on both sides before the next one starts.
      const int ended = sim.Count("ended");
      DisconnectAllConnections();
      ASSERT_TRUE(PumpUntil([&] {
        CCommunicationDllConnect* c = GetCommDataManager()->GetCommByID(COMM_SRV_QUOTES);
        return sim.Count("ended") > ended && (!c || !c->IsConnect());
      })) << sim.Dump();
    }
    clientsim::WriteSimSettings(clientPort, "127.0.0.1", user, password);
    if (CCommunicationDllConnect* c = GetCommDataManager()->GetCommByID(COMM_SRV_QUOTES)) c->DqtSetCommOptions(4);
    const int before = sim.Count(std::string("login of ") + user + " accepted");
    LogIn();
    ASSERT_TRUE(PumpUntil([&] { return sim.Count(std::string("login of ") + user + " accepted") > before; }))
        << sim.Dump();
    ASSERT_TRUE(PumpUntil([&] { return StockCount(0x1100) > 0; })) << sim.Dump();
    // The rights block of this login, not the one before, and a connection that takes
    // requests again (the client drops them while a login is being set up, and the start-up's
    // workers of the login switch sending off while they refresh).
    ASSERT_TRUE(PumpUntil([&] {
      if (!kr::quote::DataInitSettled()) return false;
      CommThreadData* thread = nullptr;
      CCommunicationDllConnect* c = GetCommDataManager()->GetConnectedByID(COMM_SRV_QUOTES, &thread);
      return CKqBaseMainFrame::m_sSrvCheckInfo.m_nSender == sender && IsSendDataEnabled() && c && c->IsConnect() &&
             (!thread || thread->IsLoginID(COMM_SRV_QUOTES));
    })) << sim.Dump();
  }
  CInfoSend* OpenPublishing() {
    main->SendMessage(WM_COMMAND, 28694, 0);
    kr::test::PumpPending();
    CInfoSend* w = CInfoSend::Instance();
    if (w) {
      w->CheckDlgButton(IDC_SEND_AUTO_REFRESH, BST_UNCHECKED);
      Click(w, IDC_SEND_AUTO_REFRESH);
    }
    return w;
  }
  // The publishing window's 审核界面, its categories in and its editor ready.
  CInfoModify* OpenMaintenance() {
    CInfoSend* send = OpenPublishing();
    if (!send) return nullptr;
    Click(send, IDC_SEND_MAINTAIN);
    CInfoModify* w = CInfoModify::Instance();
    if (!w) return nullptr;
    auto* categories = static_cast<CComboBox*>(w->GetDlgItem(IDC_MOD_CATEGORY));
    EXPECT_TRUE(PumpUntil([&] {
      return categories->GetCount() == 4 && static_cast<CComboBox*>(w->GetDlgItem(IDC_MOD_AUDITOR))->GetCount() == 3 &&
             w->Editor() && w->Editor()->IsReady() &&
             w->Editor()->GetDocument().GetBodyElement(false).Valid();
    })) << sim.Dump();
    return w;
  }
  // 刷新 under 所有资讯: one answer per category.
  void Refresh(CInfoModify* w) {
    Click(w, IDC_MOD_REFRESH);
    ASSERT_TRUE(PumpUntil([&] { return w->IndexAnswers() == 3; })) << sim.Dump();
  }
  static void Choose(CListCtrl& list, int row) {
    list.SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    list.SetSelectionMark(row);
    kr::test::PumpPending();
  }
  static inline int clientPort = 0;
  int logins = 0;
};

TEST_F(MaintainOnSimulator, AReviewerAuditsAndReturnsTheEditorsItems) {
  LogInAs("editor", "editor-pw", 501);
  // The publishing window keeps the numbers of the user it was opened for: the editor's.
  CInfoSend* publishing = OpenPublishing();
  ASSERT_NE(publishing, nullptr);
  // Its base data goes out paced, the categories last: the editor logs out only once they are
  // in, else the later refreshes of this window have no category to ask for.
  ASSERT_TRUE(PumpUntil([&] { return static_cast<CComboBox*>(publishing->GetDlgItem(IDC_SEND_CATEGORY))->GetCount() > 0; }))
      << sim.Dump();
  Publish("[早间快讯] 带两份附件的资讯", "<P>两份附件的正文</P>", {{"第一份.txt", "第一份的内容"}, {"第二份.txt", "第二份"}});
  Publish("[早间快讯] 待退回的资讯", "<P>缺少出处</P>", {});
  ASSERT_TRUE(PumpUntil([&] { return sim.Count("\" with 2 attachments") == 1 && sim.Count("\" with 0 attachments") == 1; }))
      << sim.Dump();

  LogInAs("reviewer", "reviewer-pw", 502);
  CInfoModify* w = OpenMaintenance();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->IsWindowVisible());
  EXPECT_EQ(Text(w->m_hWnd, IDC_MOD_CATEGORY), "所有资讯");
  {
    CString caption;
    w->GetWindowText(caption);
    EXPECT_EQ(std::string((LPCSTR)caption), "资讯维护    账号:[reviewer]名称[资讯审核]");
  }
  EXPECT_FALSE(w->GetDlgItem(IDC_MOD_BY_DEPARTMENT)->IsWindowEnabled()) << "a reviewer sees his department";
  EXPECT_TRUE(w->GetDlgItem(IDC_MOD_AUDIT)->IsWindowEnabled());
  Refresh(w);
  CListCtrl& list = w->TitleList();
  // Nine seeds and the two new ones, newest first.
  ASSERT_EQ(list.GetItemCount(), 11) << sim.Dump();
  const int row = RowOf(list, "带两份附件的资讯");
  ASSERT_GE(row, 0);
  EXPECT_EQ(std::string((LPCSTR)list.GetItemText(row, 1)), "未审核");
  EXPECT_EQ(std::string((LPCSTR)list.GetItemText(row, w->UserColumn())), "资讯编辑");
  EXPECT_EQ(std::string((LPCSTR)list.GetItemText(row, 3)), "总部");
  clientsim::CaptureRedrawn(w, "maintain_list.png");

  // Opened: the text, then both attachments one after the other.
  Choose(list, row);
  ASSERT_TRUE(PumpUntil([&] {
    return w->Attachments().GetCount() == 2 && !(w->Attachments().At(0)->m_cNumber & 0x80) &&
           !(w->Attachments().At(1)->m_cNumber & 0x80) && !w->Attachments().Downloading();
  })) << sim.Dump();
  EXPECT_EQ(Text(w->m_hWnd, IDC_MOD_PLAIN), "<P>两份附件的正文</P>");
  EXPECT_NE(Body(w->Editor()).find("<P>"), std::string::npos) << Body(w->Editor());
  EXPECT_EQ(std::string(w->Attachments().At(0)->m_szFileName), "第一份.txt");
  EXPECT_EQ(std::string(w->Attachments().At(1)->m_szFileName), "第二份.txt");
  {
    const std::string log = sim.Dump();
    const size_t first = log.find("information attachment \""), second = log.find("information attachment \"", first + 1);
    ASSERT_NE(second, std::string::npos) << log;
    EXPECT_LT(std::stoi(log.substr(log.find('\\', first) + 1)), std::stoi(log.substr(log.find('\\', second) + 1)))
        << "the first attachment first";
  }
  EXPECT_NE(std::string((LPCSTR)w->AttachmentList().GetItemText(0, 0)).find("第一份.txt    [0.012 KB]"), std::string::npos)
      << (LPCSTR)w->AttachmentList().GetItemText(0, 0);
  clientsim::CaptureRedrawn(w, "maintain_item.png");

  // Audited: the copy is filed as 已审核, the refresh after its answer lists it.
  const int published = sim.Count("as status 1 of");
  {
    kr::UiScript script;
    script.MsgBox(IDYES);
    Click(w, IDC_MOD_AUDIT);
  }
  ASSERT_TRUE(PumpUntil([&] { return sim.Count("as status 1 of") == published + 1; })) << sim.Dump();
  EXPECT_EQ(sim.Count("with 2 attachments as status 1 of"), 1) << sim.Dump();
  EXPECT_EQ(sim.Count(": status 5"), 1) << sim.Dump();
  ASSERT_TRUE(PumpUntil([&] { return RowOf(list, "带两份附件的资讯", "已审核") >= 0; })) << sim.Dump();
  EXPECT_EQ(RowOf(list, "带两份附件的资讯", "未审核"), -1) << "the original is voided: not listed";
  w->CheckDlgButton(IDC_MOD_SHOW_VOID, BST_CHECKED);
  Refresh(w);
  const int original = RowOf(list, "带两份附件的资讯", "已审核");
  ASSERT_GE(original, 0);
  int voided = -1;
  for (int i = 0; i < list.GetItemCount(); ++i)
    if (std::string((LPCSTR)list.GetItemText(i, 0)).find("带两份附件的资讯") != std::string::npos &&
        std::string((LPCSTR)list.GetItemText(i, 2)) == "已作废")
      voided = i;
  ASSERT_GE(voided, 0) << "the original, voided";
  const auto* node = reinterpret_cast<const tagZiXunInfoIndexNode*>(list.GetItemData(voided));
  EXPECT_EQ(CInfoModify::StatusColor(InfoIndexField::Status(*node->record)), RGB(200, 200, 0));

  // Returned with a reason.
  w->CheckDlgButton(IDC_MOD_SHOW_VOID, BST_UNCHECKED);
  Refresh(w);
  const int second = RowOf(list, "待退回的资讯");
  ASSERT_GE(second, 0);
  Choose(list, second);
  ASSERT_TRUE(PumpUntil([&] { return Text(w->m_hWnd, IDC_MOD_PLAIN) == "<P>缺少出处</P>"; })) << sim.Dump();
  {
    kr::UiScript script;
    script.Dialog([](HWND h) {
      ::SetDlgItemTextA(h, IDC_INPUT_INFO_TEXT, "[退回理由]\r\n请注明出处");
      ::SendMessageA(h, WM_COMMAND, IDOK, 0);
    });
    script.MsgBox(IDYES);
    Click(w, IDC_MOD_RETURN);
    EXPECT_EQ(script.Pending(), 0u);
  }
  ASSERT_TRUE(PumpUntil([&] { return sim.Count("with 1 attachments as status 8 of") == 1; })) << sim.Dump();
  EXPECT_EQ(sim.Count(": status 12"), 1) << sim.Dump();
  // The returned copy carries the reason as its attachment.
  Refresh(w);
  int copy = -1;
  for (int i = 0; i < list.GetItemCount(); ++i)
    if (std::string((LPCSTR)list.GetItemText(i, 0)).find("待退回的资讯") != std::string::npos &&
        std::string((LPCSTR)list.GetItemText(i, 2)) == "已退回")
      copy = i;
  ASSERT_GE(copy, 0);
  Choose(list, copy);
  ASSERT_TRUE(PumpUntil([&] {
    return w->Attachments().GetCount() == 1 && !(w->Attachments().At(0)->m_cNumber & 0x80);
  })) << sim.Dump();
  const tagZiXunNoticeAnnexInfo* note = w->Attachments().At(0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(note) + sizeof *note, note->m_nLength),
            "信息被[reviewer][资讯审核]退回：\r\n[退回理由]\r\n请注明出处");

  // Two rows audited at once are each published with the text of the item open in the
  // window: the second category's 今日要闻 goes out with the first one's text.
  Refresh(w);
  std::vector<int> news;
  for (int i = 0; i < list.GetItemCount(); ++i) {
    const std::string title = (LPCSTR)list.GetItemText(i, 0);
    if (title.find("今日要闻") != std::string::npos && title.find("早间快讯") == std::string::npos &&
        std::string((LPCSTR)list.GetItemText(i, 1)) == "未审核")
      news.push_back(i);
  }
  ASSERT_EQ(news.size(), 2u) << sim.Dump();
  // The row's text begins with its time, which the copy does not share.
  auto titleOf = [&](int row) {
    const std::string text = (LPCSTR)list.GetItemText(row, 0);
    return text.substr(text.find('['));
  };
  const std::string firstTitle = titleOf(news[0]), secondTitle = titleOf(news[1]);
  Choose(list, news[0]);
  ASSERT_TRUE(PumpUntil([&] { return Text(w->m_hWnd, IDC_MOD_PLAIN).find("今日要闻") != std::string::npos; })) << sim.Dump();
  const std::string openText = Text(w->m_hWnd, IDC_MOD_PLAIN);
  list.SetItemState(news[1], LVIS_SELECTED, LVIS_SELECTED);
  const int before = sim.Count("as status 1 of");
  {
    kr::UiScript script;
    script.MsgBox(IDYES);
    script.MsgBox(IDYES);
    Click(w, IDC_MOD_AUDIT);
  }
  ASSERT_TRUE(PumpUntil([&] { return sim.Count("as status 1 of") == before + 2; })) << sim.Dump();
  for (const std::string& title : {firstTitle, secondTitle}) {
    Refresh(w);
    const int audited = RowOf(list, title, "已审核");
    ASSERT_GE(audited, 0) << title;
    Choose(list, audited);
    // The copy's text is the editor's document of it.
    EXPECT_TRUE(PumpUntil([&] { return Text(w->m_hWnd, IDC_MOD_PLAIN).find(openText) != std::string::npos; }))
        << title << ": " << Text(w->m_hWnd, IDC_MOD_PLAIN);
  }

  // A range of yesterday lists nothing.
  w->CheckDlgButton(IDC_MOD_BY_DATE, BST_CHECKED);
  Click(w, IDC_MOD_BY_DATE);
  SYSTEMTIME day{};
  const CTime yesterday(CTime::GetCurrentTime().GetTime() - 86400);
  day.wYear = (WORD)yesterday.GetYear();
  day.wMonth = (WORD)yesterday.GetMonth();
  day.wDay = (WORD)yesterday.GetDay();
  for (int id : {IDC_MOD_DATE_FROM, IDC_MOD_DATE_TO}) w->GetDlgItem(id)->SendMessage(DTM_SETSYSTEMTIME, GDT_VALID, (LPARAM)&day);
  Refresh(w);
  EXPECT_EQ(list.GetItemCount(), 0);
  w->CheckDlgButton(IDC_MOD_BY_DATE, BST_UNCHECKED);
  Click(w, IDC_MOD_EXIT);
  EXPECT_FALSE(w->IsWindowVisible());

  // The editor sees his item returned; the audit is not his to make.
  LogInAs("editor", "editor-pw", 501);
  // Shown again, the window asks for its base data on the new connection: once the server
  // has the request, the connection carries the list requests too.
  const int asked = sim.Count("information text action \"getoperator\"");
  CInfoModify* again = OpenMaintenance();
  ASSERT_EQ(again, w) << "one window, shown again";
  ASSERT_TRUE(PumpUntil([&] { return sim.Count("information text action \"getoperator\"") > asked; })) << sim.Dump();
  CInfoSend* send = CInfoSend::Instance();
  ASSERT_NE(send, nullptr);
  // Its refresh asks one index per category: with none listed it would ask nothing.
  ASSERT_TRUE(PumpUntil([&] { return static_cast<CComboBox*>(send->GetDlgItem(IDC_SEND_CATEGORY))->GetCount() > 0; }))
      << sim.Dump();
  Click(send, IDC_SEND_REFRESH);
  ASSERT_TRUE(PumpUntil([&] { return Text(send->m_hWnd, IDC_SEND_RETURNED) == "存在退回资讯  [个数:1]"; }))
      << sim.Dump() << Text(send->m_hWnd, IDC_SEND_RETURNED);
  EXPECT_FALSE(w->GetDlgItem(IDC_MOD_AUDIT)->IsWindowEnabled()) << "the editor's rights now";
  Refresh(w);
  const int fresh = RowOf(list, "[早间快讯] 今日要闻", "未审核");
  ASSERT_GE(fresh, 0);
  Choose(list, fresh);
  kr::UiScript::ClearLog();
  Click(w, IDC_MOD_AUDIT);
  EXPECT_TRUE(Logged("您没有此权限！！"));
  auto* chosen = reinterpret_cast<tagZiXunInfoIndexNode*>(list.GetItemData(fresh));
  InfoIndex forced = *chosen->record;
  InfoIndexField::SetInt(forced, 203, 5);
  const int refused = sim.Count("is outside the account's rights");
  SendInfoItemOperation(&forced, chosen->extra, 0);
  ASSERT_TRUE(PumpUntil([&] { return sim.Count("is outside the account's rights") == refused + 1; })) << sim.Dump();
}

}  // namespace
