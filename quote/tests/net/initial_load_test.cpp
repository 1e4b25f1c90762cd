// The UI thread's service message and the download service: what each code answers, the
// transfers a login's frame code starts, and the decompressed download buffer.
#include <gtest/gtest.h>

#include <ChartMessages.h>
#include <PublicData.h>
#include <basekit/compress.h>
#include <evalcore/expression.h>

#include <string>
#include <utility>
#include <vector>

#include "KqFilePath.h"
#include "app/KqControlApp.h"
#include "app/bindings/ApiCompile.h"
#include "dialogs/countdown/countdown_res.h"
#include "dialogs/notice/NoticeThread.h"
#include "kr/test/pump.h"
#include "kr/uiscript.h"
#include "frame/KqChildFrame.h"
#include "net/FrameNetHost.h"
#include "net/InitialLoad.h"

namespace {

using namespace kr::quote::net;

std::vector<std::pair<int, int>> g_started;  // {show progress, login code}
void RecordStart(CKqChildFrame*, int showProgress, int loginCode) { g_started.push_back({showProgress, loginCode}); }

class Services : public ::testing::Test {
 protected:
  void SetUp() override {
    g_started.clear();
    SetTransferStarterForTest(&RecordStart);
  }
  void TearDown() override {
    SetTransferStarterForTest(nullptr);
    ResetInitialLoadForTest();
  }
  LRESULT Service(int code, LPARAM lParam = 0) {
    return MainThreadService(&frame, (WPARAM)((LONG_PTR)g_nGetZetMain + code), lParam);
  }
  LRESULT Interface() { return reinterpret_cast<LRESULT>(static_cast<CKqBaseMainFrame*>(&frame)); }

