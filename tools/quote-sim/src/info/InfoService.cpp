/*
 * Answers the client's information service packets from the settings. AnswerInfoRequest tells two
 * kinds of body apart: a text action goes to TextAction and comes back as plain lines, while a
 * numbered procedure has its one-row table parsed by RequestRow, is run by Procedure and is
 * wrapped by SpAnswerPayload. Both replies leave through Packet under the request's key. The
 * caller's InfoLedger is the state kept between requests: the answer serial, and the grade
 * applications that one function records and another shows.
 */
#include "info/InfoService.h"

#include <vector>

namespace qsim {

namespace {

constexpr uint16_t kServicePacket = 0x0C0A;
// The first two bytes of a body decide its kind: this value marks a text action, and any other is
// read as a procedure call.
constexpr uint16_t kTextBody = 1974;
constexpr char kSep = '\x01';

// n must lie between 1 and 31, since a shift by 32 is undefined for a 32-bit value.
uint32_t Rotate(uint32_t v, unsigned n) { return (v >> n) | (v << (32 - n)); }
uint32_t Swap(uint32_t v) { return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24); }

// A table in the packed text form: columns, rows, names, values, each ending in 0x01.
std::string Table(const std::vector<std::string>& names, const std::vector<std::vector<std::string>>& rows) {
  // One row of error_no 7 and error_info x becomes "2 1 error_no error_info 7 x", with 0x01 in
  // place of each space and one more at the end. Rows are not checked against the column count, so
  // every row must carry as many values as there are names, in the same order.
  std::string s = std::to_string(names.size()) + kSep + std::to_string(rows.size()) + kSep;
  for (const std::string& n : names) s += n + kSep;
  for (const auto& row : rows)
    for (const std::string& v : row) s += v + kSep;
  return s;
}

std::string ErrorTable(int number, const std::string& text) {
  return Table({"error_no", "error_info"}, {{std::to_string(number), text}});
}

// Empty pieces between separators are kept, but nothing is added after a closing one. A table
// whose fields each end in 0x01 thus splits into exactly its fields, an empty last value included.
std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> out;
  size_t at = 0;
  while (at < s.size()) {
    size_t end = s.find(sep, at);
    if (end == std::string::npos) end = s.size();
    out.push_back(s.substr(at, end - at));
    at = end + 1;
  }
  return out;
}

// A request table's one row as name -> value; false when its counts do not add up.
bool RequestRow(const std::string& text, std::map<std::string, std::string>& row) {
  const std::vector<std::string> f = Split(text, kSep);
  if (f.size() < 2) return false;
  const long c = std::atol(f[0].c_str()), r = std::atol(f[1].c_str());
  // One row of c columns makes 2 + 2c fields: two counts, c names and c values. For c = 2 that is
  // six, with the names at 2 and 3 and their values at 4 and 5.
  if (c <= 0 || r != 1 || f.size() != 2 + 2 * (size_t)c) return false;
  for (long i = 0; i < c; ++i) row[f[2 + i]] = f[2 + c + i];
  return true;
}

// A grade is written with kind 3, so grade 2 named x reads "3|2|x". Several such items in one
// value are parted by 0x02.
std::string Item(int kind, int number, const std::string& name) {
  return std::to_string(kind) + "|" + std::to_string(number) + "|" + name;
}

// The answer has its payload length at 16 and the payload from 20, four bytes earlier than the
// request, which has them at 20 and 24. The key is sent back as it came.
Bytes Packet(uint32_t key, const std::string& payload) {
  Writer w(20);
  w.u16(0, kServicePacket).u32(4, key).u32(16, (uint32_t)payload.size());
  w.append(payload.data(), payload.size());
  return w.take();
}

std::string TextAnswer(const std::string& action, const std::string& note, const std::vector<std::string>& items) {
  std::string data = action + "=";
  // The separator goes between items, not after the last one, so an empty list leaves just
  // "action=".
  for (size_t i = 0; i < items.size(); ++i) data += (i ? "\x02" : "") + items[i];
  return "Action=" + action + "\r\nerrorno=1\r\n" + note + "\r\n" + data + "\r\n";
}

