// The order in which the keyboard finder searches the markets: "KeyboardOrder.ini" of the
// settings folder, one section per chart style, each key a market type in hexadecimal.
#pragma once

#include <afx.h>

#include <vector>

struct KqStockPosition;

namespace kr::quote::keys {

// One market type of an exchange as the finder gets it.
struct OrderedMarket {
  short market = 0;
  int first = 0;
  int count = 0;
  CString name;
};

// The markets in search order: those the style's section ranks first, in its order, then
// the others in exchange order, each of them written into the section so that the user can
// move it. markets is in exchange order.
std::vector<OrderedMarket> OrderMarkets(const std::vector<OrderedMarket>& markets, const CString& file,
                                        const CString& section);

// A type name cut to at most 20 bytes, never in the middle of a double-byte character.
CString CutTypeName(const char* name, int size);

}  // namespace kr::quote::keys
