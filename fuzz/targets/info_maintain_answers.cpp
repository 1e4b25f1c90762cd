// What the maintenance window reads from the information server: an index answer split
// into whole records (never one of id -1, each with its place in the answer), and the name
// an attachment is saved under (a plain file name whatever the server sent).
#include <afx.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "infoservice/maintain/InfoModify.h"
#include "sysbench_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  std::vector<char> in(data + 1, data + size);
  const char* p = in.empty() ? nullptr : in.data();
  const int32_t n = (int32_t)in.size();
  if (data[0] % 2 == 0) {
    CZiXunInfoIndexArray nodes;
    // Every other record kept, as a filter would.
    auto keep = [](const InfoIndex& r, void*) { return (InfoIndexField::ItemId(r) & 1) == 0; };
    const int added = AppendIndexRecords(p, n, keep, nullptr, nodes);
    if (added != (added < 0 ? -1 : (int)nodes.GetSize()) || (added < 0 && nodes.GetSize() != 0)) std::abort();
    if (added >= 0 && (n <= 16 || (n - 16) % 256 != 0)) std::abort();
    for (INT_PTR i = 0; i < nodes.GetSize(); ++i) {
      const tagZiXunInfoIndexNode* node = nodes[i];
      if (node->id == -1 || node->extra < 0 || 16 + 256 * (int64_t)node->extra >= n) std::abort();
      if (std::memcmp(node->record, p + 16 + 256 * node->extra, 256) != 0) std::abort();
    }
    nodes.RemoveAllNodes();
  } else {
    const CString name(p ? p : "", (int)strnlen(p ? p : "", in.size()));
    const CString plain = PlainAttachmentName(name, 1);
    if (plain.IsEmpty() || plain == "." || plain == ".." || plain.FindOneOf("\\/:") >= 0) std::abort();
    for (int i = 0; i < plain.GetLength(); ++i)
      if ((unsigned char)plain[i] < 0x20) std::abort();
  }
  return 0;
}
