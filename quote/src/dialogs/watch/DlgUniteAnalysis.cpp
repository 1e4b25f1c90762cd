// The linked A/B/H analysis window: its group file, its column file, its quote and day-bar
// requests and answers, the cells they and the finance records give, the column commands,
// sorting and the double click.
#include "dialogs/watch/DlgUniteAnalysis.h"

#include <CommunicationDllConnect.h>
#include <DayBarRequest.h>
#include <FinanceData.h>
#include <KqBase.h>
#include <KqFilePath.h>
#include <KqTools.h>
#include <MarketRecords.h>
#include <StockManager.h>
#include <SysbenchMessages.h>
#include <evalcore/records.h>
#include <kr/paths.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "datavault/KqDisk.h"
#include "frame/KqChildFrame.h"
#include "net/CommDispatch.h"
#include "tables/quote/KqGridTable.h"
#include "tables/quote/QuoteRecordWalk.h"

namespace {

// Shows groups of linked A, B and H shares as rows and compares their prices, capital and rises.
// The groups come from one profile file and the columns from another; showing the window sends
// quote and day-bar requests under one key and packet index. OnAnswer stores what returns in the
// groups, Compute turns it into cell texts a column at a time, and Fill or RefreshTexts carries
// the texts to the list control. Sorting reorders m_lines and leaves m_groups as it is, so a line
// finds its group through the stored index. Row numbers match places in m_lines, and that match
// must hold after every change.
constexpr uint16_t kFirstShareColumn = 11223, kFirstCompanyColumn = 11265;

const struct {
  uint16_t id;
  const char* name;
} kDefaultColumns[] = {{11224, "A股名称"}, {11225, "A股价"}, {11228, "A比例"}, {11238, "B股名称"},
                       {11239, "B股价"},   {11242, "B比例"}, {11252, "H股名称"}, {11253, "H股价"},
                       {11256, "H比例"},   {11265, "A/B"},   {11266, "A/H"},     {11267, "总股本"}};

constexpr uint16_t kQuote = 0x0201;

template <typename T>
T At(const unsigned char* p, long offset) {
  T v;
  std::memcpy(&v, p + offset, sizeof v);
  return v;
}

// A figure of a finance record, false when the record has none.
bool Figure(const CKqFinanceData& finance, unsigned id, double& value) {
  // The value is written even when the result is false, so callers must go by the result. The
  // largest 32-bit integer counts as missing as well.
  value = finance.GetDataByID(id).m_dData;
  return value != kFinanceNoValue && (long long)value != 2147483647LL;
}

double Price(const StockUserInfo& s, int32_t value) {
  // Quotes carry whole numbers: 12340 with a unit of 1000 is 12.34. A unit of zero or less gives 0
  // instead of a division by it.
  const double unit = CStockManager::GetStockPriceUnit(&s.m_stockCode);
  return unit > 0 ? value / unit : 0.0;
}

std::string Native(const CString& file) {
  std::string native;
  return kr::ResolvePath(file, &native) ? native : std::string((LPCSTR)file);
}

CString Profile(const CString& file, const CString& section, const char* key) {
  // The buffer cuts a value after 99 characters.
  char buf[100] = {};
  ::GetPrivateProfileStringA(section, key, "", buf, sizeof buf, file);
  CString text = buf;
  text.TrimLeft();
  return text;
}

}  // namespace

std::vector<UniteGroup> LoadUniteGroups(const CString& file) {
  std::vector<UniteGroup> groups;
  // Sections are numbered from 0, and the first one without a known share ends the list: with 0, 1
  // and 3 in the file, two groups are loaded.
  for (int n = 0;; ++n) {
    CString section;
    section.Format("%d", n);
    UniteGroup g;
    bool any = false;
    const char* const keys[3][2] = {{"A-Type", "A-Code"}, {"B-Type", "B-Code"}, {"H-Type", "H-Code"}};
    for (int s = 0; s < 3; ++s) {
      const CString type = Profile(file, section, keys[s][0]), code = Profile(file, section, keys[s][1]);
      if (type.IsEmpty() || code.IsEmpty()) continue;
      CodeInfo ci{};
      ci.m_marketType = (short)std::atoi(type);
      // The code field takes 6 characters and a full one has no terminator. Shorter codes end in
      // the zeros CodeInfo was initialised with.
      std::memcpy(ci.m_code, (LPCSTR)code, std::min(6, code.GetLength()));
      g.share[s] = CStockManager::GetStockUserInfo(&ci, 0);
      any = any || g.share[s] != nullptr;
    }
    if (!any) return groups;
    groups.push_back(g);
  }
}

