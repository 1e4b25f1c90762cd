// The indicator object's commands (copy, parameter window) and its exports: the clipboard
// rows of every bar or of the visible bars, and the file rows of one bar.
#include <windows.h>

#include <cmath>
#include <cstring>

#include "AnalisysObjData.h"
#include "DrawTechKLine.h"
#include "KqBaseMainFrame.h"
#include "PublicData.h"
#include "StockManager.h"
#include "TechAnalysisObj.h"
#include "TechAnalysisObj_internal.h"

namespace {

// Turns the indicator's output lines in m_ayLine and the figure's daily bars into tab-separated
// text. ClipboardText and AreaText build the text and return an empty string when there is nothing
// to copy; SaveToClipboard and AeraCopyData pass it to ToClipboard and show a message once it is
// stored. A file export takes its heading from GetOutToFileTitle and then one bar at a time from
// GetOutToFileData, both walking m_ayLine in the same order. A missing value still writes its
// separator, so later columns do not shift.
constexpr const char* kTimeHeader = " 时  间  \t";
// The column order here must match the order of the price, volume and money arguments in
// ClipboardText and AreaText.
constexpr const char* kBarHeader = "开盘价\t最高价\t最低价\t收盘价\t成交量\t成交额\t";

// Only a bar the formula gave no value stays empty: the extremes are values like any other.
bool IsBlank(double v) { return v == KQ_NO_VALUE || std::isnan(v); }

// An output without a name of its own is headed by the formula's name, so the heading has as many
// cells as AppendLineValues writes per row.
void AppendLineNames(CString& text, const CArray<CLineProperty*, CLineProperty*>& lines, const CString& formula) {
  for (INT_PTR i = 0; i < lines.GetSize(); ++i) {
    text += lines[i]->m_strName.IsEmpty() ? formula : lines[i]->m_strName;
    text += "\t";
  }
}

void AppendLineValues(CString& text, const CArray<CLineProperty*, CLineProperty*>& lines, int bar) {
  for (INT_PTR i = 0; i < lines.GetSize(); ++i) {
    const CLineProperty* line = lines[i];
    // A line may hold fewer values than there are bars; past its end the cell counts as blank and
    // m_pData is not read.
    const double v = bar < line->GetSize() ? line->m_pData[bar].m_dData : KQ_NO_VALUE;
    if (IsBlank(v)) {
      text += "\t";
    } else {
      CString cell;
      cell.Format("%f\t", v);
      text += cell;
    }
  }
}

// 1 when the text went to the clipboard; the clipboard is closed on every path. -1 when it
// could not be opened.
int ToClipboard(const CString& text) {
  if (!::OpenClipboard(nullptr)) return -1;
  ::EmptyClipboard();
  // The extra byte carries the terminating zero that CF_TEXT data must end with.
  const size_t size = static_cast<size_t>(text.GetLength()) + 1;
  HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, size);
  int result = 0;
  if (block != nullptr) {
    if (void* p = ::GlobalLock(block)) {
      std::memcpy(p, (const char*)text, size);
      ::GlobalUnlock(block);
      // Once SetClipboardData succeeds the system owns the block, so it must not be freed here.
      // When locking or storing fails, result stays 0 and the block is still ours to free.
      if (::SetClipboardData(CF_TEXT, block) != nullptr) result = 1;
    }
    if (result == 0) ::GlobalFree(block);
  }
  ::CloseClipboard();
  return result;
}

}  // namespace

long CTechAnalysisObj::MenuMsg(UINT command, LPARAM) {
  CKqBaseMainFrame* frame = GetMainWnd(nullptr);
  // Without a main window every command returns 0, the copy included, although copying sends
  // nothing to the frame.
  if (frame == nullptr || frame->GetSelfWnd() == nullptr) return 0;
  if (command == TECH_CMD_COPY_DATA) return SaveToClipboard();
  // The frame reads the whole name property (name and formula type), not the bare name.
  return frame->SendMsg(command, reinterpret_cast<LPARAM>(&m_nameProperty));
}

int CTechAnalysisObj::OnOpen() {
  CKqBaseMainFrame* frame = GetMainWnd(nullptr);
  if (frame == nullptr || frame->GetSelfWnd() == nullptr) return 0;
  return static_cast<int>(
      frame->SendMsg(TECH_CMD_PARAMETERS, reinterpret_cast<LPARAM>(&m_nameProperty)));
}

CString CTechAnalysisObj::ClipboardText(CDrawTechKLine* figure) {
  // Writes one of two layouts: date and output values when the formula has lines, otherwise date
  // and the raw bar. The raw prices are the stored integers, not divided by the price unit as
  // AreaText does.
  StockDay* days = figure != nullptr ? figure->GetPKLineData() : nullptr;
  const int dayCount = figure != nullptr ? figure->GetDayCount() : 0;
  if (days == nullptr || dayCount <= 0) return CString();
  CString text = kTimeHeader;
  AppendLineNames(text, m_ayLine, m_nameProperty.m_strName);
  CString cell;
  if (m_ayLine.GetSize() > 0) {
    text += "\r\n";
    // The outputs and the figure's bars can differ in number, so the loop stops at the shorter of
    // the two.
    for (int bar = 0; bar < m_nDataSize && bar < dayCount; ++bar) {
      cell.Format("%d\t", days[bar].m_lDate);
      text += cell;
      AppendLineValues(text, m_ayLine, bar);
      text += "\r\n";
    }
  } else {
    text += kBarHeader;
    text += "\r\n";
    for (int bar = 0; bar < dayCount; ++bar) {
      const StockDay& d = days[bar];
      cell.Format("%d\t%d\t%d\t%d\t%d\t%d\t%d\t\r\n", d.m_lDate, d.m_lOpenPrice, d.m_lMaxPrice, d.m_lMinPrice,
                  d.m_lClosePrice, static_cast<int>(d.m_lTotal), d.m_lMoney);
      text += cell;
    }
  }
  return text;
}

