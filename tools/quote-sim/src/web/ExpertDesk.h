// The expert service of the simulator's web site: questions posted to
// "/zjjp/kq_info/ques_deal.asp" are kept and answered [Web] AnswerSeconds later; the answer
// list "/zjjp/kq_info/ques_list.asp" holds the answered ones, newest first, as
// "id/asker/question/expert/answer/yyyymmddhhmm/code" items each ended by "<br>".
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace qsim {

class ExpertDesk {
 public:
  using Log = std::function<void(const std::string&)>;
  // Seconds on the wall clock (tests give their own).
  using Now = std::function<int64_t()>;

  ExpertDesk(int answerSeconds, int32_t tradingDate, Log log, Now now = nullptr);

  // The page for a posted form: "问题提交成功", or "问题提交失败" for an empty content.
  std::string Submit(const std::string& body);
  // The list as it stands now.
  std::string List() const;

 private:
  struct Question {
    int id;
    std::string asker, code, content;
    int64_t asked;
  };
  int m_answerSeconds;
  int32_t m_date;
  Log m_log;
  Now m_now;
  mutable std::mutex m_lock;
  std::vector<Question> m_questions;
  int m_nextId = 1;
};

}  // namespace qsim
