/*
 * Sends JSON requests by HTTP POST, each on a detached thread of its own, and passes the reply as
 * a JSON object to a callback on that thread. The named calls build a body and hand it to Post,
 * which counts the request and starts Run; Run does the transfer with libcurl and turns transport,
 * status and parse failures into an object with Ret and Msg. m_lock guards the base URL, enabled
 * flag, session key and running count. SetBaseUrl has to come before the first Post, which
 * otherwise returns false.
 */
#include "dealboard/core/http_api.h"

#include <curl/curl.h>
#include <strings.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <thread>

#include "dealboard/core/desk_host.h"
#include "dealboard/core/text_codec.h"

namespace dealboard {
namespace {

const char* FailureText(int code) {
  switch (code) {
    case 0: return "none";
    case 1: return "unsupported protocol";
    case 7: return "could not connect";
    case 28: return "operation timeout";
    default: return "unkown error";
  }
}

// libcurl may deliver a body in several pieces, so each is appended. Returning anything but the
// full byte count would make it abort the transfer.
size_t Collect(char* data, size_t size, size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

// Text values of a reply arrive in UTF-8; the program holds GBK. Converting after the parse
// keeps GBK trail bytes that equal '\\' or '"' away from the JSON reader.
void ToAnsi(Json::Value& v) {
  if (v.isString()) {
    v = Json::Value(CUtf8ToAnsi(v.asString()).str());
  } else if (v.isArray()) {
    for (Json::Value& e : v) ToAnsi(e);
  } else if (v.isObject()) {
    // getMemberNames returns a separate list, so values can be replaced during the loop. Member
    // names themselves are not converted.
    for (const std::string& name : v.getMemberNames()) ToAnsi(v[name]);
  }
}

void InitCurlOnce() {
  static const bool ready = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
  (void)ready;
}

}  // namespace

// Everything one worker needs. Post owns it until the thread has started; from then on Run does.
struct HttpApi::Request {
  std::string url;
  Json::Value body;
  Callback callback;
  HttpApi* api;
};

HttpApi::HttpApi() { InitCurlOnce(); }
// Workers hold a raw pointer to this object, so it must outlive the last of them.
HttpApi::~HttpApi() { WaitIdle(); }

HttpApi& HttpApi::Instance() {
  static HttpApi api;
  return api;
}

bool HttpApi::SetBaseUrl(const std::string& url) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_baseUrl = url;
  // The API paths begin with a slash, so one trailing slash is dropped: "host/" and
  // "/trd/api/banksign" join with a single slash.
  if (!m_baseUrl.empty() && m_baseUrl.back() == '/') m_baseUrl.pop_back();
  m_enabled = true;
  return true;
}

bool HttpApi::Enabled() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_enabled;
}
std::string HttpApi::BaseUrl() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_baseUrl;
}
void HttpApi::SetSessionKey(const std::string& key) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_sessionKey = key;
}
std::string HttpApi::SessionKey() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_sessionKey;
}

// The negated libcurl code becomes Ret: a timeout, code 28, gives Ret -28 and "operation timeout".
Json::Value HttpApi::TransportFailure(int curlCode) {
  Json::Value reply(Json::objectValue);
  reply["Ret"] = -curlCode;
  reply["Msg"] = FailureText(curlCode);
  return reply;
}

// True means only that a worker was started; the outcome comes through the callback. On false the
// callback is never called.
bool HttpApi::Post(const std::string& pathOrUrl, const Json::Value& body, Callback callback) {
  auto request = std::make_unique<Request>();
  {
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_enabled) return false;
    // Text starting with "http" in any letter case is taken as a full URL and skips the base.
    request->url = strncasecmp(pathOrUrl.c_str(), "http", 4) == 0 ? pathOrUrl : m_baseUrl + pathOrUrl;
    // Counted under the lock and before the thread exists, so WaitIdle cannot see zero while a
    // worker is starting.
    ++m_running;
  }
  request->body = body;
  request->callback = std::move(callback);
  request->api = this;
  try {
    // If the thread cannot be created, the unique_ptr still owns the request and frees it. After a
    // start, release only gives up the pointer without touching the object, so it does not matter
    // if Run has already freed it.
    std::thread(&HttpApi::Run, request.get()).detach();
    request.release();
  } catch (const std::system_error& e) {
    LogError("http通道无法启动请求：%s", e.what());
    // Takes back the count raised above; without this WaitIdle would wait forever.
    Finished();
    return false;
  }
  return true;
}

void HttpApi::Run(Request* raw) {
  std::unique_ptr<Request> request(raw);
  HttpApi* api = request->api;
  // Read when the worker runs, so a key changed after Post but before this point is the one sent.
  std::string sessionKey = api->SessionKey();

  Json::StreamWriterBuilder writer;
  std::string bodyText = Json::writeString(writer, request->body);
  std::string response;
  long status = 0;

  CURL* curl = curl_easy_init();
  // Stays in place when no handle can be made, so that case is reported as a transport failure
  // with Ret -2.
  CURLcode rc = CURLE_FAILED_INIT;
  if (curl) {
    curl_slist* headers = nullptr;
    if (!sessionKey.empty()) headers = curl_slist_append(headers, ("MGRSESSIONKEY:" + sessionKey).c_str());
    headers = curl_slist_append(headers, "Content-Type:application/json;charset=utf-8");
    curl_easy_setopt(curl, CURLOPT_URL, request->url.c_str());
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    // libcurl keeps this pointer without copying the text, so bodyText must stay alive and
    // unchanged until the transfer ends.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, bodyText.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(bodyText.size()));
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 120L);
    // Keeps libcurl from using signals for timeouts, which does not work well with several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &response);
    rc = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
  }

  Json::Value reply(Json::objectValue);
  if (rc != CURLE_OK) {
    reply = TransportFailure(static_cast<int>(rc));
  } else if (status < 200 || status > 299) {
    // The server's error pages are not replies of the API; the status is the failure.
    reply["Ret"] = static_cast<int>(-status);
    // A 404 gives Ret -404 and "http status 404". Redirects are not followed by default, so a 302
    // ends here too.
    reply["Msg"] = "http status " + std::to_string(status);
    LogError("http通道返回错误状态 %ld：%s", status, request->url.c_str());
  } else {
    reply = DecodeReply(response);
  }
  if (request->callback) request->callback(reply);
  // The callback and whatever it captured are destroyed before the request stops counting, so
  // nothing of it outlives WaitIdle. After Finished, api may be gone and must not be used.
  request.reset();
  api->Finished();
}

