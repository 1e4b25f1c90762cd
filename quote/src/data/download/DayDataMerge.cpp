/*
 * Merges a downloaded run of bars into a sorted run, in memory or in a bar file, by key range
 * instead of bar by bar. Both merges find the last old bar before the piece and the first one
 * after it by binary search, which is why the old bars and the piece must be strictly ascending.
 * The file merge checks both itself, rebuilds the whole content in one buffer and hands it to the
 * disk object, whose Close does the storing.
 */
#include "data/download/DayDataMerge.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>

#include <kr/paths.h>

#include "FinanceData.h"
#include "datavault/KqDisk.h"
#include "datavault/KqDiskFile.h"

namespace kr::quote::download {

namespace {
// Keys are compared unsigned: a minute key of 2024 is about 3,401,020,931, which a signed 32-bit
// number would hold as a negative and sort before older bars.
uint32_t Key(const StockDay& b) { return (uint32_t)b.m_lDate; }

bool StrictlyAscending(const StockDay* bars, size_t n) {
  for (size_t i = 1; i < n; ++i)
    if (Key(bars[i]) <= Key(bars[i - 1])) return false;
  return true;
}
}  // namespace

// With old keys 1, 3, 5, 8 and a piece of 3, 4, 6 the result is 1, 3, 4, 6, 8: old bar 5 goes
// although the piece has no such key, because the whole range 3 to 6 is replaced. The old run's
// order is the caller's duty.
bool MergeBarRuns(const StockDay* old, size_t oldCount, const StockDay* piece, size_t pieceCount,
                  std::vector<StockDay>& out) {
  if (pieceCount == 0 || !StrictlyAscending(piece, pieceCount)) return false;
  const uint32_t first = Key(piece[0]), last = Key(piece[pieceCount - 1]);
  const StockDay* oldEnd = old + oldCount;
  const StockDay* below = std::lower_bound(old, oldEnd, first, [](const StockDay& b, uint32_t k) { return Key(b) < k; });
  const StockDay* above = std::upper_bound(old, oldEnd, last, [](uint32_t k, const StockDay& b) { return k < Key(b); });
  std::vector<StockDay> merged;
  merged.reserve((size_t)(below - old) + pieceCount + (size_t)(oldEnd - above));
  merged.insert(merged.end(), old, below);
  merged.insert(merged.end(), piece, piece + pieceCount);
  merged.insert(merged.end(), above, oldEnd);
  // Swapped in last, so old may point into out itself.
  out.swap(merged);
  return true;
}

MergeResult MergeDayData(const char* path, const StockDay* piece, size_t count, std::string* error) {
  if (piece == nullptr || count == 0) return MergeResult::kEmpty;
  if (!StrictlyAscending(piece, count)) {
    if (error) *error = "the piece's keys are not ascending";
    return MergeResult::kRefused;
  }
  const char* pieceBytes = reinterpret_cast<const char*>(piece);
  const size_t pieceLength = count * sizeof(StockDay);
  std::unique_ptr<CKqDiskFile> file(CKqDisk::GetFile(path, 1));
  std::string result;
  size_t pieceAt = 0;
  if (!file) {
    file.reset(CKqDisk::GetFile(path, 0));
    if (!file) {
      if (error) *error = std::string("cannot create ") + path;
      return MergeResult::kNoFile;
    }
    result.assign(pieceBytes, pieceLength);
  } else {
    const std::string& old = file->Content();
    // The file is read whole into memory by the disk object, aligned as any heap block.
    const auto* oldBars = reinterpret_cast<const StockDay*>(old.data());
    const size_t oldCount = old.size() / sizeof(StockDay);
    // An existing file of zero bytes counts as whole: it has no bars, and the merge leaves just
    // the piece.
    const bool damaged = old.size() % sizeof(StockDay) != 0 || !StrictlyAscending(oldBars, oldCount);
    if (damaged) {
      // Kept for whoever wants to look at it; the piece starts a clean file.
      if (!kr::WriteFileAtomically(file->NativePath() + ".bad", old)) {
        if (error) *error = "cannot keep the damaged file";
        return MergeResult::kNoFile;
      }
      result.assign(pieceBytes, pieceLength);
    } else {
      const uint32_t first = Key(piece[0]), last = Key(piece[count - 1]);
      const StockDay* oldEnd = oldBars + oldCount;
      const StockDay* below =
          std::lower_bound(oldBars, oldEnd, first, [](const StockDay& b, uint32_t k) { return Key(b) < k; });
      const StockDay* above =
          std::upper_bound(oldBars, oldEnd, last, [](uint32_t k, const StockDay& b) { return k < Key(b); });
      // Byte offsets are taken now because the bar pointers must not be used once TakeContent has
      // moved the content out.
      const size_t head = (size_t)(below - oldBars) * sizeof(StockDay);
      const size_t tailAt = (size_t)(above - oldBars) * sizeof(StockDay);
      const size_t tail = old.size() - tailAt;
      // Rebuilt in the old content's own buffer: the tail moved to follow the piece, the
      // piece copied over the bars it replaces.
      result = file->TakeContent();
      const size_t total = head + pieceLength + tail;
      // Growing comes before the move and cutting after it, so the tail is never lost. With 5 old
      // bars (200 bytes) and 3 new ones replacing the third, head is 80, tailAt 120 and tail 80;
      // the buffer grows to 280 and the tail moves from 120 to 200 before the piece overwrites its
      // old place.
      if (total > result.size()) result.resize(total);
      std::memmove(&result[head + pieceLength], result.data() + tailAt, tail);
      std::memcpy(&result[head], pieceBytes, pieceLength);
      result.resize(total);
      pieceAt = head;
    }
  }
  // Flags and mark ids belong to a page's run; the file keeps the trading data only.
  static_assert(sizeof(StockDay) - offsetof(StockDay, m_nMark) == sizeof(uint64_t));
  char* bytes = result.data();
  const uint64_t zero = 0;
  for (size_t at = pieceAt + offsetof(StockDay, m_nMark); at < pieceAt + pieceLength; at += sizeof(StockDay))
    std::memcpy(bytes + at, &zero, sizeof zero);
  file->ReplaceContent(std::move(result));
  if (!file->Close()) {
    if (error) *error = std::string("cannot store ") + path;
    return MergeResult::kNoFile;
  }
  return MergeResult::kMerged;
}

}  // namespace kr::quote::download
