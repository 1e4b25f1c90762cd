// The authentication listener of the simulator: HTTP on its own port, one request a
// connection. POST /auth with the form values "loginid" and "password" (the MD5 text of
// the password) is checked against the accounts; the answer is UTF-8 JSON
// {"error":0,"token":...,"level":1} or {"error":1,"message":...}.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <string>
#include <thread>

namespace qsim {

struct HttpRequest {
  std::string method, path, body;
};

// How much of buf is one whole request: its length (headers and the Content-Length body),
// 0 while more is needed, -1 when it cannot be one (the reason in error).
long ParseHttpRequest(const std::string& buf, HttpRequest* out, std::string* error);
// A form value ("a=1&b=%41"): percent and '+' decoded; empty when absent.
std::string FormValue(const std::string& body, const std::string& name);
// The whole HTTP response for one request.
std::string AnswerAuthRequest(const HttpRequest& request, const std::map<std::string, std::string>& accounts);

class AuthListener {
 public:
  using Log = std::function<void(const std::string&)>;
  AuthListener(std::map<std::string, std::string> accounts, Log log);
  ~AuthListener();
  AuthListener(const AuthListener&) = delete;
  AuthListener& operator=(const AuthListener&) = delete;

  // The web site on this listener: a request it answers gets its response; with siteOnly
  // no request reaches the authentication. Set before Start.
  using Site = std::function<bool(const HttpRequest&, std::string& response)>;
  void SetSite(Site site, bool siteOnly) {
    m_site = std::move(site);
    m_siteOnly = siteOnly;
  }

  bool Listen(const std::string& address, int port, std::string& error);
  int Port() const { return m_port; }
  // Serves on a thread of its own until Stop.
  void Start();
  void Stop();

 private:
  void Serve();
  void Handle(int fd);

  std::map<std::string, std::string> m_accounts;
  Site m_site;
  bool m_siteOnly = false;
  Log m_log;
  int m_listen = -1;
  int m_wake[2] = {-1, -1};
  int m_port = 0;
  std::atomic<bool> m_stop{false};
  std::thread m_thread;
};

}  // namespace qsim
