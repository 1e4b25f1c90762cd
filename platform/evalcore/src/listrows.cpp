// The texts of the back-test records' list rows; the list views themselves are filled by
// the caller (see the evalcore UI adapter), so the engine uses no window library.
#include <evalcore/records.h>

namespace {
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

void TCaclResult::GetRowTexts(const char* label, std::vector<CString>& out) const {
  out.clear();
  out.push_back(label ? label : "");
  AddFigures(*this, out);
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

void TExchCaclResult::GetRowTexts(std::vector<CString>& out) const {
  out.clear();
  out.push_back(m_param.ToStr());
  AddFigures(m_result, out);
}
