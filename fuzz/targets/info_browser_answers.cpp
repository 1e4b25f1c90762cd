// What the information data browser, its search and the maintenance dialog read from
// outside: a content answer split into text and attachment names, a clicked address and
// the attachment list made of the names, an index answer kept as its request's file, the
// kept index files searched, and a maintenance file's bytes as records.
#include <afx.h>

#include <InfoRequests.h>
#include <KqFilePath.h>
#include <KqTools.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "info/browser/BrowseRows.h"
#include "info/manage/DlgInfoManage.h"
#include "infoservice/items/InfoItemPackets.h"
#include "net/FrameNetHost.h"
#include "sysbench_fuzz.h"

using namespace kr::quote::info::browse;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // Byte 0 picks the reader, byte 1 its option; the rest, in a buffer of its own size.
  std::vector<char> in(data + 2, data + size);
  const char* p = in.empty() ? nullptr : in.data();
  const long n = (long)in.size();
  switch (data[0] % 5) {
    case 0: {
      // A content answer of an item with data[1] % 6 attachments.
      InfoIndex record{};
      record.m_cReserved0[0] = 0x7F;
      for (int i = 0; i < data[1] % 6; ++i) record.SetAnnexId(i, 100 + i);
      InfoContentText part;
      CInfoAnnexArray annexes;
      InfoSignRecord first{}, second{};
      const bool signs = data[1] & 0x80;
      if (ParseInfoContent(&record, p, (int32_t)n, part, &annexes, signs ? &first : nullptr, signs ? &second : nullptr)) {
        if (annexes.GetSize() > 5 || part.data != p || part.length < 1 || part.length > n) std::abort();
        const CString text = part.ToString();
        CStringArray names;
        for (INT_PTR i = 0; i < annexes.GetSize(); ++i) {
          if (annexes[i]->m_szFileName[79] != 0 || annexes[i]->m_nLength != 0) std::abort();
          names.Add(annexes[i]->m_szFileName);
        }
        InsertAttachmentList(text, AttachmentList("<DIV>TNKHTML_Replace_Name_List</DIV>",
                                                  "<a href=\"TNKHTML_Replace_Name_Href\">TNKHTML_Replace_Name</a>", names));
      }
      FreeInfoAnnexes(annexes);
      break;
    }
    case 1: {
      int index = -1;
      const LinkAction a = ParseClickedLink(CString(p, (int)n), &index);
      if (a != LinkAction::kAttachment && index != -1) std::abort();
      InfoIndex r{};
      if (p) std::memcpy(r.m_szFileName, p, std::min<size_t>(in.size(), sizeof r.m_szFileName - 1));
      if (AttachmentPath(r, index).GetLength() > (int)sizeof r.m_szFileName + 12) std::abort();
      ProposedFileName(r);
      break;
    }
    case 2: {
      // An index answer: what is kept are whole records.
      const std::string info = kr::fuzz::Native(CKqFilePath::GetPath(10));
      std::error_code ec;
      std::filesystem::remove_all(info, ec);  // what the other readers left there
      kr::quote::net::KeepInfoIndexAnswer(p, n);
      for (auto it = std::filesystem::recursive_directory_iterator(info, ec);
           !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file(ec) && it->file_size(ec) % sizeof(InfoIndex) != 0) std::abort();
      std::filesystem::remove_all(info, ec);
      break;
    }
    case 3: {
      // A kept index file searched by a key (byte 1 picks dates instead).
      const CString folder = CKqFilePath::GetPath(10) + "fuzz\\";
      CKqTools::CreatPath(folder);
      kr::fuzz::Put(kr::fuzz::Native(folder + "a.idx"), reinterpret_cast<const uint8_t*>(p), in.size());
      CStringArray keys;
      if (data[1] & 1) keys.Add("公告");
      const CString result = ZetSearchPath() + "fuzz.fav";
      std::atomic<long> state{0};
      const int added =
          FindKeyInIndex(folder, keys, (data[1] & 1) ? 0 : 1, 30000000, "s", "k", "t.ini", result, ".idx", nullptr, state);
      int count = 0;
      FavoritesSearchIndex* recs = GetDataByFavorites(count, result);
      if (count != added) std::abort();
      delete[] recs;
      EmptyFavorites(result, 1);
      break;
    }
    default: {
      std::vector<FavoritesSearchIndex> favs;
      std::vector<InfoIndex> index;
      const CString path = (data[1] & 1) ? "x.fav" : "x.idx";
      const int kind = CDlgInfoManage::SplitFileBytes(path, p, n, favs, index);
      const size_t bytes = favs.size() * sizeof(FavoritesSearchIndex) + index.size() * sizeof(InfoIndex);
      if (kind < 0 ? bytes != 0 : (bytes > in.size() || (favs.empty() && index.empty() && n > 0))) std::abort();
      break;
    }
  }
  return 0;
}
