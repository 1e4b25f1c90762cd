/*
 * Turns [Services] lines into the rows of the user's service list and writes that list as the
 * 0x0C0A answer. ParseServiceLine checks a whole line before it touches the settings,
 * ServiceTableText flattens the rows into 0x01-ended fields, and ServiceTableAnswer puts that text
 * behind a 20-byte head. Rows keep the order of their lines, and a repeated site code simply adds
 * another row.
 */
#include "server/ServiceTable.h"

#include <cerrno>
#include <cstdlib>
#include <sstream>

namespace qsim {

namespace {

std::string Trim(const std::string& s) {
  const size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return std::string();
  return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

// The end pointer must reach the terminator, so "12x" is refused. errno is cleared first because
// strtol sets it on overflow but does not reset it on success. out changes only on success.
bool Number(const std::string& text, long lo, long hi, long& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const long n = std::strtol(text.c_str(), &end, 10);
  if (errno || *end || n < lo || n > hi) return false;
  out = n;
  return true;
}

}  // namespace

ServiceTableSettings ServiceTableSettings::Defaults() {
  ServiceTableSettings s;
  s.rows = {
      {"A", "市场资讯", 100, 0, 0, "1"},
      {"B", "研究报告", 200, 0, 0, "1"},
      {"A1", "早盘快讯", 101, 255, 1, "1"},
      {"A2", "公司公告", 102, 0, 1, "1"},
      {"B1", "行业研究", 201, 0, 2, "2"},
  };
  return s;
}

bool ParseServiceLine(const std::string& site, const std::string& value, ServiceTableSettings& out, bool first,
                      std::string& why) {
  std::vector<std::string> f;
  std::istringstream in(value);
  std::string part;
  while (std::getline(in, part, ';')) f.push_back(Trim(part));
  long number = 0, colour = 0, title = 0;
  // getline yields no part after a final ';', so "X; 7; 0; 1;" counts as four fields and gets the
  // default show type "1".
  if (site.empty() || f.size() < 4 || f.size() > 5 || f[0].empty()) {
    why = "name; number; colour; title[; show type] under a site code";
    return false;
  }
  if (!Number(f[1], 0, 0x7FFFFFFF, number)) {
    why = "a service number from 0";
    return false;
  }
  if (!Number(f[2], 0, 0xFFFFFF, colour)) {
    why = "a colour from 0 to 16777215 (0x00BBGGRR)";
    return false;
  }
  if (!Number(f[3], 0, 0x7FFFFFFF, title)) {
    why = "a title number from 0";
    return false;
  }
  // ServiceTableText ends fields with 0x01; one inside a name would split it and shift the fields
  // after it.
  for (const std::string& text : {site, f[0]})
    if (text.find('\x01') != std::string::npos) {
      why = "no byte 0x01 in a name";
      return false;
    }
  // Cleared only after the checks, so a refused first line leaves the defaults in place.
  if (first) out.rows.clear();
  out.rows.push_back({site, f[0], (int)number, colour, (int)title, f.size() == 5 ? f[4] : "1"});
  return true;
}

std::string ServiceTableText(const ServiceTableSettings& table) {
  static const char* const kColumns[] = {"vc_service_site", "vc_service_name", "l_service_no",
                                         "l_color",         "l_title",         "c_view_type"};
  std::string text;
  auto field = [&](const std::string& v) { text += v + '\x01'; };
  // The two counts let a reader find the row boundaries: the default table opens with 6 and 5,
  // then six column names and 5 * 6 = 30 values.
  field(std::to_string(std::size(kColumns)));
  field(std::to_string(table.rows.size()));
  for (const char* c : kColumns) field(c);
  for (const ServiceRow& r : table.rows) {
    field(r.site);
    field(r.name);
    field(std::to_string(r.number));
    field(std::to_string(r.colour));
    field(std::to_string(r.title));
    field(r.viewType);
  }
  return text;
}

Bytes ServiceTableAnswer(const ServiceTableSettings& table) {
  const std::string text = ServiceTableText(table);
  Writer w(20 + text.size());
  w.u16(0, 0x0C0A).u32(16, (uint32_t)text.size()).raw(20, text.data(), text.size());
  return w.take();
}

}  // namespace qsim
