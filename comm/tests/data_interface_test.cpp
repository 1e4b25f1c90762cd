// The data interface window: quotes, stock lists and LME files relayed to registered
// windows, malformed answers refused without reading past what arrived, registration
// only for windows of this session, and the whole road from the peer.
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <KqBourseInfo.h>
#include <KqFilePath.h>
#include <KqTools.h>
#include <SysbenchMessages.h>
#include <WriteReadStandardConfig.h>
#include <kr/clock.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "CommApi.h"
#include "CommModule.h"
#include "DataInterface.h"
#include "LoginRecords.h"
#include "OutsideClient.h"
#include "QuotePeer.h"
#include "comm_test_support.h"
#include "kr/test/child_test.h"
#include "kr_test_support.h"

using commtest::PumpFor;
using commtest::PumpUntil;
using kr::commtest::LoginAnswer;
using kr::commtest::QuotePeer;

namespace {


// Bytes whose end touches a page that cannot be read: a walk past them crashes.
class Guarded {
 public:
  // The length is rounded up to whole pages, one unreadable page is added behind, and the bytes
  // are pushed up against it. With 4096-byte pages, 20 bytes give an 8192-byte mapping whose data
  // starts at offset 4076, so reading data()[20] faults at once. Reads before the start are not
  // caught: they land in the zero-filled rest of the page.
  explicit Guarded(const std::string& bytes) {
    long page = sysconf(_SC_PAGESIZE);
    size_ = ((bytes.size() + page - 1) / page + 1) * page;
    base_ = (BYTE*)mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    mprotect(base_ + size_ - page, page, PROT_NONE);
    data_ = base_ + size_ - page - bytes.size();
    memcpy(data_, bytes.data(), bytes.size());
    length_ = (DWORD)bytes.size();
  }
  // The mapping belongs to this object, so pointers from data() are good only while it lives. The
  // size covers the unreadable page as well.
  ~Guarded() { munmap(base_, size_); }
  const BYTE* data() const { return data_; }
  DWORD length() const { return length_; }

