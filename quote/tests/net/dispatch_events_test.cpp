// Connection events at the frame: the failure texts in the progress dialog, the first
// complete answer closing it, and the keep-alive pass.
#include "dispatch_support.h"
#include "kr/test/pump.h"
#include "KqConfigBase.h"
#include "KqFilePath.h"
#include "net/CommDispatch.h"
#include "dialogs/notice/NoticeThread.h"
#include "dialogs/progress/ProgressDlg.h"
#include "net/FrameNetHost.h"
#include "standins/login_prompt_res.h"

#include <kr/uiscript.h>

#include <KqBaseMainFrame.h>

namespace kr::quote::test {
namespace {

// Logs every idle count it is handed and asks for more idle time until the count reaches 2, so one
// full idle run leaves exactly 0, 1, 2 in counts.
class IdleApp : public CWinApp {
 public:
  IdleApp() : CWinApp("DispatchEvents") {}
  BOOL OnIdle(LONG count) override {
    counts.push_back(count);
    return count < 2;
  }
  std::vector<LONG> counts;
};

TEST(DispatchEvents, FailureTextsAndTheFirstCompleteAnswerCloseTheProgressDialog) {
  // The text is a fixed prefix followed by the server's reason. A null reason must not leave the
  // prefix bare: the hint to look at the network takes its place.
  const struct {
    const char* reason;
    const char* text;
  } cases[] = {{nullptr, "登陆失败,服务器:请查看网络"}, {"拒绝", "登陆失败,服务器:拒绝"}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.text);
    CProgressDlg* dlg = CProgressDlg::Open(nullptr, 1);
    ASSERT_EQ(CProgressDlg::Current(), dlg);
    CNI_TextEvent failed{};
    failed.m_nSize = 24;
    failed.m_hHandle = 0x77;  // no connection has it
    failed.m_nEvent = kCommFailed;
    failed.m_pText = k.reason;
    EXPECT_EQ(kr::quote::net::OnHqsrvCommNotify(nullptr, &failed), 0);
    EXPECT_EQ(dlg->GetText(), CString(k.text));
    EXPECT_EQ(dlg->GetPos(), 0.0f);

    // A partial delivery leaves it open; the first complete answer closes it.
    const Bytes p = Answer(0x0201);
    // The progress position is received over total: 16 of 32 bytes gives 0.5, up from the 0.0 that
    // the failure left.
    CNI_ReceiveData data{};
    data.m_nSize = 36;
    data.m_hHandle = 0x77;
    data.m_nEvent = kCommData;
    data.m_lKind = 2;
    data.m_nTotal = 32;
    data.m_nReceived = 16;
    data.m_pData = p.b.data();
    kr::quote::net::OnHqsrvCommNotify(nullptr, &data);
    ASSERT_EQ(CProgressDlg::Current(), dlg);
    EXPECT_EQ(dlg->GetPos(), 0.5f);
    // The same record is sent again as a complete answer, its total now equal to the 16 bytes
    // received. The type is 0x0201 both times, so the kind and the total are what differ between
    // staying open and closing.
    data.m_lKind = kCommComplete;
    data.m_nTotal = 16;
    kr::quote::net::OnHqsrvCommNotify(nullptr, &data);
    EXPECT_EQ(CProgressDlg::Current(), nullptr);
    // Messages still queued from the closed dialog are worked off here, so that they do not run
    // into the next case's dialog.
    kr::test::PumpPending();
  }
  // A null record is accepted and answered with 0, like a handled event.
  EXPECT_EQ(kr::quote::net::OnHqsrvCommNotify(nullptr, nullptr), 0);
}

// A refused login says why even when no progress dialog was open; a failure that will be
// tried again opens none.
TEST(DispatchEvents, ARefusalSaysWhyWithoutAnOpenDialog) {
  // The test means nothing if a dialog is left from elsewhere, so it stops here in that case.
  ASSERT_EQ(CProgressDlg::Current(), nullptr);
  // The record starts zeroed, so the first failure goes out with m_lValue 0, which counts as one
  // that will be tried again.
  CNI_TextEvent failed{};
  failed.m_nSize = 24;
  failed.m_hHandle = 0x77;
  failed.m_nEvent = kCommFailed;
  failed.m_pText = "连接中断";
  kr::quote::net::OnHqsrvCommNotify(nullptr, &failed);
  EXPECT_EQ(CProgressDlg::Current(), nullptr) << "tried again: no dialog";
  failed.m_pText = "用户名或密码错误";
  // The refusal flag is what makes the handler open a dialog by itself. The record is otherwise
  // reused, with only the reason changed.
  failed.m_lValue = kFailRefused;
  kr::quote::net::OnHqsrvCommNotify(nullptr, &failed);
  CProgressDlg* dlg = CProgressDlg::Current();
  ASSERT_NE(dlg, nullptr);
  EXPECT_EQ(dlg->GetText(), CString("登陆失败,服务器:用户名或密码错误"));
  EXPECT_TRUE(dlg->IsWindowVisible()) << "shown, not only kept";
  // It stays up until the user closes it by its close box.
  EXPECT_TRUE(dlg->GetStyle() & WS_SYSMENU);
  // Sends the command that the close box would send, then pumps, since the dialog may finish
  // closing only through queued messages.
  dlg->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
  kr::test::PumpPending();
  EXPECT_EQ(CProgressDlg::Current(), nullptr);
  // The reason also went to the notice window.
  EXPECT_EQ(std::string((LPCSTR)CurrentNoticeText()), "用户名或密码错误");
  // The notice text is there at once, but its window comes up on its own time, so the test waits
  // for it before ending the thread. Ending the thread must also take the window away.
  ASSERT_TRUE(kr::test::WaitUntil([] { return CurrentNoticeWindow() != nullptr; }, [] {}));
  EndNoticeThread();
  EXPECT_EQ(CurrentNoticeWindow(), nullptr);
}

// A saved password sealed for another user (or damaged) is lost here and asked again; one
// that opens, a plain one and none are not.
TEST(DispatchEvents, ASealThatCannotBeOpenedMeansThePasswordIsAskedAgain) {
  const CString file = CKqFilePath::GetPath(4) + "seal_test.ini";
  // Only a value that has the seal's form and does not open counts as lost. A value encoded the
  // plain way still reads, and a missing one was never there to lose.
  const struct {
    const char* what;
    CString stored;
    bool lost;
  } cases[] = {
      {"sealed here", CKqConfigBase::SealPassword("demo"), false},
      {"sealed elsewhere or damaged", "{dp1}ABCDEFGHABCDEFGHABCDEFGH", true},
      {"plain", CKqConfigBase::EncodeString("demo"), false},
      {"none", "", false},
  };
  // The cases share one file and one key. Writing a null value deletes the key, so "none" runs
  // without the entry that "plain" left behind.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ::WritePrivateProfileStringA("site", "密码", c.stored.IsEmpty() ? nullptr : (LPCSTR)c.stored, file);
    EXPECT_EQ(kr::quote::net::StoredPasswordLost("site", file), c.lost);
  }
  EXPECT_FALSE(kr::quote::net::StoredPasswordLost("", file));
  ::DeleteFileA(file);
}

