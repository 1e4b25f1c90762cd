// The bar editor's fields: a bar's values as the editor shows them and reads them back, its
// date in words, the edits it makes to a bar array (keeping the keys in order), and the
// futures codes that name one contract file for every month of a product.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "FinanceData.h"
#include "MarketRecords.h"

namespace kr::quote::bars {

// The chart periods whose bars are kept in files: 1 one-minute, 2 five-minute, 6 day bars.
// The period code of Datavault (192, 48, 16); 0 for others.
int PeriodCodeOf(int chartPeriod);

// The date key as text: unsigned (minute keys from 2012 on pass 2^31), at least six digits.
std::string DateKeyText(uint32_t key);
// The key read back from such text; none for text that is no unsigned number below 2^32.
std::optional<uint32_t> ParseDateKey(const std::string& text);
// "2017年04月15日" for a day bar, "2017年04月15日-09:30" for a minute bar (periods 1, 2),
// empty for another period.
std::string DateInWords(uint32_t key, int chartPeriod);

// A price as shown: value / unit with the instrument's decimals.
std::string PriceText(int32_t value, long unit, int decimals);

// The texts of the six value edits, read into a bar with the date key: prices times the
// unit cut toward zero, volume cut and its low 32 bits kept, turnover divided by 1000 and
// cut. The remaining fields are zero. None when a text is no number.
struct BarTexts {
  std::string date, open, high, low, close, volume, turnover;
};
std::optional<StockDay> ReadBar(const BarTexts& texts, long unit);
// The texts the editor shows for a bar (the turnover field times 1000, the volume unsigned).
BarTexts ShowBar(const StockDay& bar, long unit, int decimals);

// An edit of bar i: 0 change, 1 insert before it, 2 delete. The result keeps the keys
// strictly ascending; an edit that would not is refused (none).
enum class EditMode { kChange = 0, kInsert = 1, kDelete = 2 };
std::optional<std::vector<StockDay>> EditBars(const std::vector<StockDay>& bars, int index, EditMode mode,
                                              const StockDay& bar);

// The code of a futures key that names the product's one contract file: by sub-market
// (0x4100 letter then the month digits, 0x4200/0x4300/0x4400 two letters then two digits;
// 0x4500 unchanged). None for other markets or codes that do not fit.
std::optional<CodeInfo> NormalizeFuturesCode(const CodeInfo& key);

// A bar file loaded into the editor: missing ("文件不存在！"), empty (nothing to load, no
// message), not a bar file ("无效的文件格式！": a length that is not whole 40-byte bars, or
// keys not strictly ascending; nothing loaded, the file untouched), or its bars with their
// mark ids cleared.
enum class BarFileKind { kMissing, kEmpty, kBad, kBars };
struct BarFileContent {
  BarFileKind kind = BarFileKind::kEmpty;
  std::vector<StockDay> bars;
};
BarFileContent ReadBarFileContent(const std::string& bytes);
BarFileContent LoadBarFileAt(const std::string& nativePath);

// What a save of the chart's own bar file writes: the file's bars older than the chart's
// first bar (history the chart never loaded), then the chart's bars.
std::vector<StockDay> WithOlderFileBars(const std::vector<StockDay>& file, const std::vector<StockDay>& chart);

// Writes bars as a bar file through the atomic write, each bar's flags and mark id zero.
// Refused (false, the old file whole) when the keys are not strictly ascending or the write
// fails.
bool SaveBarFileAt(const std::string& nativePath, const std::vector<StockDay>& bars);

}  // namespace kr::quote::bars
