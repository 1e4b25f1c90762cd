/*
 * Builds the information service's settings: a built-in demonstration set, then configuration
 * lines laid over it one at a time. A line's key splits at its first dot into a kind, whose case
 * does not matter, and a name; its value is cut at commas, checked, and stored over an earlier
 * entry of the same name or number. The caller must pass one seen set through a whole load, since
 * a kind's first line empties its defaults. The lookups return pointers into the settings' own
 * containers, so don't keep them across further parsing.
 */
#include "info/InfoSettings.h"

#include <cstdlib>
#include <sstream>

namespace qsim {

namespace {

std::vector<std::string> Fields(const std::string& s, char sep) {
  std::vector<std::string> out;
  std::string cur;
  std::istringstream in(s);
  while (std::getline(in, cur, sep)) out.push_back(cur);
  // getline gives no empty last field, so it is added here: "a,b," yields three fields, while an
  // empty string yields none.
  if (!s.empty() && s.back() == sep) out.emplace_back();
  return out;
}

bool Number(const std::string& s, long& v) {
  if (s.empty()) return false;
  char* end = nullptr;
  // Base 0 lets the settings write bit values in hex: "0x10" is 16, but "010" is octal 8. Trailing
  // characters make the number invalid.
  v = std::strtol(s.c_str(), &end, 0);
  return end && *end == 0;
}

std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
  return s;
}

}  // namespace

InfoServiceSettings InfoServiceSettings::Defaults() {
  InfoServiceSettings s;
  s.departments = {{10000, "总部"}, {10001, "上海营业部"}};
  s.operators = {{"op1", {"资讯编辑", 10000}}};
  const char* agreement = "一、本协议由申请人与资讯服务提供方签订。\x03二、申请人按所选等级缴纳佣金。";
  // Grade numbers are single bits, and the services below refer to them: service 302 gives grade 2
  // titles only, grades 4 and 8 full content, and grade 1 nothing.
  s.grades = {{1, "普通会员", 1, "100000", "0", "0.30%", agreement},
              {2, "银卡会员", 1, "500000", "100000", "0.25%", agreement},
              {4, "金卡会员", 1, "2000000", "500000", "0.20%", agreement},
              {8, "钻石会员", 1, "99999999", "2000000", "0.15%", agreement}};
  s.services = {{301, "早间快讯", "A", "开盘前的市场要闻", {{1, 0}, {2, 1}, {4, 1}, {8, 1}}},
                {302, "个股研究", "B", "研究所的个股报告", {{2, 0}, {4, 1}, {8, 1}}},
                {303, "实时解盘", "C", "盘中的行情点评", {{4, 0}, {8, 1}}}};
  InfoAccount demo;
  demo.name = "演示用户";
  s.accounts["demo"] = demo;
  return s;
}

const InfoAccount* InfoServiceSettings::Account(const std::string& user) const {
  auto it = accounts.find(user);
  return it == accounts.end() ? nullptr : &it->second;
}

const InfoGrade* InfoServiceSettings::Grade(int number) const {
  for (const InfoGrade& g : grades)
    if (g.number == number) return &g;
  return nullptr;
}

bool ParseInfoServiceLine(const std::string& keyText, const std::string& value, InfoServiceSettings& out,
                          std::set<std::string>& seen, std::string& error) {
  const size_t dot = keyText.find('.');
  if (dot == std::string::npos || dot + 1 >= keyText.size()) {
    error = "a key of the form Kind.Name";
    return false;
  }
  const std::string kind = Lower(keyText.substr(0, dot)), name = keyText.substr(dot + 1);
  const std::vector<std::string> f = Fields(value, ',');
  long n = 0, v = 0;
  // insert reports true only for a kind's first line. The clearing comes before the value is
  // checked, so a refused first line has already emptied the defaults.
  if (seen.insert(kind).second) {
    if (kind == "department") out.departments.clear();
    if (kind == "operator") out.operators.clear();
    if (kind == "grade") out.grades.clear();
    if (kind == "service") out.services.clear();
    if (kind == "account") out.accounts.clear();
  }
  if (kind == "department") {
    if (!Number(name, n) || value.empty()) return error = "Department.<number>=<name>", false;
    // The whole value is the name, commas included; the split fields are not used here.
    out.departments[(int)n] = value;
  } else if (kind == "operator") {
    if (f.size() != 2 || !Number(f[1], v)) return error = "Operator.<number>=<name>,<department>", false;
    out.operators[name] = {f[0], (int)v};
  } else if (kind == "grade") {
    long type = 0;
    // n & (n - 1) is zero only for a single bit: 4 & 3 is 0 and passes, 6 & 5 is 4 and is refused.
    if (!Number(name, n) || n <= 0 || (n & (n - 1)) != 0 || f.size() < 5 || !Number(f[1], type))
      return error = "Grade.<bit value>=<name>,<index type>,<max>,<min>,<commission>[,<agreement>]", false;
    InfoGrade g{(int)n, f[0], (int)type, f[2], f[3], f[4], f.size() > 5 ? f[5] : std::string()};
    // A repeated number replaces the grade in place, so the list keeps its order and numbers stay
    // unique.
    for (InfoGrade& old : out.grades)
      if (old.number == g.number) return old = g, true;
    out.grades.push_back(g);
  } else if (kind == "service") {
    // Service.<number>=<name>,<site>,<content>,<grade>:<full 0|1> ...
    if (!Number(name, n) || f.size() < 4) return error = "Service.<number>=<name>,<site>,<content>,<grade>:<0|1>...", false;
    InfoService s{(int)n, f[0], f[1], f[2], {}};
    for (size_t i = 3; i < f.size(); ++i) {
      const std::vector<std::string> gv = Fields(f[i], ':');
      long g = 0, full = 0;
      if (gv.size() != 2 || !Number(gv[0], g) || !Number(gv[1], full)) return error = "grade:0 or grade:1", false;
      // Each further field is one pair: "4:1" gives grade 4 full content. If a grade is repeated,
      // its last pair counts.
      s.grades[(int)g] = (int)full;
    }
    for (InfoService& old : out.services)
      if (old.number == s.number) return old = s, true;
    out.services.push_back(s);
  } else if (kind == "account") {
    // Account.<user>=<flag>,<operator>,<attribute>,<department>,<sender>,<name>,<grade>
    long flag = 0, op = 0, attr = 0, dep = 0, sender = 0, rank = 0;
    if (f.size() != 7 || !Number(f[0], flag) || !Number(f[1], op) || !Number(f[2], attr) || !Number(f[3], dep) ||
        !Number(f[4], sender) || !Number(f[6], rank) || f[5].size() > 53)
      return error = "Account.<user>=<flag>,<operator>,<attribute>,<department>,<sender>,<name>,<grade>", false;
    InfoAccount a;
    a.flag = (uint32_t)flag;
    a.infoOperator = (int32_t)op;
    // Going through uint32_t keeps the bit pattern of the high operator bits: with a 64-bit long,
    // 0x80000000 is stored as the negative int32_t with the same bits.
    a.attribute = (int32_t)(uint32_t)attr;
    a.department = (int32_t)dep;
    a.sender = (int32_t)sender;
    a.name = f[5];
    a.rank = (int)rank;
    out.accounts[name] = a;
  } else {
    error = "Department, Operator, Grade, Service or Account";
    return false;
  }
  return true;
}

}  // namespace qsim