  CKqChildFrame frame;
};

TEST_F(Services, EachCodeAnswersItsOwnValueOrTheHostInterface) {
  EXPECT_EQ(MainThreadService(&frame, 0, 0), Interface());
  for (int code : {-1, 3, 106, 108, 999}) EXPECT_EQ(Service(code), Interface()) << code;
  EXPECT_EQ(Service(4, 1), 0);  // no table window on the page
  EXPECT_EQ(Service(6), 0);
  EXPECT_EQ(Service(7, 1234), 0);
  EXPECT_EQ(Service(8, 0), 0);  // no exchange
  EXPECT_EQ(Service(103, 1), 0);

  // The notice holder: freed by the handler in every path.
  EXPECT_EQ(Service(5, 0), 0);
  EXPECT_EQ(Service(5, (LPARAM) new NoticeHolder{}), 0);
  EXPECT_EQ(Service(5, (LPARAM) new NoticeHolder{new CString("服务器通知")}), 1);
  EXPECT_EQ(Service(5, (LPARAM) new NoticeHolder{new CString}), 1);
  // The notice went to the notice window; closed again, its thread ends.
  ASSERT_TRUE(kr::test::WaitUntil([] { return CurrentNoticeWindow() != nullptr; }, [] {}));
  EXPECT_EQ(std::string((LPCSTR)CurrentNoticeText()), "服务器通知");
  EndNoticeThread();
  EXPECT_EQ(CurrentNoticeWindow(), nullptr);
}

// Sub-code 109: the countdown prompt, whose box "don't ask again" is kept for the next time.
TEST_F(Services, TheGradePromptCountsDownAndIsNotAskedAgainOnceDeclined) {
  const CString file = CKqFilePath::GetPath(4) + "Orchidra.ini";
  ::WritePrivateProfileStringA("GradePatchrunPrompt", "PatchrunPrompt", "0", file);
  std::string shown;
  {
    kr::UiScript script;
    script.Dialog([&](HWND h) {
      char buf[256] = {};
      ::GetDlgItemTextA(h, IDC_BYEBYE_MESSAGE, buf, sizeof buf);
      shown = buf;
      ::CheckDlgButton(h, IDC_BYEBYE_NO_MORE, BST_CHECKED);
      ::SendMessageA(h, WM_COMMAND, IDOK, 0);
    });
    Service(109, (LPARAM) new CString("新版本可以升级。"));
    EXPECT_EQ(script.Pending(), 0u);
  }
  EXPECT_EQ(shown, "新版本可以升级。等待时间: 1000 秒");
  EXPECT_EQ(::GetPrivateProfileIntA("GradePatchrunPrompt", "PatchrunPrompt", -1, file), 1);
  kr::UiScript later;
  later.Dialog([](HWND) { ADD_FAILURE() << "asked again"; });
  Service(109, (LPARAM) new CString("新版本可以升级。"));
  EXPECT_EQ(later.Pending(), 1u);
  EXPECT_EQ(::GetPrivateProfileIntA("GradePatchrunPrompt", "PatchrunPrompt", -1, file), 1);
}

// The start-up continuation leaves the formula engine to the formula library: without the
// library nothing binds the engine, and the store's data source reports to the main window.
TEST_F(Services, StartupContinuationLeavesTheEngineToTheFormulaLibrary) {
  CPublicData* shared = GetZetPublicData();
  CKqControlApp app;
  CWnd main;
  ASSERT_TRUE(main.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
  app.m_pMainWnd = &main;
  SetJwDataSource(nullptr);
  CApiCompile* binding = g_pApiCompile;
  g_pApiCompile = nullptr;  // no formula library in this test
  EXPECT_EQ(Service(0), 1);
  g_pApiCompile = binding;
  EXPECT_EQ(GetJwDataSource(), nullptr) << "binding the engine is the library's";
  EXPECT_EQ(shared->GetDataSource()->m_wndMsg, main.GetSafeHwnd());
  shared->GetDataSource()->m_wndMsg = nullptr;
  app.m_pMainWnd = nullptr;
  main.DestroyWindow();
}

TEST_F(Services, LoginFrameCodeStartsOneTransferPerSetBitOrTheHighWordsServer) {
  struct Case {
    LPARAM lParam;
    std::vector<int> codes;
  } cases[] = {
      {3, {0x0102, 0x0107}},
      {5, {0x0102, 0x010A}},
      {0x1F, {0x0102, 0x0107, 0x010A, 0x0108, 0x0109}},
      {(LPARAM)(0x0107 << 16) | 0x0300, {0x0107}},
      // A connection's login code in the high word names the same server.
      {(LPARAM)(263 << 16), {0x0107}},
      {(LPARAM)(258 << 16) | 4, {0x010A}},
  };
  for (const Case& c : cases) {
    g_started.clear();
    EXPECT_EQ(Service(0x67, c.lParam), 0);
    std::vector<int> codes;
    for (auto& s : g_started) {
      EXPECT_EQ(s.first, 0) << "no progress display";
      codes.push_back(s.second);
    }
    EXPECT_EQ(codes, c.codes) << std::hex << c.lParam;
  }
}

std::vector<BYTE> Packed(const std::string& text, int announced) {
  std::vector<BYTE> packed(text.size() + 64);
  unsigned long n = (unsigned long)packed.size();
  EXPECT_EQ(basekit::compress(packed.data(), &n, (const BYTE*)text.data(), (unsigned long)text.size()), basekit::kOk);
  std::vector<BYTE> block(sizeof(PackedBlock) + n);
  PackedBlock head{0, (int32_t)n, announced};
  memcpy(block.data(), &head, sizeof head);
  memcpy(block.data() + sizeof head, packed.data(), n);
  return block;
}

TEST_F(Services, DownloadBufferIsKeptOnlyWhenTheBlockUnpacksToItsAnnouncedLength) {
  const std::string text(3000, 'k');
  auto good = Packed(text, (int)text.size());
  auto* first = reinterpret_cast<const BYTE*>(DownloadRequest(&frame, 1000, (LPARAM)good.data()));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(std::string((const char*)first, text.size()), text);
  EXPECT_EQ(CurrentDownloadBuffer(), first);

  // Lengths that are not above 0: nothing is freed.
  auto empty = Packed(text, 0);
  EXPECT_EQ(DownloadRequest(&frame, 1000, (LPARAM)empty.data()), 0);
  EXPECT_EQ(DownloadRequest(&frame, 1000, 0), 0);
  EXPECT_EQ(CurrentDownloadBuffer(), first);

  // Announced longer than it unpacks: no buffer, and the previous one is gone.
  auto wrong = Packed(text, (int)text.size() + 10);
  EXPECT_EQ(DownloadRequest(&frame, 1000, (LPARAM)wrong.data()), 0);
  EXPECT_EQ(CurrentDownloadBuffer(), nullptr);

  // A damaged stream that still fills the announced length is no success either.
  auto damaged = Packed(text, (int)text.size());
  damaged.back() ^= 0xFF;  // the stream's check value
  EXPECT_EQ(DownloadRequest(&frame, 1000, (LPARAM)damaged.data()), 0);
  EXPECT_EQ(CurrentDownloadBuffer(), nullptr);
}

TEST_F(Services, DownloadCodesWithoutWorkAnswerTheirValues) {
  EXPECT_EQ(DownloadRequest(&frame, 5, 0), reinterpret_cast<LRESULT>(GetSharedDisk()));
  EXPECT_EQ(DownloadRequest(&frame, 3, 0), 0);
  EXPECT_EQ(DownloadRequest(&frame, 77, 0), 0);
  auto* pair = reinterpret_cast<const HisFinanceJobPair*>(DownloadRequest(&frame, 6, 20240603));
  ASSERT_NE(pair, nullptr);
  ASSERT_NE(pair->m_pJob, nullptr);
  EXPECT_EQ(pair->m_pJob->m_nKind, 0x8008);
  EXPECT_EQ(pair->m_pJob->m_nValue, 20240603u);
  EXPECT_EQ(pair->m_pJob->m_nMode, 3);
  const std::string path = pair->m_pJob->m_pPath;
  EXPECT_EQ(path.substr(path.size() - 14), "hisfinance.dat");
  // The record is one for the whole run.
  EXPECT_EQ(reinterpret_cast<const HisFinanceJobPair*>(DownloadRequest(&frame, 6, 1)), pair);
  EXPECT_EQ(pair->m_pJob->m_nValue, 1u);
}

TEST(TransferRequests, EveryLengthOfRequestIsTaggedWithItsServer) {
  // A code-table request without markets is 24 bytes: too short to carry an instrument,
  // it must still name its server or the sender drops it.
  for (int length : {24, 28, 436}) {
    std::vector<char> request((size_t)length, 0);
    request[3] = 2;  // the operation bits stay
    TagServer(request.data(), length, 5);
    EXPECT_EQ((unsigned char)request[3], (5 << 2) | 2) << length;
  }
  char tiny[3] = {0, 0, 0};
  TagServer(tiny, 3, 5);
  EXPECT_EQ(tiny[2], 0);
}

TEST(ConnectedEventLogin, DeclaredLengthEndsAtTheTextTheAnswerCarries) {
  struct Case {
    int32_t declared;
    std::string text;
    long expect;
  } cases[] = {
      {5, "hello", 29},
      {0, "", 24},
      {-3, "", 24},
      // The text ends early: the length ends with it.
      {200, "short", 29},
  };
  for (const Case& c : cases) {
    std::vector<BYTE> answer(24 + c.text.size() + 1 + 78, 0);
    memcpy(answer.data() + 20, &c.declared, 4);
    memcpy(answer.data() + 24, c.text.data(), c.text.size());
    EXPECT_EQ(DeclaredLoginLength(answer.data()), c.expect) << c.declared;
  }
  EXPECT_EQ(DeclaredLoginLength(nullptr), 0);
}

}  // namespace
