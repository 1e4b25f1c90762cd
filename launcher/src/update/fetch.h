// One HTTP(S) GET per file from the update server, each on a pool thread. The URL's scheme
// is kept: https is fetched with the certificate and host checked; any other scheme but
// http is refused as an unreadable URL.
#pragma once

#include <windows.h>
#include <wininet.h>

#include <functional>
#include <string>

namespace launcher {

// Completion codes of a fetch.
enum FetchCode {
  kFetchOk = 0,
  kFetchBadUrl = -1,    // "请求URL解析失败，请检查配置文件"
  kFetchConnect = -2,   // the host could not be reached: the error's text
  kFetchRequest = -3,   // "文件下载请求发送失败", or "错误码%d" for a status other than 200
  kFetchHeaders = -4,   // the request could not be opened, or its answer's head read
  kFetchBody = -5,      // the body broke off: the error's text, the body read so far
};

// (body, code, message), called once on the fetch thread when the fetch ends.
using FetchCallback = std::function<void(const std::string& body, int code, const std::string& message)>;

struct FetchRequest {
  std::string url;       // base URL followed by the file name
  HWND notify = nullptr; // progress (code 1) and the total-size line (code 2), or none
  FetchCallback completion;
};

// Stores the base URL with a trailing "/" (an empty text gives "/").
void set_update_url(const std::string& url);
std::string update_url();
// Whether the base URL is https, so an answer is authenticated by the transport.
bool update_url_is_https();
// Tests start over without a base URL.
void clear_update_url_for_testing();

// False, and nothing happens, before set_update_url; otherwise the fetch of base URL +
// name is queued on the process's thread pool.
bool fetch_file(const std::string& name, HWND notify, FetchCallback completion);
// The fetch itself, on the calling thread (the pool runs this).
void run_fetch(const FetchRequest& request);

// Host, port and path (query included) of an http or https URL; false for an empty URL,
// one the system's URL splitter rejects, or any other scheme.
bool crack_url(const std::string& url, std::string* host, INTERNET_PORT* port, std::string* path,
               bool* https = nullptr);

}  // namespace launcher
