/*
 * Builds the pushed news file and bulletin index purely from the arguments, so equal arguments
 * give equal bytes. Both pushes have a 420-byte head whose length at 416 must match the data after
 * it. FilePush can carry the text GeneratedDynNews makes, while BulletinPush writes its own
 * records.
 */
#include "info/NewsPushes.h"

#include <algorithm>
#include <cstdio>

namespace qsim {

namespace {
constexpr size_t kFileHead = 420, kRecord = 256;
const char* const kTopics[] = {"模拟交易所发布新规", "两市成交额放大", "模拟综合指数收复均线", "新股申购提示",
                               "央行公开市场操作", "板块轮动加快"};
}  // namespace

std::string GeneratedDynNews(int version, const std::string& site) {
  std::string s;
  // Version 4 gets 3 + 1 = 4 sections, with topics 4, 5, 0 and 1 as the index wraps at six.
  const int n = 3 + version % 3;
  for (int i = 0; i < n; ++i) {
    const char* topic = kTopics[(size_t)(version + i) % (sizeof kTopics / sizeof *kTopics)];
    char head[32];
    std::snprintf(head, sizeof head, "[%d]\r\n", i + 1);
    s += head;
    s += std::string("title=") + topic + "\r\n";
    s += "content=第" + std::to_string(version + 1) + "期快讯" + std::to_string(i + 1) + "\r\n";
    s += "url=" + site + "/news/" + std::to_string(version) + "_" + std::to_string(i + 1) + ".htm\r\n";
  }
  return s;
}

Bytes FilePush(const std::string& name, const std::string& content) {
  Writer w(kFileHead + content.size());
  w.u16(0, 0x0505);
  w.text(224, name, 192).i32(416, (int32_t)content.size()).raw(kFileHead, content.data(), content.size());
  return w.take();
}

std::string BulletinTitle(int k) { return "实时公告第" + std::to_string(k + 1) + "号"; }

Bytes BulletinPush(int32_t day, int count) {
  // A negative count would become a huge size_t below; as 0 it gives a head with no records.
  count = std::max(count, 0);
  Writer w(kFileHead + kRecord * (size_t)count);
  w.u16(0, 0x0502).u32(4, 0x502);
  w.text(32, "%s分时资讯路径;模拟资讯;实时解盘;", 128);
  w.i32(416, (int32_t)(kRecord * (size_t)count));
  for (int i = 0; i < count; ++i) {
    // With count 3 the first record has k = 2: bulletin 3, at 93200. Times are one minute apart.
    const int k = count - 1 - i;  // newest first
    const size_t at = kFileHead + kRecord * (size_t)i;
    w.i32(at + 3, day).i32(at + 7, 93000 + 100 * k);
    w.text(at + 11, BulletinTitle(k), 63);
    w.text(at + 75, "bulletin/" + std::to_string(day) + "_" + std::to_string(k + 1) + ".txt", 79);
  }
  return w.take();
}

}  // namespace qsim
