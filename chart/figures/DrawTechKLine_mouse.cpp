// CDrawTechKLine: tips, clicks, double clicks and which context menu a click opens.
#include "DrawTechKLine.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "DrawTechKLine_indicator.h"
#include "DrawTechKLine_tips.h"
#include "KqBaseMainFrame.h"
#include "KqLinear.h"
#include "KqView.h"
#include "PublicData.h"
#include "StockDayMark.h"

namespace {

constexpr int64_t kOptRightAxis = 0x100000;  // "日线图, 纵坐标右边显示"
constexpr int64_t kOptFreeDrag = 0x1000;     // "日线图, 曲线任意拖放"
constexpr DWORD kOverlayStyle = 0x40000;
constexpr DWORD kViewDragStyle = 0x8000;
constexpr DWORD kFinanceTitled = 0x10000000;

// Mark bits of a bar.
constexpr uint16_t kMarkInfo = 0x1;
constexpr uint16_t kMarkExRights = 0x80;
constexpr uint16_t kMarkSelection = 0x100;
constexpr uint16_t kMarkMemo = 0x400;

// Menus of the host and their commands.
constexpr UINT kMenuZoom = 26005;
constexpr UINT kMenuIndicator = 26006;
constexpr UINT kMenuPrice = 26009;
constexpr UINT kMenuAxis = 26010;
constexpr UINT kMenuLine = 26015;
constexpr UINT kMenuPeriod = 26033;
constexpr UINT kMenuOverlay = 26080;
constexpr UINT kCmdLineProperty = 30096;
constexpr UINT kCmdPlainAxis = 28732;
constexpr UINT kCmdPercentAxis = 28733;
constexpr UINT kCmdInverseRate = 28734;
constexpr UINT kCmdInvertAxis = 28736;
constexpr UINT kCmdLogAxis = 28744;
constexpr UINT kCmdPeriod180 = 29846;
constexpr UINT kFirstKind = 28724;
constexpr UINT kLastKind = 28728;

// View and frame messages the figure only sends.
constexpr UINT kViewExRights = 30012;
constexpr UINT kFrameMemo = 29797;
constexpr UINT kViewButton = 28741;

// The tip box at the chart bottom and the one above it.
constexpr int kBoxWidth = 16;
constexpr int kBoxHeight = 17;

int Option(int64_t bit) {
  // Missing public data reads as the option being off.
  CPublicData* data = GetZetPublicData();
  return data != nullptr && data->IsStyle(bit) != 0;
}

CCutTechAnalysis* PageOf(AnalisysObjData* data) { return data != nullptr ? data->m_pPage : nullptr; }

// The indicator's hit record with flag 0x4000: the position of the line hit (or -1) and
// the line; allocated by the indicator, freed by the caller.
struct SelLineHit {
  // GetTipText casts the indicator's answer to this struct, so the order and size of the fields
  // must match what the indicator allocates.
  int32_t m_nResult;
  CLineProperty* m_pLine;
};

bool Below7000(const StockUserInfo* stock) {
  // The market type is compared as a signed 16-bit number, so only 0x8000 to 0x8FFF pass: 0x8100
  // is -32512 and passes, 0x9000 is -28672 and fails, and 0x1000 is positive and fails. No stock
  // also fails.
  return stock != nullptr && static_cast<int16_t>(stock->m_stockCode.m_marketType) < -0x7000;
}

// Loads a host menu, lets edit change its first popup, and shows it through the view at the
// mouse pointer (a zoom's release carries no point). The view answers the choice; its window
// carries it out as a command (the chart's own come back to the page), so the figure may be
// gone when this returns.
template <class Edit>
int ShowMenu(CKqView* view, UINT id, Edit edit) {
  if (view == nullptr) return 0;
  // The CMenu object destroys the loaded menu when it goes out of scope, on the early returns too.
  CMenu menu;
  if (!menu.LoadMenu(id)) return 0;
  CMenu* popup = menu.GetSubMenu(0);
  if (popup == nullptr) return 0;
  // The edit runs before the popup is shown, so its check marks and removals are visible at once.
  // It is called before this function returns, which is why callers may capture locals by
  // reference.
  edit(*popup);
  CWnd* owner = view->GetSelfWnd();
  CPoint screen;
  ::GetCursorPos(&screen);
  const int chosen = view->CreatePopupMenu(id, screen, *popup, owner, 0, 0);
  if (chosen > 0 && owner != nullptr && ::IsWindow(owner->GetSafeHwnd()))
    owner->SendMessage(WM_COMMAND, (WPARAM)chosen, 0);
  return chosen;
}

void Check(CMenu& menu, UINT id) { menu.CheckMenuItem(id, MF_BYCOMMAND | MF_CHECKED); }

}  // namespace

