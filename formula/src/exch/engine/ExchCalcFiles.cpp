// The back-test's files: the settings file and saved results (".exh"), read within their
// bytes and written whole through the atomic write.
#include "exch/engine/ExchCalcMain.h"

#include <FinanceData.h>
#include <KqFilePath.h>
#include <KqTools.h>
#include <MarketRecords.h>
#include <SysbenchMessages.h>
#include <ZetFileDialogBase.h>
#include <afxcmn.h>
#include <evalcore/FormulaCalc.h>
#include <kr/paths.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "app/ModuleState.h"

namespace {

constexpr int kSettingsFolder = 4;
// The limit is 64 * 2^20 = 67,108,864 bytes, and a file of exactly that size is still read.
constexpr std::streamoff kLargestFile = 64 << 20;

// Gives false for a path that does not resolve, a file that cannot be opened, an empty file and
// one over the limit, so after true there is at least one byte.
bool ReadWhole(const CString& path, std::vector<unsigned char>& bytes) {
  std::string native;
  if (!kr::ResolvePath(path, &native)) return false;
  std::ifstream in(native, std::ios::binary);
  if (!in) return false;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  // tellg gives -1 when the seek failed, so this test catches that case along with the empty file.
  if (size <= 0 || size > kLargestFile) return false;
  in.seekg(0);
  bytes.resize(static_cast<size_t>(size));
  return static_cast<bool>(in.read(reinterpret_cast<char*>(bytes.data()), size));
}

bool WriteWhole(const CString& path, const std::vector<unsigned char>& bytes) {
  std::string native;
  if (!kr::ResolvePath(path, &native)) return false;
  return kr::WriteFileAtomically(native, std::string(bytes.begin(), bytes.end()));
}

// The writer leaves the file position at the end, so it goes back to the start before reading.
std::vector<unsigned char> Bytes(CMemFile& file) {
  const auto size = static_cast<size_t>(file.GetLength());
  std::vector<unsigned char> bytes(size);
  file.SeekToBegin();
  if (size) file.Read(bytes.data(), static_cast<UINT>(size));
  return bytes;
}

CString SettingPath() { return CKqFilePath::GetPath(kSettingsFolder) + "exchsetting.cfg"; }

}  // namespace

// ---- files --------------------------------------------------------------------------------

namespace {
// The bytes of an archive the writer fills.
template <class Write>
std::vector<unsigned char> WriteArchive(Write write) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store, 4096);
    write(ar);
    // Close flushes the archive's 4096-byte buffer into the file; without it the tail of the data
    // would be missing from what Bytes reads.
    ar.Close();
  }
  return Bytes(file);
}
}  // namespace

namespace {
// The host's record of an archived code (request 19); one of another code counts as none.
StockUserInfo* AskHostStock(const CodeInfo* code) {
  if (!code || !formulary::g_hHostWnd || !::IsWindow(formulary::g_hHostWnd)) return nullptr;
  // The message carries a pointer that is not const, so the host gets a copy and the caller's code
  // stays as it was for the comparison below.
  CodeInfo asked = *code;
  auto* stock = reinterpret_cast<StockUserInfo*>(
      ::SendMessage(formulary::g_hHostWnd, JW_USER_COMPILEDATA, 19, reinterpret_cast<LPARAM>(&asked)));
  if (!stock || stock->m_stockCode.m_marketType != code->m_marketType ||
      std::memcmp(stock->m_stockCode.m_code, code->m_code, sizeof code->m_code) != 0)
    return nullptr;
  return stock;
}

// The model's stocks follow its record, kept by market and code: the host's records
// are found again through it when read, and a code it no longer knows is left out.
void WriteModelStocks(CArchive& ar, const TExchModel& model) {
  // Nulls are left out of the count because the loop below skips them too: five entries with two
  // nulls write 3 and then three codes. A count that differs from the codes written would shift
  // everything read after it.
  int n = 0;
  for (INT_PTR i = 0; i < model.m_ayStocks.GetSize(); ++i) n += model.m_ayStocks[i] != nullptr;
  ar << n;
  for (INT_PTR i = 0; i < model.m_ayStocks.GetSize(); ++i)
    if (const StockUserInfo* s = model.m_ayStocks[i]) {
      ar << s->m_stockCode.m_marketType;
      ar.Write(s->m_stockCode.m_code, sizeof s->m_stockCode.m_code);
    }
}

void ReadModelStocks(CArchive& ar, TExchModel& model) {
  int n = 0;
  ar >> n;
  if (n < 0 || n > 100000) AfxThrowArchiveException(CArchiveException::badIndex);
  model.m_ayStocks.RemoveAll();
  for (int i = 0; i < n; ++i) {
    CodeInfo code{};
    ar >> code.m_marketType;
    // Read returns a short count at the end of the data instead of throwing, so the shortage is
    // turned into an exception, which ReadArchive takes as a damaged file.
    if (ar.Read(code.m_code, sizeof code.m_code) != sizeof code.m_code)
      AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
    // The code has been read in full before the host is asked, so dropping an unknown stock does
    // not lose the place in the archive.
    if (StockUserInfo* s = AskHostStock(&code)) model.m_ayStocks.Add(s);
  }
}

}  // namespace

