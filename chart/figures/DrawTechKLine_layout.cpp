// The K-line figure's horizontal and vertical layout as plain functions of sizes and
// counts, so that the rules about cell and body widths, positions, grid rows and the first
// visible bar can be checked without a window.
#include <algorithm>
#include <climits>
#include <cmath>

#include "DrawTechKLine.h"

namespace klinelayout {

float BodyForTableWidth(float cell, float heldBody, bool finance) {
  if (finance || heldBody > 3) return std::max(cell - 0.25f * cell, 1.0f);
  if (cell != kFitAllWidth) return cell - 1;
  return kFitAllWidth;
}

float BodyForZoomWidth(float cell) {
  float body = cell - 1;
  if (body > 3) body = std::trunc(body - 0.25f * body);
  if (cell <= body) body = cell - 1;
  return body;
}

float CentreBody(float body) {
  // An even body has no middle pixel for the wick: take one off.
  if (body > 1 && (static_cast<int>(body) % 2) == 0) return body - 1;
  return body;
}

int CellsFor(int usableWidth, float cell) {
  // A stored width that is no positive number, or no room, gives no cells; a width so thin
  // that the count passes an int is held there (the callers bound it by bars and pixels).
  if (!(cell > 0) || usableWidth <= 0) return 0;
  const double cells = usableWidth / static_cast<double>(cell);
  return cells >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<int>(cells);
}

Horizontal LayoutBars(int chartLeft, int chartRight, float cell, float body, int dayCount, bool haveDays) {
  Horizontal h;
  const int usable = chartRight - chartLeft - 2;
  const bool fitAll = body == kFitAllWidth && haveDays;
  if (fitAll) {
    cell = dayCount > 0 ? static_cast<float>(usable) / dayCount : 2.0f;
    body = cell - 1;
  }
  h.cell = cell;
  h.body = body;
  // Fit-all shows every bar: counting cells back from a float width would lose the
  // last one whenever the division rounds down.
  h.cells = fitAll && dayCount > 0 ? dayCount : CellsFor(usable, cell);
  // Cells narrower than a pixel beyond the bars there are show nothing: never more cells
  // than the bars or the pixels, whichever is more, however thin a stored width.
  h.cells = std::min(h.cells, std::max(std::max(dayCount, 0), usable));
  if (h.cells <= 0) {
    h.cells = 0;
    return h;
  }
  h.body = CentreBody(body);
  h.points.resize(h.cells + 1);
  float x = static_cast<float>(static_cast<int>(h.body) / 2 + chartLeft + 2);
  for (int i = 0; i < h.cells; ++i) {
    h.points[i].m_fX = x;
    h.points[i].m_nIndex = i;
    x += cell;
  }
  h.points[h.cells].m_fX = static_cast<float>(chartRight);
  h.points[h.cells].m_nIndex = chartRight;
  return h;
}

Horizontal LayoutBarsFromRight(int chartLeft, int chartRight, float cell, float body) {
  Horizontal h;
  h.cell = cell;
  h.body = body;
  h.cells = std::min(CellsFor(chartRight - chartLeft - 2, cell), std::max(0, chartRight - chartLeft - 2));
  if (h.cells <= 0) {
    h.cells = 0;
    return h;
  }
  h.body = CentreBody(body);
  h.points.resize(h.cells + 1);
  // The last bar sits on the right edge so that zooming keeps the newest bars in view.
  float x = static_cast<float>(chartRight);
  for (int i = h.cells - 1; i >= 0; --i) {
    h.points[i].m_fX = x;
    h.points[i].m_nIndex = i;
    x -= cell;
  }
  h.points[h.cells].m_fX = static_cast<float>(chartRight);
  h.points[h.cells].m_nIndex = chartRight;
  return h;
}

Horizontal LayoutIntraday(int chartLeft, int chartRight, int points) {
  Horizontal h;
  if (points <= 0) return h;
  h.cells = points;
  const float step = static_cast<float>(chartRight - chartLeft - 2) / (points > 1 ? points - 1 : 1);
  h.cell = step;
  h.points.resize(points + 1);
  for (int i = 0; i < points; ++i) {
    h.points[i].m_fX = chartLeft + 1 + i * step + 0.5f;
    h.points[i].m_nIndex = i;
  }
  h.points[points].m_fX = static_cast<float>(chartRight);
  h.points[points].m_nIndex = chartRight;
  return h;
}

std::vector<int> PlainTimeMarks(int points) {
  std::vector<int> marks;
  if (points <= 0) return marks;
  int count = points / 30;
  if (points % 30 > 1) ++count;
  if (count <= 0) return marks;
  const int every = points / count;
  if (every <= 0) return marks;
  for (int i = every; i < points && static_cast<int>(marks.size()) < count; i += every) marks.push_back(i);
  return marks;
}

Vertical VerticalCells(int chartHeight, int fixedCount, int count, int cellHeight, bool evenCount, bool zeroWhenNone) {
  Vertical v{count, cellHeight};
  if (fixedCount != 0 && count != 0) {
    v.height = chartHeight / count;
  } else if (cellHeight != 0) {
    v.count = chartHeight / cellHeight;
  } else {
    v.count = zeroWhenNone ? 0 : 1;
  }
  // Evening never takes a figure's only band: without a band the figure draws nothing at
  // all, not even its axis, and a short volume band would vanish from the page.
  if (evenCount && v.count > 1 && (v.count % 2) != 0) {
    --v.count;
    if (fixedCount != 0 && v.count != 0) v.height = chartHeight / v.count;
  }
  return v;
}

std::vector<int> GridRows(int chartTop, int chartBottom, int count) {
  std::vector<int> rows;
  if (count <= 0) return rows;
  rows.resize(count + 1);
  const double step = static_cast<double>(chartBottom - chartTop) / count;
  double y = chartBottom;
  rows[0] = chartBottom;
  for (int i = 1; i < count; ++i) {
    y -= step;
    rows[i] = static_cast<int>(std::lround(y));
  }
  rows[count] = chartTop;
  return rows;
}

int FirstPointFor(int first, int current, int cells, int bars) {
  if (current < first + cells && bars - first < cells) first = bars - cells;
  if (current >= first + cells) first = current - cells + 1;
  return first;
}

int ClampFirst(int first, int bars) {
  if (first > bars - 1) first = bars - 1;
  if (first < 0) first = 0;
  return first;
}

}  // namespace klinelayout