// A lost password is asked again: a given one is sealed for this user into each lost
// place (the site's record, the shared account) and put into the connection's record, the
// user name kept; giving up, or an empty password, changes nothing.
TEST(DispatchEvents, APasswordAskedAgainIsSealedForThisUserAndUsedByTheConnection) {
  const CString file = CKqFilePath::GetPath(4) + "ask_again_test.ini";
  const CString lost = "{dp1}ABCDEFGHABCDEFGHABCDEFGH";
  // The last column is both the expected return value and whether the typed password may show up
  // anywhere. It needs a lost place, a non-empty password and IDOK together; each of the last
  // three cases lacks one of them.
  const struct {
    const char* what;
    bool siteLost, sharedLost;
    const char* typed;
    int button;
    bool given;
  } cases[] = {
      {"site's given", true, false, "secret", IDOK, true},
      {"shared given", false, true, "secret", IDOK, true},
      {"both given", true, true, "secret", IDOK, true},
      {"cancelled", true, true, "secret", IDCANCEL, false},
      {"empty", true, false, "", IDOK, false},
      {"nothing lost", false, false, "secret", IDOK, false},
  };
  // Giving the shared password also changes this global, so it is kept here and put back after
  // each case.
  const DqtCommonalityInfo before = g_DqtCommonalityInfo;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ::DeleteFileA(file);
    // The file was just deleted, so each case sees only the records written below and not a
    // password sealed by the case before.
    CKqConfigBase config;
    DqtConnectParam record{};
    lstrcpynA(record.m_szServerName, "site", sizeof record.m_szServerName);
    lstrcpynA(record.m_szUserName, "demo", sizeof record.m_szUserName);
    lstrcpynA(record.m_szPassword, "old", sizeof record.m_szPassword);
    // Both records are first written whole with the good password "old". Only the password key is
    // then overwritten with the broken seal, which leaves the user name readable for the dialog.
    ASSERT_TRUE(config.WriteDqtConnectParam("site", record, file));
    DqtCommonalityInfo shared{};
    lstrcpynA(shared.m_szCommonUser, "demo", sizeof shared.m_szCommonUser);
    lstrcpynA(shared.m_szCommonPwd, "old", sizeof shared.m_szCommonPwd);
    ASSERT_TRUE(config.WriteCommonalityInfo(shared, file));
    if (c.siteLost) ::WritePrivateProfileStringA("site", "密码", lost, file);
    if (c.sharedLost) ::WritePrivateProfileStringA("站点公共信息", "公共密码", lost, file);
    // One lost place is enough for the connection to count as lacking its password.
    EXPECT_EQ(kr::quote::net::PasswordLost("site", file), c.siteLost || c.sharedLost);

    CCommunicationDllConnect connection;
    // Cleared so that a password found here afterwards can only have come from the dialog.
    memset(connection.m_sParam.m_szPassword, 0, sizeof connection.m_sParam.m_szPassword);
    std::string shownSite, shownUser;
    kr::UiScript script;
    // Stands in for the user when the dialog opens: notes the site and user it shows, types the
    // case's password and presses the case's button. It has to be set up before the call below,
    // which returns only once the dialog is done.
    script.Dialog([&](HWND d) {
      char text[256] = {};
      ::GetDlgItemTextA(d, IDC_LOGIN_SITE, text, sizeof text);
      shownSite = text;
      ::GetDlgItemTextA(d, IDC_LOGIN_USER, text, sizeof text);
      shownUser = text;
      ::SetDlgItemTextA(d, IDC_LOGIN_PASSWORD, c.typed);
      ::SendMessageA(d, WM_COMMAND, c.button, 0);
    });
    EXPECT_EQ(kr::quote::net::AskPasswordAgain(nullptr, &connection, "site", file), c.given);
    // With nothing lost there is no reason to ask, so what a dialog would show is checked only for
    // the other cases.
    if (c.siteLost || c.sharedLost) {
      EXPECT_NE(shownSite.find("site"), std::string::npos);
      EXPECT_EQ(shownUser, "demo");
    }
    DqtConnectParam readSite{};
    ASSERT_TRUE(config.GetDqtConnectParam("site", readSite, 20, file));
    DqtCommonalityInfo readShared{};
    ASSERT_TRUE(config.GetCommonalityInfo(readShared, file));
    EXPECT_STREQ(readSite.m_szUserName, "demo");
    // A given password heals every lost place, while giving up leaves the broken seal where it
    // was. In "site's given" the site reads back "secret" and the shared account "old"; in
    // "cancelled" both read back empty, because a seal that does not open yields no password.
    EXPECT_EQ(kr::quote::net::PasswordLost("site", file), !c.given && (c.siteLost || c.sharedLost));
    // What was not lost keeps its own password; what was lost has the given one.
    EXPECT_STREQ(readSite.m_szPassword, c.given && c.siteLost ? "secret" : c.siteLost ? "" : "old");
    EXPECT_STREQ(readShared.m_szCommonPwd, c.given && c.sharedLost ? "secret" : c.sharedLost ? "" : "old");
    // The connection gets the typed password whichever place was lost, even if that was only the
    // shared account.
    EXPECT_STREQ(connection.m_sParam.m_szPassword, c.given ? "secret" : "");
    // The shared account in memory must follow the file, or the running program would go on with
    // the old password.
    if (c.given && c.sharedLost) { EXPECT_STREQ(g_DqtCommonalityInfo.m_szCommonPwd, "secret"); }
    // Reads the raw bytes instead of going through the config class, which would open the seal and
    // hide how the password is stored.
    const std::string text = [&] {
      std::string all;
      if (FILE* f = fopen(file, "rb")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, f)) > 0) all.append(buf, n);
        fclose(f);
      }
      return all;
    }();
    EXPECT_EQ(text.find("secret"), std::string::npos) << "never stored in the clear";
    g_DqtCommonalityInfo = before;
  }
  ::DeleteFileA(file);
}