// The order of the parts is the file format: ParseSetting reads them in this same order, so a
// change here needs the same change there.
std::vector<unsigned char> CExchCalcMain::SettingBytesOf(TExchSetting& setting) {
  return WriteArchive([&](CArchive& ar) {
    setting.TExchExp::Serialize(ar, nullptr);
    setting.m_buy.Serialize(ar);
    setting.m_sell.Serialize(ar);
    setting.m_model.Serialize(ar);
    WriteModelStocks(ar, setting.m_model);
    setting.m_optimize.Serialize(ar);
  });
}

std::vector<unsigned char> CExchCalcMain::SettingBytes() { return SettingBytesOf(m_setting); }

namespace {
// Runs a reader over a copy of the bytes; a throw of any kind is a damaged file, after
// which the test dates (class-wide) are put back.
template <class Read>
bool ReadArchive(const std::vector<unsigned char>& bytes, Read read) {
  if (bytes.empty()) return false;
  // CMemFile attaches to a buffer that is not const, hence the copy.
  std::vector<unsigned char> copy(bytes);
  CMemFile file(copy.data(), static_cast<UINT>(copy.size()));
  const long begin = TExchBuy::m_lBeginDate, end = TExchBuy::m_lEndDate;
  bool ok = false;
  try {
    CArchive ar(&file, CArchive::load, 4096);
    read(ar);
    ok = true;
  } catch (CException* e) {
    // MFC throws its exceptions as pointers, and whoever catches one has to delete it.
    e->Delete();
  } catch (...) {
  }
  if (!ok) {
    TExchBuy::m_lBeginDate = begin;
    TExchBuy::m_lEndDate = end;
  }
  return ok;
}

// Copies the formula, rules, model and optimisation; m_ayResults and m_param of the target are
// left alone.
void Commit(TExchSetting& to, TExchSetting& from) {
  to.m_pExp = from.m_pExp;
  to.m_nPeriod = from.m_nPeriod;
  to.m_bExactExRights = from.m_bExactExRights;
  to.m_buy = from.m_buy;
  to.m_sell = from.m_sell;
  to.m_model.Copy(from.m_model);
  to.m_optimize = from.m_optimize;
}
}  // namespace

bool CExchCalcMain::ParseSetting(const std::vector<unsigned char>& bytes, TExchSetting& out) {
  return ReadArchive(bytes, [&](CArchive& ar) {
    out.TExchExp::Serialize(ar, CExpression::m_pExternExpression);
    out.m_buy.Serialize(ar);
    out.m_sell.Serialize(ar);
    out.m_model.Serialize(ar);
    ReadModelStocks(ar, out.m_model);
    out.m_optimize.Serialize(ar);
  });
}

// Parses into a local setting first, so a damaged file leaves m_setting unchanged.
bool CExchCalcMain::ReadSettingBytes(const std::vector<unsigned char>& bytes) {
  TExchSetting read;
  if (!ParseSetting(bytes, read)) return false;
  Commit(m_setting, read);
  return true;
}

// A file that cannot be read at all is passed over in silence; one that is read but does not parse
// is reported.
void CExchCalcMain::ReadSetting() {
  try {
    std::vector<unsigned char> bytes;
    if (ReadWhole(SettingPath(), bytes) && !ReadSettingBytes(bytes)) ReportError(__LINE__, "Read seting other Exception: damaged file");
  } catch (...) {
    CString text;
    text.Format("Read seting other Exception: %s", std::strerror(errno));
    ReportError(__LINE__, text);
  }
}

