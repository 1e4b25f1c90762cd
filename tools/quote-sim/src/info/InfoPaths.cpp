/*
 * Builds a fixed list of information path settings, made on the first call and shared by later
 * ones, and prints it as one INI section of key=value lines.
 */
#include "info/InfoPaths.h"

namespace qsim {

const std::vector<std::pair<std::string, std::string>>& InfoPaths() {
  static const std::vector<std::pair<std::string, std::string>> k = [] {
    std::vector<std::pair<std::string, std::string>> v;
    const std::pair<const char*, const char*> kinds[] = {
        {"F10", "f10/$jys$code.idx;f10/%s"},
        {"分时", "trend/$jys$code.idx;trend/%s"},
        {"盘后", "after/$jys.idx;after/%s"},
        {"报表", "report/$jys.idx;report/%s"},
    };
    // Two exchanges by four kinds give eight entries, the first keyed 上证F10资讯路径.
    for (const char* exchange : {"上证", "深证"})
      for (const auto& [kind, value] : kinds) v.emplace_back(std::string(exchange) + kind + "资讯路径", value);
    return v;
  }();
  return k;
}

std::string InfoPathSection() {
  std::string s = std::string("[资讯路径-") + kInfoProvider + "]\r\n";
  for (const auto& [key, value] : InfoPaths()) s += key + "=" + value + "\r\n";
  return s;
}

}  // namespace qsim
