// What the publishing window reads from the information server: an index answer filtered
// to the user's own items, a content answer split into its text, signatures and attachment
// placeholders (names kept without folders), and attachment answers matched to their rows
// by the id that ends the echoed path.
#include <afx.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "infoservice/items/InfoAttachments.h"
#include "infoservice/items/InfoItemPackets.h"
#include "sysbench_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  std::vector<char> in(data + 2, data + size);
  const char* p = in.empty() ? nullptr : in.data();
  const int32_t n = (int32_t)in.size();
  switch (data[0] % 3) {
    case 0: {
      CZiXunInfoIndexArray nodes;
      const int added = AppendOwnItems(p, n, 501, 10000, nodes);
      if (added != (added < 0 ? -1 : (int)nodes.GetSize())) std::abort();
      for (INT_PTR i = 0; i < nodes.GetSize(); ++i)
        if (InfoIndexField::Publisher(*nodes[i]->record) != 501 || !InfoItemHasAnnex(*nodes[i]->record)) std::abort();
      nodes.RemoveAllNodes();
      break;
    }
    case 1: {
      InfoIndex record{};
      record.m_cReserved0[0] = 0x7F;
      for (int i = 0; i < data[1] % 6; ++i) record.SetAnnexId(i, 100 + i);
      InfoContentText text;
      CInfoAnnexArray annexes;
      InfoSignRecord first{}, second{};
      EmptyInfoSignRecord(first);
      EmptyInfoSignRecord(second);
      // The text is read in place: it must lie inside the content.
      if (ParseInfoContent(&record, p, n, text, &annexes, &first, &second) &&
          (text.data != p || text.length < 1 || text.length > n))
        std::abort();
      if (annexes.GetSize() > 5) std::abort();
      if ((first.m_cType != 1 && first.m_cType != 0xFF) || (second.m_cType != 2 && second.m_cType != 0xFF)) std::abort();
      CInfoAttachmentList list;
      list.AddPlaceholders(annexes);
      for (INT_PTR i = 0; i < list.GetCount(); ++i)
        if (std::strpbrk(list.At(i)->m_szFileName, "\\/")) std::abort();
      if (list.Total() != 0) std::abort();
      break;
    }
    default: {
      // Five placeholders, then answers: byte 1 the path's length, the path, the bytes.
      InfoIndex record{};
      record.m_cReserved0[0] = 0x7F;
      CInfoAnnexArray annexes;
      for (int i = 0; i < 5; ++i) {
        record.SetAnnexId(i, 7000 + i);
        tagZiXunNoticeAnnexInfo* a = NewAnnexBlock(0);
        std::strcpy(a->m_szFileName, "a.txt");
        a->m_nIdOrTimeLow = 7000 + i;
        a->m_cNumber = (uint8_t)((i + 1) | 0x80);
        annexes.Add(a);
      }
      CInfoAttachmentList list;
      list.AddPlaceholders(annexes);
      const size_t cut = std::min<size_t>(in.size(), data[1]);
      const CString path(p ? p : "", (int)cut);
      list.OnAttachmentData(path, p ? p + cut : nullptr, (int32_t)(in.size() - cut));
      uint64_t sum = 0;
      for (INT_PTR i = 0; i < list.GetCount(); ++i) sum += list.At(i)->m_nLength;
      if (sum != list.Total() || list.GetCount() != 5) std::abort();
      break;
    }
  }
  return 0;
}
