// An answer on the download dialog's quote connection as the dialog reads it: whatever it
// claims, the bars, file bytes and names it hands on lie inside the bytes received, bars
// come in whole records and a file name is one plain name.
#include <afx.h>

#include <cstdlib>

#include "data/download/DownloadServerAnswer.h"

using namespace kr::quote::download;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ServerAnswer a;
  if (!ReadServerAnswer(data, size, a)) return 0;
  if (a.data != nullptr && (a.data < data || a.data + a.length > data + size)) std::abort();
  if ((a.kind == ServerAnswer::kBars || a.kind == ServerAnswer::kMergeBars) && a.length % 40 != 0) std::abort();
  if (a.kind == ServerAnswer::kFile && !IsPlainFileName(a.fileName)) std::abort();
  if (a.kind == ServerAnswer::kNotice && a.text.size() > size) std::abort();
  if (a.sets.size() * 66 > size) std::abort();
  return 0;
}