 private:
  BYTE* base_;
  BYTE* data_;
  size_t size_;
  DWORD length_;
};

// A quote record: code, 24 header bytes, the real-time part; each 32-bit word holds
// its own offset times 10, so a text shows which offsets were read.
std::string Record(uint16_t type, const char* code, int body) {
  // The head is 32 bytes: the type at 0, up to six code bytes at 2, and words from offset 12 on. A
  // shorter code stays padded with zeros. The word at offset 32, the first one of the body, holds
  // 320, so the expected texts can be read back as offsets by dividing by 10.
  std::string r(32 + body, '\0');
  kr::test::PutLe16(r, 0, type);
  memcpy(&r[2], code, std::min<size_t>(6, strlen(code)));
  for (int at = 12; at + 4 <= 32 + body; at += 4) kr::test::PutLe32(r, at, (uint32_t)(at * 10));
  return r;
}

// The count is written as given and never compared with the records, so a test can claim more than
// it sends. Records start at offset 20; headType at offset 8 is a market type that can stand in
// when a record's own type has no known size.
std::string RealTimeAnswer(uint16_t type, int count, const std::vector<std::string>& records,
                           uint16_t headType = 0) {
  std::string a(20, '\0');
  kr::test::PutLe16(a, 0, type);
  kr::test::PutLe16(a, 8, headType);
  kr::test::PutLe16(a, 16, (uint16_t)count);
  for (auto& r : records) a += r;
  return a;
}

// One market block of an initialisation answer: one stock type, the given stocks, and
// a stock count that may say otherwise.
std::string MarketBlock(uint16_t type, uint32_t first, const std::vector<std::pair<const char*, const char*>>& stocks,
                        int statedCount = -1) {
  // The layout is a 32-byte descriptor, 80 bytes for the stock types and a 4-byte count field, so
  // stocks start at offset 116 and take 32 bytes each. Only the count at 112 follows statedCount;
  // the one at 54 stays true.
  std::string b(32 + 80 + 4, '\0');
  memcpy(&b[0], "市场", 4);
  // The descriptor holds the market without its low four bits, while the type entry and the stocks
  // keep the full type: 0x1101 is filed as 0x1100, the value the tests later pass to
  // GetMarketByID.
  kr::test::PutLe16(b, 20, type & 0xFFF0);
  kr::test::PutLe16(b, 22, 1);
  kr::test::PutLe32(b, 24, 20260105);  // the descriptor's date
  kr::test::PutLe32(b, 28, first);
  memcpy(&b[32], "A股", 3);
  kr::test::PutLe16(b, 32 + 20, type);
  kr::test::PutLe16(b, 32 + 22, (uint16_t)stocks.size());
  kr::test::PutLe16(b, 32 + 26, 1000);
  kr::test::PutLe16(b, 112, (uint16_t)(statedCount < 0 ? (int)stocks.size() : statedCount));
  int n = 0;
  for (auto& s : stocks) {
    std::string r(32, '\0');
    // The name has to fit in 16 bytes because the type follows at 16, and the code must supply six
    // bytes for the copy. The two numbers count up with each stock, 1000 and 50 for the first,
    // 1001 and 51 for the second, so mixed-up entries would show.
    memcpy(&r[0], s.second, strlen(s.second));
    kr::test::PutLe16(r, 16, type);
    memcpy(&r[18], s.first, 6);
    kr::test::PutLe32(r, 24, (uint32_t)(1000 + n));
    kr::test::PutLe32(r, 28, (uint32_t)(50 + n++));
    b += r;
  }
  return b;
}

// The block count at offset 16 is independent of the body, which starts at 20; a count of 3 in
// front of a single block is how a damaged answer is made.
std::string InitAnswer(int blocks, const std::string& body) {
  std::string a(20, '\0');
  kr::test::PutLe16(a, 0, DATAIF_INIT_TYPE);
  kr::test::PutLe16(a, 16, (uint16_t)blocks);
  return a + body;
}

std::string ReadFile(const CString& path) {
  CFile file;
  if (!file.Open(path, CFile::modeRead)) return "<none>";
  std::string s((size_t)file.GetLength(), '\0');
  file.Read(s.data(), (UINT)s.size());
  return s;
}

// An outside program's window: it reads the drop file while it is told.
class Receiver {
 public:
  // The window class is registered once per process, while each object makes its own window. The
  // object pointer is stored only after creation, so messages that arrive during CreateWindowExA
  // find null and go to the default handler.
  Receiver() {
    static bool registered = false;
    if (!registered) {
      WNDCLASSA wc{};
      wc.lpfnWndProc = &Receiver::Proc;
      wc.lpszClassName = "DataInterfaceReceiver";
      RegisterClassA(&wc);
      registered = true;
    }
    hwnd_ = CreateWindowExA(0, "DataInterfaceReceiver", "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    SetWindowLongPtrA(hwnd_, GWLP_USERDATA, (LONG_PTR)this);
  }
  ~Receiver() { DestroyWindow(hwnd_); }
  HWND hwnd() const { return hwnd_; }

  // One notification as it arrived: the command code, the receiver's handle in lParam, and the
  // drop file's content at that moment. The text has to be taken inside the handler because the
  // file is gone once the relay has finished.
  struct Notice {
    WPARAM code;
    LPARAM lParam;
    std::string text;
  };
  std::vector<Notice> notices;

 private:
  static LRESULT CALLBACK Proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    auto* self = (Receiver*)GetWindowLongPtrA(h, GWLP_USERDATA);
    if (self && msg == g_nNotifyMessage) {
      // LME notices do not use the drop file, so their text stays empty; the tests read the file
      // in the LME folder instead.
      std::string text = wp == DATAIF_CMD_LME ? "" : ReadFile(CDataInterfaceDlg::DropFilePath());
      self->notices.push_back({wp, lp, text});
      return 0;
    }
    return DefWindowProcA(h, msg, wp, lp);
  }
  HWND hwnd_;
};

// Packs the arguments the way outside callers pass them, as pointer-sized integers. The count goes
// through INT_PTR first so that its sign would survive the widening.
LRESULT Command(DWORD code, const void* data, int count, HWND wnd) {
  return QZNInterFace(code, (ULONG_PTR)data, (ULONG_PTR)(INT_PTR)count, (ULONG_PTR)wnd);
}

class DataInterface : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(AfxSocketInit());
    // The window's template is in the library's resources, as when it is loaded by name.
    static HMODULE lib = LoadLibraryA("Commlink");
    ASSERT_NE(lib, nullptr);
    CommModuleState()->m_hCurrentResourceHandle = lib;
    // The start-up connect waits for a timer on this clock; tests connect by the button.
    kr::SetProcessClock(&clock);
  }
  // The window is closed while the manual clock is still installed, and only then is the process
  // clock put back. The clock is a member of this fixture, so the global pointer must not outlive
  // it.
  void TearDown() override {
    Command(DATAIF_CMD_CLOSE, nullptr, 0, nullptr);
    kr::SetProcessClock(nullptr);
  }
  // The first register command also creates the data interface window, so this both opens it and
  // lists the receiver. The pointer is valid until DATAIF_CMD_CLOSE.
  CDataInterfaceDlg* Window(Receiver& r) {
    Command(DATAIF_CMD_REGISTER, nullptr, 0, r.hwnd());
    return CommGetDataInterface();
  }
  kr::ManualClock clock;
};

}  // namespace

