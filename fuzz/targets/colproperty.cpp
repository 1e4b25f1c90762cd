// Column overrides ("ColProperty.cfg"): records of every style looked up in the file.
// The section is an ASCII name, so that seeds mean the same with and without the GBK
// execution charset.
#include <afx.h>

#include <ColumnCatalogue.h>

#include "sysbench_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kr::fuzz::PutIn(4, "ColProperty.cfg", data, size);
  CString section = "Fuzz";
  for (WORD style : {(WORD)1, (WORD)3}) {
    for (WORD id : {(WORD)1, (WORD)10001, (WORD)10002, (WORD)65535}) {
      CMapWordToPtrEx m;
      m.ModifyStyle(style, (WORD)~style);
      CZetTableColProperty rec(id, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0, 7);
      CString value;
      m.SetAt(id, &rec, nullptr, value, section);
      CString name;
      jwTableColumnBase::GetColName(nullptr, id, name, section);
    }
  }
  kr::fuzz::RemoveIn(4, "ColProperty.cfg");
  return 0;
}
