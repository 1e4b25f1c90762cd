// The stock-selection conditions the simulator evaluates over its market, by category, with
// the descriptions "condition.ini" gives the client. The names are the request's keys.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace qsim {

class Market;

struct Condition {
  const char* category;
  const char* name;
  const char* description;
};

inline const std::vector<Condition>& Conditions() {
  static const std::vector<Condition> all = {
      {"涨跌选股", "今日涨幅大于3%", "现价比昨收高出3%以上的股票"},
      {"涨跌选股", "今日跌幅大于3%", "现价比昨收低了3%以上的股票"},
      {"价格选股", "现价高于开盘价", "今日已成交且现价高于开盘价的股票"},
      {"价格选股", "现价低于开盘价", "今日已成交且现价低于开盘价的股票"},
  };
  return all;
}

// "condition.ini": a section a category, a key a condition with its description, and the
// "说明" section, which the client shows no tab for.
inline std::string ConditionFile() {
  std::string text;
  std::string section;
  for (const Condition& c : Conditions()) {
    if (section != c.category) {
      section = c.category;
      text += "[" + section + "]\r\n";
    }
    text += std::string(c.name) + "=" + c.description + "\r\n";
  }
  text += "[说明]\r\n说明=条件由行情服务器按当前行情计算\r\n";
  return text;
}

// The stocks (not indexes) that meet the named condition now, in market order; false for a
// name that is no condition.
bool ConditionMembers(const Market& market, const std::string& name, std::vector<size_t>& out);

}  // namespace qsim
