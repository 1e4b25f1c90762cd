// The initial transfer's requests in order, and the file answers: server-given names
// checked, formulas only as asked, ex-rights lists bounded and stamped.
#include <gtest/gtest.h>

#include <KqBourseInfo.h>
#include <KqFilePath.h>
#include <MarketRecords.h>
#include <StockManager.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "../../../common/tests/market_fixture.h"
#include "net/InitTransfer.h"
#include "net/Login.h"
#include "net_test_host.h"
#include "kr/paths.h"
#include "kr/test/kill_loop.h"

using namespace kr::quote::net;
using net_test::Put;

namespace {

// Stands in for the program behind the transfer code: what the code asks for is written down in
// the lists below, and what it asks back comes from fields a test can set. Profile entries and the
// server entry come from the base. A test that depends on earlier stamps or logins therefore keeps
// one recorder throughout, and a test of a single answer makes a fresh one.
class TransferRecorder : public net_test::RecordingHostT<TransferHost> {
 public:
  std::vector<std::string> files;
  // Finance, ex-rights and block reloads share this list in call order, told apart by the prefixes
  // "fin:", "ex:" and "blk:".
  std::vector<std::string> reloaded;
  std::vector<std::string> imported;
  std::vector<uint32_t> exDates;
  // The size of the last composite. It is not cleared when nothing is sent, so a test sets it to 0
  // before it expects silence.
  int sent = 0;
  CByteArray relay;
  bool connected = true;

  bool IsServerConnected(int) override { return connected; }
  void OpenSendGate() override {}
  void ShowProgress(const CString&) override {}
  uint8_t NextPacketIndex() override { return 9; }
  // Two of these five may end up in the code table request: 0x1300 has no date, 0x2100 belongs to
  // another class, and 0x1400 is left out although it is dated like the first two.
  void KnownMarkets(CArray<TransferMarket, TransferMarket>& m) override {
    for (TransferMarket t : {TransferMarket{0x1100, 20240105}, TransferMarket{0x1200, 20240105},
                             TransferMarket{0x1400, 20240105}, TransferMarket{0x1300, 0},
                             TransferMarket{0x2100, 20240105}})
      m.Add(t);
  }
  // Adds one 0x0505 request per file, so the number of 0x0505 entries in the built order must
  // match the number of names recorded here.
  void AppendFileRequest(RequestList& req, LengthList& len, const char* file, int flag) override {
    files.push_back(std::string(file) + ":" + std::to_string(flag));
    Add(req, len, 0x0505);
  }
  // Remembering the name is what lets a later answer called MACD.fun be imported. The memory lies
  // outside the recorder, so a test about formula answers has to clear it first.
  void AppendFormulaRequests(RequestList& req, LengthList& len, int, uint8_t) override {
    RememberAskedFormula("MACD.fun");
    Add(req, len, 0x0708);
  }
  void AppendStatusRequests(RequestList& req, LengthList& len) override { Add(req, len, 0x0A02); }
  // Takes over the request buffers: it counts them and frees them here, because a test that calls
  // StartInitTransfer never sees the list.
  void SendComposite(uint8_t, RequestList& req, LengthList&) override {
    sent = (int)req.GetSize();
    Free(req);
  }
  // The date every stamp check in these tests expects, fixed so that the results do not depend on
  // the day they run.
  long StampDate() override { return 20240105; }
  int ReloadFinance(const CString& p) override {
    reloaded.push_back("fin:" + Base(p));
    return reloadRecords;
  }
  int ReloadExRights(const CString& p) override {
    reloaded.push_back("ex:" + Base(p));
    return reloadRecords;
  }
  int ApplyFinanceRecord(const CodeInfo&, const char*) override { return 1; }
  int ApplyExRights(const CodeInfo&, const float*, uint32_t date) override {
    exDates.push_back(date);
    return 1;
  }
  int UnpackSectorArchive(const CString&) override { return 1; }
  void SectorsReloaded() override {}
  void ReloadBlock(const CString& name) override { reloaded.push_back("blk:" + std::string(name)); }
  int ImportFormula(const CString& p) override {
    imported.push_back(Base(p));
    return 1;
  }
  // Keeps a copy, so that the bytes can be checked after OnFileAnswer has returned and its own
  // buffer may be gone.
  void RelayToTrading(const char* b, int n) override {
    relay.SetSize(n);
    memcpy(relay.GetData(), b, (size_t)n);
  }
  void QueueCodeTable(DWORD, const char*, long) override {}
  long RequesterKey() override { return 0x6A11; }
  // The answers of any time, each recorded as one line.
  std::vector<std::string> events;
  bool statusWindow = true;
  // Information answers carry their index in byte 2. With 5 here an answer marked 5 is passed on
  // and one marked 4 is dropped as older.
  uint8_t packetIndex = 5;
  // What both reload calls report as the number of records read. 0 plays a file without records,
  // which must not be stamped.
  int reloadRecords = 1;
  // Not owned. It points at the test's own record, so an update is seen there directly; null makes
  // every instrument unknown.
  StockUserInfo* stock = nullptr;
  void Event(const std::string& e) { events.push_back(e); }
  void SendUserServiceRequest(DWORD session) override { Event("user service " + std::to_string(session)); }
  void ApplyServiceTable(const char* text, int n) override { Event("service table " + std::string(text, (size_t)n)); }
  void PassToInfoPrompt(const void*, long n) override { Event("info prompt " + std::to_string(n)); }
  uint8_t CurrentPacketIndex() override { return packetIndex; }
  void OnInfoAnswer(const void*, long n) override { Event("info " + std::to_string(n)); }
  bool HasStatusWindow() override { return statusWindow; }
  // The values begin behind the market and code, at byte 8 of a status record. The first four
  // bytes are copied out because a record inside a packet need not be aligned for a 32-bit read.
  void UpdateStatusInstrument(const CodeInfo& code, const char* values) override {
    uint32_t v;
    memcpy(&v, values, 4);
    Event("status " + std::string((LPCSTR)code.GetCode()) + " " + std::to_string(v));
  }
  void UpdateStatusBreadth(const void*, long n) override { Event("breadth " + std::to_string(n)); }
  void ShowFloatingCommentary(const void*, long n) override { Event("float " + std::to_string(n)); }
  // Compares the code alone and not the market, which is enough as there is at most one stock to
  // find.
  StockUserInfo* FindStock(const CodeInfo& code) override {
    return stock && code.GetCode() == stock->GetCode() ? stock : nullptr;
  }
  void RefreshStock(StockUserInfo* s) override { Event("refresh " + std::string((LPCSTR)s->GetCode())); }
  void RequestData() override { Event("request data"); }
  // The event puts the title first although the text is the first argument: "message title: text".
  void ShowMessage(const CString& text, const CString& title) override {
    Event("message " + std::string((LPCSTR)title) + ": " + std::string((LPCSTR)text));
  }