TEST(DataInterfaceMarket, RealTimeSizesByMarketKind) {
  // The size depends on more than the high byte: 0x1101 gives 112 but 0x110E and 0x1100 give 80.
  // The second argument is a head size added only to a known size, so 0x4101 with 32 gives 128,
  // while the unknown 0x3101 stays 0 instead of becoming 32.
  struct {
    uint16_t type;
    int size;
  } cases[] = {{0x4101, 96}, {0x5101, 96}, {0x110E, 80}, {0x1100, 80}, {0x1000, 112}, {0x1101, 112},
               {0x2101, 108}, {0x8101, 24}, {0x3101, 0}, {0x0000, 0}};
  for (auto& c : cases) {
    CodeInfo code{};
    code.m_marketType = (short)c.type;
    EXPECT_EQ(CDataInterfaceDlg::GetRealTimeDataSize(&code, 0), c.size) << std::hex << c.type;
    EXPECT_EQ(CDataInterfaceDlg::GetRealTimeDataSize(&code, 32), c.size ? c.size + 32 : 0) << std::hex << c.type;
  }
}

TEST_F(DataInterface, RelaysRealTimeTextAndRefusesMalformedAnswers) {
  // Seventeen values for one futures record: the twelve body words at offsets 32 to 76, then the
  // head words at 12, 24, 28, 20 and 16 in that order. A changed order or offset shows directly in
  // the text.
  const std::string futuresValues = "320,360,400,440,480,520,560,600,640,680,720,760,120,240,280,200,160;";
  // A record's own type picks its step, so a 144-byte and a 112-byte stock record can follow each
  // other. Types print as signed 16-bit numbers: 0x8101 becomes -32511. Type 0x3101 has no size of
  // its own; with 0x4101 in the answer's head it is walked as 128 bytes, yet its own type still
  // decides the text, so only the code appears. A bad count refuses the whole answer, even when
  // the first records are complete.
  struct {
    const char* name;
    std::string answer;
    std::string text;  // empty: refused
  } cases[] = {
      {"two futures records", RealTimeAnswer(0x0201, 2, {Record(0x4101, "IF2503", 96), Record(0x4101, "IF2506", 96)}),
       "16641,IF2503," + futuresValues + "16641,IF2506," + futuresValues},
      {"stock records give codes only",
       RealTimeAnswer(0x0A01, 2, {Record(0x1101, "600000", 112), Record(0x110E, "000001", 80)}),
       "4353,600000,4366,000001,"},
      {"forex", RealTimeAnswer(0x0201, 1, {Record(0x8101, "EURUSD", 24)}), "-32511,EURUSD,320,360,400,440,480,520;"},
      {"size from the header's code", RealTimeAnswer(0x0201, 1, {Record(0x3101, "X1", 96)}, 0x4101),
       "12545,X1,"},
      {"count past the bytes", RealTimeAnswer(0x0201, 3, {Record(0x4101, "IF2503", 96), Record(0x4101, "IF2506", 96)}),
       ""},
      {"huge count", RealTimeAnswer(0x0201, 30000, {Record(0x1101, "600000", 112)}), ""},
      {"record cut short", RealTimeAnswer(0x0201, 1, {Record(0x4101, "IF2503", 96).substr(0, 100)}), ""},
      {"record size 0", RealTimeAnswer(0x0201, 2, {Record(0x3101, "X1", 0), Record(0x3101, "X2", 0)}), ""},
      {"no records", RealTimeAnswer(0x0201, 0, {}), ""},
  };
  Receiver a;
  // Held by pointer so that this window can be destroyed halfway through the test while the other
  // one lives on.
  auto b = std::make_unique<Receiver>();
  CDataInterfaceDlg* dlg = Window(a);
  ASSERT_NE(dlg, nullptr);
  Command(DATAIF_CMD_REGISTER, nullptr, 0, b->hwnd());
  // Registering the same window again must not list it twice, otherwise it would be told twice for
  // each answer; the count stays at 2.
  Command(DATAIF_CMD_REGISTER, nullptr, 0, b->hwnd());
  EXPECT_EQ(dlg->ListedCount(), 2);
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    a.notices.clear();
    b->notices.clear();
    // The answer ends right at the unreadable page, so a parser that trusts the stated count
    // crashes here instead of passing by luck.
    Guarded bytes(c.answer);
    dlg->HandleAnswer(bytes.data(), bytes.length());
    if (c.text.empty()) {
      EXPECT_EQ(dlg->GetStatus(), "收到实时数据-error");
      EXPECT_TRUE(a.notices.empty());
      EXPECT_TRUE(b->notices.empty());
    } else {
      for (Receiver* r : {&a, b.get()}) {
        ASSERT_EQ(r->notices.size(), 1u);
        EXPECT_EQ(r->notices[0].code, (WPARAM)DATAIF_CMD_SUBSCRIBE);
        EXPECT_EQ(r->notices[0].lParam, (LPARAM)r->hwnd());
        EXPECT_EQ(r->notices[0].text, c.text);
      }
      EXPECT_EQ(dlg->GetStatus(), "转发数据");
    }
    // The drop file lives only while the windows are told.
    EXPECT_EQ(ReadFile(CDataInterfaceDlg::DropFilePath()), "<none>");
  }
  // A window that went away is skipped and stays listed; without windows the file is
  // still written and removed.
  HWND gone = b->hwnd();
  b.reset();
  Guarded one(RealTimeAnswer(0x0201, 1, {Record(0x1101, "600000", 112)}));
  a.notices.clear();
  dlg->HandleAnswer(one.data(), one.length());
  EXPECT_EQ(a.notices.size(), 1u);
  EXPECT_TRUE(dlg->IsListed(gone));
  // Taking a window off the list works for a handle whose window no longer exists, and doing it a
  // second time changes nothing. The data interface window itself stays open with an empty list.
  Command(DATAIF_CMD_UNREGISTER, nullptr, 0, a.hwnd());
  Command(DATAIF_CMD_UNREGISTER, nullptr, 0, gone);
  Command(DATAIF_CMD_UNREGISTER, nullptr, 0, gone);
  EXPECT_EQ(dlg->ListedCount(), 0);
  dlg->HandleAnswer(one.data(), one.length());
  EXPECT_EQ(dlg->GetStatus(), "窗口数：0");
  EXPECT_EQ(ReadFile(CDataInterfaceDlg::DropFilePath()), "<none>");
}

