/*
 * Keeps posted questions in memory and lists each one with a canned answer once its waiting time
 * is over. Nothing is scheduled and no answer is stored: List works out from the time asked which
 * questions count as answered and builds the answer text on the spot. Submit and List take the
 * same mutex around the questions, and Submit draws the ids under it as well.
 */
#include "web/ExpertDesk.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "server/AuthListener.h"

namespace qsim {

namespace {
const char kExpert[] = "模拟专家";

// A field of the list holds no separator of it: "/" becomes the wide "／" and markup goes.
std::string Field(std::string s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    // A byte of 0x80 or more is copied together with its successor as one two-byte character, so
    // the second byte is never compared with the separators.
    if ((unsigned char)s[i] >= 0x80 && i + 1 < s.size()) {
      out += s.substr(i, 2);
      ++i;
      continue;
    }
    if (s[i] == '/') out += "\xA3\xAF";  // "／"
    else if (s[i] == '<') out += "\xA3\xBC";  // "＜"
    else if (s[i] == '\r' || s[i] == '\n') out += ' ';
    else out += s[i];
  }
  // An empty field becomes "-", so a question without a code still fills its last place, as in
  // "/-<br>".
  return out.empty() ? std::string("-") : out;
}

std::string Page(const std::string& text) {
  return "<html><head><title>专家在线</title></head><body><p>" + text + "</p></body></html>";
}
}  // namespace

ExpertDesk::ExpertDesk(int answerSeconds, int32_t tradingDate, Log log, Now now)
    : m_answerSeconds(answerSeconds), m_date(tradingDate), m_log(std::move(log)), m_now(std::move(now)) {
  if (!m_now)
    m_now = [] {
      return (int64_t)std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
    };
}

std::string ExpertDesk::Submit(const std::string& body) {
  Question q;
  q.asker = FormValue(body, "name");
  q.code = FormValue(body, "stockcode");
  q.content = FormValue(body, "content");
  const std::string expert = FormValue(body, "specialname");
  if (m_log)
    m_log("expert question from \"" + q.asker + "\" on " + q.code + " to " + expert + ": \"" + q.content + "\"");
  // The refusal comes after the log line but before the counter, so a refused question is logged
  // yet uses up no id.
  if (q.content.empty() || q.asker.empty()) return Page("问题提交失败");
  std::lock_guard<std::mutex> g(m_lock);
  q.id = m_nextId++;
  q.asked = m_now();
  m_questions.push_back(q);
  return Page("问题提交成功");
}

std::string ExpertDesk::List() const {
  std::lock_guard<std::mutex> g(m_lock);
  const int64_t now = m_now();
  std::string out;
  for (auto it = m_questions.rbegin(); it != m_questions.rend(); ++it) {
    const int64_t answered = it->asked + m_answerSeconds;
    // With a delay of 30, a question asked at second 1000 is skipped until 1029 and listed from
    // 1030 on.
    if (answered > now) continue;
    const time_t t = (time_t)answered;
    tm local{};
    localtime_r(&t, &local);
    char when[16];
    // The day is the fixed trading date while hour and minute come from the local clock; the 12
    // digits and the terminator fit the 16 bytes.
    std::snprintf(when, sizeof when, "%08d%02d%02d", (int)m_date, local.tm_hour, local.tm_min);
    const std::string answer = it->code.empty() ? "请关注大盘走势，控制仓位。" : it->code + "短线注意支撑位，控制仓位。";
    out += std::to_string(it->id) + "/" + Field(it->asker) + "/" + Field(it->content) + "/" + kExpert + "/" +
           Field(answer) + "/" + when + "/" + Field(it->code) + "<br>";
  }
  return out;
}

}  // namespace qsim