// ---- tips ---------------------------------------------------------------------------------

namespace klinetips {

namespace {

// "%.3f" without trailing zeros (and without a trailing point).
CString Trimmed(double value) {
  // Three decimals are always printed, so the point stops the zero loop before it reaches the
  // whole part: 10 becomes 10.000, then "10." and at last 10, while 1.25 stays 1.25.
  CString s;
  s.Format("%.3f", value);
  while (s.GetLength() > 0 && s[s.GetLength() - 1] == '0') s = s.Left(s.GetLength() - 1);
  if (s.GetLength() > 0 && s[s.GetLength() - 1] == '.') s = s.Left(s.GetLength() - 1);
  return s;
}

CString DateText(long date) {
  CString s;
  // The date is a number in year, month, day order: 20240315 gives 2024, then 202403 % 100 = 3,
  // then 15.
  s.Format("%04d年%02d月%02d日", static_cast<int>(date / 10000), static_cast<int>(date / 100 % 100),
           static_cast<int>(date % 100));
  return s;
}

}  // namespace

CString PriceBarText(const StockDay* days, int count, int index, int divide, int decimals, double capital) {
  if (days == nullptr || index < 0 || index >= count) return CString();
  const StockDay& d = days[index];
  const double unit = divide != 0 ? divide : 1;
  CString price;
  // This builds a format for later use: each %% becomes a single %, and with 2 decimals the result
  // is "%s%-10.2lf" plus spaces and a line break.
  price.Format("%%s%%-10.%dlf  \r\n", decimals);
  CString out;
  CString line;
  line.Format("日   期:  %i \r\n", static_cast<int>(d.m_lDate));
  out += line;
  const struct {
    const char* label;
    int32_t value;
  } prices[] = {{"开   盘: ", d.m_lOpenPrice},
                {"最   高: ", d.m_lMaxPrice},
                {"最   低: ", d.m_lMinPrice},
                {"收   盘: ", d.m_lClosePrice}};
  for (const auto& p : prices) {
    // Prices are stored as whole numbers scaled by divide: 1234 with a divide of 100 shows 12.34.
    line.Format(price, p.label, p.value / unit);
    out += line;
  }
  line.Format("%s%d  \r\n", "成交量: ", static_cast<int>(d.m_lTotal));
  out += line;
  line.Format(price, "成交额(万): ", d.m_lMoney / 10.0);
  out += line;
  // A previous close of 0 would divide by nothing: such a bar shows no change.
  double change = 0;
  // The factor 100.0 makes the calculation floating point before the division: a close of 1050
  // after 1000 gives 5.00, where whole numbers would lose the fraction. The index test comes first
  // because bar 0 has no bar before it.
  if (index > 0 && days[index - 1].m_lClosePrice != 0)
    change = (d.m_lClosePrice - days[index - 1].m_lClosePrice) * 100.0 / days[index - 1].m_lClosePrice;
  line.Format("%s%.2f%%  \r\n", "涨跌幅: ", change);
  out += line;
  if (capital > 0) {
    // A volume of 500 against a capital of 100000 gives 0.500%.
    line.Format("%s%.3f%%  \r\n", "换手率: ", d.m_lTotal / capital * 100);
    out += line;
  }
  // The last line break is cut so that the tip does not end in an empty row.
  if (out.Right(2) == "\r\n") out = out.Left(out.GetLength() - 2);
  return out;
}

CString ExRightsText(long date, const ChuQuanData& event) {
  CString out = DateText(date) + "除权(每十股:";
  // The text speaks of ten shares, so the bonus, rights and cash values are multiplied by ten; the
  // rights price is a price and stays as it is. A bonus of 0.3 reads as 送3股.
  const struct {
    const char* head;
    double value;
    const char* tail;
  } parts[] = {{"送", event.m_bonus * 10.0, "股,"},
               {"配", event.m_rights * 10.0, "股,"},
               {"配股价", event.m_rightsPrice, ","},
               {"红利", event.m_cash * 10.0, "元"}};
  for (const auto& p : parts) {
    // Anything smaller would be printed as 0.000, so the part is left out.
    if (std::fabs(p.value) < 0.0005) continue;
    out += p.head + Trimmed(p.value) + p.tail;
  }
  // When the cash part is missing, the last part written ends in a comma, which must go before the
  // closing bracket. With no parts at all there is nothing to cut.
  if (out.Right(1) == ",") out = out.Left(out.GetLength() - 1);
  return out + ")";
}

CString SelectionText(long date, const char* tip) {
  CString out;
  // Format takes variable arguments, so the CString is cast to a plain pointer. The temporary date
  // string lives until the call has finished. A null tip leaves the date and one space.
  out.Format("%s %s", (const char*)DateText(date), tip != nullptr ? tip : "");
  return out;
}

CString MemoText(const std::vector<CString>& memos) {
  // An empty list gives an empty text, which GetDataTipByPoint takes as no tip.
  CString out;
  for (size_t i = 0; i < memos.size(); ++i) {
    CString line;
    line.Format("%i、%s\r\n", static_cast<int>(i + 1), (const char*)memos[i]);
    out += line;
  }
  return out;
}

int FindMarked(const StockDay* days, int count, int index, uint16_t bit) {
  if (days == nullptr || index < 0 || index >= count) return -1;
  // For index 10 the order is 10, 9, 11, 8, 12, 7, 13, so of two marked bars at the same distance
  // the earlier one wins.
  for (int d = 0; d <= 3; ++d) {
    for (int i : {index - d, index + d}) {
      // The range test comes before the read, since near either end of the data some neighbours do
      // not exist.
      if (i >= 0 && i < count && (days[i].m_nMark & bit) != 0) return i;
      // At distance 0 both candidates are the same bar, so the second is skipped.
      if (d == 0) break;
    }
  }
  return -1;
}

}  // namespace klinetips

