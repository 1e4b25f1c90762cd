// The user's service list the quote server sends after a quote login (0x0C0A): a table of
// groups (a site code of one character) and their services (longer codes whose first
// character names the group), from the settings' [Services] section.
#pragma once

#include <string>
#include <vector>

#include "wire/Bytes.h"

namespace qsim {

struct ServiceRow {
  std::string site;
  std::string name;
  int number = 0;
  long colour = 0;  // 0x00BBGGRR
  int title = 0;
  std::string viewType = "1";
};

struct ServiceTableSettings {
  std::vector<ServiceRow> rows;  // none: no answer is sent
  // Two groups and three services, the first service's text red (255).
  static ServiceTableSettings Defaults();
};

// One [Services] line "<site code> = name; number; colour; title[; show type]"; the first
// line of the section replaces the defaults. False with the reason for a line that cannot
// be used.
bool ParseServiceLine(const std::string& site, const std::string& value, ServiceTableSettings& out, bool first,
                      std::string& why);

// The table text: columns, rows, column names, then the values row by row, each field
// followed by 0x01.
std::string ServiceTableText(const ServiceTableSettings& table);
// The answer: type 0x0C0A, no requester key, the text's length at 16 and the text at 20.
Bytes ServiceTableAnswer(const ServiceTableSettings& table);

}  // namespace qsim
