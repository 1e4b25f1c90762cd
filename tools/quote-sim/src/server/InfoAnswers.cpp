/*
 * Generates a stock's information texts on request and packs them behind the echoed head and a
 * length. InfoIndexAnswer lists one record per category of F10Categories, and InfoText later finds
 * the category again by searching the request's title for its name. Both build the text with
 * F10Text, the index only to state its length, which for 最新公告 depends on the site passed in.
 */
#include "server/InfoAnswers.h"

#include <algorithm>
#include <cstdio>

namespace qsim {
namespace {

constexpr size_t kInfoHead = 416, kInfoText = 420;

std::string Money(double v) {
  char b[64];
  std::snprintf(b, sizeof b, "%.2f", v);
  return b;
}

// The F10 items are the information service's extended items (marker 0x7F, state word
// 1, click statistics): a click count and a star level each, and the latest notices two
// attachments, whose names follow their text.
constexpr int32_t kStars[] = {0x800000, 0x1000000, 0x2000000, 0x4000000, 0x8000000};
constexpr int32_t kF10AnnexBase = 8001;
const char* const kF10AnnexNames[] = {"公告全文.txt", "公告附表.txt"};

// F10AttachmentNames uses this count to index kF10AnnexNames, so it must not exceed the names
// listed there.
int F10AnnexCount(const std::string& category) { return category == "最新公告" ? 2 : 0; }

}  // namespace

std::string F10AttachmentNames(const std::string& category) {
  std::string names;
  for (int i = 0; i < F10AnnexCount(category); ++i) {
    std::string block(80, '\0');
    const std::string name = kF10AnnexNames[i];
    // The replaced range is as long as the name, so the block stays 80 bytes with NULs after the
    // name, and 82 with its CR LF.
    block.replace(0, name.size(), name);
    names += block + "\r\n";
  }
  return names;
}

const std::vector<std::string>& F10Categories() {
  static const std::vector<std::string> k = {"公司概况", "股本结构", "财务分析", "分红配股", "最新公告"};
  return k;
}

// Without a port the result is empty, which F10Text turns into the relative path "pic/".
std::string WebSiteAddress(const Settings& settings) {
  return settings.webPort > 0 ? "http://" + settings.address + ":" + std::to_string(settings.webPort) : std::string();
}

std::string F10Text(const Instrument& s, const std::string& category, const std::string& site) {
  if (category == "最新公告") {
    return "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gbk\"><title>" + s.name +
           " 最新公告</title></head><body><h3>" + s.name + "（" + s.code + "）最新公告</h3><p>暂无公告</p><img src=\"" +
           (site.empty() ? std::string("pic/") : site + "/pic/") + s.code +
           ".png\" width=240 height=120></body></html>";
  }
  std::string t = s.name + "（" + s.code + "）" + category + "\r\n";
  if (category == "公司概况") {
    // Sectors are stored from 0 and shown from 1.
    t += "公司名称：" + s.name + "股份有限公司\r\n证券代码：" + s.code + "\r\n所属行业：第" +
         std::to_string(s.sector + 1) + "类\r\n";
  } else if (category == "股本结构") {
    t += "总股本：" + Money(s.capital) + "万股\r\n流通股本：" + Money(s.circulating) + "万股\r\n";
  } else if (category == "财务分析") {
    t += "每股收益：" + Money(s.earnings) + "元\r\n";
  } else if (category == "分红配股") {
    if (s.exRights.empty()) t += "暂无分红配股记录\r\n";
    for (const ExRight& e : s.exRights)
      t += std::to_string(e.date) + "：每股送" + Money(e.bonus) + "股，派" + Money(e.cash) + "元\r\n";
  }
  return t;
}

Bytes InfoText(const Market& market, const Reader& r, const std::string& site) {
  std::string text;
  // Type 0x0503 is resolved by stock and title; other types get a text that quotes the name they
  // carry at 228.
  if (r.u16(0) == 0x0503) {
    std::string code = r.text(10, 6);
    while (!code.empty() && (code.back() == ' ' || code.back() == '\0')) code.pop_back();
    const int i = market.Find(r.u16(8), code);
    std::string title = r.text(164, 64);
    if (i >= 0) {
      const auto& cats = F10Categories();
      // The category may stand anywhere in the title. The first match in list order wins, and a
      // title that names none gets the first category, 公司概况.
      auto it = std::find_if(cats.begin(), cats.end(), [&](const std::string& c) { return title.find(c) != std::string::npos; });
      const std::string& category = it == cats.end() ? cats.front() : *it;
      text = F10Text(market.Instruments()[(size_t)i], category, site);
      // The attachment blocks are joined on before the length is taken, so the length at 416
      // covers them too.
      if (F10AnnexCount(category) > 0) text += "\r\n" + F10AttachmentNames(category);
    } else {
      text = "没有这只证券的资讯";
    }
  } else {
    text = "资讯文本：" + r.text(228, 192);
  }
  Writer w(kInfoText + text.size());
  w.raw(0, r.data(), std::min(kInfoHead, r.size()));
  w.i32(kInfoHead, (int32_t)text.size()).raw(kInfoText, text.data(), text.size());
  return w.take();
}

bool IsF10IndexRequest(const Reader& r) {
  const std::string want = "%sF10资讯路径";
  // The string asked for fills 36 to 163, hence the 164 bytes; only its beginning has to match.
  return r.size() >= 164 && r.text(36, 128).compare(0, want.size(), want) == 0;
}

Bytes InfoIndexAnswer(const Market& market, const Reader& r, const std::string& site) {
  std::string code = r.size() >= 16 ? r.text(10, 6) : std::string();
  while (!code.empty() && (code.back() == ' ' || code.back() == '\0')) code.pop_back();
  // A request under 16 bytes cannot hold market and code, so it is treated like an unknown stock
  // and gets an empty list.
  const int i = r.size() >= 16 ? market.Find(r.u16(8), code) : -1;
  constexpr size_t kRecord = 256;
  std::vector<std::string> titles;
  if (i >= 0) titles = F10Categories();
  Writer w(kInfoText + kRecord * titles.size());
  // Only 16 bytes are echoed here, since the union string moves from 36 in the request to 32 in
  // the answer.
  w.raw(0, r.data(), std::min<size_t>(16, r.size()));
  if (r.size() >= 164) w.raw(32, r.data() + 36, 128);  // the request's union string
  w.i32(kInfoHead, (int32_t)(kRecord * titles.size()));
  for (size_t k = 0; k < titles.size(); ++k) {
    const Instrument& s = market.Instruments()[(size_t)i];
    // Records follow each other without gaps: the first begins at 420, the second at 676.
    const size_t at = kInfoText + kRecord * k;
    w.i32(at + 3, 20260101).i32(at + 7, 90000 + (int32_t)k);
    w.text(at + 11, titles[k], 63);
    w.text(at + 75, "F10/" + s.code + ".txt", 79);
    w.i32(at + 155, 0).i32(at + 159, (int32_t)F10Text(s, titles[k], site).size());
    w.u8(at, 0x7F).i32(at + 203, 1).i32(at + 207, kStars[k % 5]).i32(at + 231, 0);
    // The click count is made up from position and code: a code ending in 5 gives 15 for the first
    // category and 55 for the fifth. It relies on the code not being empty.
    w.i32(at + 239, 10 * (int32_t)(k + 1) + (int32_t)(s.code.back() - '0'));
    // The ids are 8001 and 8002. The 4-byte slots from 211 leave room for five before the field at
    // 231.
    for (int a = 0; a < F10AnnexCount(titles[k]); ++a) w.i32(at + 211 + 4 * (size_t)a, kF10AnnexBase + a);
  }
  return w.take();
}

}  // namespace qsim
