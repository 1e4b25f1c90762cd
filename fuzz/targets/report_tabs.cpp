// The report-tab files ("ReportTab.ini" and the user's "ReportTabUsr.ini") read for a
// section: every tab kept has at least three fields, no two top-level captions are equal
// without regard to case, and children have no children of their own.
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "pages/tables/ReportTabs.h"

namespace {

void Check(const std::vector<kr::quote::tables::ReportTabDefinition>& tabs) {
  for (size_t i = 0; i < tabs.size(); ++i) {
    if (tabs[i].nFields < 3) std::abort();
    for (size_t j = 0; j < i; ++j)
      if (tabs[i].strCaption.CompareNoCase(tabs[j].strCaption) == 0) std::abort();
    for (const auto& child : tabs[i].children)
      if (child.nFields < 3 || !child.children.empty()) std::abort();
  }
}

}  // namespace

// Input: byte 0 bit 0: markets named by "市场名" are known; the shipped file, NUL, the
// user's file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const bool known = (data[0] & 1) != 0;
  std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  const size_t nul = rest.find('\0');
  const std::string_view shipped = rest.substr(0, nul);
  const std::string_view user = nul == std::string_view::npos ? std::string_view() : rest.substr(nul + 1);
  auto names = [known](short market, CString& name) {
    if (!known) return false;
    name.Format("类型%04X", (unsigned)(unsigned short)market);
    return true;
  };
  for (const char* section : {"1000", "2000", "股票风格"}) Check(kr::quote::tables::ReadReportTabs(shipped, user, section, names));
  // Every section named in the files, read as a section of tabs.
  for (std::string_view text : {shipped, user}) {
    size_t pos = 0;
    int sections = 0;
    while ((pos = text.find('[', pos)) != std::string_view::npos && sections++ < 16) {
      const size_t end = text.find(']', pos);
      if (end == std::string_view::npos) break;
      const std::string name(text.substr(pos + 1, end - pos - 1));
      Check(kr::quote::tables::ReadReportTabs(shipped, user, name.c_str(), names));
      pos = end;
    }
  }
  kr::quote::tables::ReportTabDefinition def;
  kr::quote::tables::ParseReportTabDefinition(CString(shipped.data(), (int)shipped.size()), def);
  return 0;
}