  // Makes a zeroed 28-byte request that carries nothing but its type, and adds to both lists so
  // that a request and its length keep the same index.
  static void Add(RequestList& req, LengthList& len, uint16_t type) {
    char* p = new char[28]();
    memcpy(p, &type, 2);
    req.Add(p);
    len.Add(28);
  }
  // Deletes the buffers with delete[], so whatever is in the list must come from new char[]. The
  // length list is not touched: callers empty it themselves before they build again, or len[0]
  // would still describe the old first request.
  static void Free(RequestList& req) {
    for (int i = 0; i < req.GetSize(); ++i) delete[] req[i];
    req.RemoveAll();
  }
  // With neither separator in the path both searches give -1, so Mid starts at 0 and the whole
  // text is the name. In a mixed path the later separator counts.
  static std::string Base(const CString& p) {
    return (LPCSTR)p.Mid(std::max(p.ReverseFind('/'), p.ReverseFind('\\')) + 1);
  }
  // Gives -1 for a key that was never stamped, which keeps "no stamp" apart from a stamp of 0.
  int Stamp(const char* key) const {
    for (auto& e : profile)
      if (e.first == std::string("LastUpdated/") + key) return e.second;
    return -1;
  }
  // Stamps written are read back, as the application profile does.
  int GetProfileInt(LPCSTR section, LPCSTR key, int fallback) override {
    int value = fallback;
    // Runs on after a match, so the last entry of a key is the one returned; the fallback remains
    // when there is none.
    for (auto& e : profile)
      if (e.first == std::string(section) + "/" + key) value = e.second;
    return value;
  }
};

// Copies the type out instead of casting, as the request is a plain char buffer with no promise of
// alignment.
uint16_t TypeOf(const char* p) {
  uint16_t t;
  memcpy(&t, p, 2);
  return t;
}

// Returns just the types, for comparing the order at a glance. The requests themselves stay in req
// for checks on their bytes, and the caller must free them and clear len afterwards.
std::vector<uint16_t> Build(TransferRecorder& host, int showProgress, int loginCode, RequestList& req,
                            LengthList& len) {
  BuildInitRequests(host, 9, req, len, showProgress, loginCode);
  std::vector<uint16_t> types;
  for (int i = 0; i < req.GetSize(); ++i) types.push_back(TypeOf(req[i]));
  return types;
}

// Takes one recorder through several logins, so the steps depend on each other: what a login asks
// is decided by the server entry, the login code, the progress mode and what earlier logins left
// unanswered. Changing the order of the blocks, or reusing an entry name, changes the expected
// lists.
TEST(InitTransfer, RequestsInOrderForTheSelectedServerAndFewerOtherwise) {
  // The information provider names where the report page's information path lies.
  const CString infoPaths = CKqFilePath::GetPath(4) + "infopath.ini";
  ASSERT_TRUE(WritePrivateProfileString("P", "%s报表资讯路径", "report/info.idx", infoPaths));
  TransferRecorder host;
  host.serverEntry = "transfer-entry-1";
  RequestList req;
  LengthList len;
  // Fourteen requests: the code table, the information path, six files, the formula, 0x0103, the
  // three stamped steps at index 10 to 12, and the status request last. The checks by index
  // further down rely on these places.
  EXPECT_EQ(Build(host, 1, 0x0102, req, len),
            (std::vector<uint16_t>{0x0101, 0x0502, 0x0505, 0x0505, 0x0505, 0x0505, 0x0505, 0x0505, 0x0708, 0x0103,
                                   0x0806, 0x0803, 0x0801, 0x0A02}));
  EXPECT_EQ(host.files, (std::vector<std::string>{"dynnews.ini:1", "welcome.htm:1", "alt.xml:1",
                                                  "clientversion.ini:1", "tvqwel.ini:1", "condition.ini:1"}));
  // Only the quote class's dated markets, without 0x1400, after the tag.
  ASSERT_EQ(len[0], 24 + 2 * 8);
  // The market count is at 20, the tag at 22, and entries of 8 bytes start at 24. Two markets
  // therefore sit at 24 and 32 and make the request 40 bytes long.
  uint16_t n, tag, m0, m1;
  memcpy(&n, req[0] + 20, 2);
  memcpy(&tag, req[0] + 22, 2);
  memcpy(&m0, req[0] + 24, 2);
  memcpy(&m1, req[0] + 32, 2);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(tag, kCodeTableRequestTag);
  EXPECT_EQ(m0, 0x1100);
  EXPECT_EQ(m1, 0x1200);
  // The report page's information path: the transfer's index, the frame's key, nothing
  // at 20 to 36.
  ASSERT_GE(len[1], 36);
  EXPECT_EQ((uint8_t)req[1][2], 9);
  uint32_t key = 0;
  memcpy(&key, req[1] + 4, 4);
  EXPECT_EQ(key, 0x6A11u);
  EXPECT_EQ(std::string(req[1] + 20, 16), std::string(16, '\0'));
  TransferRecorder::Free(req);
  len.RemoveAll();

  // The same entry again asks no files, only the stamped steps nothing answered yet;
  // another market's login neither, nor the report page's information path.
  EXPECT_EQ(Build(host, 1, 0x0102, req, len),
            (std::vector<uint16_t>{0x0101, 0x0502, 0x0103, 0x0806, 0x0803, 0x0801, 0x0A02}));
  TransferRecorder::Free(req);
  len.RemoveAll();
  host.serverEntry = "transfer-entry-2";
  EXPECT_EQ(Build(host, 1, 0x0108, req, len), (std::vector<uint16_t>{0x0101, 0x0103, 0x0A02}));
  TransferRecorder::Free(req);
  len.RemoveAll();

  // Show-progress 2: no market entries and all stamps 0.
  EXPECT_EQ(Build(host, 2, 0x0102, req, len).size(), 14u);
  EXPECT_EQ(len[0], 24);
  // Index 10 to 12 are 0x0806, 0x0803 and 0x0801, whose stamp follows the 20-byte head. The
  // variable starts at 1, so the 0 must have come from the request.
  for (int i = 10; i < 13; ++i) {
    uint32_t stamp = 1;
    memcpy(&stamp, req[i] + 20, 4);
    EXPECT_EQ(stamp, 0u);
  }
  TransferRecorder::Free(req);
  // Login code 0x010B starts no transfer at all: the call returns 0 and there is nothing to free.
  EXPECT_EQ(BuildInitRequests(host, 9, req, len, 1, 0x010B), 0);

  // A fresh entry brings the full fourteen again, this time through SendComposite. The second
  // start differs in the lost connection, and the reset count shows that no composite went out.
  host.serverEntry = "transfer-entry-3";
  StartInitTransfer(host, 1, 0x0102);
  EXPECT_EQ(host.sent, 14);
  host.connected = false;
  host.sent = 0;
  StartInitTransfer(host, 1, 0x0102);
  EXPECT_EQ(host.sent, 0);
  // A null key removes the whole section, so the provider's path does not reach later tests that
  // read the same file.
  WritePrivateProfileString("P", nullptr, nullptr, infoPaths);
}

// Declared early for the next test. The default for the byte count stands at the definition
// further down, so calls before that must pass both arguments.
std::vector<char> ExRightsAnswer(const std::vector<uint32_t>& words, int32_t bytes);

// Builds a file answer without a name: the length is at 416 and the content starts at 420. The
// sector archive needs no name, since it goes to a fixed file.
std::vector<char> FileContentAnswer(uint16_t type, const std::string& content) {
  std::vector<char> a(420 + content.size());
  Put<uint16_t>(a, 0, type);
  Put<int32_t>(a, 416, (int32_t)content.size());
  memcpy(a.data() + 420, content.data(), content.size());
  return a;
}

// A transfer cut before its answers came is finished by the next login to the same site:
// the stamped steps not yet applied are asked again (with the stamps that were written,
// after the 20-byte head), those applied are not.
TEST(InitTransfer, StepsNotAppliedAreAskedAgainAtTheNextLoginToTheSameSite) {
  // The steps still waiting for an answer are remembered outside the recorder. Without this, steps
  // left by an earlier test could change the first list; the same call at the end protects the
  // tests after this one.
  ForgetPendingTransferSteps();
  TransferRecorder host;
  host.serverEntry = "cut-entry";
  RequestList req;
  LengthList len;
  // Builds the whole transfer and keeps just the three stamped types, in the order they were
  // asked. The requests remain in req, so each use is followed by freeing them, except where their
  // bytes are looked at first.
  auto stampsAsked = [&] {
    std::vector<uint16_t> types = Build(host, 1, 0x0102, req, len);
    std::vector<uint16_t> stamps;
    for (uint16_t t : types)
      if (t == 0x0806 || t == 0x0803 || t == 0x0801) stamps.push_back(t);
    return stamps;
  };
  EXPECT_EQ(stampsAsked(), (std::vector<uint16_t>{0x0806, 0x0803, 0x0801}));
  TransferRecorder::Free(req);
  len.RemoveAll();
  // The connection went before anything came: all three again.
  EXPECT_EQ(stampsAsked(), (std::vector<uint16_t>{0x0806, 0x0803, 0x0801}));
  TransferRecorder::Free(req);
  len.RemoveAll();
  // The ex-rights and the sector archive arrived, then the connection went.
  const std::vector<char> ex = ExRightsAnswer({0xFFFFFFFF}, -1);
  OnFileAnswer(host, ex.data(), (long)ex.size(), 1);
  // The content is stored as the sysblock file without being a real archive, as the recorder's
  // unpacking reports success for anything. That file is what gives the 0x0806 stamp its date
  // below.
  const std::vector<char> archive = FileContentAnswer(0x0806, "PK archive");
  OnFileAnswer(host, archive.data(), (long)archive.size(), 1);
  EXPECT_EQ(stampsAsked(), std::vector<uint16_t>{0x0801});
  TransferRecorder::Free(req);
  len.RemoveAll();
  // A bare 20-byte head is enough to settle the 0x0801 step, so after it nothing stamped is left
  // to ask.
  std::vector<char> finance(20);
  Put<uint16_t>(finance, 0, 0x0801);
  OnFileAnswer(host, finance.data(), (long)finance.size(), 1);
  EXPECT_TRUE(stampsAsked().empty());
  TransferRecorder::Free(req);
  len.RemoveAll();
  // Another site asks everything, with the stamps of what is stored behind the head.
  host.serverEntry = "cut-entry-2";
  EXPECT_EQ(stampsAsked(), (std::vector<uint16_t>{0x0806, 0x0803, 0x0801}));
  for (int i = 0; i < req.GetSize(); ++i) {
    uint16_t type;
    memcpy(&type, req[i], 2);
    if (type != 0x0806) continue;
    // Both start from a value other than the expected one, so the checks cannot pass on what the
    // variables held before the copy.
    uint32_t stamp = 0, after = 1;
    memcpy(&stamp, req[i] + 20, 4);
    memcpy(&after, req[i] + 24, 4);
    EXPECT_EQ(stamp, 20240105u) << "the archive file is there: its stamp";
    EXPECT_EQ(after, 0u);
  }
  TransferRecorder::Free(req);
  ::DeleteFileA(CKqFilePath::GetPath(4) + "sysblock");
  ForgetPendingTransferSteps();
}

// The name comes from the server and becomes part of a path, so separators, a drive colon, "..",
// control characters and an empty name are refused. A single dot is allowed. The check has to walk
// GBK characters: 0x5C as a trail byte is no backslash, while a real backslash before a lone lead
// byte still is.
TEST(InitTransfer, ServerNamesMustBePlain) {
  struct Case {
    const char* name;
    bool plain;
  } cases[] = {{"自选股", true}, {"a.b", true}, {"a/b", false}, {"a\\b", false}, {"..", false},
               {"a..b", false}, {"C:x", false}, {"a\x01" "b", false}, {"", false},
               {"\xD7\x5C" "x", true},  // a GBK pair whose trail byte is 0x5C
               {"x\\\xD7", false}};
  for (const Case& c : cases) {
    char field[32] = {};
    strcpy(field, c.name);
    EXPECT_EQ(IsPlainServerName(field, 32), c.plain) << c.name;
  }
  // The field is filled to its last byte, so the check must stop at the size it is given and
  // refuse the name.
  char full[32];
  memset(full, 'a', sizeof(full));  // no terminator inside the field
  EXPECT_FALSE(IsPlainServerName(full, 32));
}

// Key at 4, name in the 32 bytes from 16, content length at 48, content from 52. The name must be
// shorter than 32 characters to leave room for its terminator.
std::vector<char> BlockAnswer(const char* name, uint32_t key) {
  std::vector<char> b(52);
  Put<uint16_t>(b, 0, 0x0408);
  Put<uint32_t>(b, 4, key);
  strcpy(b.data() + 16, name);
  Put<uint32_t>(b, 48, 3);
  b.insert(b.end(), {'x', 'y', 'z'});
  return b;
}

// Same idea as the block answer with another layout: name at 24, length at 280, content from 284.
std::vector<char> FormulaAnswer(const char* name) {
  std::vector<char> b(284);
  Put<uint16_t>(b, 0, 0x0708);
  strcpy(b.data() + 24, name);
  Put<uint32_t>(b, 280, 2);
  b.insert(b.end(), {'f', 'n'});
  return b;
}

// The transfer's file answers killed while they are written: the sector archive and a
// block file hold the old or the new bytes, whole, and the next start clears the leftovers.
TEST(FileAnswers, FilesKilledWhileWrittenAreOldOrNewAndTheirLeftoversGoAtTheNextStart) {
  ::CreateDirectoryA(CKqFilePath::GetPath(0), nullptr);
  // 4 MB whose first and last eight bytes name the round: a part of a file, or a mix of
  // two, never reads as whole. The answer is made once and only its round is rewritten, so
  // the child spends its time writing.
  const size_t kSize = 4 << 20;
  // Gives the round a whole file was written in, or -1 when the file is missing, has another size,
  // or its two ends disagree. For example, a file begun in round 7 over the end of round 6 reads
  // "00000007" and "00000006" and gives -1.
  auto roundOf = [&](const CString& path) {
    std::string native;
    kr::ResolvePath(path, &native);
    std::ifstream in(native, std::ios::binary);
    std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (b.size() != kSize || b.compare(0, 8, b, kSize - 8, 8) != 0) return -1;
    return atoi(b.substr(0, 8).c_str());
  };
  // The answers are filled with 'x' and then get the fields their handler needs. The block answer
  // needs the key 0x6A45 and a cleared name field; the archive needs neither.
  struct Kind {
    const char* what;
    CString path;
    std::vector<char> answer;
    size_t at;  // where the content starts
  } kinds[] = {
      {"sector archive", CKqFilePath::GetPath(4) + "sysblock", std::vector<char>(420 + kSize, 'x'), 420},
      {"block file", CKqFilePath::GetPath(0) + "killed.BLK", std::vector<char>(52 + kSize, 'x'), 52},
  };
  Put<uint16_t>(kinds[0].answer, 0, 0x0806);
  Put<int32_t>(kinds[0].answer, 416, (int32_t)kSize);
  Put<uint16_t>(kinds[1].answer, 0, 0x0408);
  Put<uint32_t>(kinds[1].answer, 4, 0x6A45);
  memset(kinds[1].answer.data() + 16, 0, 32);
  strcpy(kinds[1].answer.data() + 16, "killed");
  Put<uint32_t>(kinds[1].answer, 48, (uint32_t)kSize);
  for (Kind& k : kinds) {
    SCOPED_TRACE(k.what);
    TransferRecorder host;
    // Writes the round into the first and last eight content bytes and hands the answer over. The
    // ninth character of digits is the terminator, which is not copied.
    auto answer = [&](int round) {
      char digits[9];
      snprintf(digits, sizeof digits, "%08d", round);
      memcpy(k.answer.data() + k.at, digits, 8);
      memcpy(k.answer.data() + k.at + kSize - 8, digits, 8);
      OnFileAnswer(host, k.answer.data(), (long)k.answer.size(), 1);
    };
    // One undisturbed write first, to show that the answer is accepted and the path is right.
    // Otherwise a refused answer would look like fifty torn files.
    answer(0);
    ASSERT_EQ(roundOf(k.path), 0);
    int torn = 0;
    for (int kill = 0; kill < 50; ++kill) {
      // The second argument grows from 1 to 148 so that the kills fall at different moments of a
      // write. The file must then hold round last or a later one; -1 for a broken file is below
      // last as well, so one comparison finds both kinds of failure.
      const int last = kr::test::SaveUntilKilled(answer, 1 + 3 * kill);
      ASSERT_GT(last, 0);
      if (roundOf(k.path) < last) ++torn;
    }
    EXPECT_EQ(torn, 0);
    std::string folder;
    // Cuts the path behind its last separator: temporary files are looked for in the folder of the
    // target itself, and none may be left there after the clean-up.
    kr::ResolvePath(k.path.Left(std::max(k.path.ReverseFind('/'), k.path.ReverseFind('\\')) + 1), &folder);
    kr::RemoveStaleTemporaryFiles(folder, false);
    for (const auto& e : std::filesystem::directory_iterator(folder))
      EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
    ::DeleteFileA(k.path);
  }
}

TEST(FileAnswers, BlocksAndFormulasOnlyUnderNamesTheyMayHave) {
  TransferRecorder host;
  ::CreateDirectoryA(CKqFilePath::GetPath(0), nullptr);
  ::CreateDirectoryA(CKqFilePath::GetPath(23), nullptr);
  // The first name is stored and reloaded. The next two would leave the folder or name a drive,
  // and the last is plain but carries a key other than 0x6A45.
  for (auto [name, key] : {std::pair<const char*, uint32_t>{"板块一", 0x6A45}, {"..\\up", 0x6A45}, {"d:x", 0x6A45},
                           {"other", 0x1234}}) {
    auto a = BlockAnswer(name, key);
    OnFileAnswer(host, a.data(), (long)a.size(), 1);
  }
  EXPECT_EQ(host.reloaded, std::vector<std::string>{"blk:板块一"});
  auto cut = BlockAnswer("cut", 0x6A45);
  // Hands over one byte less than was built: the length says 3, two bytes are there, and the block
  // must not be stored in part.
  OnFileAnswer(host, cut.data(), (long)cut.size() - 1, 1);
  EXPECT_EQ(host.reloaded.size(), 1u);

  // Clears first, because transfers built by earlier tests may have asked for formulas. After this
  // MACD.fun is the one name that may be answered; KDJ.fun is just as plain a name but was not
  // asked for.
  ForgetAskedFormulas();
  RememberAskedFormula("MACD.fun");
  for (const char* name : {"MACD.fun", "KDJ.fun", "MACD.txt", "..\\MACD.fun"}) {
    auto a = FormulaAnswer(name);
    OnFileAnswer(host, a.data(), (long)a.size(), 1);
  }
  EXPECT_EQ(host.imported, std::vector<std::string>{"MACD.fun"});
  CFileStatus st;
  // The formula has been imported, and its file must not stay behind in the formula folder.
  EXPECT_FALSE(CFile::GetStatus(CKqFilePath::GetPath(23) + "MACD.fun", st));
}

// A negative byte count means the true one: three words give 12. Any other value is written as it
// stands, so that a test can claim more than the answer holds.
std::vector<char> ExRightsAnswer(const std::vector<uint32_t>& words, int32_t bytes = -1) {
  std::vector<char> b(20);
  Put<uint16_t>(b, 0, 0x0803);
  Put<int32_t>(b, 16, bytes >= 0 ? bytes : (int32_t)(words.size() * 4));
  for (uint32_t w : words) Put<uint32_t>(b, b.size(), w);
  return b;
}

// The list is walked until its end mark, the stated byte count or the end of the answer, whichever
// comes first. In all four cases the stamp is written and the file reloaded once, so that an empty
// or shortened list is not asked for again at the next login.
TEST(FileAnswers, ExRightsListsBoundedAndStampedEvenWhenEmpty) {
  const uint32_t kEnd = 0xFFFFFFFF;
  // One instrument: a 16-byte head (code 0x1101 "600036"), two records, its end mark, the list end.
  std::vector<uint32_t> one = {0x30361101, 0x00363030, 0, 0, 20230601, 0, 0, 0, 0, 20240601, 0, 0, 0, 0, kEnd, kEnd};
  struct Case {
    const char* name;
    std::vector<char> answer;
    std::vector<uint32_t> dates;
  } cases[] = {
      {"starts with the end", ExRightsAnswer({kEnd, 1, 2}), {}},
      {"one instrument", ExRightsAnswer(one), {20230601, 20240601}},
      {"byte count past the end", ExRightsAnswer(one, 4000), {20230601, 20240601}},
      {"second record cut", [&] {
         auto a = ExRightsAnswer(one);
         // Keeps the head of 20, the instrument's 16, the first record's 20 and 8 bytes of the
         // second, 64 in all. The count is set to match, 16 + 20 + 8 = 44, so it is the unfinished
         // record that stops the walk, with no end mark left to find.
         a.resize(20 + 16 + 20 + 8);
         Put<int32_t>(a, 16, 44);
         return a;
       }(), {20230601}},
  };
  for (auto& c : cases) {
    TransferRecorder host;
    OnFileAnswer(host, c.answer.data(), (long)c.answer.size(), 1);
    EXPECT_EQ(host.exDates, c.dates) << c.name;
    EXPECT_EQ(host.Stamp("exright.dat"), 20240105) << c.name;
    EXPECT_EQ(host.reloaded, std::vector<std::string>{"ex:default.PWR"}) << c.name;
  }
}

TEST(FileAnswers, TradingRelayAndStatusRecord) {
  std::vector<char> a(20);
  Put<uint16_t>(a, 0, 0x0D04);
  Put<int32_t>(a, 16, 3);
  a.insert(a.end(), {'a', 'b', 'c'});
  TransferRecorder host;
  OnFileAnswer(host, a.data(), (long)a.size(), 1);
  // The relay is an 8-byte head followed by the text: the number 35, then the total length, 8 + 3
  // = 11.
  ASSERT_EQ(host.relay.GetSize(), 11);
  uint32_t head[2];
  memcpy(head, host.relay.GetData(), 8);
  EXPECT_EQ(head[0], 35u);
  EXPECT_EQ(head[1], 11u);
  EXPECT_EQ(memcmp(host.relay.GetData() + 8, "abc", 3), 0);
  // The 1 is the session given to OnFileAnswer: after the relay a user service request goes out on
  // the connection that brought the answer.
  EXPECT_EQ(host.events, std::vector<std::string>{"user service 1"});
  // Claims four characters where three follow. The relay is then empty, and the user service
  // request that normally comes after it is not sent either.
  Put<int32_t>(a, 16, 4);
  EXPECT_TRUE(BuildTradingRelay(a.data(), (long)a.size()).empty());
  host.events.clear();
  OnFileAnswer(host, a.data(), (long)a.size(), 1);
  EXPECT_TRUE(host.events.empty()) << "a text past the answer is neither relayed nor followed up";

  // Two 32-byte records behind a 20-byte head start at 20 and 52, each with its code at +2. The
  // second is found although its letters are lower case, its code is padded with spaces and its
  // market is 0.
  std::vector<char> s(20 + 2 * 32);
  Put<int16_t>(s, 16, 2);
  memcpy(s.data() + 20 + 2, "000001", 6);
  memcpy(s.data() + 52 + 2, "ab01  ", 6);
  CodeInfo code = {0x1101, {}};
  memcpy(code.m_code, "AB01", 4);
  EXPECT_EQ(FindStatusRecord(code, s.data(), (long)s.size()), s.data() + 52);
  // The second record would end at 84. With a length of 70 it does not fit, so it is not looked
  // at, although the count still says 2.
  EXPECT_EQ(FindStatusRecord(code, s.data(), 70), nullptr);
}

// A file answer: name at 224, length at 416, bytes from 420.
std::vector<char> NamedFile(uint16_t type, const char* path, const std::string& body, int32_t length = -1) {
  std::vector<char> b(420);
  Put<uint16_t>(b, 0, type);
  strcpy(b.data() + 224, path);
  // A length given by the caller replaces the real one, so that an answer can claim more bytes
  // than it carries.
  Put<int32_t>(b, 416, length >= 0 ? length : (int32_t)body.size());
  b.insert(b.end(), body.begin(), body.end());
  return b;
}

// The count is passed apart from the records, so a test can announce more records than follow.
std::vector<char> Records(uint16_t type, int16_t count, const std::vector<std::vector<char>>& records) {
  std::vector<char> b(20);
  Put<uint16_t>(b, 0, type);
  Put<int16_t>(b, 16, count);
  for (auto& r : records) b.insert(b.end(), r.begin(), r.end());
  return b;
}

// Market at 0, code at 2, value at 8. A code may have six characters at most, or the value would
// overwrite its end.
std::vector<char> StatusRecord(const char* code, uint32_t value) {
  std::vector<char> r(32);
  Put<int16_t>(r, 0, 0x1101);
  memcpy(r.data() + 2, code, strlen(code));
  Put<uint32_t>(r, 8, value);
  return r;
}

// Here the market and code start at 16, and the two values follow at 24 and 28: the previous close
// and the five-day volume.
std::vector<char> UpdateRecord(const char* code, int32_t a, int32_t b) {
  std::vector<char> r(32);
  Put<int16_t>(r, 16, 0x1101);
  memcpy(r.data() + 18, code, strlen(code));
  Put<int32_t>(r, 24, a);
  Put<int32_t>(r, 28, b);
  return r;
}

std::string ReadSetting(const char* name) {
  CFile f;
  // A text no test writes, so that a missing file is told apart from an empty one.
  if (!f.Open(CKqFilePath::GetPath(4) + name, CFile::modeRead)) return "<none>";
  std::string s((size_t)f.GetLength(), '\0');
  f.Read(s.data(), (UINT)s.size());
  return s;
}

// Sends one answer per case to a fresh recorder and compares the events it caused. A text that
// claims more than arrived is dropped whole, while a list of records is used as far as complete
// records reach.
TEST(FileAnswers, AnswersOfAnyTimeReachTheirHandlersWithWhatFits) {
  ::CreateDirectoryA(CKqFilePath::GetPath(4), nullptr);
  std::vector<char> service(20);
  Put<uint16_t>(service, 0, 0x0C0A);
  Put<int32_t>(service, 16, 5);
  service.insert(service.end(), {'a', '=', '1', ';', 'b'});
  std::vector<char> serviceCut = service;
  // Says 6 where 5 characters follow, so the table must not be applied even in part.
  Put<int32_t>(serviceCut, 16, 6);
  std::vector<char> info(24);
  Put<uint16_t>(info, 0, 0x0502);
  info[2] = 5;
  std::vector<char> staleInfo = info;
  staleInfo[2] = 4;
  std::vector<char> prompt(30);
  Put<uint16_t>(prompt, 0, 0x0906);
  std::vector<char> floating(40);
  Put<uint16_t>(floating, 0, 0x0A08);
  std::vector<char> password(24);
  Put<uint16_t>(password, 0, 0x010C);
  const std::string notice = "密码已修改";
  password.insert(password.end(), notice.begin(), notice.end());
  // One zero byte where the text would start: an empty notice opens no message box.
  std::vector<char> noPassword(25);
  Put<uint16_t>(noPassword, 0, 0x010C);
  auto status = Records(0x0A02, 2, {StatusRecord("600036", 11), StatusRecord("000001", 22)});
  // Three records announced, one present: that one is shown, and the breadth call still gets the
  // full 52 bytes of the answer.
  auto statusCut = Records(0x0A02, 3, {StatusRecord("600036", 11)});

  struct Case {
    const char* name;
    std::vector<char> answer;
    std::vector<std::string> events;
    // Set to false in the last case, where neither the instruments nor the breadth may be passed
    // on.
    bool statusWindow = true;
  } cases[] = {
      {"service table", service, {"service table a=1;b"}},
      {"service table past the end", serviceCut, {}},
      {"information of this index", info, {"info 24"}},
      {"information of an older index", staleInfo, {}},
      {"information prompt", prompt, {"info prompt 30"}},
      {"floating commentary", floating, {"float 40"}},
      {"password notice", password, {"message 修改密码: 密码已修改"}},
      {"empty password notice", noPassword, {}},
      {"status answer", status, {"status 600036 11", "status 000001 22", "breadth " + std::to_string(status.size())}},
      {"status count past the end", statusCut, {"status 600036 11", "breadth " + std::to_string(statusCut.size())}},
      {"status without its window", status, {}, false},
  };
  for (auto& c : cases) {
    TransferRecorder host;
    host.statusWindow = c.statusWindow;
    OnFileAnswer(host, c.answer.data(), (long)c.answer.size(), 1);
    EXPECT_EQ(host.events, c.events) << c.name;
  }
}

// From a close of 1000 and a volume of 500, the pair 1200 and 900 is stored and followed by a
// refresh and a data request. The pair 1200 and 500 changes nothing, not even the close, because
// the volume stayed the same.
TEST(FileAnswers, InstrumentUpdateStoresOnlyWhenBothValuesChange) {
  StockUserInfo stock;
  stock.m_stockCode.m_marketType = 0x1101;
  memcpy(stock.m_stockCode.m_code, "600036", 6);
  struct Case {
    const char* name;
    std::vector<char> answer;
    std::vector<std::string> events;
    int32_t prevClose;
  } cases[] = {
      {"both change", Records(0x0105, 1, {UpdateRecord("600036", 1200, 900)}), {"refresh 600036", "request data"}, 1200},
      {"one stays", Records(0x0105, 1, {UpdateRecord("600036", 1200, 500)}), {}, 1000},
      {"unknown instrument", Records(0x0105, 1, {UpdateRecord("000001", 1, 2)}), {}, 1000},
      {"count past the end", Records(0x0105, 2, {UpdateRecord("600036", 1300, 901)}),
       {"refresh 600036", "request data"}, 1300},
  };
  for (auto& c : cases) {
    // The cases share one stock, so its values are put back before each; otherwise the second case
    // would start from a close of 1200.
    stock.m_prevClose = 1000;
    stock.m_fiveDayVolume = 500;
    TransferRecorder host;
    host.stock = &stock;
    OnFileAnswer(host, c.answer.data(), (long)c.answer.size(), 1);
    EXPECT_EQ(host.events, c.events) << c.name;
    EXPECT_EQ(stock.m_prevClose, c.prevClose) << c.name;
  }
}

// An update writes into a stored record behind its market: the same code table after it
// is a full store again, so the record comes back to what the table says.
TEST(FileAnswers, InstrumentUpdateIsUndoneByTheSameCodeTableAfterIt) {
  const std::vector<sysbench_test::Instrument> records = {{0x1101, "600036", "x", 1000}};
  auto table = [&] { return sysbench_test::AddMarket(0x1100, 20240105, {{0x1101, "A"}}, records); };
  CKqBourseInfo* market = table();
  ASSERT_NE(market, nullptr);
  ASSERT_EQ(table(), market) << "stored twice: the next one is the untouched table";
  TransferRecorder host;
  // The recorder hands out the market's own record, so the update below changes the stored table
  // itself and not a copy.
  host.stock = market->GetAt(0);
  const std::vector<char> update = Records(0x0105, 1, {UpdateRecord("600036", 1200, 900)});
  OnFileAnswer(host, update.data(), (long)update.size(), 1);
  ASSERT_EQ(market->GetAt(0)->m_prevClose, 1200);
  ASSERT_EQ(table(), market);
  // The volume the update set to 900 must go back too, to the 1000 the fixture's table gives it. A
  // table taken as unchanged and skipped would leave 1200 and 900 standing.
  EXPECT_EQ(market->GetAt(0)->m_prevClose, 1000);
  EXPECT_EQ(market->GetAt(0)->m_fiveDayVolume, 1000u);
  // Gives up the market made here so that later tests do not find it; the pointers into it must
  // not be used after this.
  CStockManager::FreeStock();
}

TEST(FileAnswers, StaticDataFileKeptAndImportedFilesStampedOnlyWithRecords) {
  ::CreateDirectoryA(CKqFilePath::GetPath(4), nullptr);
  TransferRecorder host;
  // Folder and letter case differ from the stored name on purpose: the file is recognised by its
  // last part and kept as hkstatic.dat.
  auto hk = NamedFile(0x0505, "data\\HKStatic.DAT", "hk-bytes");
  OnFileAnswer(host, hk.data(), (long)hk.size(), 1);
  EXPECT_EQ(ReadSetting("hkstatic.dat"), "hk-bytes");
  // A length past the answer, or another file, leaves it as it was.
  auto cut = NamedFile(0x0505, "hkstatic.dat", "new", 40);
  OnFileAnswer(host, cut.data(), (long)cut.size(), 1);
  auto welcome = NamedFile(0x0505, "welcome.htm", "<html>");
  OnFileAnswer(host, welcome.data(), (long)welcome.size(), 1);
  EXPECT_EQ(ReadSetting("hkstatic.dat"), "hk-bytes");
  EXPECT_EQ(ReadSetting("welcome.htm"), "<none>");

  auto finance = NamedFile(0x0811, "fin", "records");
  // The file is still saved and reloaded, but the reload reports no records, so the stamp stays
  // unwritten.
  host.reloadRecords = 0;
  OnFileAnswer(host, finance.data(), (long)finance.size(), 1);
  EXPECT_EQ(host.Stamp("curfinance.fin"), -1) << "a file without records asks again next start";
  host.reloadRecords = 3;
  OnFileAnswer(host, finance.data(), (long)finance.size(), 1);
  EXPECT_EQ(host.Stamp("curfinance.fin"), 20240105);
  // The content goes to temp.txt and is read from there; the name "fin" in the answer does not
  // become a file name.
  EXPECT_EQ(ReadSetting("temp.txt"), "records");
  auto exRights = NamedFile(0x0813, "ex", "x");
  OnFileAnswer(host, exRights.data(), (long)exRights.size(), 1);
  EXPECT_EQ(host.Stamp("exright.dat"), 20240105);
  // Two finance reloads, as the one without records was tried as well. The ex-rights file passes
  // through the same temp.txt.
  EXPECT_EQ(host.reloaded, (std::vector<std::string>{"fin:temp.txt", "fin:temp.txt", "ex:temp.txt"}));
}

}  // namespace
