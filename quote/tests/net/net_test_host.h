// A recording host for the communication side's handlers: every effect is kept as data.
#pragma once

#include <KqFilePath.h>

#include <string>
#include <utility>
#include <vector>

#include "net/NetHost.h"

namespace net_test {

// Plays the program around the handlers under test: calls with an effect are kept in public
// fields, and calls that ask something answer from fields a test can preset. By default session 7
// is the one known connection, it belongs to the selected server, and logins are accepted.
// ResetDataSource and Reconnect do nothing, and UnpackAnswer reports failure. The base is a
// template parameter, so the same recording can sit on a class derived from NetHost. Put builds
// the answers the tests feed in.
template <class Base>
class RecordingHostT : public Base {
 public:
  std::vector<std::pair<int, LPARAM>> posted;
  std::vector<std::string> notices;
  std::vector<std::pair<std::string, int>> profile;
  int accept = 1;
  int loginFlags = -1;
  int serverId = -1;
  long clock = 0;
  BYTE mainServer[6] = {1, 0, 0, 0, 0, 0};
  bool serverReadable = true;
  CString serverEntry = "entry";
  CString programFolder;
  bool succeeded = false;
  std::vector<DWORD> cookies;  // sessions whose cookie was set after their login

  void PostFrameCode(int code, LPARAM lParam) override { posted.push_back({code, lParam}); }
  // Sessions other than 7 are unknown; type 1 agrees with the first byte of mainServer.
  bool FindConnection(DWORD session, CString& name, int& serverType) override {
    if (session != 7) return false;
    name = "行情主站";
    serverType = 1;
    return true;
  }
  void SetConnectionServerId(DWORD, uint16_t id) override { serverId = id; }
  void SetConnectionLoginFlags(DWORD, uint16_t flags) override { loginFlags = flags; }
  void SetConnectionCookie(DWORD session) override { cookies.push_back(session); }
  void WriteProfileInt(LPCSTR section, LPCSTR key, int value) override {
    profile.push_back({std::string(section) + "/" + key, value});
  }
  int GetProfileInt(LPCSTR, LPCSTR, int fallback) override { return fallback; }
  int ApplyLoginText(const void*, long, CStringArray& uses) override {
    uses.Add("MA");
    return accept;
  }
  void ResetDataSource(const CStringArray&) override {}
  void ShowNotice(const CString& text) override { notices.push_back((LPCSTR)text); }
  void LoginSucceeded(DWORD, const CString&, bool) override { succeeded = true; }
  void SetStatusClock(long t) override { clock = t; }
  CString ProgramFolder() override { return programFolder; }
  CString SettingFolder() override { return CKqFilePath::GetPath(4); }
  // Fills both outputs even when it reports false.
  bool SelectedServer(BYTE bytes[6], CString& entry) override {
    memcpy(bytes, mainServer, 6);
    entry = serverEntry;
    return serverReadable;
  }
  bool UnpackAnswer(const void*, long, CByteArray&) override { return false; }
  void Reconnect(DWORD, const CString&, int) override {}

  std::vector<int> Codes() const {
    std::vector<int> c;
    for (auto& p : posted) c.push_back(p.first);
    return c;
  }
};
using RecordingHost = RecordingHostT<kr::quote::net::NetHost>;

// Grows the buffer with zeros when the value would pass its end. The memcpy allows offsets not
// aligned for T, such as an int32 after a text of odd length.
template <class T>
void Put(std::vector<char>& b, size_t off, T v) {
  if (b.size() < off + sizeof(T)) b.resize(off + sizeof(T));
  memcpy(b.data() + off, &v, sizeof(T));
}

}  // namespace net_test