std::vector<char> BuildUniteQuoteRequest(const std::vector<UniteGroup>& groups, int share, uint8_t packetIndex,
                                         uint32_t key) {
  CArray<StockUserInfo*, StockUserInfo*> slots;
  bool any = false;
  for (const UniteGroup& g : groups) {
    // A group lacking this share class still adds a null slot. If no group has the class, an empty
    // vector comes back and RequestQuotes sends nothing for it.
    slots.Add(const_cast<StockUserInfo*>(g.share[share]));
    any = any || g.share[share] != nullptr;
  }
  if (!any) return {};
  short length = 0;
  char* request = MakeAskData(&slots, (char)packetIndex, &length, key, nullptr);
  std::vector<char> out;
  if (request && length > 0) out.assign(request, request + length);
  // The request is a new[] buffer owned here, freed once its bytes are copied; a null pointer is
  // fine for delete[].
  delete[] request;
  return out;
}

std::vector<std::vector<char>> BuildUniteDayRequests(const std::vector<UniteGroup>& groups, uint8_t packetIndex,
                                                     uint32_t key) {
  std::vector<std::vector<char>> out;
  std::vector<const StockUserInfo*> asked;
  for (const UniteGroup& g : groups)
    for (const StockUserInfo* s : g.share) {
      // A share standing in several groups is asked for once; TakeBars hands the one answer to
      // every group that holds it.
      if (!s || std::any_of(asked.begin(), asked.end(), [&](const StockUserInfo* a) {
            return ZetCompareCode(&a->m_stockCode, &s->m_stockCode);
          }))
        continue;
      asked.push_back(s);
      ReqDayData params{};
      params.m_nMultiple = 1;
      params.m_nDayCount = kUniteDayBars;
      params.m_nPeriodUnit = kReqUnitDay;
      params.m_ciCode = s->m_stockCode;
      std::vector<char> r(kline::kDayRequestLength);
      kline::BuildDayRequest(reinterpret_cast<unsigned char*>(r.data()), packetIndex, key, s->m_stockCode, params);
      out.push_back(std::move(r));
    }
  return out;
}

std::vector<UniteClose> UniteClosesOfAnswer(const void* answer, size_t length) {
  const int count = kline::AnswerBarCount(answer, length);
  std::vector<UniteClose> closes((size_t)count);
  const auto* p = static_cast<const unsigned char*>(answer);
  for (int k = 0; k < count; ++k) {
    // The bars follow a head of 24 bytes; each is copied out because its place in the packet need
    // not be aligned.
    const StockDay bar = At<StockDay>(p, 24 + (long)sizeof(StockDay) * k);
    closes[(size_t)k] = {bar.m_lDate, bar.m_lClosePrice};
  }
  return closes;
}

bool UniteDayRise(const std::vector<UniteClose>& closes, int32_t today, int32_t last, int days, double& rise) {
  // Counts the bars older than today; closes must run from the oldest to the newest. Say the dates
  // are 101, 102 and 103 with closes 10, 11 and 12, today is 103 and last is 13: before becomes 2,
  // two days back is the close 10, and the rise is 30 percent. With no trading date known, the
  // newest bar is taken as today's.
  size_t before = closes.size();
  if (today == 0) {
    if (before > 0) --before;
  } else {
    while (before > 0 && closes[before - 1].date >= today) --before;
  }
  // Without a trade the newest kept close stands in for the last price.
  const int32_t latest = last > 0 ? last : closes.empty() ? 0 : closes.back().close;
  // A rise over 20 days needs at least 20 bars before today; a shorter history gives no figure.
  if (days <= 0 || before < (size_t)days || latest <= 0) return false;
  const int32_t old = closes[before - (size_t)days].close;
  if (old <= 0) return false;
  rise = ((double)latest / old - 1) * 100;
  return true;
}