// A window of another process: it writes what the drop file held when it was told.
LRESULT CALLBACK ChildProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == g_nNotifyMessage && wp == DATAIF_CMD_SUBSCRIBE) {
    // The file must be read before this handler returns, since the sender removes it afterwards.
    // The temporary stream is closed at the end of the statement, so the copy is complete by the
    // time the parent looks at it.
    std::ofstream(kr::test::TestRoot() + "/child_got.txt") << ReadFile(CDataInterfaceDlg::DropFilePath());
    return 0;
  }
  return DefWindowProcA(h, msg, wp, lp);
}

// Not a test by itself: the DISABLED_ prefix keeps it out of normal runs, and the parent test
// starts it by name as a second process. It prints its window handle, then serves messages until
// the file child_stop appears or 20 seconds have passed.
TEST(DataInterfaceChild, DISABLED_OutsideWindow) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = ChildProc;
  wc.lpszClassName = "DataInterfaceOutside";
  ASSERT_NE(RegisterClassA(&wc), 0);
  HWND h = CreateWindowExA(0, "DataInterfaceOutside", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(h, nullptr);
  printf("ready %08X\n", (unsigned)(uintptr_t)h);
  // Output that does not go to a terminal is usually buffered, so without the flush the parent
  // could wait for the "ready" line until the child ends.
  fflush(stdout);
  std::string stop = kr::test::TestRoot() + "/child_stop";
  PumpUntil([&] { return access(stop.c_str(), F_OK) == 0; }, 20000);
  DestroyWindow(h);
}

namespace {
// The child window's handle, read from the child's first line.
unsigned ChildWindow(kr::test::ChildTest& child) {
  // Stays 0 when no matching line came, which the caller checks before it uses the handle.
  unsigned hwnd = 0;
  sscanf(child.WaitFor("ready ").c_str(), "ready %X", &hwnd);
  return hwnd;
}
}  // namespace

