// The scheme files of the settings folder (colour, font, external-program and column-group
// templates): the schemes listed in file order, each read into its records split at ";",
// colour and font schemes applied to the chart settings, external program records parsed.
// A listed scheme reads; no value runs past the file; a font record's face name fits.
#include <afx.h>
#include <afxwin.h>

#include <cstdlib>
#include <cstring>

#include "PublicData.h"
#include "settings/ExternalPrograms.h"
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
      LOGFONT lf{};
      if (TemplateFile::FontFromRecord(fields, 1.3f, lf) && std::strlen(lf.lfFaceName) >= LF_FACESIZE) std::abort();
      if (kind == 128 && fields.GetSize() > 0) {
        CString value = fields[0];
        for (INT_PTR f = 1; f < fields.GetSize(); ++f) value += ";" + fields[f];
        ExternalLinkItem item;
        const CString title = ParseExternalRecord(value, &item);
        if (!title.IsEmpty() && title != item.strTitle) std::abort();
      }
    }
    TemplateFile::FreeTemplateRecords(records);
    if (kind == 1 || kind == 2) {
      CPublicData* pub = GetZetPublicData();
      if (pub->GetColorProperty()->IsEmpty()) pub->Init();
      TemplateFile::LoadColorScheme(names[i], names[i], kind, nullptr);
    }
  }
  kr::fuzz::RemoveIn(4, name);
  // What the program's idle loop does between messages: wrappers of deleted fonts go.
  CGdiObject::DeleteTempMap();
  CDC::DeleteTempMap();
  return 0;
}