BEGIN_MESSAGE_MAP(CDlgUniteAnalysis, CZetBaseDialog)
  ON_REGISTERED_MESSAGE(JW_USER_COMPILEDATA, &CDlgUniteAnalysis::OnCompileData)
  ON_COMMAND_RANGE(11223, 11323, &CDlgUniteAnalysis::OnColumnCommand)
  ON_NOTIFY(LVN_COLUMNCLICK, CDlgUniteAnalysis::kList, &CDlgUniteAnalysis::OnColumnClick)
  ON_NOTIFY(NM_DBLCLK, CDlgUniteAnalysis::kList, &CDlgUniteAnalysis::OnDoubleClick)
  ON_WM_SIZE()
  ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

CDlgUniteAnalysis::CDlgUniteAnalysis(CWnd* parent) : CZetBaseDialog(kTemplate, parent) {
  // Both file names must be set before Create, which runs OnInitDialog and reads the files there.
  m_strGroupFile = CKqFilePath::GetPath(4) + "UniteAnalyseStock.ini";
  m_strColumnFile = CKqFilePath::GetPath(4) + "UniteAnalyseColName.def";
  m_nKey = DqtAddressToId(this);
  Create(kTemplate, parent);
}

CDlgUniteAnalysis::~CDlgUniteAnalysis() { DqtReleaseAddressId(m_nKey); }

BOOL CDlgUniteAnalysis::OnInitDialog() {
  CZetBaseDialog::OnInitDialog();
  m_list.SubclassDlgItem(kList, this);
  m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_FLATSB);
  // Its right click offers the column commands and tells this window the clicked column.
  m_list.SubclassHeader(1);
  // The stream only tests whether the file can be opened. If not, m_groups stays empty and
  // RequestQuotes returns at once.
  std::ifstream probe(Native(m_strGroupFile), std::ios::binary);
  if (probe)
    m_groups = LoadUniteGroups(m_strGroupFile);
  else
    AfxMessageBox("文件" + m_strGroupFile + "不存在!");
  for (const auto& c : kDefaultColumns) m_columns.push_back({c.id, c.name});
  // Every creation starts from the default columns, through the file.
  SaveColumns();
  // This also makes the lines, one for each group, so it has to come after the groups are loaded
  // and before Compute and Fill.
  ReadColumns();
  BuildHeader();
  for (size_t c = 0; c < m_columns.size(); ++c) Compute(c);
  Fill();
  CRect client;
  GetClientRect(&client);
  m_list.MoveWindow(&client);
  return TRUE;
}

void CDlgUniteAnalysis::OnCancel() {
  SaveColumns();
  // Hiding keeps the groups with their quotes and bars; OnShowWindow asks for fresh ones when the
  // window is shown again.
  ShowWindow(SW_HIDE);
}

void CDlgUniteAnalysis::SaveColumns() const {
  if (!WriteUniteColumns(m_strColumnFile, m_columns)) CKqTools::WriteError("UniteAnalyseColName.def: cannot write");
}

void CDlgUniteAnalysis::ReadColumns() {
  const UniteColumnsRead read = ReadUniteColumns(m_strColumnFile, m_columns);
  if (read == UniteColumnsRead::kMissingOrEmpty) return;
  if (read == UniteColumnsRead::kDamaged) CKqTools::WriteError("UniteAnalyseColName.def: damaged, columns kept");
  m_lines.clear();
  // Each line has as many texts as there are columns, and holds its group's index because sorting
  // moves lines only.
  for (size_t g = 0; g < m_groups.size(); ++g) m_lines.push_back({std::vector<CString>(m_columns.size()), g});
}

void CDlgUniteAnalysis::BuildHeader() {
  // Column 0 is deleted until the call fails, which is when no column is left.
  while (m_list.DeleteColumn(0)) {
  }
  for (size_t c = 0; c < m_columns.size(); ++c) m_list.InsertColumn((int)c, m_columns[c].name, LVCFMT_CENTER, 70);
}

