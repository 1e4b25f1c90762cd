// The linked A/B/H analysis window: its group file, its column file, the code, name,
// circulating-share and total-share cells, the column commands, sorting and the double click.
#include "dialogs/watch/DlgUniteAnalysis.h"

#include <FinanceData.h>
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
#include <sstream>

#include "datavault/KqDisk.h"

namespace {

constexpr uint16_t kFirstShareColumn = 11223, kFirstCompanyColumn = 11265;

const struct {
  uint16_t id;
  const char* name;
} kDefaultColumns[] = {{11224, "A股名称"}, {11225, "A股价"}, {11228, "A比例"}, {11238, "B股名称"},
                       {11239, "B股价"},   {11242, "B比例"}, {11252, "H股名称"}, {11253, "H股价"},
                       {11256, "H比例"},   {11265, "A/B"},   {11266, "A/H"},     {11267, "总股本"}};

std::string Native(const CString& file) {
  std::string native;
  return kr::ResolvePath(file, &native) ? native : std::string((LPCSTR)file);
}

CString Profile(const CString& file, const CString& section, const char* key) {
  char buf[100] = {};
  ::GetPrivateProfileStringA(section, key, "", buf, sizeof buf, file);
  CString text = buf;
  text.TrimLeft();
  return text;
}

}  // namespace

std::vector<UniteGroup> LoadUniteGroups(const CString& file) {
  std::vector<UniteGroup> groups;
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
      std::memcpy(ci.m_code, (LPCSTR)code, std::min(6, code.GetLength()));
      g.share[s] = CStockManager::GetStockUserInfo(&ci, 0);
      any = any || g.share[s] != nullptr;
    }
    if (!any) return groups;
    groups.push_back(g);
  }
}

std::string UniteColumnsBytes(const std::vector<UniteColumn>& columns) {
  std::string out;
  auto put = [&out](const void* p, size_t n) { out.append(static_cast<const char*>(p), n); };
  const uint32_t count = (uint32_t)columns.size();
  put(&count, 4);
  for (const UniteColumn& c : columns) {
    put(&c.id, 2);
    const int n = c.name.GetLength();
    if (n < 255) {
      const uint8_t b = (uint8_t)n;
      put(&b, 1);
    } else {
      const uint8_t mark = 0xFF;
      const uint16_t w = (uint16_t)std::min(n, 0xFFFE);
      put(&mark, 1);
      put(&w, 2);
    }
    put((LPCSTR)c.name, (size_t)std::min(n, 0xFFFE));
  }
  return out;
}

bool UniteColumnsFromBytes(const std::string& bytes, std::vector<UniteColumn>& columns) {
  if (bytes.empty()) return true;
  size_t at = 0;
  auto get = [&](void* p, size_t n) {
    if (bytes.size() - at < n) return false;
    std::memcpy(p, bytes.data() + at, n);
    at += n;
    return true;
  };
  uint32_t count = 0;
  if (!get(&count, 4)) return false;
  std::vector<UniteColumn> read;
  for (uint32_t i = 0; i < count; ++i) {
    UniteColumn c;
    uint8_t b = 0;
    if (!get(&c.id, 2) || !get(&b, 1)) return false;
    size_t n = b;
    if (b == 0xFF) {
      uint16_t w = 0;
      if (!get(&w, 2)) return false;
      n = w;
    }
    if (bytes.size() - at < n) return false;
    c.name = CString(bytes.data() + at, (int)n);
    at += n;
    read.push_back(c);
  }
  columns = std::move(read);
  return true;
}

BEGIN_MESSAGE_MAP(CDlgUniteAnalysis, CZetBaseDialog)
  ON_REGISTERED_MESSAGE(JW_USER_COMPILEDATA, &CDlgUniteAnalysis::OnCompileData)
  ON_COMMAND_RANGE(11223, 11323, &CDlgUniteAnalysis::OnColumnCommand)
  ON_NOTIFY(LVN_COLUMNCLICK, CDlgUniteAnalysis::kList, &CDlgUniteAnalysis::OnColumnClick)
  ON_NOTIFY(NM_DBLCLK, CDlgUniteAnalysis::kList, &CDlgUniteAnalysis::OnDoubleClick)
  ON_WM_SIZE()
END_MESSAGE_MAP()

CDlgUniteAnalysis::CDlgUniteAnalysis(CWnd* parent) : CZetBaseDialog(kTemplate, parent) {
  m_strGroupFile = CKqFilePath::GetPath(4) + "UniteAnalyseStock.ini";
  m_strColumnFile = CKqFilePath::GetPath(4) + "UniteAnalyseColName.def";
  Create(kTemplate, parent);
}

BOOL CDlgUniteAnalysis::OnInitDialog() {
  CZetBaseDialog::OnInitDialog();
  m_list.SubclassDlgItem(kList, this);
  m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_FLATSB);
  std::ifstream probe(Native(m_strGroupFile), std::ios::binary);
  if (probe)
    m_groups = LoadUniteGroups(m_strGroupFile);
  else
    AfxMessageBox("文件" + m_strGroupFile + "不存在!");
  for (const auto& c : kDefaultColumns) m_columns.push_back({c.id, c.name});
  // Every creation starts from the default columns, through the file.
  SaveColumns();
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
  ShowWindow(SW_HIDE);
}

void CDlgUniteAnalysis::SaveColumns() const {
  if (!kr::WriteFileAtomically(Native(m_strColumnFile), UniteColumnsBytes(m_columns)))
    CKqTools::WriteError("UniteAnalyseColName.def: cannot write");
}

