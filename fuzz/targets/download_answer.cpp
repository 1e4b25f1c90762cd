// An answer of the data download service as the download worker takes it: the raw header
// block and the body, unpacked up to the announced length, cut into pieces of the asked
// codes and merged into bar files that held bars before. The unpacked body never passes its
// announced length, every piece lies inside it on whole bars, and every file stays a bar
// file (whole records, keys ascending) whatever the answer held.
#include <afx.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "FinanceData.h"
#include "data/download/DayDataMerge.h"
#include "data/download/DownloadAnswer.h"
#include "datavault/KqDisk.h"
#include "sysbench_fuzz.h"

using namespace kr::quote::download;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Byte 0: bit 0-1 the kind (day, five-minute, one-minute); bytes 1-2 the header block's
  // length; then the header block and the body.
  if (size < 3) return 0;
  const int period = (data[0] & 3) == 0 ? 16 : (data[0] & 3) == 1 ? 48 : 192;
  const size_t headLength = std::min<size_t>(data[1] | (size_t)data[2] << 8, size - 3);
  const std::string head(reinterpret_cast<const char*>(data + 3), headLength);
  const uint8_t* body = data + 3 + headLength;
  const size_t bodySize = size - 3 - headLength;

  AnswerHeader header;
  if (!ParseAnswerHeader(head, header)) return 0;
  if (header.originalLength > kMaxAnswerBytes) std::abort();
  // Far smaller than the parser allows: the fuzzer must not spend its memory on bombs.
  const uint64_t limit = std::min<uint64_t>(header.originalLength, 1u << 22);
  std::string unpacked;
  const bool whole = UnpackAnswerBody(body, bodySize, limit, unpacked);
  if (unpacked.size() > limit) std::abort();
  if (!whole || unpacked.size() != header.originalLength) return 0;

  const std::vector<std::string> asked = {"600000", "600004", "000001"};
  const std::string folder = kr::fuzz::Home() + "/download";
  kr::fuzz::Remove("download");
  for (const AnswerPiece& piece : CutAnswerPieces(header, unpacked.size(), asked)) {
    if (piece.offset + piece.length > unpacked.size() || piece.length == 0 || piece.length % 40 != 0) std::abort();
    const auto* bytes = reinterpret_cast<const unsigned char*>(unpacked.data() + piece.offset);
    const size_t count = piece.length / 40;
    if (!PieceKeysFitPeriod(bytes, count, period)) continue;
    CodeInfo code{};
    code.m_marketType = 0x1101;
    std::memcpy(code.m_code, piece.code.data(), 6);
    const CString path = CKqDisk::GetDayOfPath(&code, period, 2, folder.c_str());
    // A file of bars before: every fifth key of the piece's range.
    std::vector<StockDay> bars(count);
    std::memcpy(bars.data(), bytes, piece.length);
    std::string old;
    for (size_t i = 0; i < count; i += 5) old.append(reinterpret_cast<const char*>(&bars[i]), 40);
    kr::fuzz::Put(kr::fuzz::Native(path), old);
    MergeDayData(path, bars.data(), count);
    CArray<StockDay, StockDay&> back;
    bool damaged = false;
    CKqDisk::ReadBarFile(path, back, &damaged);
    // Keys read unsigned and ascending in the old file only where the piece was ascending.
    bool oldAscending = true;
    for (size_t i = 5; i < count; i += 5)
      if ((uint32_t)bars[i].m_lDate <= (uint32_t)bars[i - 5].m_lDate) oldAscending = false;
    if (oldAscending && damaged) std::abort();
  }
  return 0;
}