void CDlgUniteAnalysis::Fill() {
  m_list.DeleteAllItems();
  for (size_t l = 0; l < m_lines.size(); ++l) {
    const Line& line = m_lines[l];
    // The first text goes in with the row itself, so the loop below starts at 1.
    const int row = m_list.InsertItem((int)l, line.texts.empty() ? CString() : line.texts[0]);
    m_list.SetItemData(row, (DWORD_PTR)l);
    for (size_t c = 1; c < line.texts.size(); ++c) m_list.SetItemText(row, (int)c, line.texts[c]);
  }
}

// Codes and names from the shares; prices, volumes and rises from the last quote answer;
// the share figures from the finance record of the group's A share, which holds the
// company's capital in 10^4 shares (the circulating A, B and H shares beside the total).
// Prices of different markets are compared as they come: no exchange rate is given.
// The 5, 10, 20 and 60 day rises from the share's last day bars.
void CDlgUniteAnalysis::Compute(size_t column) {
  // Where a source is missing, most branches leave the cell as it was, so an earlier text or a
  // placeholder stays in view.
  const uint16_t id = m_columns[column].id;
  for (Line& line : m_lines) {
    if (column >= line.texts.size()) continue;
    const UniteGroup& g = m_groups[line.group];
    CString& cell = line.texts[column];
    const HisFinanceData* record = g.share[0] ? CKqDisk::GetFinaceData(&g.share[0]->m_stockCode, -1) : nullptr;
    const auto* finance = reinterpret_cast<const CKqFinanceData*>(record);
    if (id >= kFirstShareColumn && id < kFirstCompanyColumn) {
      // Every share class has 14 ids in a row: 11242 - 11223 = 19 gives share 1 (B) and field 5,
      // and 11253 gives 30, so share 2 (H) and field 2.
      const int share = (id - kFirstShareColumn) / 14, field = (id - kFirstShareColumn) % 14;
      const StockUserInfo* s = g.share[share];
      const unsigned circulatingId = share == 0 ? 11157 : share == 1 ? 11155 : 11156;
      double circulating = 0;
      const bool hasCirculating = finance && Figure(*finance, circulatingId, circulating);
      if (field == 5) {
        // The company's figure: also for a share the group lacks.
        double total = 0;
        if (!finance) continue;
        const bool hasTotal = Figure(*finance, 11151, total) && total != 0;
        // 20000 circulating out of a total of 50000 shows 40.00%. A missing or zero total gives
        // 0.00% and avoids the division.
        cell.Format("%2.2f%%", hasTotal && hasCirculating ? circulating / total * 100 : 0.0);
        continue;
      }
      if (!s) continue;
      const UniteQuote& q = g.quote[share];
      const double price = Price(*s, q.last);
      switch (field) {
        case 0: cell = s->GetCode(); break;
        case 1: cell = CString(s->m_stockName, (int)strnlen(s->m_stockName, 16)); break;
        case 2:
          if (q.got) cell.Format("%.*f", (int)CStockManager::GetStockPriceDecimal(&s->m_stockCode), price);
          break;
        case 3:
          // Volume is turned from shares into hands, the rest dropped: 12345 shares at 100 a hand
          // show 123. A hand size below 1 counts as 100.
          if (q.got) cell.Format("%u", q.volume / (uint32_t)(q.hand < 1 ? 100 : q.hand));
          break;
        case 4:
          if (hasCirculating) cell.Format("%.2f", circulating);
          break;
        case 6:
          // No reference price or no trade yet: no rise.
          if (q.got)
            cell.Format("%.2f%%", q.last > 0 && s->m_prevClose > 0
                                      ? (double)(q.last - (int32_t)s->m_prevClose) * 100 / s->m_prevClose
                                      : 0.0);
          break;
        case 7:
        case 8:
        case 9:
        case 10: {
          static constexpr int kDays[] = {5, 10, 20, 60};
          const BourseInfo* bourse = CStockManager::GetBourseInfo(s->m_stockCode.m_marketType);
          double rise = 0;
          // A missing exchange record or quote is passed as 0, for which UniteDayRise has its own
          // fallbacks. When it fails, the cell is emptied, so an outdated rise does not stay.
          if (UniteDayRise(g.closes[share], bourse ? (int32_t)bourse->m_date : 0, q.got ? q.last : 0, kDays[field - 7],
                           rise))
            cell.Format("%.2f%%", rise);
          else
            cell.Empty();
          break;
        }
        case 11: {
          double earnings = 0;
          // Figure runs first in the condition and sets earnings for the tests and the division
          // after it. A price of 20 on earnings of 0.5 shows 40.00; a loss shows 0.00.
          if (q.got && finance)
            cell.Format("%.2f", Figure(*finance, 11195, earnings) && earnings > 0 && price > 0 ? price / earnings : 0.0);
          break;
        }
        case 12:
          // Turnover in percent: circulating counts 10^4 shares, so the factors 10000 and 100
          // leave a divisor of circulating * 100. A volume of 5000000 on 20000 is 5000000 /
          // 2000000 = 2.50%.
          if (q.got && hasCirculating) cell.Format("%.2f%%", circulating > 0 ? q.volume / (circulating * 100) : 0.0);
          break;
        case 13:
          // The product is in 10^4 currency units, as the share figure is in 10^4 shares.
          if (q.got && hasCirculating) cell.Format("%.2f", price * circulating);
          break;
        default: break;
      }
      continue;
    }
    if (id == 11265 || id == 11266) {
      const int other = id == 11265 ? 1 : 2;
      if (!g.share[0] || !g.quote[0].got) continue;
      const double a = Price(*g.share[0], g.quote[0].last);
      if (a == 0) {
        cell = "0.00";
      } else if (g.share[other] && g.quote[other].got) {
        const double b = Price(*g.share[other], g.quote[other].last);
        // An A price of 12 over an H price of 8 shows 1.50. Without a price on the other side the
        // cell keeps its text.
        if (b != 0) cell.Format("%.2f", a / b);
      }
      continue;
    }
    if (!finance) continue;
    double value = 0;
    if (id == 11267) {
      // The no-value mark counts as nothing.
      cell.Format("%f", Figure(*finance, 11151, value) ? value : 0.0);
    } else if (id >= 11268 && id <= 11270) {
      const unsigned figure = id == 11268 ? 11195 : id == 11269 ? 11196 : 11199;
      if (Figure(*finance, figure, value)) cell.Format("%.2f", value);
    }
  }
}

