// The text forms of the block commands: a block import file's lines and the request for the
// system stock pool; the indicator lists of the tool bar's drop-down buttons.
#pragma once

#include <afxwin.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include <MarketRecords.h>

namespace kr::quote {
// Lines at "\r\n", fields at spaces: the market type in decimal, then the code (its first
// six characters). A line with fewer than two fields gives nothing. The number of lines.
int ParseBlockImport(const char* text, size_t length, CArray<CodeInfo, CodeInfo&>& codes);
// The 64-byte 0x0408 request for "系统股票池".
std::vector<char> BuildStockPoolRequest(uint8_t packetIndex);
// The menu of an indicator drop-down button: the stock-type popup for 30042, else the
// entries of the button's section of "TechList.ini" ("key\tvalue", ids 1, 2, ...). 1.
int FillIndicatorListMenu(CMenu* pMenu, UINT nButton);
}  // namespace kr::quote
