/*
 * Turns the bytes of a foreign formula file into formulas in the store and nodes in a page.
 * ParseQmvFormulaFile recognises the bytes and cuts them into records, ParseQmvFormulaRecord
 * checks the extent of one record and notes where its parts lie, and AddImportedFormula builds a
 * value from such a record, settles a name clash and inserts the node. Parsed records hold
 * pointers into the caller's bytes, so that buffer has to stay alive and unmoved until the last
 * record has been added.
 */
#include "manager/FormulaImport.h"

#include <ZetFileDialogBase.h>
#include <evalcore/expression.h>
#include <evalcore/records.h>

#include <algorithm>
#include <cstring>

#include "manager/DlgFormulaMan.h"
#include "store/CategoryNames.h"
#include "tree/TreeCtrlFormula.h"

namespace formulary {

namespace {
constexpr size_t kTableOffset = 20;
constexpr size_t kCountOffset = 8;
constexpr size_t kParamSize = sizeof(QmvParam);
// Bytes stepped over between the coordinates and the first block; nothing here reads them.
constexpr size_t kAfterCoordinates = 32;

bool ReadU32(const BYTE* file, size_t length, size_t at, uint32_t& out) {
  // The first test keeps the subtraction from wrapping: of 10 bytes, offset 6 can be read and 7
  // cannot.
  if (at > length || length - at < 4) return false;
  std::memcpy(&out, file + at, 4);
  return true;
}
}  // namespace

INT_PTR AskFormulaFilePath(BOOL open, CString& path) {
  CZetFileDialogBase dialog(open, "EXP", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                            "公式类型1 (*.EXP)|*.EXP|公式类型2 (*.FNC)|*.FNC|公式类型3 (*.DTA)|*.DTA|所有文件 (*.*)|*.*||");
  dialog.m_ofn.lpstrTitle = open ? "引入公式" : "输出公式";
  const INT_PTR result = dialog.DoModal();
  if (result == IDOK) path = dialog.GetPathName();
  return result;
}

int ParseQmvFormulaRecord(const BYTE* file, size_t fileLength, size_t start, size_t end, ForeignRecords& records) {
  if (!file || start >= end || end > fileLength) return -1;
  const BYTE* rec = file + start;
  const size_t span = end - start;
  uint32_t kind = 0, count = 0;
  if (!ReadU32(rec, span, 4, kind)) return -1;
  // Tested before the size checks, so a short record of this kind counts as skipped, not dropped.
  if (kind == 1) return 0;
  if (span < QMV_PARAM_OFFSET || !ReadU32(rec, span, QMV_PARAM_COUNT_OFFSET, count)) return -1;
  // Dividing the space left, instead of multiplying count, cannot overflow; it also keeps the
  // offset after the parameters within span.
  if (count > (span - QMV_PARAM_OFFSET) / kParamSize) return -1;
  auto made = std::make_unique<QmvExpress>();
  made->m_pRecord = rec;
  made->m_pEnd = rec + span;
  for (uint32_t i = 0; i < count && i < static_cast<uint32_t>(QMV_MAX_PARAMS); ++i)
    made->m_ayParam->Add(reinterpret_cast<QmvParam*>(const_cast<BYTE*>(rec + QMV_PARAM_OFFSET + kParamSize * i)));
  // Steps over the full count, although at most QMV_MAX_PARAMS parameters were kept.
  size_t at = QMV_PARAM_OFFSET + kParamSize * count;
  const int coordinates = QmvUserDefCoordinate::GetLen(rec + at, static_cast<long>(span - at));
  if (coordinates < 0) return -1;
  at += static_cast<size_t>(coordinates) + kAfterCoordinates;
  for (const BYTE*& block : made->m_pBlock) {
    uint32_t length = 0;
    // ReadU32 fails first when at has run past the record, so the last subtraction cannot wrap.
    // With span 100 and at 60, a length up to 36 fits.
    if (!ReadU32(rec, span, at, length) || length >= fileLength || length > span - at - 4) return -1;
    // Points at the length word, not at the text after it.
    block = rec + at;
    at += 4 + length;
  }
  if (at >= span) return -1;
  const long rest = static_cast<long>(span - at);
  if (QmvEidolon::GetLen(rec + at, rest) < 0) return -1;
  if (QmvEidolon::IsValid(rec + at, rest)) {
    made->m_pEidolon = rec + at;
    made->m_pNextData = QmvEidolon::GetNextData(rec + at, rest);
  }
  records.push_back(std::move(made));
  return 1;
}

int ParseQmvFormulaFile(const BYTE* bytes, size_t length, ForeignRecords& records) {
  if (!bytes) return 1;
  // The own archive's head begins with its count and magic word.
  uint32_t first = 0, magic = 0;
  if (ReadU32(bytes, length, 0, first) && ReadU32(bytes, length, 4, magic) && magic == KqFormulaFileHead::kMagic &&
      static_cast<int32_t>(first) >= 0)
    return 2;
  uint32_t raw = 0;
  if (!ReadU32(bytes, length, kCountOffset, raw)) return 0;
  const auto count = static_cast<int32_t>(raw);
  // The length is tested before it is subtracted from: 100 bytes leave room for (100 - 20) / 4 =
  // 20 entries.
  if (length < kTableOffset || count <= 0 || static_cast<size_t>(count) > (length - kTableOffset) / 4) return 0;
  // Record 0 follows the table; record i starts 4 bytes past table entry i - 1.
  std::vector<size_t> starts;
  // With 3 records, record 0 starts at 20 + 12 = 32, and the entries at 20 and 24 give records 1
  // and 2.
  starts.push_back(kTableOffset + 4 * static_cast<size_t>(count));
  for (int32_t i = 1; i < count; ++i) {
    uint32_t entry = 0;
    ReadU32(bytes, length, kTableOffset + 4 * static_cast<size_t>(i - 1), entry);
    starts.push_back(static_cast<size_t>(entry) + 4);
  }
  for (size_t i = 0; i < starts.size(); ++i) {
    // A next start that does not lie further on cannot end this record, which then runs to the end
    // of the file. Starts 32, 132, 90 in 200 bytes give [32,132), [132,200) and [90,200).
    const size_t end = i + 1 < starts.size() && starts[i + 1] > starts[i] ? std::min(starts[i + 1], length) : length;
    ParseQmvFormulaRecord(bytes, length, starts[i], end, records);
  }
  return 1;
}

BOOL AddImportedFormula(CMapVariabile* map, WORD flags, const QmvExpress* record, CTreeCtrlFormula* page,
                        CDlgFormulaMan* manager) {
  if (!map || !record) return FALSE;
  auto* value = new CExpValue;
  if (!value->Serialize(record) || !value->GetExp()) {
    delete value;
    return FALSE;
  }
  CExpression* exp = value->GetExp();
  if (flags & kImportTemporary) exp->AddStyle(kImportTemporary);
  const BYTE type = exp->GetExpressType();
  CValue* known = nullptr;
  if (map->Lookup(exp->GetName(), type, known) && known) {
    if ((flags & kImportOverwrite) && known->GetExp()) {
      static_cast<CExpValue*>(known)->Serialize(record);
      if (flags & kImportTemporary) known->GetExp()->AddStyle(kImportTemporary);
      delete value;
      return TRUE;
    }
    // Expression and value are renamed together before the value is stored under that name.
    const CString name = GetIdentifierExpressName(exp->GetName(), type, map);
    exp->SetName(name);
    value->ReName(name);
  }
  map->AddExpress(exp->GetName(), value);
  // The page by the record's kind, the category its node takes.
  const int kind = record->GetKind();
  CString pageName = g_strOther;
  int category = kCategoryIndicator;
  if (kind == 0) pageName = g_strCondition, category = kCategoryCondition;
  else if (kind == 3 || kind == 4) pageName = g_strIndicator;
  else if (kind == 5) pageName = g_strColorKLine, category = kCategoryColorKLine;
  CTreeCtrlFormula* target = page;
  if (!target && manager) {
    target = manager->FindPageByName(pageName);
    if (!target) target = manager->FindPageByName(g_strIndicator);
  }
  // Without a page the formula stays in the store and still counts as added.
  if (!target) return TRUE;
  CString group = record->m_pNextData ? record->GetBlockText(record->m_pNextData) : g_strOther;
  if (group.IsEmpty()) group = g_strOther;
  target->InsertFormulaNode(page ? pageName : target->m_strName, category, group, value, nullptr, 0);
  return TRUE;
}

}  // namespace formulary