void CDlgUniteAnalysis::RefreshTexts() {
  // A differing row count calls for a full refill. Otherwise only cells whose text changed are
  // written, which keeps selection and scroll position and spares repainting.
  if (m_list.GetItemCount() != (int)m_lines.size()) {
    Fill();
    return;
  }
  for (size_t l = 0; l < m_lines.size(); ++l)
    for (size_t c = 0; c < m_lines[l].texts.size(); ++c)
      if (m_list.GetItemText((int)l, (int)c) != m_lines[l].texts[c])
        m_list.SetItemText((int)l, (int)c, m_lines[l].texts[c]);
}

void CDlgUniteAnalysis::OnShowWindow(BOOL show, UINT status) {
  CZetBaseDialog::OnShowWindow(show, status);
  if (show) RequestQuotes();
}

void CDlgUniteAnalysis::RequestQuotes() {
  if (m_groups.empty()) return;
  // The index is drawn also when nothing can be sent: an answer of an earlier request
  // is stale from now on.
  m_cIndex = GetPacketIndex(1);
  // OnAnswer turns every record away until this is set, so nothing is taken before the first
  // request.
  m_bAsked = true;
  if (!GetActiveChildFrame(nullptr)) return;
  CArray<char*, char*> requests;
  CArray<short, short> lengths;
  for (int share = 0; share < 3; ++share) {
    // One request a share class: each goes to the server of its market.
    const std::vector<char> r = BuildUniteQuoteRequest(m_groups, share, m_cIndex, m_nKey);
    if (r.empty()) continue;
    char* copy = new char[r.size()];
    std::memcpy(copy, r.data(), r.size());
    requests.Add(copy);
    lengths.Add((short)r.size());
  }
  // The day requests carry the same index and key as the quotes, so one test in OnAnswer serves
  // both kinds.
  for (const std::vector<char>& r : BuildUniteDayRequests(m_groups, m_cIndex, m_nKey)) {
    char* copy = new char[r.size()];
    std::memcpy(copy, r.data(), r.size());
    requests.Add(copy);
    lengths.Add((short)r.size());
  }
  CArray<StockUserInfo*, StockUserInfo*> none;
  if (requests.GetSize() > 0) CKqBase::SendCompData(m_cIndex, requests, lengths, none, 0x801);
}