// Action names must match exactly. Anything else, an empty name included, gets an errorno of -1
// where the known actions send 1.
std::string TextAction(const InfoServiceSettings& s, const std::string& action) {
  std::vector<std::string> items;
  if (action == "getdepartment") {
    for (const auto& [no, name] : s.departments) items.push_back(std::to_string(no) + "|" + name);
    return TextAnswer(action, "部门列表", items);
  }
  if (action == "getoperator") {
    for (const auto& [no, op] : s.operators) items.push_back(no + "|" + op.first + "|" + std::to_string(op.second));
    return TextAnswer(action, "操作员列表", items);
  }
  if (action == "getservicedetail") {
    // grade | its name | service | service name | what it offers (a reader skips an entry
    // whose last field is empty)
    for (const InfoService& v : s.services)
      for (const auto& [grade, full] : v.grades)
        if (const InfoGrade* g = s.Grade(grade))
          items.push_back(std::to_string(grade) + "|" + g->name + "|" + std::to_string(v.number) + "|" + v.name + "|" +
                          (v.content.empty() ? v.name : v.content));
    return TextAnswer(action, "服务明细", items);
  }
  if (action == "getrankinfo") {
    // grade | name | min | max | three fees | commission | agreement number | kind | agreement
    for (const InfoGrade& g : s.grades)
      items.push_back(std::to_string(g.number) + "|" + g.name + "|" + g.indexMin + "|" + g.indexMax + "|0|0|0|" +
                      g.commission + "|" + std::to_string(g.number) + "|" + std::to_string(g.indexType) + "|" +
                      g.agreement);
    return TextAnswer(action, "等级信息", items);
  }
  return "Action=" + action + "\r\nerrorno=-1\r\n不支持的操作\r\n";
}

std::string GradeName(const InfoServiceSettings& s, int number) {
  const InfoGrade* g = s.Grade(number);
  return g ? g->name : std::string();
}

