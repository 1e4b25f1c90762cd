#include "data/download/DayDataMerge.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include <kr/paths.h>

#include "FinanceData.h"
#include "datavault/KqDisk.h"
#include "datavault/KqDiskFile.h"

namespace kr::quote::download {

namespace {
uint32_t Key(const StockDay& b) { return (uint32_t)b.m_lDate; }

bool StrictlyAscending(const StockDay* bars, size_t n) {
  for (size_t i = 1; i < n; ++i)
    if (Key(bars[i]) <= Key(bars[i - 1])) return false;
  return true;
}
}  // namespace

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
  out.swap(merged);
  return true;
}

MergeResult MergeDayData(const char* path, const StockDay* piece, size_t count, std::string* error) {
  if (piece == nullptr || count == 0) return MergeResult::kEmpty;
  if (!StrictlyAscending(piece, count)) {
    if (error) *error = "the piece's keys are not ascending";
    return MergeResult::kRefused;
  }
  std::vector<StockDay> fresh(piece, piece + count);
  for (StockDay& b : fresh) {
    // Flags and mark ids belong to a page's run; the file keeps the trading data only.
    b.m_nMark = 0;
    b.m_nReserved = 0;
    b.m_nMarkId = 0;
  }
  std::unique_ptr<CKqDiskFile> file(CKqDisk::GetFile(path, 1));
  std::vector<StockDay> result;
  if (!file) {
    file.reset(CKqDisk::GetFile(path, 0));
    if (!file) {
      if (error) *error = std::string("cannot create ") + path;
      return MergeResult::kNoFile;
    }
    result = std::move(fresh);
  } else {
    const uint64_t length = file->GetLength();
    std::vector<StockDay> old;
    bool damaged = length % sizeof(StockDay) != 0;
    if (!damaged && length > 0) {
      old.resize((size_t)(length / sizeof(StockDay)));
      file->Seek(0, CKqDiskFile::begin);
      damaged = file->Read(old.data(), (uint32_t)length) != length || !StrictlyAscending(old.data(), old.size());
    }
    if (damaged) {
      // Kept for whoever wants to look at it; the piece starts a clean file.
      std::string bad;
      file->Seek(0, CKqDiskFile::begin);
      bad.resize((size_t)length);
      if (length > 0) file->Read(bad.data(), (uint32_t)length);
      if (!kr::WriteFileAtomically(file->NativePath() + ".bad", bad)) {
        if (error) *error = "cannot keep the damaged file";
        return MergeResult::kNoFile;
      }
      result = std::move(fresh);
    } else if (!MergeBarRuns(old.data(), old.size(), fresh.data(), fresh.size(), result)) {
      return MergeResult::kRefused;
    }
  }
  file->SetLength(0);
  file->Seek(0, CKqDiskFile::begin);
  file->Write(result.data(), (uint32_t)(result.size() * sizeof(StockDay)));
  if (!file->Close()) {
    if (error) *error = std::string("cannot store ") + path;
    return MergeResult::kNoFile;
  }
  return MergeResult::kMerged;
}

}  // namespace kr::quote::download