namespace {

const ChuQuanData* ExRightsOf(const StockDay& day) {
  // The mark chain keeps its entries by slot number: slot 1 holds the ex-rights event and slot 2,
  // in SelectionOf, the selection text. The stored value is itself a pointer and is handed on
  // without a copy. A bar without a chain or without the slot gives null.
  StockDayMarkPtr* chain = GetDayMark(day);
  StockDayMarkPtr* slot = chain != nullptr ? chain->Get(1) : nullptr;
  return slot != nullptr ? reinterpret_cast<const ChuQuanData*>(slot->m_lValue) : nullptr;
}

const char* SelectionOf(const StockDay& day) {
  StockDayMarkPtr* chain = GetDayMark(day);
  StockDayMarkPtr* slot = chain != nullptr ? chain->Get(2) : nullptr;
  return slot != nullptr ? reinterpret_cast<const char*>(slot->m_lValue) : nullptr;
}

}  // namespace

int CDrawTechKLine::GetTipText(MouseTipTextInfo* info, int n, CPoint& pt) {
  // A negative n asks for the base class's tip. Past this point n is not used, and the bar comes
  // from the mouse position.
  if (n < 0) return CKqMinuteFigure::GetTipText(info, n, pt);
  if (m_pLinear == nullptr || info == nullptr) return 0;
  if (IsKLineDrawType(KLINE_DRAW_INTRADAY)) return m_pLinear->GetTipText(info, 0, pt);

  // Every K-line figure of this figure's group, or the figure alone.
  std::vector<CDrawTechKLine*> figures;
  const GraphicsFigureAccess& access = CGraphics::GetFigureAccess();
  CDragObjManager* group = m_pLinear->GetDragObjManager(this);
  if (group != nullptr && access.groupAt != nullptr) {
    // The group's list ends at the first null entry. The class is tested before the cast because a
    // group can hold other kinds of figure.
    for (short i = 0; CKqBase* obj = access.groupAt(group, i); ++i)
      if (obj->IsKindOf(RUNTIME_CLASS(CDrawTechKLine))) figures.push_back(static_cast<CDrawTechKLine*>(obj));
  } else {
    figures.push_back(this);
  }

  // The first figure that was hit fills the tip and ends the search, so the group's order decides
  // between overlapping lines.
  for (CDrawTechKLine* f : figures) {
    CTechAnalysisObj* obj = f->m_pTechObj;
    AnalisysObjData* data = f->m_pAnalysis;
    if (obj == nullptr || data == nullptr || kline_indicator::Days(data) == nullptr) continue;
    // The bars really on screen: with 200 bars, first bar 150 and 80 cells, only 50 cells are
    // filled.
    const int count = std::min(f->m_nHoriPoints - f->m_nFirstPoint, f->m_nHoriCellNum);
    if (count <= 0) continue;
    // The price bars answer a cell of their own; a formula answers the line it hit.
    CLineProperty* line = nullptr;
    if (kline_indicator::IsPriceLine(obj) && !f->IsFinance()) {
      if (f->GetSelKLine(pt, f->m_nFirstPoint, 0x4000) < 0) continue;
    } else {
      // With flag 0x4000 the answer is either -1 or the address of a hit record packed into a
      // long, and this method must free that record.
      const long answer = obj->GetSelLine(f, pt, f->m_nFirstPoint, count, 0x4000, 0);
      auto* hit = reinterpret_cast<SelLineHit*>(answer);
      if (answer == -1 || hit == nullptr) continue;
      // Both fields are copied out before the delete, and the delete comes before the test of the
      // result, so that a record reporting a miss is freed too.
      const int result = hit->m_nResult;
      line = hit->m_pLine;
      delete hit;
      if (result < 0) continue;
    }
    const int bar = f->GetHoriPos(pt, 1);
    if (bar < 0) continue;
    StockDay* days = kline_indicator::Days(data);
    const int total = kline_indicator::DayCount(data);
    // A position past the loaded data has no StockDay to describe.
    if (bar >= total) continue;
    f->FillTip(*info, bar, line);
    info->m_strTime.Format("%u", static_cast<unsigned>(days[bar].m_lDate));
    m_pLinear->GetTipText(info, 0, pt);
    return 1;
  }
  return 0;
}