TEST_F(DataInterface, OnlyWindowsOfThisSessionRegister) {
  // Another session: a runtime folder of its own, whose handles start far from ours.
  std::string run = kr::test::TestRoot() + "/other-run";
  mkdir(run.c_str(), 0700);
  mkdir((run + "/kr-suite").c_str(), 0700);
  std::ofstream(run + "/kr-suite/kr-hwnd-ranges") << "300\n";
  kr::test::ChildTest otherChild("DataInterfaceChild.DISABLED_OutsideWindow", "XDG_RUNTIME_DIR='" + run + "'");
  unsigned other = ChildWindow(otherChild);
  kr::test::ChildTest sameChild("DataInterfaceChild.DISABLED_OutsideWindow");
  unsigned same = ChildWindow(sameChild);
  ASSERT_NE(other, 0u);
  ASSERT_NE(same, 0u);

  Receiver mine;
  CDataInterfaceDlg* dlg = Window(mine);
  ASSERT_NE(dlg, nullptr);
  EXPECT_TRUE(dlg->IsListed(mine.hwnd()));
  HWND foreign = (HWND)(uintptr_t)other;
  HWND outside = (HWND)(uintptr_t)same;
  // Three handles that must be turned down: a real window of the other session, a made-up number,
  // and null. The count of 1 afterwards shows that only the test's own window is listed.
  Command(DATAIF_CMD_REGISTER, nullptr, 0, foreign);
  Command(DATAIF_CMD_REGISTER, nullptr, 0, (HWND)(uintptr_t)0x7FFF0004);
  Command(DATAIF_CMD_REGISTER, nullptr, 0, nullptr);
  EXPECT_FALSE(dlg->IsListed(foreign));
  EXPECT_EQ(dlg->ListedCount(), 1);
  // A program of this session is served across processes.
  Command(DATAIF_CMD_REGISTER, nullptr, 0, outside);
  EXPECT_TRUE(dlg->IsListed(outside));
  Guarded one(RealTimeAnswer(0x0201, 1, {Record(0x1101, "600000", 112)}));
  dlg->HandleAnswer(one.data(), one.length());
  // Read straight after HandleAnswer without pumping, which works because the relay waits for the
  // other process's handler to finish before it returns.
  std::ifstream got(kr::test::TestRoot() + "/child_got.txt");
  std::string text;
  std::getline(got, text);
  EXPECT_EQ(text, "4353,600000,");
  ASSERT_EQ(mine.notices.size(), 1u);

  // Both children watch the same path, so a single file ends both of them.
  std::ofstream(kr::test::TestRoot() + "/child_stop") << "";
  for (kr::test::ChildTest* child : {&otherChild, &sameChild}) {
    child->Rest();
    child->Close();
  }
}

TEST_F(DataInterface, InitialDataLoadsMarketsAndStockListsAreHandedOver) {
  // No market yet: two blocks and no entries.
  short length = 0;
  // This needs a market table that is still empty, since loaded markets lengthen the request. The
  // returned buffer is the caller's to free, hence the array form of unique_ptr.
  std::unique_ptr<BYTE[]> empty(CDataInterfaceDlg::BuildInitRequest(0, 258, length));
  ASSERT_EQ(length, 36);
  EXPECT_EQ(empty[16], 2);
  EXPECT_EQ(empty[20], 0);

  std::string shanghai = MarketBlock(0x1101, 77, {{"600000", "浦发银行"}, {"600036", "招商银行"}});
  std::string futures = MarketBlock(0x4101, 88, {{"IF2503", "沪深主力"}});
  // Counts that claim more than arrived: nothing is read past the answer, and the blocks
  // before the damaged one are kept.
  struct {
    const char* name;
    std::string answer;
    int loaded;
  } cases[] = {
      {"block count past the bytes", InitAnswer(3, shanghai), 1},
      {"stock count past the bytes", InitAnswer(1, MarketBlock(0x1201, 1, {{"000001", "平安银行"}}, 400)), 0},
      {"type count past the bytes", InitAnswer(1, shanghai.substr(0, 32) + std::string(8, '\0')), 0},
      {"too short for a count", std::string(20, '\x01'), 0},
      {"two markets", InitAnswer(2, shanghai + futures), 2},
  };
  // The cases share one market table, so their order matters: the good answer with two markets
  // comes last and leaves 0x1100 and 0x4100 for the rest of the test. The damaged block claims 400
  // stocks, 12800 bytes, with only 32 present, and its market 0x1200 must not appear at all.
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    Guarded bytes(c.answer);
    EXPECT_EQ(CDataInterfaceDlg::LoadInitData(bytes.data(), (int)bytes.length()), c.loaded);
  }
  EXPECT_EQ(CKqBourseInfo::GetMarketByID(0x1200), nullptr);
  ASSERT_NE(CKqBourseInfo::GetMarketByID(0x1100), nullptr);

  // The request now names the stock market with its first head value; the futures
  // market counts in the size only.
  std::unique_ptr<BYTE[]> req(CDataInterfaceDlg::BuildInitRequest(0, 258, length));
  // Each of the two loaded markets adds 8 bytes, 52 in all, but only one entry is filled in: the
  // market at offset 24 and its head value 77 at 28.
  ASSERT_EQ(length, 36 + 16);
  EXPECT_EQ(req[16], 4);
  EXPECT_EQ(req[20], 1);
  EXPECT_EQ(kr::test::GetLe16(req.get() + 24), 0x1100);
  EXPECT_EQ(req[28], 77);

  Receiver r;
  CDataInterfaceDlg* dlg = Window(r);
  ASSERT_NE(dlg, nullptr);
  const StockUserInfo* first = CKqBourseInfo::GetMarketByID(0x1100)->GetAt(0);
  ASSERT_NE(first, nullptr);
  // The pinyin is worked out by the library, so the expected text takes it from the loaded entry.
  // The length is bounded because the field may fill all 16 bytes without a closing zero.
  CString pinyin(first->m_pinyinCode, (int)strnlen(first->m_pinyinCode, 16));
  std::string report(72, '\0');
  kr::test::PutLe16(report, 8, 0x1101);
  Command(DATAIF_CMD_STOCKLIST, report.data(), (int)report.size(), r.hwnd());
  ASSERT_EQ(r.notices.size(), 1u);
  EXPECT_EQ(r.notices[0].code, (WPARAM)DATAIF_CMD_STOCKLIST);
  // Searching backwards from position 0 makes this a "starts with" check: the first stock is
  // compared in full, the second only up to its code.
  EXPECT_EQ(r.notices[0].text.rfind("4353,600000," + std::string(pinyin) + ",1000,50;4353,600036,", 0), 0u)
      << r.notices[0].text;
  EXPECT_EQ(dlg->GetStatus(), "返回OK");

  // A group request stops at its first empty slot and reports a market that is missing.
  std::string group(72, '\0');
  // The slots are 16-bit types from offset 48. 0x1101 yields its two stocks, 0x1201 (4609) is the
  // missing market, and the zero at 52 ends the list. If 0x4101 at 54 were still reached, the
  // result would be 3 instead of 2.
  kr::test::PutLe32(group, 4, 0x100);
  kr::test::PutLe16(group, 48, 0x1101);
  kr::test::PutLe16(group, 50, 0x1201);
  kr::test::PutLe16(group, 54, 0x4101);
  std::vector<const StockUserInfo*> list;
  EXPECT_EQ(dlg->GetReportStocks((const BYTE*)group.data(), (int)group.size(), list), 2);
  EXPECT_EQ(dlg->GetStatus(), "没有市场:4609,2");
  for (uint32_t none : {0x200u, 0x300u, 0x700u}) {
    kr::test::PutLe32(report, 4, none);
    EXPECT_EQ(dlg->GetReportStocks((const BYTE*)report.data(), (int)report.size(), list), 0);
  }
  kr::test::PutLe16(report, 8, 0xFFFF);
  // The loop above left 0x700 in this field. It goes back to 0 so that the unknown market type,
  // not the report kind, is what gives no data.
  kr::test::PutLe32(report, 4, 0);
  r.notices.clear();
  Command(DATAIF_CMD_STOCKLIST, report.data(), (int)report.size(), r.hwnd());
  EXPECT_TRUE(r.notices.empty());
  EXPECT_EQ(dlg->GetStatus(), "没有数据");
}

