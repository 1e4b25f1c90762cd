/*
 * Holds the display words in one table that is built with the wire's texts on first use and
 * overwritten by LoadDisplayKeywords. The direction and action functions translate both ways
 * through the same four words, so a renamed word is also the one recognised when text is read
 * back. Nothing here locks the table.
 */
#include "text/DisplayNames.h"

#include <map>
#include <string>
#include <vector>

#include "dealboard/core/profile_db.h"
#include "dealboard/wire/values.h"

namespace {

using dealboard::wire::ActionText;
using dealboard::wire::HoldDirectionText;
using dealboard::wire::OffsetFlagText;

struct Names {
  std::map<std::string, std::string> keywords;  // byte order
  CString longName = HoldDirectionText(0);
  CString shortName = HoldDirectionText(1);
  CString openName = OffsetFlagText(0);
  CString closeName = OffsetFlagText(1);
};

Names& TheNames() {
  static Names names;
  return names;
}

}  // namespace

void ResetDisplayKeywords() { TheNames() = Names(); }

// Adds to the table without clearing it, so a repeated key takes the last value.
void LoadDisplayKeywords(dealboard::CProfileDB& store) {
  std::vector<std::string> keys, values;
  store.LoadKeywords(keys, values);
  Names& n = TheNames();
  for (size_t i = 0; i < keys.size() && i < values.size(); ++i) {
    // Stored under the key's exact spelling, while the four words below match without case:
    // "Direct_Long" renames the long word, yet GetDisplayKeyword("direct_long") does not find it.
    n.keywords[keys[i]] = values[i];
    CString key(keys[i].c_str());
    CString value(values[i].c_str());
    if (key.CompareNoCase("direct_long") == 0) n.longName = value;
    else if (key.CompareNoCase("direct_short") == 0) n.shortName = value;
    else if (key.CompareNoCase("action_open") == 0) n.openName = value;
    else if (key.CompareNoCase("action_close") == 0) n.closeName = value;
  }
}

CString GetDisplayKeyword(LPCSTR keyword, LPCSTR defaultText) {
  const Names& n = TheNames();
  auto it = n.keywords.find(keyword ? keyword : "");
  // A keyword stored with an empty text gives that empty text, not the default.
  return it != n.keywords.end() ? CString(it->second.c_str()) : CString(defaultText ? defaultText : "");
}

CString DirectionName(int direction) {
  if (direction == 0) return TheNames().longName;
  if (direction == 1) return TheNames().shortName;
  return CString();
}

// The long word is compared first, so it wins if both directions carry the same word.
int DirectionFromName(LPCSTR text) {
  CString t(text ? text : "");
  if (t == TheNames().longName) return 0;
  if (t == TheNames().shortName) return 1;
  return 0;
}

CString ActionKindName(int action) {
  if (action == 0) return TheNames().openName;
  // Both closing actions share one word, so ActionFromName can only give back 1 for it, never 2.
  if (action == 1 || action == 2) return TheNames().closeName;
  return CString();
}

int ActionFromName(LPCSTR text) {
  CString t(text ? text : "");
  if (t == TheNames().openName) return 0;
  if (t == TheNames().closeName) return 1;
  return 2;
}

CString ActionName(int direction, int action) {
  // Every direction but 0 counts as short and every action but 0 as close: (1, 2) reads
  // "action_short_close" and falls back to ActionText(1, 1).
  const int d = direction == 0 ? 0 : 1, a = action == 0 ? 0 : 1;
  static const char* const kKeys[2][2] = {{"action_long_open", "action_long_close"},
                                          {"action_short_open", "action_short_close"}};
  return GetDisplayKeyword(kKeys[d][a], ActionText(d, a));
}

CString PriceTypeName(int index) { return dealboard::wire::PriceTypeText(index); }

// The wire names the pending states; every state it does not name is shown as pending.
CString OrderStateName(int state) {
  CString name = dealboard::wire::OrderStateText(state);
  return name.IsEmpty() ? CString("未成交") : name;
}
