// The frames' popup helper over the kit's popup menu, the market-type arithmetic, and the
// four caption menus: markets of the stock class, rankings, the exchanges' markets and
// the user's own blocks.
#pragma once

#include <afxwin.h>

// BuildStockPopupMenu, the market menus of a class, is the router's.
#include "frame/menus/StockPopupMenu.h"

// Shows pMenu for pOwner at (x, y). With 0x801 a chosen command is sent to the owner and
// the answer is non-zero after a shown popup; with 0xE81 (the kit's return bit) the chosen
// command comes back (0 for none). 0 when nothing could be shown.
UINT TrackExtPopupMenu(CWnd* pOwner, CMenu* pMenu, int x, int y, UINT nFlags, int nPopup);


// Parts of a 16-bit market type.
inline short MarketClassOf(unsigned short type) { return (short)(type & 0xF000); }
inline unsigned short MarketCodeWithoutKind(unsigned short type) { return (unsigned short)(type & 0xFFF0); }
inline unsigned short MarketExchangeOf(unsigned short type) { return (unsigned short)(type & 0x0F00); }
inline unsigned short MarketKindOf(unsigned short type) { return (unsigned short)(type & 0x000F); }
// A stock market of kind 0 or 14 on an exchange: not offered in the exchange market menu.
// The market type given, or for -1 the class of the current page's stock: 0 without an
// active page frame or without a stock, 0x1000 when the frame shows no cut page.
int ResolveMarketType(int nMarketType);
// The menu command of the sub-market of that type among the markets of its class; 0 when
// no market holds it.
UINT FindMarketIndex(unsigned short nMarketType);

inline bool IsSkippedStockMarket(unsigned short type) {
  return (type & 0xF000) == 0x1000 && MarketExchangeOf(type) != 0 && (MarketKindOf(type) == 0 || MarketKindOf(type) == 14);
}

namespace kr::quote {

enum class CaptionMenu { StockMarkets, Ranking, ExchangeMarkets, Blocks };
// One of the four process-wide caption menus (an empty menu before BuildCaptionMenus).
CMenu& CaptionMenuOf(CaptionMenu which);
// Fills the four caption menus anew; 1.
int BuildCaptionMenus();

// The 76-byte ranking item record of the profile's "排名菜单项目".
struct RankMenuRecord {
  unsigned char reserved[4];
  unsigned int firstId;
  unsigned int secondId;
  char firstName[32];
  char secondName[32];
};
static_assert(sizeof(RankMenuRecord) == 76);
// The name of one item of a record: at most 32 bytes, also without a terminator.
CString RankItemName(const char (&name)[32]);

}  // namespace kr::quote