TEST_F(DataInterface, LmeFilesOnlyUnderTheirFolder) {
  Receiver r;
  CDataInterfaceDlg* dlg = Window(r);
  ASSERT_NE(dlg, nullptr);
  auto answer = [](const char* name, const std::string& bytes, uint32_t stated) {
    // The head is 420 bytes with the file name at 160, the stated length at 416 and the content
    // behind it. The zeros around the name also end it as a C string.
    std::string a(420, '\0');
    kr::test::PutLe16(a, 0, DATAIF_LME_TYPE);
    memcpy(&a[160], name, strlen(name));
    kr::test::PutLe32(a, 416, stated);
    return a + bytes;
  };
  CString folder = CKqTools::ZetGetCurrentExeBasePath() + "LMEDATA\\";
  // No folder: nothing is created.
  Guarded first(answer("copper.txt", "CU 9000", 7));
  dlg->HandleAnswer(first.data(), first.length());
  EXPECT_EQ(dlg->GetStatus(), "收到实时数据-文件打不开");
  ASSERT_TRUE(CreateDirectory(folder, nullptr));
  struct {
    const char* name;
    std::string answer;
    std::string file;  // "<none>": refused
  } cases[] = {
      {"plain name", answer("copper.txt", "CU 9000", 7), "CU 9000"},
      {"length past the bytes", answer("zinc.txt", "ZN 21", 5000), "ZN 21"},
      {"stops at a zero", answer("lead.txt", std::string("PB\0rest", 7), 7), "PB"},
      {"climbs out", answer("..\\evil.txt", "X", 1), "<none>"},
      {"a path", answer("sub/evil.txt", "X", 1), "<none>"},
      {"no name", answer("", "X", 1), "<none>"},
  };
  // What is written is limited by the stated length, by the bytes that arrived and by the first
  // zero: 5000 stated with five bytes present gives five, and seven bytes with a zero at index 2
  // give "PB". Names that hold a path or are empty are refused with the same status as a file that
  // cannot be opened.
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    r.notices.clear();
    Guarded bytes(c.answer);
    dlg->HandleAnswer(bytes.data(), bytes.length());
    // Messages are pumped before counting, so a notice that was posted rather than sent is seen
    // too, and an empty list really means that none came.
    PumpFor(20);
    std::string name((const char*)bytes.data() + 160);
    if (c.file == "<none>") {
      EXPECT_EQ(dlg->GetStatus(), "收到实时数据-文件打不开");
      EXPECT_TRUE(r.notices.empty());
    } else {
      EXPECT_EQ(ReadFile(folder + name.c_str()), c.file);
      ASSERT_EQ(r.notices.size(), 1u);
      EXPECT_EQ(r.notices[0].code, (WPARAM)DATAIF_CMD_LME);
    }
  }
  EXPECT_EQ(ReadFile(CKqTools::ZetGetCurrentExeBasePath() + "evil.txt"), "<none>");
  // Cut inside the head, at 300 of 420 bytes, so the length field itself is missing. This is
  // reported as a bad answer, not as a file that cannot be opened.
  Guarded shortAnswer(answer("copper.txt", "", 0).substr(0, 300));
  dlg->HandleAnswer(shortAnswer.data(), shortAnswer.length());
  EXPECT_EQ(dlg->GetStatus(), "收到实时数据-error");
}

