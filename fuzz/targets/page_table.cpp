// The page table "页面设置.cfg" of the pages folder: every section read as a page definition
// (a name no page may have refused, whatever the table says), then the first suiting page
// of a group chosen for a stock. A read keeps the name it was asked for, a chosen page is
// one the table holds, and a name with a folder separator is never read as a page.
#include <afx.h>

#include <evalcore/records.h>
#include <kr/gbk.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "pages/table/KqPageInfoSetting.h"
#include "pages/table/PageDefine.h"
#include "sysbench_fuzz.h"

namespace {

// A folder separator in a GBK name: a byte trailing a lead byte is part of its character.
bool HasSeparator(const CString& name) {
  const char* p = name;
  const char* end = p + name.GetLength();
  for (; p < end; p += kr::GbkCharLen(p, end))
    if (*p == '\\' || *p == '/' || *p == ':') return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kr::fuzz::PutIn(5, "页面设置.cfg", data, size);
  {
    CKqPageInfoSetting table;
    std::vector<char> names(64 * 1024);
    const DWORD n = ::GetPrivateProfileSectionNamesA(names.data(), (DWORD)names.size(), table.GetProfileName());
    std::vector<CString> sections;
    for (DWORD at = 0; at < n && sections.size() < 64;) {
      const size_t len = strnlen(names.data() + at, n - at);
      if (len == 0) break;
      sections.emplace_back(names.data() + at, (int)len);
      at += (DWORD)len + 1;
    }
    for (const CString& name : sections) {
      PageDefine page;
      const int read = PageDefine::ReadFromIni(&table, name, &page);
      if (read < -1 || read > 1 || page.m_strName != name) std::abort();
      if (read == 1 && HasSeparator(name)) std::abort();
    }
    for (short market : {(short)0x1101, (short)0x2100, (short)0x4801}) {
      KqCurKeyInfo stock{};
      stock.m_nMarket = market;
      std::memcpy(stock.m_szCode, "600000", 6);
      PageDefine current, result;
      current.m_nGroup = 1;
      if (table.FindPageForStock(&stock, &result, &current) == 1) {
        bool held = false;
        for (const CString& name : sections) held = held || name.CompareNoCase(result.m_strName) == 0;
        if (!held) std::abort();
      }
    }
  }
  kr::fuzz::RemoveIn(5, "页面设置.cfg");
  return 0;
}