// The connected event hands over the login answer with the length the library received;
// the rights block after the text is read only when that length covers it.
TEST(DispatchEvents, TheConnectedEventsRightsBlockIsReadWithinTheDeliveredBytesOnly) {
  // What may become of the rights held before the event: replaced by the block's, left alone, or
  // emptied.
  enum Rights { kCopied, kUnchanged, kEmptied };
  const std::string text = "[x]\r\n";
  // Builds a 24-byte head (type at 0 and 8, flags at 10, block length at 18, text length at 20),
  // then the text, the 78-byte rights block and a closing zero.
  auto answer = [&](uint16_t flags, uint16_t blockLength) {
    std::vector<char> a(24);
    const uint16_t type = 0x0102;
    const int32_t n = (int32_t)text.size();
    memcpy(a.data(), &type, 2);
    memcpy(a.data() + 8, &type, 2);
    memcpy(a.data() + 10, &flags, 2);
    memcpy(a.data() + 18, &blockLength, 2);
    memcpy(a.data() + 20, &n, 4);
    a.insert(a.end(), text.begin(), text.end());
    a.resize(a.size() + 78);
    const int32_t infoOperator = 5;
    // The block begins right after the text, at 24 + 5 = 29, and the operator field lies 4 bytes
    // into it, at 33.
    memcpy(a.data() + 24 + text.size() + 4, &infoOperator, 4);
    a.push_back(0);  // the library's zero after the answer
    return a;
  };
  // With the 5-byte text, whole is 24 + 5 + 78 = 107 and headAndText is 29. The closing zero is
  // not counted, so "one byte short" tells 106.
  const DWORD whole = (DWORD)(24 + text.size() + 78), headAndText = (DWORD)(24 + text.size());
  // Copying needs the flag, a block length of 78 and a delivered length of at least 107. A flagged
  // block that fails either length leaves the old rights standing, whereas an answer without the
  // flag empties them.
  const struct {
    const char* name;
    uint16_t flags, blockLength;
    DWORD delivered;
    Rights expect;
  } cases[] = {
      {"block delivered", 0x0200, 78, whole, kCopied},
      {"no length told", 0x0200, 78, 0, kUnchanged},
      {"head and text only", 0x0200, 78, headAndText, kUnchanged},
      {"one byte short", 0x0200, 78, whole - 1, kUnchanged},
      {"block length 60", 0x0200, 60, whole, kUnchanged},
      {"not flagged", 0x0000, 78, whole, kEmptied},
  };
  kr::quote::net::InstallFrameCommHandlers();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // These rights are static and survive from case to case. Presetting them as valid with
    // operator 3 sets "left alone" apart from "copied", which gives 5, and from "emptied", which
    // is no longer valid.
    SrvCheckInfoEx& rights = CKqBaseMainFrame::m_sSrvCheckInfo;
    rights.Empty();
    rights.m_nInfoOperator = 3;
    rights.SetValid(1);
    std::vector<char> a = answer(c.flags, c.blockLength);
    CNI_TextEvent ready{};
    ready.m_nSize = 24;
    ready.m_hHandle = 0x77;
    ready.m_nEvent = kCommLoggedIn;
    ready.m_nLoginCode = 258;
    // The buffer holds the full block in every case and only the told length varies, so reading
    // beyond that length would show up as operator 5 where 3 is expected.
    ready.m_nLength = c.delivered;
    ready.m_pText = a.data();
    kr::quote::net::OnHqsrvCommNotify(nullptr, &ready);
    switch (c.expect) {
      case kCopied:
        EXPECT_TRUE(rights.IsValid());
        EXPECT_EQ(rights.m_nInfoOperator, 5);
        break;
      case kUnchanged:
        EXPECT_TRUE(rights.IsValid());
        EXPECT_EQ(rights.m_nInfoOperator, 3);
        break;
      case kEmptied:
        EXPECT_FALSE(rights.IsValid());
        break;
    }
  }
  // The hooks and the static rights outlive this test, so both are put back to empty for the tests
  // that follow.
  GetCommAnswerHooks() = CommAnswerHooks{};
  CKqBaseMainFrame::m_sSrvCheckInfo.Empty();
}

