// A downloaded piece of bars merged into an instrument's bar file: the piece replaces every
// bar of its key range, the bars before and after it stay. The file is replaced whole
// (through the atomic write), so a failed or cut download leaves the old file as it was.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct StockDay;

namespace kr::quote::download {

// The bars of old (strictly ascending) with the piece merged in: the old bars below the
// piece's first key, the piece, the old bars above its last key. False (out untouched)
// when the piece's keys are not strictly ascending.
bool MergeBarRuns(const StockDay* old, size_t oldCount, const StockDay* piece, size_t pieceCount,
                  std::vector<StockDay>& out);

enum class MergeResult {
  kMerged,    // the file holds the merged bars
  kRefused,   // the piece is not strictly ascending: the file stands as it was
  kNoFile,    // the file could not be opened or stored: it stands as it was
  kEmpty,     // an empty piece: nothing done
};

// Merges a piece into the bar file at path (as CKqDisk::GetDayOfPath gives it). A missing
// file is created with the piece; a damaged one (length no multiple of 40, keys not
// ascending) is kept as "<name>.bad" and replaced by the piece. The piece's flags and mark
// ids are not stored.
MergeResult MergeDayData(const char* path, const StockDay* piece, size_t count, std::string* error = nullptr);

}  // namespace kr::quote::download