// The caller must have checked that the indicator, the data and the bar are valid; bar indexes
// days without another test. The branches run from the most special style to the plain line, and
// the first that fits decides the tip.
void CDrawTechKLine::FillTip(MouseTipTextInfo& info, int bar, CLineProperty* hit) {
  CTechAnalysisObj* obj = m_pTechObj;
  StockDay* days = kline_indicator::Days(m_pAnalysis);
  const int total = kline_indicator::DayCount(m_pAnalysis);
  const CString name = obj->GetName();
  CString line;
  if (obj->IsStyle(kFinanceTitled)) {
    info.m_strTitle.Format("%s 指标", (const char*)name);
    info.m_strText.Format("日   期:  %i \r\n", static_cast<int>(days[bar].m_lDate));
    CString format;
    // With 2 decimals this yields "%s:%-10.2lf" and a line break, which is then filled once for
    // each output line.
    format.Format("%%s:%%-10.%dlf \r\n", m_nDeciam);
    for (int i = 0; i < obj->GetSize(); ++i) {
      CLineProperty* out = obj->GetDataAt(i);
      // An output can be shorter than the price data, so its size is checked before its value at
      // bar is read. Only outputs with style 0x200000 are listed.
      if (out == nullptr || out->IsEmpty() || !out->IsStyle(0x200000) || bar >= out->GetSize()) continue;
      line.Format(format, (const char*)out->m_strName, out->m_pData[bar].m_dData);
      info.m_strText += line;
    }
    return;
  }
  if (kline_indicator::IsPriceLine(obj)) {
    const auto& q = GetPageQuery();
    // The capital query is optional. Without it, or without a page, the capital is 0 and
    // PriceBarText leaves out the turnover line.
    const double capital = q.capital && PageOf(m_pAnalysis) != nullptr ? q.capital(PageOf(m_pAnalysis)) : 0;
    info.m_strTitle = name;
    info.m_strText = klinetips::PriceBarText(days, total, bar, m_nDivide, m_nDeciam, capital);
    return;
  }
  info.m_strTitle = name;
  if (obj->IsStyle(0x4)) {
    // Only a hit on the line named EXITLONG, in any case, gives the sell text. Any other line, or
    // none, gives the buy text.
    const bool exit = hit != nullptr && hit->m_strName.CompareNoCase("EXITLONG") == 0;
    info.m_strText = exit ? "多头/空头卖出" : "多头/空头买入";
    info.m_strTitle = name + "交易系统";
    return;
  }
  if (obj->IsStyle(0x2) || obj->IsStyle(0x8)) {
    CExpression* expression = obj->GetExpress();
    info.m_strText = expression != nullptr ? expression->GetNotes() : CString();
    // When both styles are set, 0x2 decides the title.
    info.m_strTitle = name + (obj->IsStyle(0x2) ? "条件筛选" : "五彩K线");
    return;
  }
  // When no line was hit, or the line ends before this bar, the tip keeps its title and the text
  // is left as it came in.
  if (hit != nullptr && bar < hit->GetSize()) {
    CString format;
    format.Format("%%s:%%-10.%dlf ", m_nDeciam);
    info.m_strText.Format(format, (const char*)hit->m_strName, hit->m_pData[bar].m_dData);
  }
}

