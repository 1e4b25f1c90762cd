// The stored column sets of the trading lists: a set's key list and each key's definition
// ("caption,kind,alignment,width,colour"), read into plain values the grid builds from.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dealboard::grid {

// Column kinds as the grid stores them.
enum ColumnKind { kKindInteger = 0, kKindDecimal, kKindString, kKindPercent, kKindCheck, kKindButton, kKindNoSort };

struct ColumnDef {
  std::string caption;
  int kind = kKindString;
  int align = 0;       // 0 left, 1 right, 2 centred
  int width = -1;      // pixels; -1 when none is stored
  uint32_t colour = 0; // a Windows colour value: red in the low byte
  bool autoSize = true;
  bool sortable = true;
};

// Splits at ",": an empty field between two separators stays, one empty field at the end
// goes ("a,,b" three fields, "a,b," two, "" none).
std::vector<std::string> SplitFields(const std::string& text);
// The kind number of a kind word, any case; an unknown word is kKindNoSort.
int KindFromWord(const std::string& word);
// 0 left, 1 right, 2 centre; any other word left.
int AlignFromWord(const std::string& word);
// The definition of the column at position n; with no field at all the caption is
// "字段<n>" and everything else is the default.
ColumnDef ParseColumnDef(const std::string& definition, int n);

}  // namespace dealboard::grid