int CTechAnalysisObj::SaveToClipboard() {
  const CString text = ClipboardText(m_pPKLine);
  if (text.IsEmpty()) return 0;
  const int result = ToClipboard(text);
  // A negative result is handled before the message, so the user is told of a copy only after the
  // text was stored.
  if (result < 0) return 1;
  if (result == 1) ::AfxMessageBox("数据已复制到剪贴板上！");
  return result;
}

// Builds the rows of the visible bars, with prices in the stock's own unit and the formula's
// outputs after them. firstDate and lastDate are written only when text is returned; on an empty
// result they keep the caller's values.
CString CTechAnalysisObj::AreaText(CDrawTechKLine* figure, long& firstDate, long& lastDate) {
  if (figure == nullptr) return CString();
  StockDay* days = figure->GetPKLineData();
  const int last = figure->GetLastPoint();
  if (days == nullptr || figure->GetDayCount() <= 0) return CString();
  // The visible window: the newest visible bar and the number of visible bars.
  const int end = last;
  const int n = last - figure->GetFirstPoint();
  if (n < 1) return CString();
  // The start equals the first point, and the bar at last itself is not written. With first 100
  // and last 160, n is 60 and bars 100 to 159 are copied.
  int start = end - n;
  if (start >= last) return CString();
  // A window that begins before the data is cut at bar 0. With first -5 and last 20, n is 25,
  // start becomes 0, limit is 20, and bars 0 to 19 remain.
  if (start < 0) start = 0;
  const int limit = (end < last - 1 ? end : last - 1) - start + 1;
  int count = n > limit ? limit : n;
  if (start + count > last) count = last - start;
  // The figure's points may run past its last day; days is read only below GetDayCount.
  if (start + count > figure->GetDayCount()) count = figure->GetDayCount() - start;
  if (count < 1) return CString();

  // These defaults serve a figure without a stock, and 1000 also replaces a unit of 0 further
  // down.
  long unit = 1000;
  short decimals = 2;
  if (StockUserInfo* stock = figure->GetStock()) {
    unit = CStockManager::GetStockPriceUnit(&stock->m_stockCode);
    decimals = CStockManager::GetStockPriceDecimal(stock);
  }
  if (unit == 0) unit = 1000;

  CString text = kTimeHeader;
  text += kBarHeader;
  AppendLineNames(text, m_ayLine, m_nameProperty.m_strName);
  text += "\r\n";
  char number[64];
  CString cell;
  for (int bar = start; bar < start + count; ++bar) {
    const StockDay& d = days[bar];
    cell.Format("%d\t", d.m_lDate);
    text += cell;
    for (int32_t price : {d.m_lOpenPrice, d.m_lMaxPrice, d.m_lMinPrice, d.m_lClosePrice}) {
      LongToString(static_cast<double>(price), 0.0, static_cast<double>(unit), decimals, number, 0);
      cell.Format("%s\t", number);
      text += cell;
    }
    cell.Format("%d\t%d\t", static_cast<int>(d.m_lTotal), d.m_lMoney);
    text += cell;
    AppendLineValues(text, m_ayLine, bar);
    text += "\r\n";
  }
  firstDate = days[start].m_lDate;
  lastDate = days[start + count - 1].m_lDate;
  return text;
}

int CTechAnalysisObj::AeraCopyData(CDrawTechKLine* figure) {
  long first = 0, last = 0;
  const CString text = AreaText(figure, first, last);
  // An empty text leaves first and last at 0, so this return must come before they are used in the
  // message.
  if (text.IsEmpty()) return 0;
  const int result = ToClipboard(text);
  if (result < 0) return 1;
  if (result == 1) {
    CString message;
    message.Format("已复制%d至%d数据到剪贴板上!", static_cast<int>(first), static_cast<int>(last));
    ::AfxMessageBox(message);
  }
  return result;
}

CString CTechAnalysisObj::GetOutToFileTitle(const char* separator) {
  CString text;
  for (INT_PTR i = 0; i < m_ayLine.GetSize(); ++i) {
    // Each column is headed by the formula name plus the output name, if any. A formula F with
    // outputs A and B and a comma gives "F.A,F.B,", including the trailing separator.
    text += m_nameProperty.m_strName;
    if (!m_ayLine[i]->m_strName.IsEmpty()) text += "." + m_ayLine[i]->m_strName;
    text += separator;
  }
  return text;
}

CString CTechAnalysisObj::GetOutToFileData(int bar, const char* separator) {
  CString text;
  // A bar outside the calculated range gives an empty string without separators, unlike a bar
  // inside it whose values are all blank.
  if (bar < 0 || bar >= m_nDataSize) return text;
  for (INT_PTR i = 0; i < m_ayLine.GetSize(); ++i) {
    const CLineProperty* line = m_ayLine[i];
    const double v = bar < line->GetSize() ? line->m_pData[bar].m_dData : KQ_NO_VALUE;
    if (!IsBlank(v)) {
      CString cell;
      // The file gets three decimals where the clipboard gets the six of %f, so 1.23456 is written
      // as 1.235.
      cell.Format("%-.3f", v);
      text += cell;
    }
    text += separator;
  }
  return text;
}