int CDrawTechKLine::GetDataTipByPoint(MouseTipTextInfo* info, int n, CPoint& pt) {
  if (info == nullptr || m_pTechObj == nullptr || !kline_indicator::IsPriceLine(m_pTechObj) || m_pLinear == nullptr ||
      m_pAnalysis == nullptr)
    return 0;
  StockDay* days = kline_indicator::Days(m_pAnalysis);
  const int total = kline_indicator::DayCount(m_pAnalysis);
  if (days == nullptr || n < 0 || n >= total) return 0;
  const CRect chart = m_pLinear->GetChartRect();
  const float x = GetDataPos(n);
  // A negative position means that the bar has no place on the chart, so there are no boxes to
  // test.
  if (x < 0) return 0;
  // With x = 100 and a chart bottom of 400 this box spans 92 to 108 across and 383 to 400 down;
  // the one above it spans 366 to 383. PtInRect leaves out the right and bottom edges, so a point
  // at y = 383 belongs to the lower box only. MouseDBDown builds the same boxes, and the two must
  // stay alike for a double click to act on what the tip shows.
  const CRect bottom(static_cast<int>(x) - kBoxWidth / 2, chart.bottom - kBoxHeight, static_cast<int>(x) + kBoxWidth / 2,
                     chart.bottom);
  const CRect above(bottom.left, bottom.top - kBoxHeight, bottom.right, bottom.top);
  const CRect top(bottom.left, chart.top, bottom.right, chart.top + kBoxWidth);
  // The info is cleared before the boxes are tested, so a later return of 0 leaves no text from an
  // earlier tip.
  info->Empty();
  if (bottom.PtInRect(pt)) {
    // The selection mark comes before an ex-rights event in the same box. It counts only on bar n
    // itself, while the event is also looked for up to three bars away.
    if (days[n].m_nMark & kMarkSelection) {
      info->m_strTitle = "选股提示";
      info->m_strText = klinetips::SelectionText(days[n].m_lDate, SelectionOf(days[n]));
      return 1;
    }
    const int at = klinetips::FindMarked(days, total, n, kMarkExRights);
    const ChuQuanData* event = at >= 0 ? ExRightsOf(days[at]) : nullptr;
    if (event != nullptr) {
      info->m_strTitle = "除权日提示";
      // The date shown is that of the bar that carries the event, which need not be bar n.
      info->m_strText = klinetips::ExRightsText(days[at].m_lDate, *event);
      return 1;
    }
    return 0;
  }
  const auto& q = GetPageQuery();
  CCutTechAnalysis* page = PageOf(m_pAnalysis);
  // The memo mark is tested on bar n alone, with no search among its neighbours.
  if (above.PtInRect(pt) && (days[n].m_nMark & kMarkMemo) && page != nullptr && q.memos) {
    const CString text = klinetips::MemoText(q.memos(page, days[n].m_lDate));
    if (text.IsEmpty()) return 0;
    info->m_strTitle = "备忘录提示";
    info->m_strText = text;
    return 1;
  }
  if (top.PtInRect(pt) && page != nullptr && q.infoTitles) {
    const int at = klinetips::FindMarked(days, total, n, kMarkInfo);
    if (at < 0) return 0;
    CString text;
    const std::vector<CString> titles = q.infoTitles(page, at);
    for (size_t i = 0; i < titles.size(); ++i) {
      CString one;
      one.Format("%i、%s", static_cast<int>(i + 1), (const char*)titles[i]);
      one.Trim();
      // The break is put between entries and not after them, so the text neither starts nor ends
      // with an empty row.
      if (!text.IsEmpty()) text += "\r\n";
      text += one;
    }
    if (text.IsEmpty()) return 0;
    info->m_strText = text;
    return 1;
  }
  return 0;
}

// ---- clicks -------------------------------------------------------------------------------

int CDrawTechKLine::MouseMove(UINT, CPoint pt, jwRefMouseMsg*) {
  return m_pLinear != nullptr && m_pLinear->GetExplainRect().PtInRect(pt) ? 1 : 0;
}