// The table of function for user's row; status receives 0, an error table's 1, or -1 with
// text the message.
std::string Procedure(const InfoServiceSettings& s, uint16_t function, const std::map<std::string, std::string>& row,
                      const std::string& user, InfoLedger& ledger, int32_t& status,
                      const std::function<void(const std::string&)>& log) {
  status = 0;
  // A parameter the row does not hold reads as empty text, so a missing user number goes on to the
  // account lookup like any other value.
  auto value = [&](const char* name) {
    auto it = row.find(name);
    return it == row.end() ? std::string() : it->second;
  };
  switch (function) {
    case 20054:
    case 20056:
    case 20082: {
      const std::string who = value("vc_user_no");
      // These three functions describe one user, so an unknown account ends them with an error
      // table and status 1 before any of them is told apart.
      const InfoAccount* a = s.Account(who);
      if (a == nullptr) {
        status = 1;
        return ErrorTable(7, "用户" + who + "不存在");
      }
      const std::string dep = std::to_string(a->department);
      if (function == 20054) {
        std::vector<std::vector<std::string>> rows;
        for (const InfoService& v : s.services) {
          // Only services that list the account's grade get a row; the number stored for that
          // grade goes out as l_title.
          auto g = v.grades.find(a->rank);
          if (g == v.grades.end()) continue;
          rows.push_back({dep, who, std::to_string(v.number), v.site, v.name, v.content, "255",
                          std::to_string(g->second), "0"});
        }
        return Table({"l_depart_no", "vc_user_no", "l_service_no", "vc_service_site", "vc_service_name",
                      "vc_service_content", "l_color", "l_title", "c_view_type"},
                     rows);
      }
      if (function == 20082) {
        return Table({"vc_rank_no", "l_hq_depart", "l_depart_no", "vc_remind_info", "l_service_date",
                      "l_cancel_date", "c_rank_status"},
                     {{Item(3, a->rank, GradeName(s, a->rank)), "10000", dep, "", "20240101", "20991231", "1"}});
      }
      // Shows what function 20030 recorded for this user. Without an application the last column
      // is empty text, which keeps the row as long as its names.
      auto applied = ledger.applied.find(who);
      const std::string appliedItem =
          applied == ledger.applied.end() ? std::string() : Item(3, applied->second, GradeName(s, applied->second));
      return Table({"l_depart_no", "vc_user_no", "vc_user_name", "vc_depart_name", "l_open_star", "l_date_zx",
                    "l_hq_depart", "l_getzx_count", "l_getzx_date", "vc_remind_info", "l_pass", "l_falg",
                    "l_zb_appliction", "l_vip_appliction", "vc_rank_no", "vc_applicate_rank"},
                   {{dep, who, a->name, s.departments.count(a->department) ? s.departments.at(a->department) : "",
                     "1", "20240101", "10000", "0", "0", "", "1", "0", "0", "0",
                     Item(1, 5, "行情用户") + "\x02" + Item(3, a->rank, GradeName(s, a->rank)), appliedItem}});
    }
    case 20012: {
      std::vector<std::vector<std::string>> rows;
      for (const InfoGrade& g : s.grades)
        rows.push_back({"10000", std::to_string(g.number), std::to_string(g.indexType), "3", g.name, g.indexMax,
                        g.indexMin, "0", "0", "0", "0", "12", g.agreement, g.commission, std::to_string(g.number)});
      return Table({"l_depart_no", "l_rank_no", "c_index_type", "l_rank_type", "vc_rank_name", "en_index_max",
                    "en_index_min", "en_rank_fee", "en_rank_fee1", "en_rank_fee2", "en_rank_fee3", "l_rank_ts",
                    "vc_agreement", "en_commision", "l_level"},
                   rows);
    }
    case 20037: {
      std::vector<std::vector<std::string>> rows;
      // One row for each pair of service and grade: a service with three grades gives three rows.
      for (const InfoService& v : s.services)
        for (const auto& [grade, full] : v.grades)
          rows.push_back({"10000", std::to_string(grade), GradeName(s, grade), std::to_string(v.number),
                          std::to_string(full), v.name, "", v.site, "0", v.content});
      return Table({"l_depart_no", "l_rank_no", "vc_rank_name", "l_service_no", "l_title", "vc_service_name",
                    "vc_kind_link", "vc_service_site", "vc_service_type", "vc_service_content"},
                   rows);
    }
    case 20018: {
      std::vector<std::vector<std::string>> rows;
      for (const InfoService& v : s.services)
        rows.push_back({std::to_string(v.number), v.site, v.name, "0", v.content, "", "", "", "255"});
      return Table({"l_service_no", "vc_service_site", "vc_service_name", "vc_service_type", "vc_service_content",
                    "vc_send_time", "vc_sources", "vc_link", "l_color"},
                   rows);
    }
    // Four views of the operator list share one loop. The branch that fills a row and the one that
    // names its columns stand apart, so a column changed in one has to be changed in the other.
    // Function 20061 gives a row per operator and service, the others one per operator.
    case 20003:
    case 20010:
    case 20020:
    case 20061: {
      std::vector<std::vector<std::string>> rows;
      for (const auto& [no, op] : s.operators) {
        const std::string dep = std::to_string(op.second);
        if (function == 20003)
          rows.push_back({no, op.first, dep, "1", "1", "20240101", "0", "", "0", "0"});
        else if (function == 20010)
          rows.push_back({no, op.first, "1", "A", "1", "资讯", "资讯", "", "0", "0"});
        else if (function == 20020)
          rows.push_back({dep, no, op.first, "1"});
        else
          for (const InfoService& v : s.services) rows.push_back({"0", no, std::to_string(v.number), op.first, v.name});
      }
      if (function == 20003)
        return Table({"vc_operator_no", "vc_operator_name", "l_depart_no", "c_operator_kind", "c_status",
                      "l_registe_date", "l_cancel_date", "vc_passwords", "l_login_times", "l_modipwd_date"},
                     rows);
      if (function == 20010)
        return Table({"vc_operator_no", "vc_operator_name", "l_menu_id", "vc_menu_site", "vc_window_id",
                      "vc_menu_caption", "vc_window_caption", "vc_layout", "l_help_context", "l_imageindex"},
                     rows);
      if (function == 20020) return Table({"l_depart_no", "vc_operator_no", "vc_operator_name", "c_status"}, rows);
      return Table({"c_func_type", "vc_operator_no", "l_service_no", "vc_operator_name", "vc_service_name"}, rows);
    }
    case 20027: {
      std::vector<std::vector<std::string>> rows;
      for (const auto& [no, name] : s.departments)
        rows.push_back({"1", std::to_string(no), "", "", name, "", "", "", "", "0"});
      return Table({"l_company_no", "l_depart_no", "vc_branch_no", "vc_region_no", "vc_depart_name", "vc_manager",
                    "vc_address", "vc_tel_no", "vc_summary", "l_realcellindex"},
                   rows);
    }
    case 20030: {
      const std::string who = value("vc_user_no");
      const int rank = std::atoi(value("vc_rank_no").c_str());
      std::string params;
      for (const auto& [k, v] : row) params += " " + k + "=" + v;
      // Logged before the checks, so refused applications show up in the log as well.
      log("grade application of " + user + ":" + params);
      if (s.Account(who) == nullptr) {
        status = 1;
        return ErrorTable(7, "用户" + who + "不存在");
      }
      if (s.Grade(rank) == nullptr) {
        status = 1;
        return ErrorTable(8, "没有这个等级");
      }
      // The application is only noted in the ledger: the settings are const here and the account
      // keeps its grade. A second application replaces the first.
      ledger.applied[who] = rank;
      return Table({"error_no", "error_info"}, {{"0", "申请已受理"}});
    }
    default:
      // The one case where the text is a bare message and not a table; the status of -1 tells the
      // reader which it is.
      status = -1;
      return "不支持的功能号" + std::to_string(function);
  }
}

}  // namespace

// Both words must be passed as they lie in the packet, after the byte swap, because rotating the
// unswapped values would give another result.
uint32_t InfoCheckWord(uint32_t lengthAsStored, uint32_t serialAsStored) {
  return Rotate(lengthAsStored, kInfoLengthRotation) ^ Rotate(serialAsStored, kInfoSerialRotation);
}

