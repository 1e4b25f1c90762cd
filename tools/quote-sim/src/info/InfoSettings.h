// What the information service of the simulator knows: departments, operators, grades,
// services and, per account, the rights block of the login and the account's grade.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace qsim {

struct InfoGrade {
  int number = 0;  // a bit value: a service's grades are a set of them
  std::string name;
  int indexType = 1;  // 1 daily assets, 2 daily volume
  std::string indexMax, indexMin, commission;
  std::string agreement;
};

struct InfoService {
  int number = 0;
  std::string name;
  std::string site;  // one letter: the tree's place of the service
  std::string content;
  // grade number -> 1 full content, 0 titles only; grades not named do not get it
  std::map<int, int> grades;
};

struct InfoAccount {
  uint32_t flag = 1;           // the rights block's first word: uses the information service
  int32_t infoOperator = 0;
  int32_t attribute = 0;       // operator bits 0x10000000..0x80000000 and grade bits
  int32_t department = 10000;
  int32_t sender = 0;
  std::string name;            // at most 53 bytes
  int rank = 1;                // present grade
};

struct InfoServiceSettings {
  std::map<int, std::string> departments;
  // operator number -> name and department
  std::map<std::string, std::pair<std::string, int>> operators;
  std::vector<InfoGrade> grades;
  std::vector<InfoService> services;
  std::map<std::string, InfoAccount> accounts;
  // [InfoService] Store: the file the published items are kept in; empty: memory only.
  std::string store;

  static InfoServiceSettings Defaults();
  const InfoAccount* Account(const std::string& user) const;
  const InfoGrade* Grade(int number) const;
};

// One "[InfoService]" line over the settings; false with the reason in error. The first
// line of a kind (kinds seen so far in seen) replaces that kind's defaults.
bool ParseInfoServiceLine(const std::string& key, const std::string& value, InfoServiceSettings& out,
                          std::set<std::string>& seen, std::string& error);

}  // namespace qsim
