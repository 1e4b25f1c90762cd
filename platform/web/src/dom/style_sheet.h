// A STYLE element's text as rules, and written back after a change: one rule a selector,
// at-rules ("@media { }") kept as they stand, comments dropped.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace kr::web::dom {

struct SheetItem {
  bool rule = true;
  std::string selector;                                     // a rule's, trimmed
  std::vector<std::pair<std::string, std::string>> decls;  // a rule's
  std::string raw;                                          // an at-rule's text
};

std::vector<SheetItem> ParseSheet(const std::string& css);
std::string WriteSheet(const std::vector<SheetItem>& items);
// The index-th rule among the items, or null.
SheetItem* RuleAt(std::vector<SheetItem>* items, int index);
int RuleCount(const std::vector<SheetItem>& items);

}  // namespace kr::web::dom