TEST_F(DataInterface, ConnectsLoadsTablesAndRelaysFromThePeer) {
  QuotePeer peer;
  peer.SetLoginAnswer(LoginAnswer(false));
  peer.AddAnswer(DATAIF_INIT_TYPE, InitAnswer(1, MarketBlock(0x4101, 5, {{"IF2503", "沪深主力"}})));
  const std::string values = "320,360,400,440,480,520,560,600,640,680,720,760,120,240,280,200,160;";
  peer.AddAnswer(kAskComposite, RealTimeAnswer(0x0201, 1, {Record(0x4101, "IF2503", 96)}), /*compress=*/true);
  CString profile = CDataInterfaceDlg::ProfilePath();
  CString port;
  port.Format("%u", (unsigned)peer.Port());
  // The peer's port is only known at run time, so it reaches the window through the profile and
  // has to be there before the connect timer fires.
  CWriteReadStandardConfig::WriteConfigString("通讯设置", "端口", port, profile);

  Receiver r;
  CDataInterfaceDlg* dlg = Window(r);
  ASSERT_NE(dlg, nullptr);
  // A skinned dialog of the library's, from its own template.
  EXPECT_TRUE(dlg->IsKindOf(RUNTIME_CLASS(CZetBaseDialog)));
  EXPECT_NE(::FindResourceA(::LoadLibraryA("Commlink"), MAKEINTRESOURCE(CDataInterfaceDlg::IDD), RT_DIALOG), nullptr);
  char title[64] = "";
  ::GetWindowTextA(dlg->m_hWnd, title, sizeof title);
  EXPECT_STREQ(title, "数据处理中心");
  for (int id : {IDC_DATAIF_ADDRESS, IDC_DATAIF_PORT, IDC_DATAIF_STATUS, IDC_DATAIF_CONNECT})
    EXPECT_NE(::GetDlgItem(dlg->m_hWnd, id), nullptr) << id;
  int msgId = 0;
  CWriteReadStandardConfig::ReadConfigInt("通讯消息", "消息ID", msgId, profile);
  EXPECT_EQ((UINT)msgId, g_nNotifyMessage);
  // Written after the window was opened and still expected in the LME request below, so the path
  // must not be taken only once at creation.
  CWriteReadStandardConfig::WriteConfigString("通讯设置", "LME路径", "lme\\", profile);
  // The start-up timer connects once, two seconds after opening.
  PumpFor(20);
  // Pumping alone must not connect: the manual clock stands still until it is advanced by the two
  // seconds.
  EXPECT_EQ(dlg->GetConnection(), nullptr);
  clock.Advance(2000);
  ASSERT_TRUE(PumpUntil([&] { return dlg->GetStatus() == "收到初始化数据-连接成功"; }, 10000)) << dlg->GetStatus();
  ASSERT_EQ(peer.Logins().size(), 1u);
  EXPECT_EQ(peer.Logins()[0].size(), 148u);
  EXPECT_EQ(peer.Logins()[0][18], 8);  // the login's flags under option 0x1000
  ASSERT_NE(CKqBourseInfo::GetMarketByID(0x4100), nullptr);

  CodeInfo codes[2] = {};
  codes[0].m_marketType = 0x4101;
  memcpy(codes[0].m_code, "IF2503", 6);
  codes[1] = codes[0];
  Command(DATAIF_CMD_SUBSCRIBE, codes, 2, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return !r.notices.empty(); }, 10000)) << dlg->GetStatus();
  // The peer sent this answer compressed; the text has to be the same as for the plain record.
  EXPECT_EQ(r.notices[0].text, "16641,IF2503," + values);
  auto requests = peer.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(kr::commtest::TypeOf(requests[0]), DATAIF_INIT_TYPE);
  EXPECT_EQ(kr::commtest::TypeOf(requests[1]), kAskComposite);
  EXPECT_EQ(requests[1].size(), 18u + 4 + 44 + 36);

  // An LME request carries the name and the configured path in front of it.
  Command(DATAIF_CMD_LME, "copper.txt", 10, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return peer.Requests().size() == 3; }, 10000));
  std::string lme = peer.Requests()[2];
  ASSERT_EQ(lme.size(), 420u);
  EXPECT_EQ(kr::commtest::TypeOf(lme), DATAIF_LME_TYPE);
  EXPECT_EQ(lme.substr(2, 2), std::string("\x01\x04", 2));
  EXPECT_EQ(lme[16], 50);
  EXPECT_EQ(std::string(lme.c_str() + 164), "copper.txt");
  EXPECT_EQ(std::string(lme.c_str() + 228), "lme\\copper.txt");
  EXPECT_EQ(dlg->GetStatus(), "发送请求数据");

  // The close command ends the window and its connection; the next command makes a new one.
  Command(DATAIF_CMD_CLOSE, nullptr, 0, nullptr);
  EXPECT_EQ(CommGetDataInterface(), nullptr);
  ASSERT_TRUE(PumpUntil([&] { return peer.PeerClosed(); }, 10000));
  // Closing with no window open returns 0 and does not create one just to close it.
  EXPECT_EQ(Command(DATAIF_CMD_CLOSE, nullptr, 0, nullptr), 0);
  EXPECT_EQ(CommGetDataInterface(), nullptr);
}

