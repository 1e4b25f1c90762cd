// A one-thread HTTP/1.1 server on 127.0.0.1 for the channel's tests: records each request
// and answers with the status and body the test set.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace dealboard::test {

struct HttpRequestSeen {
  std::string method, target;
  std::vector<std::string> headerLines;
  std::string body;
  // Compares the name together with its colon, ignoring case, so a longer header with the same
  // beginning does not match. The value is everything after the colon, including a leading blank;
  // the first matching line wins.
  std::string Header(const std::string& name) const {
    for (const auto& line : headerLines)
      if (strncasecmp(line.c_str(), (name + ":").c_str(), name.size() + 1) == 0) return line.substr(name.size() + 1);
    return "<none>";
  }
};

// The server thread handles one connection at a time, while the test thread sets answers and reads
// records. m_lock guards the status, the body and the list of requests shared between them.
class LoopbackHttp {
 public:
  LoopbackHttp() {
    m_fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port is left at 0, so the system picks a free one, and getsockname then reads which it
    // was.
    bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &len);
    m_port = ntohs(a.sin_port);
    listen(m_fd, 8);
    // Started last, when the socket is already listening and every member is initialised.
    m_thread = std::thread([this] { Serve(); });
  }
  // The stop flag is set before shutdown wakes the blocked accept, so the loop ends either way.
  // Joining keeps the members alive until the thread is done with them.
  ~LoopbackHttp() {
    m_stop = true;
    shutdown(m_fd, SHUT_RDWR);
    close(m_fd);
    m_thread.join();
  }
  int port() const { return m_port; }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(m_port); }
  void Answer(int status, std::string body) {
    std::lock_guard<std::mutex> g(m_lock);
    m_status = status;
    m_body = std::move(body);
  }
  // Returns a copy, which stays valid while the thread goes on recording.
  std::vector<HttpRequestSeen> Seen() {
    std::lock_guard<std::mutex> g(m_lock);
    return m_seen;
  }

 private:
  void Serve() {
    while (!m_stop) {
      int c = accept(m_fd, nullptr, nullptr);
      if (c < 0) return;
      std::string data;
      char buf[4096];
      size_t headEnd = std::string::npos, want = 0;
      while (true) {
        ssize_t n = recv(c, buf, sizeof buf, 0);
        if (n <= 0) break;
        data.append(buf, static_cast<size_t>(n));
        // A request may arrive in pieces, so the end of the head is searched for again after every
        // read until found.
        if (headEnd == std::string::npos && (headEnd = data.find("\r\n\r\n")) != std::string::npos) {
          auto p = data.find("Content-Length:");
          if (p == std::string::npos) p = data.find("content-length:");
          // 15 is the length of the header name with its colon; stoul skips the blank that
          // follows. Without the header the body counts as empty.
          want = p == std::string::npos ? 0 : std::stoul(data.substr(p + 15));
        }
        // The 4 covers the blank line's characters: a head of 100 bytes and a body of 20 are
        // complete at 124.
        if (headEnd != std::string::npos && data.size() >= headEnd + 4 + want) break;
      }
      // A connection that closes before its head is complete is neither recorded nor answered.
      if (headEnd != std::string::npos) {
        HttpRequestSeen r;
        std::string head = data.substr(0, headEnd);
        size_t lineEnd = head.find("\r\n");
        std::string first = head.substr(0, lineEnd);
        r.method = first.substr(0, first.find(' '));
        // Takes the text between the first and last blank: "POST /x HTTP/1.1" gives "/x".
        r.target = first.substr(first.find(' ') + 1, first.rfind(' ') - first.find(' ') - 1);
        // lineEnd points at the line break before the next header, so the text starts two
        // characters later. The last header has no break after it and ends the loop.
        while (lineEnd != std::string::npos) {
          size_t next = head.find("\r\n", lineEnd + 2);
          r.headerLines.push_back(head.substr(lineEnd + 2, next == std::string::npos ? std::string::npos : next - lineEnd - 2));
          lineEnd = next;
        }
        r.body = data.substr(headEnd + 4, want);
        std::string reply;
        {
          std::lock_guard<std::mutex> g(m_lock);
          // Recorded before the reply is sent, so a test that has its answer will find the request
          // in Seen.
          m_seen.push_back(r);
          reply = "HTTP/1.1 " + std::to_string(m_status) + " X\r\nContent-Length: " + std::to_string(m_body.size()) +
                  "\r\nConnection: close\r\n\r\n" + m_body;
        }
        // MSG_NOSIGNAL turns a client that has already gone into an error return instead of a
        // SIGPIPE that would end the test program.
        send(c, reply.data(), reply.size(), MSG_NOSIGNAL);
      }
      close(c);
    }
  }

  int m_fd = -1;
  int m_port = 0;
  std::atomic<bool> m_stop{false};
  std::thread m_thread;
  std::mutex m_lock;
  int m_status = 200;
  std::string m_body = "{\"Ret\":0,\"Msg\":\"ok\"}";
  std::vector<HttpRequestSeen> m_seen;
};

// A port on 127.0.0.1 where nothing listens.
inline int ClosedLoopbackPort() {
  // Binds to port 0 to learn a free port, then closes the socket without ever listening.
  // Connections are refused only as long as no other program takes that port.
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  close(fd);
  return ntohs(a.sin_port);
}

}  // namespace dealboard::test