void CDlgUniteAnalysis::OnAnswer(const void* record) {
  const auto* rec = static_cast<const CNI_ReceiveData*>(record);
  if (!rec || rec->m_lKind != 4 || !rec->m_pData || rec->m_nReceived < 20 || !m_bAsked) return;
  const unsigned char* p = rec->m_pData;
  const long length = (long)rec->m_nReceived;
  // Other windows' answers fail on the key, and answers to this window's earlier requests on the
  // index.
  if (At<uint32_t>(p, 4) != m_nKey || p[2] != m_cIndex) return;
  if (kline::IsBarAnswer(At<uint16_t>(p, 0))) {
    // When no kept bars were replaced, computing the cells again is skipped.
    if (!TakeBars(p, length)) return;
    for (size_t c = 0; c < m_columns.size(); ++c) Compute(c);
    RefreshTexts();
    return;
  }
  if (At<uint16_t>(p, 0) != kQuote) return;
  const int n = At<int16_t>(p, 16);
  const auto* head = reinterpret_cast<const DataHead*>(p);
  const char* bytes = reinterpret_cast<const char*>(p);
  bool changed = false;
  kq::quote::WalkQuoteRecords(head, bytes + 20, n, bytes + length, [&](const char* r) {
    const auto* at = reinterpret_cast<const unsigned char*>(r);
    const CodeInfo code = At<CodeInfo>(at, 0);
    UniteQuote q;
    q.got = true;
    q.open = At<int32_t>(at, 32);
    q.last = At<int32_t>(at, 44);
    q.volume = At<uint32_t>(at, 48);
    // Shares per hand stand only in the stock layouts.
    if (kq::quote::QuoteRecordSize(r, head) >= 140) q.hand = At<int32_t>(at, 136);
    // The search goes on after a match, because the same share may stand in more than one group.
    for (UniteGroup& g : m_groups)
      for (int s = 0; s < 3; ++s)
        if (g.share[s] && ZetCompareCode(&g.share[s]->m_stockCode, &code)) {
          g.quote[s] = q;
          changed = true;
        }
    return true;
  });
  // A packet that names none of the shown shares leaves the cells alone.
  if (!changed) return;
  for (size_t c = 0; c < m_columns.size(); ++c) Compute(c);
  RefreshTexts();
}

// The bars of the share the answer names (its private key) replace those kept, unless the
// kept ones are newer: the local day file may answer after the server.
bool CDlgUniteAnalysis::TakeBars(const unsigned char* p, long length) {
  const CodeInfo code = At<CodeInfo>(p, 8);
  const std::vector<UniteClose> closes = UniteClosesOfAnswer(p, (size_t)length);
  bool changed = false;
  for (UniteGroup& g : m_groups)
    for (int s = 0; s < 3; ++s) {
      std::vector<UniteClose>& kept = g.closes[s];
      if (!g.share[s] || !ZetCompareCode(&g.share[s]->m_stockCode, &code)) continue;
      // Bars ending on the same or a later date replace the kept ones. An empty answer is taken
      // only where nothing was kept, so it cannot wipe good bars.
      if (!kept.empty() && (closes.empty() || closes.back().date < kept.back().date)) continue;
      kept = closes;
      changed = true;
    }
  return changed;
}

