/*
 * Answers requests for a small fixed set of information items: the index of items, the page of one
 * item, and the text of an attachment. Each answer echoes part of the request, then carries a
 * length and the data. The index hands out titles, and a title sent back selects the page, so both
 * sides depend on the same item table. Separately, a client's read report, which carries a record
 * in the index's layout, is turned into a log line.
 */
#include "info/FeatureInfo.h"

#include <algorithm>
#include <cstdlib>

namespace qsim {
namespace {

constexpr size_t kHead = 416, kData = 420, kRecord = 256;
constexpr size_t kUnionAt = 36, kTitleAt = 164, kFileAt = 228;

struct Special {
  int32_t date, time;
  const char* title;
  int annexes;
  int32_t clicks, star;
};
// Extended items with click statistics, listed (state word 1).
const Special kItems[] = {
    {20260105, 93000, "公告：年度报告摘要", 3, 128, 0x2000000},
    {20260106, 101500, "公告：董事会决议", 2, 56, 0x800000},
    {20260107, 140000, "研报：行业周报", 2, 9, 0x4000000},
};

std::string Trim(std::string s) {
  while (!s.empty() && (s.back() == '\0' || s.back() == ' ')) s.pop_back();
  return s;
}

const Special* ByTitle(const std::string& title) {
  for (const Special& s : kItems)
    if (title == s.title) return &s;
  return nullptr;
}

std::string AttachmentName(int i) {
  static const char* const kNames[] = {"摘要.txt", "附表.txt", "说明.txt"};
  return kNames[i % 3];
}

// The index answer echoes 16 bytes and moves the 128-byte field from 36 in the request to 32; the
// other answers echo up to 416 bytes unchanged. The size checks keep a short request from being
// read past its end.
Bytes Answer(const Reader& r, const std::string& data, bool withUnion) {
  Writer w(kData + data.size());
  w.raw(0, r.data(), std::min(withUnion ? (size_t)16 : kHead, r.size()));
  if (withUnion && r.size() >= kUnionAt + 128) w.raw(32, r.data() + kUnionAt, 128);
  w.i32(kHead, (int32_t)data.size()).raw(kData, data.data(), data.size());
  return w.take();
}

}  // namespace

// The "%s" is matched literally, as an unexpanded prefix of the field. The minimum size also
// guarantees that the title field, bytes 164 to 227, is present.
bool IsFeatureInfoRequest(const Reader& r) {
  const std::string want = "%s特色资讯路径";
  return r.size() >= kFileAt && r.text(kUnionAt, 128).compare(0, want.size(), want) == 0;
}

Bytes FeatureInfoIndex(const Reader& r) {
  Writer records(kRecord * (sizeof kItems / sizeof kItems[0]));
  size_t at = 0;
  for (const Special& s : kItems) {
    records.u8(at, 0x7F).i32(at + 3, s.date).i32(at + 7, s.time).text(at + 11, s.title, 63);
    records.text(at + 75, "special\\2026\\" + std::to_string(s.date) + ".htm", 79);
    records.text(at + 163, "编辑部", 8).text(at + 171, "模拟资讯", 12);
    records.i32(at + 203, 1).i32(at + 207, s.star);
    // Ids step by ten per record, so the second item's two attachments are 7011 and 7012. The
    // slots from 211 to 230 hold at most five ids before the field at 231.
    for (int i = 0; i < s.annexes; ++i) records.i32(at + 211 + 4 * (size_t)i, 7001 + (int32_t)(at / kRecord) * 10 + i);
    records.i32(at + 231, 0).i32(at + 239, s.clicks);
    at += kRecord;
  }
  const Bytes body = records.take();
  return Answer(r, std::string(body.begin(), body.end()), true);
}

Bytes FeatureInfoText(const Reader& r) {
  const Special* s = ByTitle(Trim(r.text(kTitleAt, 64)));
  std::string text;
  if (!s) {
    text = "没有这条资讯";
  } else {
    text = "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gbk\"></head><body><h3>" +
           std::string(s->title) + "</h3><p>本条资讯附有" + std::to_string(s->annexes) + "个附件。</p></body></html>\r\n";
    for (int i = 0; i < s->annexes; ++i) {
      std::string block(80, '\0');
      const std::string name = AttachmentName(i);
      // Capping the name at 79 bytes keeps a closing zero and leaves the block at exactly 80, so
      // each attachment adds 82 bytes with its line end.
      block.replace(0, std::min(name.size(), (size_t)79), name.substr(0, 79));
      text += block + "\r\n";
    }
  }
  return Answer(r, text, false);
}

Bytes FeatureInfoAttachment(const Reader& r) {
  const std::string path = Trim(r.text(kFileAt, 192));
  const size_t cut = path.find_last_of("\\/");
  // Only the part after the last slash of either kind is kept, and it is echoed without a lookup.
  const std::string id = cut == std::string::npos ? path : path.substr(cut + 1);
  return Answer(r, "附件" + id + "：模拟资讯的附件正文。\r\n", false);
}

std::string ReadReportLine(const Reader& p) {
  constexpr size_t kBody = 20;
  // Needs 20 + 8 + 256 = 284 bytes; a shorter report yields an empty string.
  if (!p.has(0, kBody + 8 + kRecord)) return std::string();
  const int32_t position = p.i32(kBody + 4);
  const size_t rec = kBody + 8;
  return "read report: position " + std::to_string(position) + " \"" + Trim(p.text(rec + 11, 64)) + "\" clicks " +
         std::to_string(p.i32(rec + 239)) + " state " + std::to_string(p.i32(rec + 203));
}

}  // namespace qsim
