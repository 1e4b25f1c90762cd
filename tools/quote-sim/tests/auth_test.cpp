// The authentication listener: the form checked against the accounts, the refusal text,
// requests cut into pieces, and what is no request.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "server/AuthListener.h"
#include "wire/Frame.h"

namespace qsim {
namespace {

// The length is taken from the body itself, so the request is whole exactly at its last byte.
std::string Post(const std::string& body) {
  return "POST /auth HTTP/1.1\r\nHost: x\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\n\r\n" + body;
}

// Relies on the blank line that ends the headers being there.
std::string Body(const std::string& response) { return response.substr(response.find("\r\n\r\n") + 4); }

TEST(Auth, TheFormIsCheckedAgainstTheAccounts) {
  // The accounts hold digests, not clear passwords, which is what the form has to send too.
  const std::map<std::string, std::string> accounts{{"demo", Md5Text("demo")}, {"张三", Md5Text("pw")}};
  // The second case swaps the two fields, since their order must not matter; the later ones are
  // refused for a wrong digest, an empty or unknown name or an empty form.
  struct Case {
    std::string body;
    bool accepted;
  } cases[] = {
      {"loginid=demo&password=" + Md5Text("demo"), true},
      {"password=" + Md5Text("demo") + "&loginid=demo", true},
      {"loginid=%D5%C5%C8%FD&password=" + Md5Text("pw"), true},  // a GBK name, percent-encoded
      {"loginid=demo&password=" + Md5Text("DEMO"), false},
      {"loginid=demo&password=demo", false},  // the clear text is no digest
      {"loginid=&password=" + Md5Text("demo"), false},
      {"loginid=nobody&password=" + Md5Text("demo"), false},
      {"", false},
  };
  for (const Case& c : cases) {
    HttpRequest r;
    std::string error;
    const std::string text = Post(c.body);
    // The parser returns how many bytes the request took, here the whole text.
    ASSERT_EQ(ParseHttpRequest(text, &r, &error), (long)text.size()) << error;
    const std::string body = Body(AnswerAuthRequest(r, accounts));
    if (c.accepted) {
      // Position 0 means the answer starts with this text, not merely that it holds it somewhere.
      EXPECT_EQ(body.find("{\"error\":0,\"token\":\""), 0u) << c.body << " -> " << body;
      EXPECT_NE(body.find("\"level\":1}"), std::string::npos) << body;
    } else {
      // The u8 prefix makes the expected message UTF-8 whatever the charset of the other literals;
      // the cast is needed where such literals have their own character type.
      EXPECT_EQ(body, std::string("{\"error\":1,\"message\":\"") + reinterpret_cast<const char*>(u8"用户名或密码错误") +
                          "\"}")
          << c.body;
    }
  }
}

TEST(Auth, RequestsAreWholeOnlyWithTheirBodyAndOddOnesAreRefused) {
  HttpRequest r;
  std::string error;
  const std::string text = Post("loginid=demo&password=x");
  // Every cut short of the full text must give 0, which means more bytes are needed, as opposed to
  // the negative results below.
  for (size_t cut = 0; cut < text.size(); ++cut)
    EXPECT_EQ(ParseHttpRequest(text.substr(0, cut), &r, &error), 0) << cut;
  // Negative results are for input that more bytes could not mend: no request line, a negative or
  // huge length, or 20000 bytes without an end of headers.
  EXPECT_LT(ParseHttpRequest("hello\r\n\r\n", &r, &error), 0);
  EXPECT_LT(ParseHttpRequest("POST /auth HTTP/1.1\r\nContent-Length: -4\r\n\r\n", &r, &error), 0);
  EXPECT_LT(ParseHttpRequest("POST /auth HTTP/1.1\r\nContent-Length: 99999999\r\n\r\n", &r, &error), 0);
  EXPECT_LT(ParseHttpRequest(std::string(20000, 'a'), &r, &error), 0) << "headers without end";
  // This request parses well although it has no length; the refusal comes from the answering step,
  // 405 for the method and below 404 for the path.
  ASSERT_GT(ParseHttpRequest("GET /auth HTTP/1.1\r\n\r\n", &r, &error), 0);
  EXPECT_NE(AnswerAuthRequest(r, {}).find("405"), std::string::npos);
  ASSERT_GT(ParseHttpRequest("POST /other HTTP/1.1\r\n\r\n", &r, &error), 0);
  EXPECT_NE(AnswerAuthRequest(r, {}).find("404"), std::string::npos);
  // A plus sign stands for a space in form data.
  EXPECT_EQ(FormValue("a=1+2&b=%4", "a"), "1 2");
  EXPECT_EQ(FormValue("a=1+2&b=%4", "b"), "%4") << "a broken escape stays text";
}

TEST(Auth, TheListenerAnswersOverItsPort) {
  // Declared before the listener, whose callback writes to it, so it is destroyed after the
  // listener.
  std::vector<std::string> log;
  AuthListener auth({{"demo", Md5Text("demo")}}, [&](const std::string& l) { log.push_back(l); });
  std::string error;
  // Port 0 lets the system choose a free port, so Port is asked only after Listen.
  ASSERT_TRUE(auth.Listen("127.0.0.1", 0, error)) << error;
  ASSERT_GT(auth.Port(), 0);
  auth.Start();
  // One good form and one text that is no HTTP, each on a connection of its own; both are longer
  // than the 10 bytes sent first.
  for (const std::string& request : {Post("loginid=demo&password=" + Md5Text("demo")), std::string("junk junk junk\r\n\r\n")}) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons((uint16_t)auth.Port());
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(connect(fd, (sockaddr*)&a, sizeof a), 0);
    // In two pieces, as a slow peer sends it.
    ASSERT_EQ(send(fd, request.data(), 10, 0), 10);
    ASSERT_EQ(send(fd, request.data() + 10, request.size() - 10, 0), (ssize_t)(request.size() - 10));
    // The answer is read until recv gives 0, so the test also relies on the listener closing the
    // connection after its answer.
    std::string answer;
    char buf[1024];
    ssize_t n;
    while ((n = recv(fd, buf, sizeof buf, 0)) > 0) answer.append(buf, (size_t)n);
    close(fd);
    // The first letter tells the two requests apart: the form starts with "POST".
    if (request[0] == 'P') EXPECT_NE(answer.find("\"error\":0"), std::string::npos) << answer;
    else EXPECT_EQ(answer.find("HTTP/1.1 400"), 0u) << answer;
  }
  auth.Stop();
  // Checked only after Stop; the refused connection has its log line as well, hence two.
  ASSERT_EQ(log.size(), 2u);
  EXPECT_NE(log[0].find("\"demo\": accepted"), std::string::npos) << log[0];
}

}  // namespace
}  // namespace qsim