void CDlgUniteAnalysis::ReadColumns() {
  std::ifstream in(Native(m_strColumnFile), std::ios::binary);
  std::stringstream all;
  if (in) all << in.rdbuf();
  const std::string bytes = all.str();
  if (bytes.empty()) return;
  if (!UniteColumnsFromBytes(bytes, m_columns)) CKqTools::WriteError("UniteAnalyseColName.def: damaged, columns kept");
  m_lines.clear();
  for (size_t g = 0; g < m_groups.size(); ++g) m_lines.push_back({std::vector<CString>(m_columns.size()), g});
}

void CDlgUniteAnalysis::BuildHeader() {
  while (m_list.DeleteColumn(0)) {
  }
  for (size_t c = 0; c < m_columns.size(); ++c) m_list.InsertColumn((int)c, m_columns[c].name, LVCFMT_CENTER, 70);
}

void CDlgUniteAnalysis::Fill() {
  m_list.DeleteAllItems();
  for (size_t l = 0; l < m_lines.size(); ++l) {
    const Line& line = m_lines[l];
    const int row = m_list.InsertItem((int)l, line.texts.empty() ? CString() : line.texts[0]);
    m_list.SetItemData(row, (DWORD_PTR)l);
    for (size_t c = 1; c < line.texts.size(); ++c) m_list.SetItemText(row, (int)c, line.texts[c]);
  }
}

void CDlgUniteAnalysis::Compute(size_t column) {
  const uint16_t id = m_columns[column].id;
  for (Line& line : m_lines) {
    if (column >= line.texts.size()) continue;
    const UniteGroup& g = m_groups[line.group];
    if (id >= kFirstShareColumn && id < kFirstCompanyColumn) {
      const int share = (id - kFirstShareColumn) / 14, field = (id - kFirstShareColumn) % 14;
      const StockUserInfo* s = g.share[share];
      if (field == 0 && s) line.texts[column] = s->GetCode();
      if (field == 1 && s) line.texts[column] = CString(s->m_stockName, (int)strnlen(s->m_stockName, 16));
      if (field != 5) continue;
    } else if (id != 11267) {
      continue;
    }
    // Circulating shares of a share over the company's total, and the total itself, from
    // the finance record of the group's A share.
    if (!g.share[0]) continue;
    const HisFinanceData* data = CKqDisk::GetFinaceData(&g.share[0]->m_stockCode, -1);
    if (!data) continue;
    CKqFinanceData finance;
    std::memcpy(static_cast<void*>(&finance), data, sizeof(HisFinanceData));
    const double total = finance.GetDataByID(11151).m_dData;
    CString text;
    if (id == 11267) {
      text.Format("%f", total);
    } else {
      const unsigned field = id == 11228 ? 11157 : id == 11242 ? 11155 : 11156;
      const double value =
          (long long)total == 2147483647LL || total == 0 ? 0.0 : finance.GetDataByID(field).m_dData / total;
      text.Format("%2.2f%%", value * 100);
    }
    line.texts[column] = text;
  }
}

void CDlgUniteAnalysis::OnColumnCommand(UINT id) {
  const bool current = m_nCurrentColumn >= 0 && m_nCurrentColumn < (int)m_columns.size();
  if (id == kDelete) {
    if (!current) return;
    m_columns.erase(m_columns.begin() + m_nCurrentColumn);
    for (Line& line : m_lines)
      if (m_nCurrentColumn < (int)line.texts.size()) line.texts.erase(line.texts.begin() + m_nCurrentColumn);
    m_nCurrentColumn = -1;
  } else {
    size_t at;
    if (current) {
      at = (size_t)m_nCurrentColumn;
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
  if (wParam == 10) m_nCurrentColumn = (int)lParam;
  return 0;
}

void CDlgUniteAnalysis::SortBy(int column) {
  if (column < 0 || column >= (int)m_columns.size()) return;
  if (column != m_nSortColumn) {
    m_nSortColumn = column;
    m_bAscending = true;
  } else {
    m_bAscending = !m_bAscending;
  }
  // The lines themselves are ordered, so that a row's number is its line's place.
  std::stable_sort(m_lines.begin(), m_lines.end(), [&](const Line& a, const Line& b) {
    const int c = std::strcmp(a.texts[(size_t)column], b.texts[(size_t)column]);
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
  const UniteGroup& g = m_groups[m_lines[(size_t)row].group];
  CWnd* main = AfxGetMainWnd();
  if (!main) return;
  const StockUserInfo* shown = g.share[0] ? g.share[0] : g.share[1] ? g.share[1] : g.share[2];
  if (!shown) return;
  KqCurKeyInfo key;
  key.Copy(&shown->m_stockCode);
  main->SendMessage(JW_USER_DRAGDATA, 4096, (LPARAM)&key);
  // The other shares of the group linked to it: the H share, then the B share.
  for (int s : {2, 1})
    if (g.share[s] && g.share[s] != shown) main->SendMessage(JW_USER_COMPILEDATA, 20, (LPARAM)g.share[s]);
}

void CDlgUniteAnalysis::OnDoubleClick(NMHDR* nm, LRESULT* result) {
  const auto* item = reinterpret_cast<NMITEMACTIVATE*>(nm);
  if (item->iSubItem >= 0 && item->iSubItem < (int)m_columns.size()) OpenRow(item->iItem);
  *result = 0;
}

void CDlgUniteAnalysis::OnSize(UINT type, int cx, int cy) {
  CZetBaseDialog::OnSize(type, cx, cy);
  if (::IsWindow(m_list.GetSafeHwnd())) m_list.MoveWindow(0, 0, cx, cy);
}
