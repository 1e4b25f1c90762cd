// The block files' formats and the few file operations the block lists need, apart from
// the settings object so that readers of outside files can be driven with plain bytes.
#pragma once

#include <afx.h>
#include <afxtempl.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "MarketRecords.h"

namespace chartcraft::blocks {

constexpr int32_t kBlockMark = 888;
constexpr int16_t kOlderMark = 165;

enum class BlockLayout {
  Empty,    // 0 bytes: a valid block without stocks
  Current,  // mark 888, then 8-byte keys
  Older,    // 16-bit mark 165, then 12-byte records whose code starts at byte 2
  Unknown,  // neither mark (also 1 to 3 bytes)
};

struct BlockContent {
  BlockLayout layout = BlockLayout::Unknown;
  std::vector<CodeInfo> keys;       // the current layout's keys
  std::vector<std::string> codes;   // the older layout's codes, as their 6 bytes up to a NUL
};

BlockContent ParseBlock(const uint8_t* data, size_t size);
// The bytes of a current-layout file holding the keys.
std::string EncodeBlock(const std::vector<CodeInfo>& keys);

// A block name is used as a file name: it must not be empty nor name anything outside
// the block folder or a device-like name (separators, ':', "..", control characters).
bool IsSafeBlockName(const CString& name);
// The block folder's file of the trimmed name with the extension, or empty when the name
// is not safe.
CString BlockFile(CString name, const char* extension = ".blk");
// The same in a block folder already known, for walks over many blocks: the folder look-up
// makes sure the folder exists, a check per file would cost more than the read.
CString BlockFileIn(const CString& folder, CString name, const char* extension = ".blk");

// The whole file; false when it cannot be opened or read.
bool ReadWholeFile(const CString& path, std::string* bytes);
// Writes the bytes beside the file and renames them over it, so that a failure leaves the
// old content whole.
bool ReplaceWholeFile(const CString& path, const std::string& bytes);

// The raw lines between the line "[section]" (without case) and the next line that
// starts with "[", as a reader of INI text that the profile functions do not parse.
void SectionLines(const std::string& text, const CString& section, CStringArray& out);

}  // namespace chartcraft::blocks
