// Popup menus of markets and stock types: the market menus of the shell and the stock-type
// popup of the Hong Kong markets.
#pragma once

#include <afxwin.h>

// Appends the sub-markets of every market of the class ("无" with id 0 when the class has no
// market); the first item starts a column with columnStart, a separator follows each market
// that added items with separate (not after the last), one leads with leadingSeparator.
// The number of entries appended, separators included.
int BuildStockPopupMenu(CMenu* pMenu, short marketClass, BOOL columnStart, BOOL separate, BOOL leadingSeparator);

namespace kr::quote {
// The stock types of markets 0x2100 and 0x2200 with a name and stocks, each with the
// command id of its type + 501; nothing when either market is missing. Items appended.
int BuildStockTypeMenu(CMenu* pMenu);
// The command id of a stock type's menu item.
int StockTypeCommand(short type);
}  // namespace kr::quote
