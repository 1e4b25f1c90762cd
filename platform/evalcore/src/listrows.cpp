// The back-test records shown in list controls. The rows are built as texts here and written
// with the list-view messages through the sender the UI registers, so the engine does not link
// the UI.
#include <evalcore/records.h>

#include <win/commctrl_api.h>

namespace {
struct Column {
  const char* title;
  int width;
};

LRESULT Send(HWND list, UINT msg, WPARAM w, LPARAM l) {
  CExpression::MessageSender send = CExpression::GetMessageSender();
  return send ? send(list, msg, w, l) : 0;
}

BOOL SetColumns(HWND list, void* imageList, const Column* cols, int count) {
  if (!list || !CExpression::GetMessageSender()) return FALSE;
  Send(list, LVM_DELETEALLITEMS, 0, 0);
  while (Send(list, LVM_DELETECOLUMN, 0, 0)) {
  }
  void* images = imageList ? imageList : CExpression::m_expressImages;
  if (images) Send(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images));
  Send(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  for (int i = 0; i < count; ++i) {
    LVCOLUMNA c{};
    c.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
    c.fmt = LVCFMT_CENTER;
    c.cx = cols[i].width;
    c.pszText = const_cast<LPSTR>(cols[i].title);
    c.iSubItem = i;
    if (Send(list, LVM_INSERTCOLUMNA, i, reinterpret_cast<LPARAM>(&c)) < 0) return FALSE;
  }
  return TRUE;
}

// Appends one row; returns its index or -1.
int AddRow(HWND list, const std::vector<CString>& texts, LPARAM data) {
  if (!list || texts.empty() || !CExpression::GetMessageSender()) return -1;
  LVITEMA item{};
  item.mask = LVIF_TEXT | LVIF_PARAM;
  item.iItem = static_cast<int>(Send(list, LVM_GETITEMCOUNT, 0, 0));
  item.pszText = const_cast<LPSTR>(static_cast<LPCSTR>(texts[0]));
  item.lParam = data;
  int row = static_cast<int>(Send(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
  if (row < 0) return -1;
  for (size_t i = 1; i < texts.size(); ++i) {
    LVITEMA sub{};
    sub.mask = LVIF_TEXT;
    sub.iItem = row;
    sub.iSubItem = static_cast<int>(i);
    sub.pszText = const_cast<LPSTR>(static_cast<LPCSTR>(texts[i]));
    Send(list, LVM_SETITEMTEXTA, row, reinterpret_cast<LPARAM>(&sub));
  }
  return row;
}

CString Percent(double v) {
  CString s;
  s.Format("%.2f%%", v);
  return s;
}

void AddFigures(const TCaclResult& r, std::vector<CString>& out) {
  out.push_back(Percent(r.GetIDData(1)));
  out.push_back(Percent(r.GetIDData(2)));
  out.push_back(Percent(r.GetIDData(3)));
  CString n;
  n.Format("%d", r.m_nDeals);
  out.push_back(n);
  out.push_back(Percent(r.GetIDData(5)));
}
}  // namespace

BOOL TCaclResult::Initital(HWND list, void* imageList) {
  static const Column cols[] = {{"股票", 100}, {"利润率", 60}, {"年回报", 60}, {"胜率", 60}, {"交易数", 60}, {"成功率", 60}};
  return SetColumns(list, imageList, cols, 6);
}

void TCaclResult::GetRowTexts(const char* label, std::vector<CString>& out) const {
  out.clear();
  out.push_back(label ? label : "");
  AddFigures(*this, out);
}

int TCaclResult::ToListCtrl(HWND list, const char* label, LPARAM data) const {
  std::vector<CString> texts;
  GetRowTexts(label, texts);
  return AddRow(list, texts, data);
}

const char* TDealFlow::GetDealTypeName(short type) {
  switch (type) {
    case 100: return "买入";
    case 1: return "到达目标周期";
    case 3: return "卖出信号";
    case 4: return "最大止损";
    case 5: return "到达目标利润";
    case 6: return "回落止赢";
    case 7: return "横盘止损";
    case 8: return "数据结束平仓";
  }
  return "卖出";
}

BOOL TDealFlow::Initital(HWND list, void* imageList) {
  static const Column cols[] = {{"股票", 80},  {"类型", 90},  {"日期", 80},    {"价格", 60},
                                {"数量", 70},  {"盈亏", 80},  {"持有周期", 60}};
  return SetColumns(list, imageList, cols, 7);
}

void TDealFlow::GetDealRowTexts(const TDealFlowStock& stock, const TDealFlowItem& deal, std::vector<CString>& out) {
  out.clear();
  CString s;
  out.push_back(stock.m_strName.IsEmpty() ? stock.m_strCode : stock.m_strName);
  out.push_back(GetDealTypeName(deal.m_nType));
  s.Format("%d", deal.m_nDate);
  out.push_back(s);
  s.Format("%.2f", deal.m_dPrice);
  out.push_back(s);
  s.Format("%d", deal.m_nShares);
  out.push_back(s);
  if (deal.m_nType == 100) s.Empty();  // a buy has no profit yet
  else s.Format("%.2f", deal.m_dProfit);
  out.push_back(s);
  s.Format("%d", deal.m_nDays);
  out.push_back(s);
}

int TDealFlow::ToListCtrl(HWND list, int stock) const {
  if (!list || !CExpression::GetMessageSender()) return 0;
  Send(list, LVM_DELETEALLITEMS, 0, 0);
  int rows = 0;
  std::vector<CString> texts;
  for (size_t i = 0; i < m_ayStocks.size(); ++i) {
    if (stock >= 0 && static_cast<size_t>(stock) != i) continue;
    const TDealFlowStock* s = m_ayStocks[i];
    for (const TDealFlowItem& d : s->m_ayDeals) {
      GetDealRowTexts(*s, d, texts);
      if (AddRow(list, texts, static_cast<LPARAM>(i)) >= 0) ++rows;
    }
  }
  return rows;
}

void TExchCaclResult::GetRowTexts(std::vector<CString>& out) const {
  out.clear();
  out.push_back(m_param.ToStr());
  AddFigures(m_result, out);
}

int TExchCaclResult::ToListCtrl(HWND list) const {
  std::vector<CString> texts;
  GetRowTexts(texts);
  return AddRow(list, texts, reinterpret_cast<LPARAM>(this));
}
