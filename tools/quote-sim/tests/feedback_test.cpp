// The feedback report service: the verdict of each body, the log line, and a POST through
// the simulator's HTTP port answered once its whole body is in.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "logged_in_test.h"
#include "server/FeedbackAnswers.h"

namespace qsim::testing {
namespace {

std::string Body(const std::string& reply) {
  const size_t end = reply.find("\r\n\r\n");
  return end == std::string::npos ? "<none>" : reply.substr(end + 4);
}

TEST(FeedbackReport, EachBodyGetsItsVerdictAndTheLogNamesTheReport) {
  const std::string head =
      "POST /er/?dir=28 HTTP/1.1\r\nHost: x\r\nFile-Description: text=\xE6\xB5\x8B\xE8\xAF\x95 \r\nContent-Length: 4";
  // A body that starts with "BM" is accepted with 0, an empty one gets 14, another signature 16,
  // and a target without dir 10. All cases share one head announcing 4 bytes, so the verdict has
  // to come from the body passed in.
  struct Case {
    std::string target, body, verdict;
  } cases[] = {{"/er/?dir=28", "BM\x01\x02", "0"},
               {"/er/?dir=28", "", "14"},
               {"/er/?dir=28", "GIF8", "16"},
               {"/er/?x=1", "BM", "10"},
               {"/er/?dir=a%20b", "BM", "0"}};
  for (const Case& c : cases) {
    std::string what;
    EXPECT_EQ(Body(AnswerFeedbackReport(c.target, head, c.body, &what)), c.verdict) << c.target << " " << c.body.size();
    if (c.verdict == "0" && c.target == "/er/?dir=28")
      EXPECT_EQ(what, "report to folder \"28\", 4 bytes, \"测试\": 0");
  }
  // The log line must name the folder decoded, with %20 turned into a space.
  std::string what;
  AnswerFeedbackReport("/er/?dir=a%20b", head, "BM", &what);
  EXPECT_NE(what.find("folder \"a b\""), std::string::npos) << what;
  // Downloads arrive on the same HTTP port, so the target alone has to tell the two services
  // apart.
  EXPECT_TRUE(IsFeedbackTarget("/er/?dir=1"));
  EXPECT_FALSE(IsFeedbackTarget("/datadl?S=1"));
}

using Feedback = LoggedInTest;

TEST_F(Feedback, APostOnTheHttpPortIsAnsweredOnceItsBodyIsIn) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons((uint16_t)sim.server().HttpPort());
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(connect(fd, (sockaddr*)&a, sizeof a), 0);
  // 70002 bytes, sent after the head as 30000 and then 40002, so the server has to gather the body
  // over several reads.
  const std::string body = "BM" + std::string(70000, 'x');
  const std::string req = "POST /er/?dir=28 HTTP/1.1\r\nHost: x\r\nContent-Length: " + std::to_string(body.size()) +
                          "\r\nFile-Description: text=abc \r\n\r\n";
  // MSG_NOSIGNAL turns a connection closed too early into a failed assertion; without it, SIGPIPE
  // would end the whole test program.
  ASSERT_EQ(send(fd, req.data(), req.size(), MSG_NOSIGNAL), (ssize_t)req.size());
  // The body in two parts: the answer waits for the second.
  ASSERT_EQ(send(fd, body.data(), 30000, MSG_NOSIGNAL), 30000);
  ASSERT_EQ(send(fd, body.data() + 30000, body.size() - 30000, MSG_NOSIGNAL), (ssize_t)(body.size() - 30000));
  std::string out;
  char buf[4096];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) > 0) out.append(buf, (size_t)n);
  close(fd);
  // The read loop above ends only when the server closes the connection, so out is the complete
  // reply.
  EXPECT_EQ(out.rfind("HTTP/1.1 200", 0), 0u) << out;
  EXPECT_EQ(Body(out), "0");
}

}  // namespace
}  // namespace qsim::testing
