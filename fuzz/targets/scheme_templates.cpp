// The scheme files of the settings folder (colour, font, external-program and column-group
// templates): the schemes listed in file order, each read into its records split at ";".
// A listed scheme reads; no value runs past the file.
#include <afx.h>

#include <cstdlib>

#include "settings/TemplateFile.h"
#include "sysbench_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static const int kKinds[] = {1, 2, 128, 4};
  const int kind = kKinds[data[0] & 3];
  const CString name = TemplateFile::GetTemplateFileName(kind);
  kr::fuzz::PutIn(4, name, data + 1, size - 1);
  CStringArray names;
  const int count = TemplateFile::GetTemplateNames(names, kind);
  if (count != names.GetSize() || (size_t)count > size) std::abort();
  for (int i = 0; i < count && i < 64; ++i) {
    TemplateFile::TemplateRecords records;
    TemplateFile::ReadTemplateSection(names[i], records, kind);
    for (INT_PTR r = 0; r < records.GetSize(); ++r) {
      const CStringArray& fields = *records[r];
      int total = 0;
      for (INT_PTR f = 0; f < fields.GetSize(); ++f) total += fields[f].GetLength();
      if (total > 1022 || (size_t)total > size) std::abort();
    }
    TemplateFile::FreeTemplateRecords(records);
  }
  kr::fuzz::RemoveIn(4, name);
  return 0;
}
