// Formulas coming in from files: the formula file dialog, the reader of another vendor's
// formula files, and the two ways a formula lands in the store and a page (a foreign
// record, a copy of a tree's formula).
#pragma once

#include <afxwin.h>

#include <memory>
#include <vector>

class CMapVariabile;
class CTreeCtrlFormula;
class CDlgFormulaMan;
struct QmvExpress;

namespace formulary {

// The manager's import flags.
enum : WORD {
  kImportOverwrite = 1,
  kImportRename = 2,
  kImportBack = 4,
  kImportTemporary = 0x8000,
};

using ForeignRecords = std::vector<std::unique_ptr<QmvExpress>>;

// The open ("引入公式") or save ("输出公式") dialog of formula files; IDOK with the path.
INT_PTR AskFormulaFilePath(BOOL open, CString& path);

// Recognises bytes: 2 the library's own archive, 0 neither that nor a foreign file with a
// positive count whose offset table lies inside the bytes, 1 a foreign file whose readable
// records (of any kind but 1) went to records. Records point into bytes.
int ParseQmvFormulaFile(const BYTE* bytes, size_t length, ForeignRecords& records);
// One foreign record at [start, end) of the file: -1 dropped (a block passes the record or
// the file), 0 skipped (kind 1), 1 appended to records.
int ParseQmvFormulaRecord(const BYTE* file, size_t fileLength, size_t start, size_t end, ForeignRecords& records);

// Stores a foreign record's formula in map and inserts it into page (or the manager's page
// of its kind). With kImportOverwrite a formula of the same name and type is filled again
// in place (no new item); otherwise a clash takes a free name. FALSE for an unreadable record.
BOOL AddImportedFormula(CMapVariabile* map, WORD flags, const QmvExpress* record, CTreeCtrlFormula* page,
                        CDlgFormulaMan* manager);

}  // namespace formulary