// The areas are tried in a fixed order: axis margin, explain menu, explain text, operator buttons.
// The first that contains the point claims the click with 1, and msg receives a code for most of
// them. MouseDown and RButtonDown add their own button flag before calling, so the margin test
// works whatever flags they were given.
int CDrawTechKLine::IsInExplainRect(UINT flags, CPoint point, jwRefMouseMsg* msg) {
  CKqView* view = GetObjectView();
  if (m_pLinear == nullptr || view == nullptr) return 0;
  auto code = [msg](uint8_t c) {
    if (msg != nullptr) msg->m_cCode = c;
  };

  // The axis labels are on one side only, and the option says which, so just that margin is
  // tested.
  const DWORD side = Option(kOptRightAxis) ? KQ_AXES_MARGIN_RIGHT : KQ_AXES_MARGIN_LEFT;
  if ((flags & (MK_LBUTTON | MK_RBUTTON)) != 0 && m_pLinear->GetMarginRect(side).PtInRect(point)) {
    code(MouseTitleArea);
    // Here the click is used up without a menu, so it cannot reach the drag or line handling of
    // the callers.
    if (static_cast<int>(view->GetType(nullptr)) == 3 || IsFinance()) return 1;
    const StockUserInfo* stock = view->GetStock();
    const auto& q = GetPageQuery();
    CCutTechAnalysis* page = PageOf(m_pAnalysis);
    // Mouse status 0x200 holds back the margin menus, yet the click still counts as handled.
    const bool quiet = view->IsMouseStatus(0x200) != 0;
    if (page != nullptr && q.periodRect && q.periodRect(page).PtInRect(point)) {
      if (!quiet)
        ShowMenu(view, kMenuPeriod, [&](CMenu& m) {
          // The 180 entry stays only for stocks that pass Below7000.
          if (!Below7000(stock)) m.RemoveMenu(kCmdPeriod180, MF_BYCOMMAND);
        });
      return 1;
    }
    // The period box above answers either button, but the axis menu opens only for the right one.
    if ((flags & MK_RBUTTON) == 0) return 1;
    m_ptMouseRDown = point;
    if (!quiet)
      ShowMenu(view, kMenuAxis, [&](CMenu& m) {
        // Exactly one of the three scale entries gets a check mark, with the logarithmic axis
        // tested first.
        if (m_pLinear->IsAxesType(2))
          Check(m, kCmdLogAxis);
        else if (m_pLinear->IsAxesStyle(KQ_AXES_PLAIN_LABELS))
          Check(m, kCmdPlainAxis);
        else
          Check(m, kCmdPercentAxis);
        if (IsKLineDrawType(KLINE_DRAW_INVERTED)) Check(m, kCmdInvertAxis);
        if (page != nullptr && q.inverseRate && q.inverseRate(page)) Check(m, kCmdInverseRate);
        if (!Below7000(stock)) m.RemoveMenu(kCmdInverseRate, MF_BYCOMMAND);
      });
    return 1;
  }

  if (m_pLinear->GetExplainMenuRect().PtInRect(point)) {
    code(MouseTitleArea2);
    if (m_pTechObj != nullptr && kline_indicator::IsPriceLine(m_pTechObj))
      ShowMenu(view, kMenuPrice, [&](CMenu& m) { Check(m, static_cast<UINT>(m_pTechObj->GetType())); });
    else
      ShowMenu(view, kMenuIndicator, [](CMenu&) {});
    // The figure may be gone once ShowMenu returns, so the mouse code is set before the menu and
    // nothing of the figure is touched after it.
    return 1;
  }

  CRect explain = GetExplaintRect();
  if (!explain.IsRectEmpty() && explain.PtInRect(point)) {
    code(MouseTitleArea);
    m_pLinear->SetExplainRect(explain, this, 0);
    return 1;
  }

  // The cast through uint16_t keeps the low 16 bits and stops a negative value from being widened
  // with ones in the upper half.
  const int button = m_pLinear->IsOperatorRect(point, static_cast<DWORD>(static_cast<uint16_t>(m_nKLineDrawType)));
  if (button != -1) {
    // Button 512 uses up the click with no code and no message. Button 64 goes to the page, and
    // the others go to the view.
    if (button != 512) code(MouseTitleArea3);
    if (button == 64) {
      const auto& q = GetPageQuery();
      if (PageOf(m_pAnalysis) != nullptr && q.operatorButton) q.operatorButton(PageOf(m_pAnalysis), button);
    } else if (button != 512) {
      view->SendMsg(kViewButton, button);
    }
    return 1;
  }
  return 0;
}

int CDrawTechKLine::GrabLine(CPoint point) {
  if (m_pTechObj == nullptr) return 0;
  // This is the same count of filled cells that GetTipText uses, so a line can be grabbed over the
  // same bars that give tips.
  const int count = std::min(m_nHoriPoints - m_nFirstPoint, m_nHoriCellNum);
  if (count <= 0) return 0;
  // Flag 0x4000 is not passed here, so there is no hit record to free and any answer but -1 is a
  // hit.
  return m_pTechObj->GetSelLine(this, point, m_nFirstPoint, count, 0, GetHoriPos(point, 1)) != -1 ? 1 : 0;
}

