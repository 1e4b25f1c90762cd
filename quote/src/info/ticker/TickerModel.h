// What a ticker holds and works out without a window: its items, their places in the
// strip, the scroll position of a tick, what lies under the pointer, the values of a stock
// item, and the bounded reading of the answers it takes.
#pragma once

#include <afxwin.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

struct CodeInfo;
struct FavoritesSearchIndex;
struct InfoIndex;
class StockUserInfo;

namespace kr::quote::ticker {

constexpr int kBulletinKind = 2048;
constexpr int kStripLength = 5000;
constexpr int kImageWidth = 16;
constexpr int kTailBlank = 20;
constexpr int kMaxBulletins = 20;
constexpr int kImageNews = 2, kImageStock = 0, kImageBulletin = 18;

struct TickerItem {
  CRect rect;  // in the strip, the gap after the item included
  int image = -1;
  UINT format = 0;
  CString text;
  CString link;
  void* data = nullptr;  // StockUserInfo* of a stock, the 520-byte record of a bulletin
  int kind = -1;
  std::map<UINT, CString> fields;  // the shown values of a stock item

  bool IsStock() const { return data != nullptr && kind != kBulletinKind; }
};

// Places the items one after another from origin (along x, or along y when multi), each
// as long as measure says plus 1, plus the image width when it has one, plus the gap. The
// extent (0 for no items, else the lengths plus 20) comes back; offset becomes the extent
// up to and including startItem, or 0 without one.
int LayOut(std::vector<TickerItem*>& items, bool multi, int gap, CPoint origin,
           const std::function<CSize(const TickerItem&)>& measure, int startItem, int& offset);

// One tick's move of the offset (1..extent): forward past the extent wraps to 1, backward
// below 1 to the extent.
int Step(int offset, int extent, int step, bool forward);

// The item drawn at pos (along the scroll axis, from the client's start) with the strip
// shown from offset and again right after its end; -1 for none. The gap at an item's end
// belongs to no item.
int HitTest(const std::vector<TickerItem*>& items, bool multi, int gap, int pos, int offset, int extent,
            int clientLength);

// Prices and volumes of a stock item that the field table formats.
struct QuoteContext {
  long priceUnit = 1000;
  int priceDecimals = 2;
  int32_t prevClose = 0;
  uint32_t volumeBase = 0;
  int tradingMinutes = 240;
  int elapsedMinutes = 0;
};
// The text of one field id from a 145-byte real-time record; false for an id the table
// does not name.
bool FieldText(UINT id, const unsigned char* record, const QuoteContext& q, CString& out);
// Every shown field of the item (the name field excepted) from the record. Bit k of the
// result is set when the text of shown[k] changed; from the 65th field on nothing is told.
uint64_t UpdateFields(TickerItem& item, const std::vector<int>& shown, const unsigned char* record,
                      const QuoteContext& q);

// The quote records of a 0x0A03/0x0201 answer: the count at 16, records from 20, each copied
// into a zeroed 145-byte buffer; a record that does not fit the bytes ends the walk.
int WalkQuotes(const unsigned char* p, size_t n, const std::function<void(const unsigned char* record)>& f);

// The NUL-terminated name at 224 of a file answer, when it ends inside the bytes.
bool FileAnswerName(const unsigned char* p, size_t n, std::string& name);

// The bulletin records of an index answer's entries: newest first by date and time, at
// most 20, entries without a title dropped; each the entry, the answer's bytes 8..15 and its
// 256 bytes from 32.
std::vector<FavoritesSearchIndex> BulletinRecords(const std::vector<InfoIndex>& entries, const unsigned char* answer,
                                                  size_t n);

// The news items of a file's sections: the first two values make the text, the third the
// link; a section with fewer than two is left out.
struct NewsEntry {
  CString text, link;
};
std::vector<NewsEntry> ReadNews(const CString& path);

// The name of a quote field of the group "股票行情字段"; empty for one it does not hold.
CString FieldName(int id);

}  // namespace kr::quote::ticker
