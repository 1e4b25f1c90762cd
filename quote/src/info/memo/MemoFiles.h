// The memo files of an instrument: one index file of 335-byte records ("<code>.idx") and
// one content file per memo ("<number>.cnt"), in the instrument's folder of the memo
// folder; an instrument without a code keeps its memos in the folder "default".
#pragma once

#include <afx.h>

#include <cstdint>
#include <string>
#include <vector>

#include "MarketRecords.h"
#include "ZetInfoIndex.h"

namespace memo {

constexpr uint8_t kStateSaved = 0, kStateChanged = 1, kStateNew = 0xFF;

// The code text (at most six characters), "default" for none; empty for a code that could
// name a place outside the memo folder, which then has no files at all.
CString FolderName(const CodeInfo& code);
// "<memo folder><name>\" (Windows form), empty when the code has no folder.
CString FolderOf(const CodeInfo& code);
CString IndexPathOf(const CodeInfo& code);
CString ContentPathOf(const CodeInfo& code, const ZetInfoIndex& record);

// The records of the index file, whole records only; the file is made empty when missing.
// Every record read has the saved state.
std::vector<ZetInfoIndex> ReadIndex(const CodeInfo& code);
// Writes the records that are not new, in order, as saved. Without any, the instrument's
// folder goes with all its files. Content files that no written record names are removed
// with it: a deleted memo leaves nothing behind. *created tells whether the folder was new.
bool WriteIndex(const CodeInfo& code, std::vector<ZetInfoIndex>& records, bool* created = nullptr);

// A memo's text; empty when its file cannot be read. Memos saved before content numbers
// were made unique ("0.cnt", or "default.cnt" of an instrument without a code) still read.
CString ReadContent(const CodeInfo& code, const ZetInfoIndex& record);
// Writes the text as the whole file and marks the record saved; false (state unchanged)
// when the file cannot be written.
bool WriteContent(const CodeInfo& code, ZetInfoIndex& record, const CString& text, bool* created = nullptr);

// A content number for a new memo: the time of creation in seconds, moved on until no
// content file of the instrument's folder and no record in `taken` holds it.
uint32_t NewContentNumber(const CodeInfo& code, const std::vector<ZetInfoIndex>& taken, uint32_t now);

// A zero-filled record with a subject (cut before its first carriage return, at most 64
// bytes, never inside a double-byte character) and a date.
ZetInfoIndex MakeRecord(const CString& subject, uint32_t date, uint32_t content);
void SetSubject(ZetInfoIndex& record, const CString& subject);
CString SubjectOf(const ZetInfoIndex& record);

}  // namespace memo