// The window logs in with the shared settings' user and keeps its connection: after a
// refusal and after the server closes, it connects again by itself.
TEST_F(DataInterface, LogsInWithTheSharedUserAndConnectsAgain) {
  commtest::ScopedSharedUser user("共享用户", "shared-pw");
  QuotePeer peer;
  peer.SetLoginAnswer(kr::commtest::LoginRefusal("不允许"));
  // One answer is queued for each expected request for initial data: the first after the second
  // login, the other after the dropped connection. The refused login never gets as far as asking.
  peer.AddAnswer(DATAIF_INIT_TYPE, InitAnswer(1, MarketBlock(0x4101, 5, {{"IF2503", "沪深主力"}})));
  peer.AddAnswer(DATAIF_INIT_TYPE, InitAnswer(1, MarketBlock(0x4101, 5, {{"IF2503", "沪深主力"}})));
  CString port;
  port.Format("%u", (unsigned)peer.Port());
  CWriteReadStandardConfig::WriteConfigString("通讯设置", "端口", port, CDataInterfaceDlg::ProfilePath());
  Receiver r;
  CDataInterfaceDlg* dlg = Window(r);
  ASSERT_NE(dlg, nullptr);
  clock.Advance(2000);
  ASSERT_TRUE(PumpUntil([&] { return dlg->GetStatus() == "服务器无权访问，原因：不允许"; }, 10000)) << dlg->GetStatus();
  ASSERT_EQ(peer.Logins().size(), 1u);
  EXPECT_EQ(peer.Logins()[0], CommBuildLogin148(258, true, "共享用户", "shared-pw"));

  // Refused: tried again once the wait is over, and this time let in.
  peer.SetLoginAnswer(LoginAnswer(false));
  // The retry wait runs on the manual clock, so each poll moves it on by a second; pumping alone
  // would never reach the next attempt. The test does not fix how long the wait is.
  ASSERT_TRUE(PumpUntil([&] {
    clock.Advance(1000);
    return dlg->GetStatus() == "收到初始化数据-连接成功";
  }, 10000)) << dlg->GetStatus();
  EXPECT_EQ(peer.Accepted(), 2);

  // Closed by the server: the same again (a second request for the initial data).
  auto initRequests = [&] {
    int n = 0;
    for (auto& q : peer.Requests()) n += kr::commtest::TypeOf(q) == DATAIF_INIT_TYPE;
    return n;
  };
  EXPECT_EQ(initRequests(), 1);
  peer.Drop();
  // The status text alone is not enough, since it may still be the one from the earlier success.
  // The second request and a live connection show that this is the new one.
  ASSERT_TRUE(PumpUntil([&] {
    clock.Advance(1000);
    return initRequests() == 2 && dlg->GetStatus() == "收到初始化数据-连接成功" && dlg->GetConnection() &&
           dlg->GetConnection()->IsConnect();
  }, 10000)) << dlg->GetStatus();
  // Three connections in all: the refused one, the one that was let in and the one after the drop.
  // The last login has to match the first byte for byte, so the shared user is kept across
  // reconnects.
  EXPECT_EQ(peer.Accepted(), 3);
  ASSERT_EQ(peer.Logins().size(), 3u);
  EXPECT_EQ(peer.Logins()[2], peer.Logins()[0]);
}
