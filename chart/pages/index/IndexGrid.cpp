/*
 * Keeps one price line per index, with volumes where the page has them, and feeds it to the
 * figures. SetUpLine comes first: it sizes and empties a line for its market, and the merges
 * ignore a line without points. A full answer then rewrites the line from its first minute, while
 * a push changes or appends a single minute; after either, UpdateLine hands the buffers to the
 * figures. Both merges share the last volume total, so a push continues where the answer stopped.
 * The functions work on the page's own arrays through GridLines.
 */
#include "IndexGrid.h"

#include <algorithm>
#include <cstring>

#include "AnalisysObjData.h"
#include "CommRealTimeData.h"
#include "CutBase.h"
#include "DrawTMajorIndex.h"
#include "DrawTVolume.h"
#include "Graphics.h"
#include "IndexPageSupport.h"
#include "KqAnswer.h"
#include "KqBaseDC.h"
#include "KqBourseInfo.h"
#include "KqLinear.h"
#include "KqView.h"

namespace indexpage {

// Capacity 0 makes the next ResetLine see a different size and take new blocks.
void FreeLine(IndexLine& line) {
  Free(line.m_hPoints, line.m_pPoints);
  Free(line.m_hVolumes, line.m_pVolumes);
  line.m_nCapacity = 0;
  line.m_nCount = 0;
}

// Reused blocks are not cleared: a count of 0 is what puts the old points out of use. The last
// total goes back to 0 because volumes are differences from it.
void ResetLine(IndexLine& line, int capacity, bool volumes) {
  if (line.m_nCapacity != capacity || line.m_pPoints == nullptr || (volumes && line.m_pVolumes == nullptr)) {
    line.m_pPoints = NewBlock<DrawFenShiData>(line.m_hPoints, capacity);
    if (volumes) line.m_pVolumes = NewBlock<int32_t>(line.m_hVolumes, capacity);
    line.m_nCapacity = capacity;
  }
  line.m_nCount = 0;
  line.m_lLastVolume = 0;
}

// The update record and its series arrays live on the stack, so they hold only during the OnUpdate
// calls. The price figure gets the points alone; the volume figure gets the volumes first, then
// the points.
void UpdateLine(CDrawTMajorIndexTrend* figure, CDrawTVolume* volume, IndexLine& line, int start, CKqView* view) {
  FenShiUpdateData u;
  u.m_nCount = line.m_nCount;
  u.m_nStart = std::max(0, start);
  u.m_lReference = line.m_lReference;
  void* points[1] = {line.m_pPoints};
  u.m_nSeriesCount = 1;
  u.m_pSeries = points;
  if (figure != nullptr) {
    figure->SetReference(line.m_lReference);
    figure->OnUpdate(&u, view);
  }
  if (volume != nullptr) {
    void* series[2] = {line.m_pVolumes, line.m_pPoints};
    u.m_nSeriesCount = 2;
    u.m_pSeries = series;
    volume->OnUpdate(&u, view);
  }
}

bool MergeLinePush(IndexLine& line, const PushFields& push, bool volumes, int& start) {
  const int n = push.minute;
  if (line.m_pPoints == nullptr || n >= line.m_nCapacity) return false;
  // Redrawing begins at the last point held so far, because an appended stretch joins on to it. An
  // empty line gives -1, which UpdateLine raises to 0.
  start = line.m_nCount - 1;
  // The push carries a running total, the line holds volume per minute: a total of 5200 after 5000
  // adds 200. Further pushes in the same minute add up.
  const int32_t added = volumes ? (int32_t)(push.volume - (uint32_t)line.m_lLastVolume) : 0;
  if (n < line.m_nCount) {
    line.m_pPoints[n].m_lNewPrice = push.price;
    if (volumes) line.m_pVolumes[n] += added;
  } else {
    // With 10 points held and a push for minute 13, minutes 10 to 12 repeat the price of minute 9
    // with volume 0. The whole difference goes to minute 13, and the count becomes 14.
    for (int k = line.m_nCount; k < n; ++k) {
      // Before any point the gap is the previous close, as the trend answer fills it.
      line.m_pPoints[k] = k > 0 ? line.m_pPoints[k - 1] : DrawFenShiData{line.m_lReference, 0, 0};
      if (volumes) line.m_pVolumes[k] = 0;
    }
    line.m_pPoints[n] = DrawFenShiData{push.price, 0, 0};
    if (volumes) line.m_pVolumes[n] = added;
    line.m_nCount = n + 1;
  }
  if (volumes) line.m_lLastVolume = (int32_t)push.volume;
  return true;
}

// Each point takes 8 bytes, the price at 0 and the volume total at 4. The number taken is limited
// both by what the answer holds and by the line's capacity, and the new count cuts off any longer
// earlier line.
void MergeLineAnswer(IndexLine& line, const DataHead* answer, int length, bool volumes) {
  if (line.m_pPoints == nullptr) return;
  const int n = std::min(AnswerPoints(answer, length, 0x0703), line.m_nCapacity);
  const char* p = reinterpret_cast<const char*>(answer) + kAnswerPoints;
  line.m_lLastVolume = 0;
  for (int i = 0; i < n; ++i, p += 8) {
    const int32_t price = I32(p, 0);
    const int32_t before = i > 0 ? line.m_pPoints[i - 1].m_lNewPrice : line.m_lReference;
    line.m_pPoints[i].m_nFlags = 0;
    line.m_pPoints[i].m_lExtra = 0;
    if (volumes) {
      const int32_t total = I32(p, 4);
      int32_t v = 0;
      // A total of 0 means no figure for that minute and must not replace the last one: totals
      // 500, 0, 800 give 500, 0, 300. A total that falls gives 0, not a negative volume.
      if (total != 0) {
        v = std::max(0, total - line.m_lLastVolume);
        line.m_lLastVolume = total;
      }
      line.m_pVolumes[i] = v;
    }
    // A minute without a price is a gap: the close before the first, else the minute before.
    line.m_pPoints[i].m_lNewPrice = price > 0 ? price : before;
  }
  line.m_nCount = n;
}

void DrawLineTitle(CDrawTMajorIndexTrend* figure, const StockUserInfo& stock, const IndexLine& line, CKqBaseDC* dc) {
  CKqLinear<float>* g = figure != nullptr ? figure->GetLinear() : nullptr;
  if (g == nullptr || dc == nullptr) return;
  g->BeginDraw(dc);
  CArray<CToptextType<double>*, CToptextType<double>*> items;
  items.Add(new CToptextType<double>(stock.GetName(), 0, Colour(kColourName)));
  if (line.m_nCount > 0 && line.m_pPoints != nullptr) {
    // Prices are held in thousandths: a last price of 3123450 against a reference of 3100000 gives
    // 3123.45 and 23.45. The distance has no sign; the colour tells the direction.
    const int32_t last = line.m_pPoints[line.m_nCount - 1].m_lNewPrice;
    const short colour = last > line.m_lReference ? kColourRise : last == line.m_lReference ? kColourLevel : kColourFall;
    items.Add(new CToptextType<double>("", last / 1000.0, Colour(colour), 2));
    items.Add(new CToptextType<double>("", std::abs(last - line.m_lReference) / 1000.0, Colour(colour), 2));
  }
  g->DrawVarTitle(items);
  for (INT_PTR i = 0; i < items.GetSize(); ++i) delete items[i];
  g->EndDraw(dc);
}

// Only computes the new position; moving the cursor is left to the caller. On an empty line End
// and Right give -1, the same value as Esc, which stands for no cursor.
int CursorAfterKey(UINT key, int cursor, int count, CDrawTechKLine* first, bool ctrl, bool& handled) {
  handled = true;
  const int f = FirstVisible(first);
  const int w = VisibleCount(first);
  switch (key) {
    case kKeyEsc: return -1;
    case kKeyEnd: return ctrl ? count - 1 : std::min((first != nullptr ? first->GetLastPoint() : 0) - 1, count - 1);
    case kKeyHome: return ctrl ? 0 : f;
    case kKeyLeft: {
      const int to = cursor - (ctrl ? w / 4 : 1);
      if (to >= 0) return to;
      if (f != 0) return 0;
      handled = false;  // at the start with nothing scrolled: nothing happens
      return cursor;
    }
    case kKeyRight: return std::min(cursor + (ctrl ? w / 4 : 1), count - 1);
    default: handled = false; return cursor;
  }
}

// Levels run from 0 to 7, and -1 goes to 0 whatever the step. From 7 a step up gives -2, kept
// apart from the level -1.
int ZoomLevelAfter(int level, int step) {
  if (level == -1) return 0;
  const int to = level + step;
  if (to < 0 || to > 7 || to == level) return -2;
  return to;
}

int ZoomKeyStep(UINT key) { return key == kKeyUp ? 1 : key == kKeyDown ? -1 : 0; }

// The capacity is the market's total time plus one: 240 gives 241 points, so minutes 0 to 240 fit.
// The closing UpdateLine passes the emptied line on, so the figures are told of it at once.
bool SetUpLine(const GridLines& grid, int i, const StockType* kind, CKqView* view) {
  const StockUserInfo& s = grid.stocks[i];
  IndexLine& line = grid.lines[i];
  line.m_lReference = s.m_prevClose;
  if (kind == nullptr) return false;
  CDrawTMajorIndexTrend* figure = grid.figures[i];
  CDrawTVolume* volume = grid.volumes != nullptr ? grid.volumes[i] : nullptr;
  figure->SetDivide(kind->m_priceUnit, kind->m_decimals, 0);
  const int points = CKqBourseInfo::GetBourseTotalTime(s.m_stockCode.m_marketType) + 1;
  figure->SetHoriPoints(points);
  if (volume != nullptr) volume->SetHoriPoints(points);
  ResetLine(line, points, grid.volumes != nullptr);
  UpdateLine(figure, volume, line, 0, view);
  return true;
}

int LineByHead(const GridLines& grid, const DataHead* head) {
  if (head == nullptr) return -1;
  for (int i = 0; i < grid.n; ++i)
    if (grid.figures[i] != nullptr && head->m_key == grid.figures[i]->GetAskKey() &&
        head->m_privateKey.Compare(grid.stocks[i].m_stockCode) == 0)
      return i;
  return -1;
}

int LineByCode(const GridLines& grid, const CodeInfo* code) {
  for (int i = 0; i < grid.n; ++i)
    if (ZetCompareCode(code, &grid.stocks[i].m_stockCode)) return i;
  return -1;
}

// The figure's ask key goes into the request, and LineByHead compares it with the key in the
// answer to find the line again.
char* LineRequest(const StockUserInfo* stock, CDrawTMajorIndexTrend* figure, int index, short& length) {
  length = 0;
  if (stock == nullptr || figure == nullptr) return nullptr;
  return BuildRequest(0x0703, (uint8_t)index, figure->GetAskKey(), *stock, length);
}

void AddLineRequests(const GridLines& grid, int index, bool withCodeOnly, CArray<char*, char*>& requests,
                     CArray<short, short>& lengths, CArray<StockUserInfo*, StockUserInfo*>* stocks) {
  for (int i = 0; i < grid.n; ++i) {
    if (withCodeOnly && grid.stocks[i].m_stockCode.m_code[0] == '\0') continue;
    short len = 0;
    // A request that cannot be built adds to none of the arrays, which keeps them parallel. The
    // stock pointers refer to the page's own slots.
    if (char* rec = LineRequest(&grid.stocks[i], grid.figures[i], index, len)) {
      requests.Add(rec);
      lengths.Add(len);
      if (stocks != nullptr) stocks->Add(&grid.stocks[i]);
    }
  }
}

DataHead* GridAnswer(const void* record, const uint64_t (&issued)[4], int& length) {
  length = 0;
  if (record == nullptr) return nullptr;
  auto* head = const_cast<DataHead*>(GetAnswerData(record, &length));
  if (head == nullptr) return nullptr;
  if (!CKqBase::IsLastIndex(head) && !WasIssued(issued, head->m_index)) return nullptr;
  return head;
}

// The loop does not stop at the first hit, since one push may carry quotes of several indices.
// Only a line that took its quote is sent to its figures.
void MergeLinePushes(CKqBase& page, const GridLines& grid, DataHead* head, CKqView* view) {
  for (int i = 0; i < grid.n; ++i) {
    if (grid.stocks[i].m_stockCode.m_code[0] == '\0') continue;
    CommRealTimeData* found = nullptr;
    if (page.IsMyEverytimeData(reinterpret_cast<AnsKqAutoPushData*>(head), &found, &grid.stocks[i], nullptr,
                               nullptr) < 0 ||
        found == nullptr)
      continue;
    PushFields f;
    int start = 0;
    if (ReadPush(found, f) && MergeLinePush(grid.lines[i], f, grid.volumes != nullptr, start))
      UpdateLine(grid.figures[i], grid.volumes != nullptr ? grid.volumes[i] : nullptr, grid.lines[i], start, view);
  }
}

void DrawLineTitles(const GridLines& grid, CKqBaseDC* dc) {
  for (int i = 0; i < grid.n; ++i)
    if (grid.figures[i] != nullptr) DrawLineTitle(grid.figures[i], grid.stocks[i], grid.lines[i], dc);
}

void SetGridCursor(const GridLines& grid, int pos, CKqView* view, CKqView* parent) {
  ViewDC dc(view != nullptr ? view : parent);
  for (int i = 0; i < grid.n; ++i) {
    if (grid.figures[i] != nullptr) grid.figures[i]->SetCurrentPoint(pos, view, dc.get());
    CDrawTVolume* volume = grid.volumes != nullptr ? grid.volumes[i] : nullptr;
    if (volume != nullptr) volume->SetCurrentPoint(pos, view, dc.get());
  }
}

int GridChar(CCutBase& page, CKqDrawObj* current, const GridLines& grid, int cursor, const CRect& rect, UINT key,
             UINT repeat, UINT flags, CKqView* view, CKqView* parent) {
  if (current != nullptr)
    if (int r = current->OnChar(key, repeat, flags, view)) return r;
  if (view == nullptr) view = parent;
  CDrawTechKLine* lead = grid.figures[0];
  // Noted before SetCursorPos, which may scroll the figure; the comparison afterwards decides on
  // the redraw.
  const int first = FirstVisible(lead);
  bool handled = false;
  const int to = CursorAfterKey(key, cursor, grid.lines[0].m_nCount, lead, (::GetKeyState(VK_CONTROL) & 0x8000) != 0,
                                handled);
  if (key == kKeyLeft && !handled) return 0;
  // The base version is named outright, because a virtual call would lead back into the page's
  // OnChar and from there to here.
  if (!handled) return page.CCutBase::OnChar(key, repeat, flags, view);
  page.SetCursorPos(to, 0, view);
  if (FirstVisible(lead) != first) {
    page.SetInvalidRect(rect);
    page.InvalObject(view);
  }
  // Esc also goes to the base page after the cursor is cleared, but the key counts as handled
  // whatever that call returns.
  if (key == kKeyEsc) page.CCutBase::OnChar(key, repeat, flags, view);
  return 1;
}

}  // namespace indexpage