int CDrawTechKLine::MouseDown(UINT flags, CPoint pt, jwRefMouseMsg* msg) {
  const int in = IsInExplainRect(flags | MK_LBUTTON, pt, msg);
  if (in == 1) return 1;
  if (in == 2) return 0;
  CKqView* view = GetObjectView();
  // From here on a press needs the free drag option and a view that is not split into several.
  if (m_pTechObj == nullptr || !Option(kOptFreeDrag) || (view != nullptr && view->IsMultiView())) return 0;
  if (msg == nullptr) return 0;
  // Code 1 starts a drag only while the view has the drag style; a press on the left time axis
  // always does. Any other press tries to grab a line.
  const bool drag = (msg->m_cCode == 1 && IsViewStyle(kViewDragStyle)) || msg->m_cCode == MouseTimeAxisLeft;
  if (!drag) return GrabLine(pt);
  return MouseZoom(1, pt, msg) != 0 ? 1 : 0;
}

int CDrawTechKLine::RButtonDown(UINT flags, CPoint pt, CKqView* view, jwRefMouseMsg* msg) {
  if (IsInExplainRect(flags | MK_RBUTTON, pt, msg) == 1) return 1;
  CKqView* owner = view != nullptr ? view : GetObjectView();
  // A right press on a drawn line picks it, so that its menu (on the release) acts on it.
  if (CDrawLine* line = LineObjAt(pt, owner)) {
    // The old and the new line are both invalidated, the old one before the pointer changes, so
    // that it is redrawn as no longer selected.
    InvalLineObject(m_pSelectedObj, owner);
    m_pSelectedObj = line;
    InvalLineObject(line, owner);
    return 1;
  }
  // The code is saved because the branches below overwrite it in msg and still need the original
  // value.
  const uint8_t code = msg != nullptr ? msg->m_cCode : 0;
  if (code != 1 && code != MouseTimeAxisRight && GrabLine(pt)) {
    if (msg != nullptr) msg->m_cCode = 0;
    return 1;
  }
  if (code == 1 || code == MouseTimeAxisRight) {
    // If the drag cannot start, code 1 is turned into 2 and the press is still claimed, while a
    // press on the right time axis falls through to 0.
    if ((flags & MK_RBUTTON) != 0 && MouseZoom(2, pt, msg) != 0) {
      if (msg != nullptr) msg->m_cCode = MouseRightDragDone;
      return 1;
    }
    if (code != MouseTimeAxisRight) {
      if (msg != nullptr) msg->m_cCode = 2;
      return 1;
    }
  }
  return 0;
}

int CDrawTechKLine::RButtonUp(UINT flags, CPoint pt, CKqView* view, jwRefMouseMsg*) {
  if (view == nullptr) return 0;
  // The view receives the address of this copy, which is valid only until the method returns.
  CPoint at = pt;
  const bool priceLine = m_pTechObj != nullptr && kline_indicator::IsPriceLine(m_pTechObj);
  CRect explain = GetExplaintRect();
  if (m_pLinear != nullptr && !explain.IsRectEmpty() && explain.PtInRect(pt)) {
    UINT id = kMenuIndicator;
    if (IsFinance()) {
      if (m_pTechObj != nullptr && m_pTechObj->IsStyle(kFinanceTitled))
        id = kMenuIndicator;
      else if (priceLine)
        return 1;
      else
        id = 0;
    } else if (IsStyle(kOverlayStyle)) {
      id = kMenuOverlay;
    } else if (priceLine) {
      id = kMenuPrice;
    }
    view->SendMsg(id, reinterpret_cast<LPARAM>(&at));
    return 1;
  }
  // A line picked by RButtonDown comes before the chart's own menus for as long as it stays
  // selected.
  if (m_pSelectedObj != nullptr) {
    // The view's drawing commands carry the choice out.
    ShowMenu(view, kMenuLine, [](CMenu& m) { m.SetDefaultItem(kCmdLineProperty, FALSE); });
    return 1;
  }
  if (flags == 0) return 0;
  // 38 is the value Zoom() sends with its button-up message after a box zoom. The comma makes the
  // answer 1 even when the menu was dismissed.
  if (flags == 38) return ShowMenu(view, kMenuZoom, [](CMenu&) {}), 1;
  if (IsStyle(kOverlayStyle)) return ShowMenu(view, kMenuOverlay, [](CMenu&) {}), 1;
  if (priceLine) {
    ShowMenu(view, kMenuPrice, [&](CMenu& m) {
      const UINT kind = static_cast<UINT>(m_pTechObj->GetType());
      // The type doubles as a menu command id, and only the five from 28724 to 28728 are checked
      // here.
      if (kind >= kFirstKind && kind <= kLastKind) Check(m, kind);
    });
    return 1;
  }
  ShowMenu(view, kMenuIndicator, [](CMenu&) {});
  return 1;
}