TEST(DispatchEvents, KeepAliveIdlesUntilTheAppSaysStopThenPumpsAWaitingMessage) {
  // Has to exist before the event is sent, because the keep-alive pass idles through the
  // application object.
  IdleApp app;
  // A message already waiting would send the first event down the pumping path, so the queue is
  // emptied and the shared idle count set to 0 first.
  kr::test::PumpPending();
  kr::quote::net::KeepAliveIdleCount() = 0;
  CNI_General rec{16, 0x77, kCommKeepAlive, 258};
  EXPECT_EQ(kr::quote::net::OnHqsrvCommNotify(nullptr, &rec), 0);
  // A single event runs the whole idle series: counts 0 and 1 ask for more, 2 declines, and the
  // pass ends with 0.
  EXPECT_EQ(app.counts, (std::vector<LONG>{0, 1, 2}));

  ::PostThreadMessage(::GetCurrentThreadId(), WM_NULL, 0, 0);
  // With a message waiting the pass pumps it and answers 1. The idle count returns to 0, so the
  // next quiet period idles from the start again.
  EXPECT_EQ(kr::quote::net::OnHqsrvCommNotify(nullptr, &rec), 1);
  EXPECT_EQ(kr::quote::net::KeepAliveIdleCount(), 0);
}

}  // namespace
}  // namespace kr::quote::test
