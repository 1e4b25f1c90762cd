// The Internet API's handle objects, shared by the calls that hand them out and the
// transfers that fill in their replies.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "win/wininet_api.h"

namespace kr::inet {

enum class Kind { Session, Connect, Request };

struct Timeouts {
  std::optional<DWORD> connect, send, receive, retries;
};

struct InetObject {
  explicit InetObject(Kind k) : kind(k) {}
  virtual ~InetObject() = default;
  Kind kind;
  std::shared_ptr<InetObject> parent;
  std::atomic<bool> closed{false};
  std::mutex mu;
  Timeouts timeouts;
  std::string user, password;

  bool Alive() const {
    for (const InetObject* o = this; o; o = o->parent.get())
      if (o->closed) return false;
    return true;
  }
  DWORD Effective(std::optional<DWORD> Timeouts::*field, DWORD fallback) const {
    for (const InetObject* o = this; o; o = o->parent.get())
      if (o->timeouts.*field) return *(o->timeouts.*field);
    return fallback;
  }
};

struct Session : InetObject {
  Session() : InetObject(Kind::Session) {}
  std::string agent;
  DWORD accessType = INTERNET_OPEN_TYPE_PRECONFIG;
  std::string proxy, bypass;
};

struct Connect : InetObject {
  Connect() : InetObject(Kind::Connect) {}
  std::string host;
  INTERNET_PORT port = 0;
  DWORD flags = 0;
};

struct Header {
  std::string name, value;
};

struct Exchange;

struct Request : InetObject {
  Request() : InetObject(Kind::Request) {}
  std::string url;  // the whole URL for InternetOpenUrl; else built from the connection
  std::string verb = "GET", object = "/", version, referrer;
  DWORD flags = 0;
  std::vector<Header> headers;
  std::string body;
  std::optional<DWORD> declaredLength;  // HttpSendRequestEx
  bool performed = false;
  long status = 0;
  std::string statusText;
  std::vector<std::string> replyLines;  // the status line first, then each header line
  std::string reply;                    // body bytes received and not yet read
  size_t readPos = 0;
  std::shared_ptr<Exchange> exchange;   // the transfer, while it has not ended
  DWORD bodyError = 0;                  // why the body stopped short, once reply is drained
};

std::string Lower(std::string s);
std::string Trim(const std::string& s);

// Sends the request and runs it until the reply's status and headers are in.
bool Perform(Request& r);
// Runs the transfer until body bytes are ready to read or the body has ended.
bool FillReply(Request& r);

}  // namespace kr::inet
