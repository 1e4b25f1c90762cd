/*
 * Answers list and text requests for the information trees from fixed tables, and builds the
 * pushed notices that lead to such requests. IsInfoTreeRequest must accept a request before
 * InfoTreeAnswer is called, because the answer does not check the name or title again. Lists are
 * found by file name and texts by title, so the titles in ListOf serve as the keys of later text
 * requests. PromptTitle ties a notice to its one-entry list: both use the same number, title and
 * time.
 */
#include "info/InfoTrees.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace qsim {
namespace {

// An answer is a 416-byte head, the data length at 416 and the data from 420; list data is a row
// of 256-byte records.
constexpr size_t kHead = 416, kData = 420, kRecord = 256;
constexpr size_t kUnionAt = 36, kTitleAt = 164, kFileAt = 228;

struct Entry {
  int32_t date, time;
  std::string title;
};

std::string Trim(std::string s) {
  while (!s.empty() && (s.back() == '\0' || s.back() == ' ')) s.pop_back();
  return s;
}

std::string Name(const Reader& r) {
  std::string n = Trim(r.text(kFileAt, 192));
  // Both slash styles are accepted, since the names compared against use backslashes.
  std::replace(n.begin(), n.end(), '/', '\\');
  return n;
}

std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
  return s;
}

// "YW0001\YW0001": the list of a pushed notice's item.
int PromptItemOf(const std::string& name) {
  int k = 0;
  char tail[8] = {};
  // The tail catches surplus text, which makes the count 3 and refuses the name. k is read twice
  // and keeps the second number, so the name is rebuilt and compared: "YW0001\YW0002" gives k = 2,
  // differs from "YW0002\YW0002" and returns 0.
  if (std::sscanf(name.c_str(), "YW%4d\\YW%4d%7s", &k, &k, tail) != 2 || k <= 0) return 0;
  char want[32];
  std::snprintf(want, sizeof want, "YW%04d\\YW%04d", k, k);
  return name == want ? k : 0;
}

// A per-stock name of baseinfotree.ini and secrettree.ini: "<exchange>\<code>\<rest>".
bool StockPath(const std::string& name, std::string& exchange, std::string& code, std::string& rest) {
  const size_t a = name.find('\\');
  // For "shase\600000\news.idx" the backslashes are at 5 and 12, giving code 600000 and rest
  // news.idx. With no first backslash, b stays npos and the name is refused.
  const size_t b = a == std::string::npos ? a : name.find('\\', a + 1);
  if (b == std::string::npos) return false;
  exchange = name.substr(0, a);
  if (exchange != "shase" && exchange != "sznse") return false;
  code = name.substr(a + 1, b - a - 1);
  rest = name.substr(b + 1);
  return code.size() == 6 && !rest.empty();
}

// The stock's lists: "<exchange>\<code>\<list>".
bool StockList(const std::string& name, std::string& code, std::string& list) {
  std::string exchange;
  return StockPath(name, exchange, code, list) && (list == "notice.idx" || list == "news.idx" || list == "rating.idx");
}

// An empty result means the name is unknown, which IsInfoTreeRequest relies on to turn a request
// down.
std::vector<Entry> ListOf(const std::string& rawName) {
  const std::string name = Lower(rawName);
  if (name == "news\\list.idx")
    return {{20260105, 83000, "[要闻]央行开展逆回购操作"},
            {20260106, 90500, "[要闻]统计部门公布月度数据"},
            {20260107, 101000, "[要闻]交易所发布市场运行报告"}};
  if (name == "notice\\list.idx")
    return {{20260105, 170000, "公告：上市公司年报披露安排"},
            {20260106, 171500, "公告：交易规则修订征求意见"},
            {20260107, 180000, "公告：节假日休市安排"},
            {20260108, 163000, "公告：新股发行提示"}};
  if (name == "report\\list.idx")
    return {{20260104, 200000, "研究报告：宏观经济月报"}, {20260107, 203000, "研究报告：行业景气跟踪"}};
  if (name == "secret\\list.idx")
    return {{20260106, 220000, "秘笈：市场情绪观察"}, {20260107, 221500, "秘笈：资金流向解读"}};
  std::string code, list;
  if (StockList(name, code, list)) {
    if (list == "notice.idx")
      return {{20260105, 190000, code + "公告：临时股东大会通知"}, {20260107, 190500, code + "公告：董事会决议"}};
    if (list == "news.idx") return {{20260106, 113000, code + "新闻：公司经营动态"}};
    return {{20260107, 140000, code + "评级：维持增持"}};
  }
  // The raw name is needed here, as PromptItemOf matches the capital "YW" that Lower would have
  // changed.
  if (const int k = PromptItemOf(rawName)) return {{20260107, 93000 + k, PromptTitle(k)}};
  return {};
}

