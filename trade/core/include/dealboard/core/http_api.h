// The trading server's web API: JSON requests posted on worker threads, each reply (or a
// failure object of the same shape, "Ret" negative and "Msg") handed to the request's
// callback on that worker thread.
#pragma once

#include <json/json.h>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

namespace dealboard {

class HttpApi {
 public:
  using Callback = std::function<void(Json::Value& reply)>;

  HttpApi();
  // Waits for the requests still running.
  ~HttpApi();
  HttpApi(const HttpApi&) = delete;
  HttpApi& operator=(const HttpApi&) = delete;

  static HttpApi& Instance();

  // Stores the base URL without one trailing '/' and enables the channel.
  bool SetBaseUrl(const std::string& url);
  bool Enabled() const;
  std::string BaseUrl() const;
  void SetSessionKey(const std::string& key);
  std::string SessionKey() const;

  // Queues the request; false, with nothing queued, while the channel is not enabled.
  // pathOrUrl is a whole URL when it begins with "http" (any case), else a path after the
  // base URL.
  bool Post(const std::string& pathOrUrl, const Json::Value& body, Callback callback);

  bool UserLoginRec(int notifyType, Callback callback);
  bool BankSign(const std::string& pwd, Callback callback);
  bool BankUnSign(const std::string& pwd, Callback callback);
  // money in currency units; the body carries it times 1000. A negative amount is refused.
  bool MoneyIn(double money, const std::string& pwd, Callback callback);
  bool MoneyOut(double money, const std::string& pwd, Callback callback);
  bool GetQtZjLst(Callback callback);
  bool OrderInsert(const std::string& code, uint32_t price, uint32_t quantity, bool shortDirection, bool closeOffset,
                   Callback callback);
  // The body text is parsed first; text that is not a JSON object is refused.
  bool QueryHq(const std::string& bodyText, Callback callback);

  // Blocks until every queued request has called its callback.
  void WaitIdle();

  // The reply object for a transport failure of libcurl code.
  static Json::Value TransportFailure(int curlCode);
  // The body of a successful answer as the callbacks get it: the object with its texts in
  // GBK, or, when the body is no JSON object, a failure reply ("Ret" -1) that keeps it out.
  static Json::Value DecodeReply(const std::string& body);
  // JSON text that is one object, read into out; false for anything else, however nested.
  static bool ParseObject(const std::string& text, Json::Value& out);

 private:
  struct Request;
  static void Run(Request* request);
  void Finished();

  mutable std::mutex m_lock;
  std::condition_variable m_idle;
  int m_running = 0;
  bool m_enabled = false;
  std::string m_baseUrl;
  std::string m_sessionKey;
};

}  // namespace dealboard