void CDlgUniteAnalysis::OnColumnCommand(UINT id) {
  const bool current = m_nCurrentColumn >= 0 && m_nCurrentColumn < (int)m_columns.size();
  if (id == kDelete) {
    if (!current) return;
    // Column and cell texts are erased together, since Compute, Fill and SortBy use one index for
    // both.
    m_columns.erase(m_columns.begin() + m_nCurrentColumn);
    for (Line& line : m_lines)
      if (m_nCurrentColumn < (int)line.texts.size()) line.texts.erase(line.texts.begin() + m_nCurrentColumn);
    // The old number would now point at the next column, and a second delete would remove that one
    // unasked.
    m_nCurrentColumn = -1;
  } else {
    size_t at;
    if (current) {
      at = (size_t)m_nCurrentColumn;
      // With a clicked column the command replaces it; without one it appends a new column at the
      // end.
      m_columns[at] = {(uint16_t)id, CString()};
      for (Line& line : m_lines)
        if (at < line.texts.size()) line.texts[at] = "0";
    } else {
      at = m_columns.size();
      m_columns.push_back({(uint16_t)id, CString()});
      for (Line& line : m_lines) line.texts.push_back("0");
    }
    // A header text for the column the command made: its string-table text.
    m_columns[at].name.LoadString(id);
    Compute(at);
  }
  BuildHeader();
  Fill();
}

LRESULT CDlgUniteAnalysis::OnCompileData(WPARAM wParam, LPARAM lParam) {
  // Keeps the header's clicked column for the column command that follows.
  if (wParam == 10) m_nCurrentColumn = (int)lParam;
  return 0;
}

void CDlgUniteAnalysis::SortBy(int column) {
  if (column < 0 || column >= (int)m_columns.size()) return;
  if (column != m_nSortColumn) {
    // A new column starts ascending; another click on the same one turns the order round.
    m_nSortColumn = column;
    m_bAscending = true;
  } else {
    m_bAscending = !m_bAscending;
  }
  // The lines themselves are ordered, so that a row's number is its line's place.
  std::stable_sort(m_lines.begin(), m_lines.end(), [&](const Line& a, const Line& b) {
    const int c = std::strcmp(a.texts[(size_t)column], b.texts[(size_t)column]);
    // Both directions use a strict comparison, as the sort requires, so lines with equal texts
    // keep their order.
    return m_bAscending ? c < 0 : c > 0;
  });
  Fill();
}

void CDlgUniteAnalysis::OnColumnClick(NMHDR* nm, LRESULT* result) {
  SortBy(reinterpret_cast<NMLISTVIEW*>(nm)->iSubItem);
  *result = 0;
}

void CDlgUniteAnalysis::OpenRow(int row) {
  if (row < 0 || row >= (int)m_lines.size()) return;
  // The row leads to a line and the line to its group; after a sort the row number alone would
  // name the wrong group.
  const UniteGroup& g = m_groups[m_lines[(size_t)row].group];
  CWnd* main = AfxGetMainWnd();
  if (!main) return;
  // The A share is preferred, then B, then H, so a group without an A share can still be opened.
  const StockUserInfo* shown = g.share[0] ? g.share[0] : g.share[1] ? g.share[1] : g.share[2];
  if (!shown) return;
  KqCurKeyInfo key;
  key.Copy(&shown->m_stockCode);
  // SendMessage returns only after the main window has handled the message, so the address of the
  // local key stays valid throughout; a posted message would outlive it.
  main->SendMessage(JW_USER_DRAGDATA, 4096, (LPARAM)&key);
  // The other shares of the group linked to it: the H share, then the B share.
  for (int s : {2, 1})
    if (g.share[s] && g.share[s] != shown) main->SendMessage(JW_USER_COMPILEDATA, 20, (LPARAM)g.share[s]);
}

void CDlgUniteAnalysis::OnDoubleClick(NMHDR* nm, LRESULT* result) {
  const auto* item = reinterpret_cast<NMITEMACTIVATE*>(nm);
  // A double click below the last row gives item -1, which OpenRow turns away.
  if (item->iSubItem >= 0 && item->iSubItem < (int)m_columns.size()) OpenRow(item->iItem);
  *result = 0;
}

void CDlgUniteAnalysis::OnSize(UINT type, int cx, int cy) {
  CZetBaseDialog::OnSize(type, cx, cy);
  // A size message may come before the list is attached; OnInitDialog then fits it to the client
  // area itself.
  if (::IsWindow(m_list.GetSafeHwnd())) m_list.MoveWindow(0, 0, cx, cy);
}
