// What the multi-index and the Shanghai/Shenzhen pages share: the minute line of each
// index, the merge of pushes and trend answers into it, the title of each figure, the
// cursor keys and the zoom.
#pragma once

#include <cstdint>

#include "CutMulIndex.h"

class CDrawTMajorIndexTrend;
class CDrawTVolume;
class CDrawTechKLine;
class CKqBaseDC;
class CKqView;
struct DataHead;

namespace indexpage {

struct PushFields;

// Sizes the line for capacity points (a new block only when the capacity changes) and
// empties it.
void ResetLine(IndexLine& line, int capacity, bool volumes);
void FreeLine(IndexLine& line);
// Sends the line to its figures from point start on.
void UpdateLine(CDrawTMajorIndexTrend* figure, CDrawTVolume* volume, IndexLine& line, int start, CKqView* view);
// A pushed quote into its minute; false when the minute is beyond the line. start gets the
// first point that changed.
bool MergeLinePush(IndexLine& line, const PushFields& push, bool volumes, int& start);
// A 0x0703 answer of length bytes. The multi-index page takes a price above 0; the
// Shanghai/Shenzhen page also reads the volumes and takes a minute with a price.
void MergeLineAnswer(IndexLine& line, const DataHead* answer, int length, bool volumes);
// The name, then the last price and its distance from the reference.
void DrawLineTitle(CDrawTMajorIndexTrend* figure, const StockUserInfo& stock, const IndexLine& line, CKqBaseDC* dc);
// The cursor after a key: handled tells whether the key is the page's.
int CursorAfterKey(UINT key, int cursor, int count, CDrawTechKLine* first, bool ctrl, bool& handled);
// The zoom level after a step, -2 when nothing changes.
int ZoomLevelAfter(int level, int step);
// Draws on the view's window for one call.
class ViewDC {
 public:
  explicit ViewDC(CKqView* view);
  ~ViewDC();
  CKqBaseDC* get() const { return m_dc; }

 private:
  CDC* m_client = nullptr;
  CKqBaseDC* m_dc = nullptr;
};

}  // namespace indexpage