// True only for valid JSON whose root is an object; a bare array or number is refused.
bool HttpApi::ParseObject(const std::string& text, Json::Value& out) {
  Json::CharReaderBuilder builder;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  std::string errors;
  // The reader throws, rather than fails, on nesting past its stack limit: a server's answer
  // must not end the program on the channel's worker.
  try {
    return reader->parse(text.data(), text.data() + text.size(), &out, &errors) && out.isObject();
  } catch (const Json::Exception&) {
    out = Json::Value();
    return false;
  }
}

Json::Value HttpApi::DecodeReply(const std::string& body) {
  Json::Value parsed;
  if (ParseObject(body, parsed)) {
    ToAnsi(parsed);
    return parsed;
  }
  Json::Value reply(Json::objectValue);
  // libcurl code 1 also yields Ret -1, so only Msg tells the two cases apart.
  reply["Ret"] = -1;
  reply["Msg"] = "返回数据解析失败";
  LogError("http通道返回数据解析失败：%s", CUtf8ToAnsi(body).c_str());
  return reply;
}

void HttpApi::Finished() {
  std::lock_guard<std::mutex> guard(m_lock);
  // Notified while the lock is held, so a waiting destructor cannot go on to destroy m_idle before
  // notify_all has returned.
  if (--m_running == 0) m_idle.notify_all();
}

// Must not be called from a callback: that request is still counted, so the wait would never end.
void HttpApi::WaitIdle() {
  std::unique_lock<std::mutex> guard(m_lock);
  m_idle.wait(guard, [this] { return m_running == 0; });
}

bool HttpApi::UserLoginRec(int notifyType, Callback callback) {
  Json::Value body(Json::objectValue);
  body["notifytype"] = notifyType;
  return Post("/trd/api//UserLoginRec", body, std::move(callback));
}

bool HttpApi::BankSign(const std::string& pwd, Callback callback) {
  Json::Value body(Json::objectValue);
  body["Pwd"] = pwd;
  return Post("/trd/api/banksign", body, std::move(callback));
}

bool HttpApi::BankUnSign(const std::string& pwd, Callback callback) {
  Json::Value body(Json::objectValue);
  body["Pwd"] = pwd;
  return Post("/trd/api/BankUnSign", body, std::move(callback));
}

namespace {
bool MoneyBody(double money, const std::string& pwd, Json::Value& body) {
  // Written as a negated comparison so that NaN is refused along with negative amounts. Zero
  // passes.
  if (!(money >= 0) || money * 1000 > 1.8e19) return false;
  body = Json::Value(Json::objectValue);
  body["Pwd"] = pwd;
  // Money travels in thousandths: 12.34 is sent as 12340. Rounding matters because 1.005 * 1000
  // comes out just below 1005 and a plain cast would send 1004.
  body["Money"] = static_cast<Json::UInt64>(std::llround(money * 1000));
  return true;
}
}  // namespace

bool HttpApi::MoneyIn(double money, const std::string& pwd, Callback callback) {
  Json::Value body;
  if (!MoneyBody(money, pwd, body)) return false;
  return Post("/trd/api/moneyin2", body, std::move(callback));
}

bool HttpApi::MoneyOut(double money, const std::string& pwd, Callback callback) {
  Json::Value body;
  if (!MoneyBody(money, pwd, body)) return false;
  return Post("/trd/api/moneyout2", body, std::move(callback));
}

bool HttpApi::GetQtZjLst(Callback callback) {
  return Post("/trd/api/GetQtZjLst", Json::Value(Json::objectValue), std::move(callback));
}

// Sends one order as the single element of the orders array. Price and quantity go out exactly as
// passed, with no scaling here.
bool HttpApi::OrderInsert(const std::string& code, uint32_t price, uint32_t quantity, bool shortDirection,
                          bool closeOffset, Callback callback) {
  Json::Value order(Json::objectValue);
  order["Jydm"] = code;
  order["Dkfx"] = shortDirection ? 1 : 0;
  order["Kpfx"] = closeOffset ? 1 : 0;
  order["Price"] = price;
  order["Qty"] = quantity;
  order["TimeCondition"] = 4;
  order["Otype"] = 0;
  order["PType"] = 1;
  Json::Value body(Json::objectValue);
  body["checktimeout"] = false;
  body["orders"] = Json::Value(Json::arrayValue);
  body["orders"].append(order);
  return Post("/trd/api/OrderInsert2", body, std::move(callback));
}

// The text is parsed before sending, so malformed or non-object input is refused without a request
// and the callback is not called.
bool HttpApi::QueryHq(const std::string& bodyText, Callback callback) {
  Json::Value body;
  if (!ParseObject(bodyText, body)) {
    LogError("行情请求内容无效：%s", bodyText.c_str());
    return false;
  }
  return Post("/trd/api/HqQuery2", body, std::move(callback));
}

}  // namespace dealboard
