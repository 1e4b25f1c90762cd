// What the index pages share: their per-minute blocks, the packet indexes each page
// issued, the answer and push fields they read (every read inside the received bytes),
// the colours they name and the layout of stacked figures.
#pragma once

#include <afxwin.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "MarketRecords.h"

class CCutBase;
class CommRealTimeData;
struct DrawFenShiData;
class CDrawBox;
class CDrawTMajorIndexTrend;
class CDrawTechKLine;
class CKqBase;
struct DataHead;
class CKqBaseDC;
class CKqDrawObj;
class CKqView;
class StockUserInfo;
template <class T>
class CToptextType;

namespace indexpage {

using TitleList = CArray<CToptextType<double>*, CToptextType<double>*>;

// Colour entries of the chart settings by their identifiers.
enum : short {
  kColourBackground = 4,
  kColourName = 6,
  kColourRise = 9,
  kColourFall = 10,
  kColourLevel = 11,
  kColourVolumeText = 25,
  kColourBuySellText = 27,
  kColourADLText = 28,
  kColourLongShortText = 29,
  kColourPriceLine = 30,
  kColourAverage = 32,
  kColourCursorLine = 55,
};

COLORREF Colour(short id);
COLORREF InverseColour(short id);

// A moveable, locked, zero-filled global block of n items; the old one is freed first.
void* AllocBlock(HGLOBAL& handle, size_t bytes);
void FreeBlock(HGLOBAL& handle);
template <class T>
T* NewBlock(HGLOBAL& handle, int n) {
  return static_cast<T*>(AllocBlock(handle, sizeof(T) * (size_t)(n > 0 ? n : 0)));
}
template <class T>
void Free(HGLOBAL& handle, T*& p) {
  FreeBlock(handle);
  p = nullptr;
}

// Packet indexes issued since the last fresh request.
inline void ForgetIssued(uint64_t (&issued)[4]) { std::memset(issued, 0, sizeof issued); }
inline void Issue(uint64_t (&issued)[4], uint8_t index) { issued[index >> 6] |= 1ull << (index & 63); }
inline bool WasIssued(const uint64_t (&issued)[4], uint8_t index) { return (issued[index >> 6] >> (index & 63)) & 1; }

inline int32_t I32(const void* base, size_t at) {
  int32_t v;
  std::memcpy(&v, static_cast<const char*>(base) + at, 4);
  return v;
}
inline int16_t I16(const void* base, size_t at) {
  int16_t v;
  std::memcpy(&v, static_cast<const char*>(base) + at, 2);
  return v;
}
inline uint16_t U16(const void* base, size_t at) { return (uint16_t)I16(base, at); }
inline uint32_t U32(const void* base, size_t at) { return (uint32_t)I32(base, at); }

constexpr size_t kAnswerPoints = 100;
// Bytes of one point of an index trend answer of the type; 0 for other types.
size_t PointSize(uint16_t type);
// The points of an index trend answer that its received bytes hold: the count at 96, cut
// to the whole points after offset 100.
int AnswerPoints(const void* answer, int length, uint16_t type);

// One minute of an index trend answer: a minute without a price keeps the one before, the
// volume is what the day's total grew by (nothing while the total reads 0). The minute's
// volume.
long long ReadAnswerMinute(const char* minute, int32_t before, double& lastTotal, DrawFenShiData& point);

// The 28-byte index trend request of a stock.
char* BuildRequest(uint16_t type, uint8_t index, uint32_t key, const StockUserInfo& stock, short& length);

// The fields of an index's real-time record the pages read.
struct PushFields {
  uint16_t minute = 0;
  int32_t high = 0, low = 0, price = 0;
  uint32_t volume = 0;
  int32_t buy = 0, sell = 0;
  int16_t lead = 0, first = 0, second = 0;
  int32_t adl = 0;
};
// False for a record too short to hold them.
bool ReadPush(const CommRealTimeData* record, PushFields& out);
// The fields of the stock's quote in a real-time push the page takes; false when the push
// carries none of it.
bool FindPush(CKqBase& page, const DataHead* head, StockUserInfo* stock, PushFields& out);

// The lead line value of a lead in ten-thousandths of the reference.
inline int32_t LeadValue(int16_t lead, int32_t reference) {
  return (int32_t)std::llround((1.0 + lead / 10000.0) * reference);
}


// Keys.
enum : UINT {
  kKeyEnter = 13,
  kKeyEsc = 27,
  kKeyPageUp = 33,
  kKeyPageDown = 34,
  kKeyEnd = 35,
  kKeyHome = 36,
  kKeyLeft = 37,
  kKeyUp = 38,
  kKeyRight = 39,
  kKeyDown = 40,
};

// The first and the last visible point of a figure.
int FirstVisible(CDrawTechKLine* figure);
int VisibleCount(CDrawTechKLine* figure);

// The cursor of a one-index page after a cursor key, over its valid points and what the
// figure shows; false when the key is not the cursor's and goes on to the region.
bool CursorForKey(UINT key, int cursor, int valid, CDrawTechKLine* figure, bool ctrl, int& to);
// A cursor key on a one-index page: the cursor moves, the page is drawn again when its
// figure scrolls, and a key that is not the cursor's goes on to the region.
int MoveCursorByKey(CCutBase& page, CDrawTechKLine* figure, int cursor, int valid, UINT key, UINT repeat, UINT flags,
                    CKqView* view);
// The zoom level of a one-index page after a step: the first step sets level 0.
int ZoomStep(int level, int step);

// The first shown child under the point takes the hit and becomes the selected one; at
// gets the valid point under it when the child is a figure, else -1.
int HitChild(const CArray<CKqBase*, CKqBase*>& children, CPoint point, CKqView* view, int selected, UINT flags,
             int valid, CKqDrawObj*& chosen, int& at);
// The selected child's cursor, else the page's own.
HCURSOR ChildCursor(CKqDrawObj* selected, int handle);

// The cursor box of a one-index page: time, price, change and the minute's volume.
void BoxTexts(CStringArray& texts, short type, int point, int32_t price, int32_t reference, int divide, int decimals,
              int32_t volume);
// The box keeps its size at the left of the price figure, under its title.
void PlaceBox(CDrawBox* box, int left, int top);
// A one-index page's titles start with its name and its price line's.
void AddNameTitles(TitleList& out, const StockUserInfo* stock);
// Draws titles over the price figure, then deletes them.
void DrawOwnTitles(CDrawTMajorIndexTrend* main, TitleList& own);
// In a split view the active page's title strip ends where its title does.
void FitExplainStrip(CDrawTMajorIndexTrend* main, CKqView* view);

// Sends a page's own request first, then what the right view adds, with the stocks' data.
// Takes every buffer.
void SendPageRequests(CKqView* view, int index, char* main, short length, StockUserInfo* stock,
                      CArray<char*, char*>& requests, CArray<short, short>& lengths,
                      CArray<StockUserInfo*, StockUserInfo*>& stocks);

// Draws on the view's window for one call.
class ViewDC {
 public:
  explicit ViewDC(CKqView* view);
  ~ViewDC();
  ViewDC(const ViewDC&) = delete;
  ViewDC& operator=(const ViewDC&) = delete;
  CKqBaseDC* get() const { return m_dc; }

 private:
  CDC* m_client = nullptr;
  CKqBaseDC* m_dc = nullptr;
};

}  // namespace indexpage