// The engine's destructor calls this, so exceptions from writing have to be caught here: one that
// leaves a destructor ends the program.
void CExchCalcMain::WriteSetting() {
  try {
    WriteWhole(SettingPath(), SettingBytes());
  } catch (...) {
    CString text;
    text.Format("Exch : Write seting other Exception: %s", std::strerror(errno));
    ReportError(__LINE__, text);
  }
}

// Unlike the settings file, this format puts the model and its stocks before the buy and sell
// rules, so the two are not interchangeable. ParseEvaluation must keep the same order.
std::vector<unsigned char> CExchCalcMain::EvaluationBytesOf(TExchSetting& setting, TExchCaclResult& result) {
  return WriteArchive([&](CArchive& ar) {
    setting.TExchExp::Serialize(ar, nullptr);
    setting.m_model.Serialize(ar);
    WriteModelStocks(ar, setting.m_model);
    setting.m_buy.Serialize(ar);
    setting.m_sell.Serialize(ar);
    result.m_result.Serialize(ar);
    result.m_flow.Serialize(ar);
    setting.m_optimize.Serialize(ar);
  });
}

// Without a result the bytes are empty, and ReadArchive refuses empty input.
std::vector<unsigned char> CExchCalcMain::EvaluationBytes() {
  TExchCaclResult* last = FindResult(-1);
  return last ? EvaluationBytesOf(m_setting, *last) : std::vector<unsigned char>{};
}

bool CExchCalcMain::ParseEvaluation(const std::vector<unsigned char>& bytes, TExchSetting& out,
                                    TExchCaclResult& result) {
  return ReadArchive(bytes, [&](CArchive& ar) {
    out.TExchExp::Serialize(ar, CExpression::m_pExternExpression);
    out.m_model.Serialize(ar);
    ReadModelStocks(ar, out.m_model);
    out.m_buy.Serialize(ar);
    out.m_sell.Serialize(ar);
    result.m_result.Serialize(ar);
    result.m_flow.Serialize(ar);
    out.m_optimize.Serialize(ar);
  });
}

bool CExchCalcMain::ReadEvaluationBytes(const std::vector<unsigned char>& bytes) {
  TExchSetting read;
  auto* result = new TExchCaclResult;
  if (!ParseEvaluation(bytes, read, *result)) {
    delete result;
    ReportError(__LINE__, "CExchCalcMain::Open other Exception: damaged file");
    return false;
  }
  // The old data goes only after the whole file has parsed, so opening a damaged file keeps what
  // is already there.
  ClearData();
  Commit(m_setting, read);
  // From here the array holds the result; until now the failure path had to delete it.
  m_setting.m_ayResults.Add(result);
  return true;
}

namespace {
// An empty string means the dialog was cancelled, and both callers test for it.
CString AskEvaluationPath(BOOL open, CWnd* parent) {
  CZetFileDialogBase dialog(open, "exh", nullptr, open ? OFN_HIDEREADONLY : (OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT),
                            "评测文件(*.exh)|*.exh|所有文件(*.*)|*.*||", parent);
  return dialog.DoModal() == IDOK ? dialog.GetPathName() : CString();
}
}  // namespace

// Returns 0 once the file is written, and 1 without a result, on cancel or when writing fails. A
// given path skips the dialog.
int CExchCalcMain::Save(CWnd* parent, const char* path) {
  if (!FindResult(-1)) return 1;
  CString file = path ? CString(path) : AskEvaluationPath(FALSE, parent ? parent : CWnd::FromHandle(m_msg.m_hWnd));
  if (file.IsEmpty()) return 1;
  return WriteWhole(file, EvaluationBytes()) ? 0 : 1;
}

// Returns 1 on cancel, for an unreadable file and for a damaged one; of these only the damaged
// file is also reported.
int CExchCalcMain::Open(CWnd* parent, const char* path) {
  CString file = path ? CString(path) : AskEvaluationPath(TRUE, parent ? parent : CWnd::FromHandle(m_msg.m_hWnd));
  if (file.IsEmpty()) return 1;
  std::vector<unsigned char> bytes;
  if (!ReadWhole(file, bytes)) return 1;
  return ReadEvaluationBytes(bytes) ? 0 : 1;
}