int CDrawTechKLine::MouseDBDown(UINT flags, CPoint pt, jwRefMouseMsg* msg) {
  CKqView* view = GetObjectView();
  if (m_pTechObj != nullptr && kline_indicator::IsPriceLine(m_pTechObj) && m_pAnalysis != nullptr &&
      m_pLinear != nullptr) {
    StockDay* days = kline_indicator::Days(m_pAnalysis);
    const int total = kline_indicator::DayCount(m_pAnalysis);
    const auto& q = GetPageQuery();
    CCutTechAnalysis* page = PageOf(m_pAnalysis);
    int bar = page != nullptr && q.currentBar ? q.currentBar(page) : -1;
    // The page's current bar is preferred; the bar under the pointer is used when there is no
    // page, no query or no current bar.
    if (bar < 0) bar = GetHoriPos(pt, 1);
    // An invalid bar gives -1, so the test below also protects the reads of days[bar].
    const float x = bar >= 0 && bar < total ? GetDataPos(bar) : -1;
    if (days != nullptr && x >= 0) {
      const CRect chart = m_pLinear->GetChartRect();
      const CRect bottom(static_cast<int>(x) - kBoxWidth / 2, chart.bottom - kBoxHeight,
                         static_cast<int>(x) + kBoxWidth / 2, chart.bottom);
      const CRect above(bottom.left, bottom.top - kBoxHeight, bottom.right, bottom.top);
      const CRect top(bottom.left, chart.top, bottom.right, chart.top + kBoxWidth);
      if (bottom.PtInRect(pt)) {
        const int at = klinetips::FindMarked(days, total, bar, kMarkExRights);
        if (at >= 0 && ExRightsOf(days[at]) != nullptr) {
          // The view is sent the index of the bar that carries the event, which can be up to three
          // bars from the one clicked.
          if (view != nullptr) view->SendMsg(kViewExRights, at);
          return 1;
        }
      } else if (above.PtInRect(pt) && (days[bar].m_nMark & kMarkMemo)) {
        if (CKqBaseMainFrame* frame = GetMainWnd(view))
          if (CWnd* wnd = frame->GetSelfWnd()) wnd->SendMessage(WM_COMMAND, kFrameMemo, 0);
        return 1;
      } else if (top.PtInRect(pt)) {
        const int at = klinetips::FindMarked(days, total, bar, kMarkInfo);
        InfoIndex* index = at >= 0 && page != nullptr && q.infoIndex ? q.infoIndex(page, at) : nullptr;
        if (index != nullptr) {
          StockUserInfo* stock = view != nullptr ? view->GetStock() : nullptr;
          CString caption;
          caption.Format("%s盘后资讯路径", stock != nullptr ? stock->m_stockName : "");
          OpenKqinfoDataEx(nullptr, caption, index, stock, nullptr, nullptr, "infopath.ini", CString(), CString(),
                           CString(), nullptr, 0, 0, 0);
          return 1;
        }
      }
    }
  }
  // A double click in a mark box that found nothing to open also arrives here and is treated like
  // one elsewhere on the chart.
  const int in = IsInExplainRect(flags, pt, msg);
  if (in == 2) return 0;
  if (in == 1) return m_pTechObj != nullptr && m_pTechObj->OnOpen() != 0 ? 1 : 0;
  if (IsViewStyle(kViewDragStyle)) {
    // Start and end are the same point because PlanMove handles this code before it works out any
    // travel: it rescrolls the group at the present first bar.
    jwRefMouseMsg plan = MakeMouseMsg(MouseScrollByDragObj);
    return PlanMove(1, pt, pt, &plan);
  }
  return 0;
}

int CDrawTechKLine::InExplainRect(CKqView* view, CPoint) {
  CWnd* wnd = view != nullptr ? view->GetSelfWnd() : nullptr;
  if (wnd == nullptr || wnd->GetSafeHwnd() == nullptr) return 0;
  CPublicData* data = GetZetPublicData();
  HCURSOR hand = data != nullptr ? data->GetCursor(1) : nullptr;
  wnd->SetCapture();
  if (hand != nullptr) ::SetCursor(hand);
  int pressed = 0;
  MSG m;
  // Headless, an empty queue ends the loop as a release would.
  while (::PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
    // Messages taken in this loop are not dispatched, so nobody else sees them. A press is
    // remembered until a release, Escape or an empty queue ends the loop, and it is then the
    // answer.
    if (m.message == WM_LBUTTONDOWN || m.message == WM_RBUTTONDOWN) pressed = 1;
    if (m.message == WM_LBUTTONUP || m.message == WM_RBUTTONUP) break;
    if (m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE) break;
    if (m.message == WM_MOUSEMOVE && hand != nullptr) ::SetCursor(hand);
  }
  ::ReleaseCapture();
  return pressed;
}