// A bare 20-byte head: the length at 16 is 0 and nothing follows.
Bytes InfoLoginNotice() {
  Writer w(20);
  w.u16(0, 0x0D04).u32(16, 0);
  return w.take();
}

// Wraps a procedure's text in a 16-byte head and a 19-byte block that has the request's layout:
// function at 4, requester at 6, text length at 11 and text at 19, with the status at 15. Each
// call takes the next serial, so calling it twice for one request yields two different answers.
Bytes SpAnswerPayload(uint16_t function, uint32_t requester, int32_t status, const std::string& text,
                      InfoLedger& ledger) {
  const uint32_t serial = ++ledger.serial;
  // Counts the head, the block and the text, but not the outer frame: ten bytes of text make 45,
  // stored as 0x2D000000 after the swap.
  const uint32_t total = (uint32_t)(16 + 19 + text.size());
  // The words go out in network order; the check word is made from them as they lie.
  const uint32_t lengthWord = Swap(total), serialWord = Swap(serial);
  Writer w(35);
  w.u32(0, Swap(0x5A5A0001u)).u32(4, lengthWord).u32(8, serialWord).u32(12, InfoCheckWord(lengthWord, serialWord));
  w.u8(16, 1).u8(17, 1).u8(18, 1).u16(20, function).u32(22, requester).u32(27, (uint32_t)text.size()).i32(31, status);
  w.append(text.data(), text.size());
  Bytes body = w.take();
  // Bare and framed answers alternate: serial 1 goes out as it is, serial 2 behind "2003" and its
  // length. The frame adds eight bytes, so a 45-byte body becomes 53, and the reader has to take
  // both forms.
  if (serial % 2 == 1) return body;
  Writer framed(8);
  framed.text(0, "2003", 4).u32(4, (uint32_t)body.size());
  framed.append(body);
  return framed.take();
}

// False means out was not filled and the packet is left unanswered. A procedure that fails or is
// malformed still returns true, because its error goes out as an answer.
bool AnswerInfoRequest(const InfoServiceSettings& s, const Reader& r, const std::string& user, InfoLedger& ledger,
                       Bytes& out, const std::function<void(const std::string&)>& log) {
  if (r.u16(0) != kServicePacket || !r.has(0, 24)) return false;
  const uint32_t key = r.u32(4);
  const uint32_t n = r.u32(20);
  // The body length comes from the packet itself, so it is checked against what arrived before the
  // body is cut out.
  if (!r.has(24, n)) {
    log("service packet of " + std::to_string(n) + " bytes runs past the request; not answered");
    return false;
  }
  const Reader body = r.sub(24, n);
  if (n >= 6 && body.u16(0) == kTextBody) {
    const uint32_t len = body.u32(2);
    if (!body.has(6, len)) return false;
    const std::string text(reinterpret_cast<const char*>(body.data()) + 6, len);
    std::string action;
    // The action is what stands between the first '=' and the first line end. In
    // "Action=getoperator" with a CR LF behind it these are at 6 and 18, which gives 11
    // characters. Without a line end the rest of the text is taken.
    const size_t eq = text.find('='), end = text.find("\r\n");
    if (text.compare(0, 7, "Action=") == 0 && eq != std::string::npos)
      action = text.substr(eq + 1, (end == std::string::npos ? text.size() : end) - eq - 1);
    log("information text action \"" + action + "\"");
    const std::string answer = TextAction(s, action);
    out = Packet(key, answer);
    return true;
  }
  const uint16_t function = body.u16(4);
  const uint32_t requester = body.u32(6);
  const uint32_t len = body.u32(11);
  std::string reply;
  int32_t status = 0;
  std::map<std::string, std::string> row;
  // A call needs its 19-byte block, 1 and 0 as the first two bytes and a table of exactly one row.
  // The answer's block has 1 in both places, so an answer sent back here would be refused.
  if (n < 19 || body.u8(0) != 1 || body.u8(1) != 0 || !body.has(19, len) ||
      !RequestRow(std::string(reinterpret_cast<const char*>(body.data()) + 19, len), row)) {
    status = -1;
    reply = "请求格式错误";
  } else {
    reply = Procedure(s, function, row, user, ledger, status, log);
  }
  log("information procedure " + std::to_string(function) + " answered with status " + std::to_string(status));
  // Malformed calls pass through here too and so use up a serial; text actions return earlier and
  // do not.
  const Bytes payload = SpAnswerPayload(function, requester, status, reply, ledger);
  out = Packet(key, std::string(payload.begin(), payload.end()));
  return true;
}

}  // namespace qsim
