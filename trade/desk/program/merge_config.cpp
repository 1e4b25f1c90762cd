// Merges the shipped rows (tConfig.rows) into a tConfig.db: rows missing from the store are
// added in one transaction, rows it holds already keep their values.
//   dealboard_merge_config <rows file> <tConfig.db>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "dealboard/core/profile_db.h"
#include "dealboard/core/text_codec.h"

namespace {

// Only the store's own tables: a row names one of them or is refused.
const char* KnownTable(const std::string& name) {
  for (const char* t : {dealboard::PROFILE_CFG, dealboard::PROFILE_COL, dealboard::PROFILE_COMMON,
                        dealboard::PROFILE_HOST, dealboard::PROFILE_KEYWORD})
    if (name == t) return t;
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: dealboard_merge_config <rows file> <tConfig.db>\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "dealboard_merge_config: cannot read %s\n", argv[1]);
    return 1;
  }
  struct Row {
    const char* table;
    dealboard::CProfileDB::Entry entry;
  };
  std::vector<Row> rows;
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> f;
    size_t start = 0;
    for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
      f.push_back(line.substr(start, tab - start));
    f.push_back(line.substr(start));
    const char* table = f.size() == 4 ? KnownTable(f[0]) : nullptr;
    if (!table || f[1].empty() || f[2].empty()) {
      std::fprintf(stderr, "%s:%d: not a row of a known table (table, section, key, value)\n", argv[1], number);
      return 1;
    }
    rows.push_back({table, {dealboard::CUtf8ToAnsi(f[1]).str(), dealboard::CUtf8ToAnsi(f[2]).str(),
                            dealboard::CUtf8ToAnsi(f[3]).str()}});
  }
  dealboard::CProfileDB db;
  if (!db.Open(argv[2])) {
    std::fprintf(stderr, "dealboard_merge_config: %s: %s\n", argv[2], db.LastError().c_str());
    return 1;
  }
  // A sentinel no stored text holds tells a missing row from an empty value.
  static const std::string kMissing("\x01missing\x01");
  int added = 0;
  bool ok = db.Begin();
  for (const Row& r : rows) {
    if (!ok) break;
    if (db.GetValue(r.table, r.entry.section, r.entry.key, kMissing) != kMissing) continue;
    ok = db.SetValue(r.table, r.entry.section, r.entry.key, r.entry.value);
    added += ok;
  }
  if (!ok || !db.Commit()) {
    db.Rollback();
    std::fprintf(stderr, "dealboard_merge_config: %s: %s\n", argv[2], db.LastError().c_str());
    return 1;
  }
  std::printf("dealboard_merge_config: %d rows added to %s\n", added, argv[2]);
  return 0;
}
