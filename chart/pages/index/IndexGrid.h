// What the multi-index and the Shanghai/Shenzhen pages share: the minute line of each
// index, the merge of pushes and trend answers into it, the title of each figure, the
// cursor keys and the zoom.
#pragma once

#include <cstdint>

#include "CutMulIndex.h"

class CCutBase;
class CDrawTMajorIndexTrend;
class CDrawTVolume;
class CDrawTechKLine;
class CKqBaseDC;
class CKqDrawObj;
class CKqView;
struct CodeInfo;
struct DataHead;
struct StockType;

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
// The zoom step of a key: up 1, down -1, else 0.
int ZoomKeyStep(UINT key);

// What one page of n indices holds of them, the volume figures only on a page that has them.
struct GridLines {
  int n;
  StockUserInfo* stocks;
  IndexLine* lines;
  CDrawTMajorIndexTrend* const* figures;
  CDrawTVolume* const* volumes;  // null for none
};

// Sets an index's figures and line for its market; false when the market's kind is unknown.
bool SetUpLine(const GridLines& grid, int i, const StockType* kind, CKqView* view);
// The index of the answer: its figure's key and its stock; -1 for none.
int LineByHead(const GridLines& grid, const DataHead* head);
int LineByCode(const GridLines& grid, const CodeInfo* code);
// The 0x0703 request of an index for its figure.
char* LineRequest(const StockUserInfo* stock, CDrawTMajorIndexTrend* figure, int index, short& length);
// The requests of the indices (of those with a code when withCodeOnly).
void AddLineRequests(const GridLines& grid, int index, bool withCodeOnly, CArray<char*, char*>& requests,
                     CArray<short, short>& lengths, CArray<StockUserInfo*, StockUserInfo*>* stocks);
// The answer in a communication record when it is the grid page's: the newest packet index
// or one the page issued since its last fresh request; null otherwise.
DataHead* GridAnswer(const void* record, const uint64_t (&issued)[4], int& length);
// A push into the line of every index it carries a quote of.
void MergeLinePushes(CKqBase& page, const GridLines& grid, DataHead* head, CKqView* view);
// The title of every index over its figure.
void DrawLineTitles(const GridLines& grid, CKqBaseDC* dc);
// The common cursor on every figure, drawn on the view's window (the parent view's for none).
void SetGridCursor(const GridLines& grid, int pos, CKqView* view, CKqView* parent);
// A character key: the current figure takes it first, then the cursor of all the figures;
// the page is drawn again when the first figure scrolls.
int GridChar(CCutBase& page, CKqDrawObj* current, const GridLines& grid, int cursor, const CRect& rect, UINT key,
             UINT repeat, UINT flags, CKqView* view, CKqView* parent);

}  // namespace indexpage