// The entry whose title a text request asks for: across the market's lists, and for a
// per-stock text name ("<exchange>\<code>\<file>") across that stock's lists.
const Entry* ByTitle(const std::string& title, const std::string& textName, std::vector<Entry>& found) {
  std::vector<std::string> lists = {"news\\list.idx", "notice\\list.idx", "report\\list.idx", "secret\\list.idx"};
  std::string exchange, code, rest;
  if (StockPath(Lower(textName), exchange, code, rest))
    for (const char* l : {"notice.idx", "news.idx", "rating.idx"}) lists.push_back(exchange + "\\" + code + "\\" + l);
  for (const std::string& l : lists)
    for (const Entry& e : ListOf(l))
      if (e.title == title) {
        // The list is a temporary that ends with this return, so the hit is copied into the
        // caller's vector; the pointer holds as long as that vector is left alone.
        found.push_back(e);
        return &found.back();
      }
  return nullptr;
}

bool IsSpecial(const Reader& r) {
  // The "%s" is literal text in the request, compared byte for byte and never used as a format.
  const std::string want = "%s特色资讯路径";
  return r.size() >= kFileAt && r.text(kUnionAt, 128).compare(0, want.size(), want) == 0;
}

Bytes Answer(const Reader& r, uint16_t type, const std::string& data, bool withUnion) {
  Writer w(kData + data.size());
  // A list answer echoes only the first 16 request bytes and moves the 128-byte union from 36 to
  // 32; a text answer echoes the whole head. The type is written after the copy because it
  // overwrites the echoed one.
  w.raw(0, r.data(), std::min(withUnion ? (size_t)16 : kHead, r.size()));
  w.u16(0, type);
  if (withUnion && r.size() >= kUnionAt + 128) w.raw(32, r.data() + kUnionAt, 128);
  w.i32(kHead, (int32_t)data.size()).raw(kData, data.data(), data.size());
  return w.take();
}

}  // namespace

std::string PromptTitle(int k) {
  static const char* const kTitles[] = {"[要闻]盘中资讯提示：市场成交活跃", "[要闻]监管部门发布新规",
                                        "[要闻]重要数据公布在即"};
  // Numbers start at 1 and the titles repeat after three: k = 4 gives index 0, the first title
  // again.
  return kTitles[(k - 1) % 3];
}

bool IsInfoTreeRequest(const Reader& r) {
  const uint16_t type = r.u16(0);
  if (!IsSpecial(r)) return false;
  if (type == 0x0501 || type == 0x0502) return !ListOf(Name(r)).empty();
  if (type == 0x0503) {
    std::vector<Entry> found;
    const std::string title = Trim(r.text(kTitleAt, 64));
    // A pushed notice's title is in none of the lists ByTitle searches, so the "[要闻]" prefix,
    // which every PromptTitle carries, is enough.
    return ByTitle(title, Name(r), found) != nullptr || title.rfind("[要闻]", 0) == 0;
  }
  return false;
}

Bytes InfoTreeAnswer(const Reader& r) {
  if (r.u16(0) == 0x0503) {
    const std::string title = Trim(r.text(kTitleAt, 64));
    // Plain items (no extension marker) carry plain text.
    const std::string text = title + "\r\n\r\n模拟资讯正文：" + title + "。\r\n";
    return Answer(r, 0x0503, text, false);
  }
  const std::vector<Entry> list = ListOf(Name(r));
  Writer records(kRecord * list.size());
  size_t at = 0;
  int n = 0;
  for (const Entry& e : list) {
    // Fields sit unaligned in the record: date at 3, time at 7, title at 11. The 63-byte limit
    // ends the title before the path at 75.
    records.i32(at + 3, e.date).i32(at + 7, e.time).text(at + 11, e.title, 63);
    records.text(at + 75, "trees\\" + std::to_string(++n) + ".htm", 79);
    at += kRecord;
  }
  const Bytes body = records.take();
  // The second service's trees ask with 0x0501; their lists come back as 0x0502.
  return Answer(r, 0x0502, std::string(body.begin(), body.end()), true);
}

Bytes PromptNotice(int32_t day, int k) {
  Writer w(340);
  char path[32];
  std::snprintf(path, sizeof path, "prompt\\YW%04d.htm", k);
  w.u16(0, 0x0906).i32(16, k).text(20, path, 63);
  // The record starts at 84 and has the layout of a list record, so its title falls at 84 + 11 =
  // 95; 84 + 256 makes the 340 bytes.
  w.i32(84 + 3, day).i32(84 + 7, 93000 + k).text(95, PromptTitle(k), 63).text(84 + 75, path, 79);
  return w.take();
}

}  // namespace qsim
