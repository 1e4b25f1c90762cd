// Another vendor's formula file: the offset table and every record walked inside the bytes,
// each record read into a formula, and the formulas put into a check tree over a map of
// their own as the import dialog does. Byte 0 bit 0: import with automatic names, else
// overwriting; the file follows.
#include <afxcmn.h>

#include <evalcore/expression.h>
#include <evalcore/records.h>

#include <cstdlib>
#include <vector>

#include "manager/FormulaImport.h"
#include "tree/TreeCtrlFormula.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const WORD flags = (data[0] & 1) ? formulary::kImportRename : formulary::kImportOverwrite;
  // The records point into the bytes: a copy of exactly the file, so a read past it is caught.
  std::vector<BYTE> file(data + 1, data + size);
  static CWnd* parent = [] {
    auto* wnd = new CWnd;
    wnd->Attach(::CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 300, 300, nullptr, nullptr, nullptr, nullptr));
    return wnd;
  }();
  formulary::ForeignRecords records;
  const int kind = formulary::ParseQmvFormulaFile(file.data(), file.size(), records);
  if (kind != 1 && !records.empty()) std::abort();
  CMapVariabile imported;
  {
    CTreeCtrlFormula tree("");
    tree.Create(WS_CHILD | TVS_CHECKBOXES, CRect(0, 0, 200, 200), parent, 1001);
    tree.m_pMap = &imported;
    for (auto& record : records) {
      if (record->m_pRecord < file.data() || record->m_pEnd > file.data() + file.size()) std::abort();
      formulary::AddImportedFormula(&imported, flags, record.get(), &tree, nullptr);
    }
    tree.DestroyWindow();
  }
  for (INT_PTR i = 0; i < imported.GetValueCount(); ++i) delete imported.GetValueAt(i);
  imported.RemoveAll();
  return 0;
}
