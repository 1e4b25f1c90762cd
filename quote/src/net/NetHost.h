// What the login, transfer and code-table handlers need from the frame and the rest of the
// client, as one interface: the frame binds the real windows, tests a recorder.
#pragma once

#include <afx.h>
#include <afxtempl.h>

#include <cstdint>

class CWnd;

namespace kr::quote::net {

class NetHost {
 public:
  virtual ~NetHost() = default;

  // The frame posts itself g_nGetZetMain with wParam = g_nGetZetMain + code.
  virtual void PostFrameCode(int code, LPARAM lParam) = 0;
  // The connection of a session: its name and the server type word of its thread
  // record; false when the session is not known.
  virtual bool FindConnection(DWORD session, CString& name, int& serverType) = 0;
  virtual void SetConnectionServerId(DWORD session, uint16_t id) = 0;
  virtual void SetConnectionLoginFlags(DWORD session, uint16_t flags) = 0;
  virtual void SetConnectionCookie(DWORD session) = 0;
  virtual void WriteProfileInt(LPCSTR section, LPCSTR key, int value) = 0;
  virtual int GetProfileInt(LPCSTR section, LPCSTR key, int fallback) = 0;
  // Applies the configuration text of an accepted login; nonzero = accepted.
  virtual int ApplyLoginText(const void* answer, long length, CStringArray& uses) = 0;
  virtual void ResetDataSource(const CStringArray& uses) = 0;
  virtual void ShowNotice(const CString& text) = 0;
  virtual void LoginSucceeded(DWORD session, const CString& connection, bool quoteLogin) = 0;
  virtual void SetStatusClock(long serverTime) = 0;
  // The program folder and the setting folder, each ending with a separator.
  virtual CString ProgramFolder() = 0;
  virtual CString SettingFolder() = 0;
  // The six market-selection bytes of the shared server information and the selected
  // entry's text; false when the information cannot be read.
  virtual bool SelectedServer(BYTE mainServer[6], CString& entry) = 0;
  // Unpacks a 0x8001 answer into out; false when it cannot be unpacked.
  virtual bool UnpackAnswer(const void* answer, long length, CByteArray& out) = 0;
  virtual void Reconnect(DWORD session, const CString& address, int port) = 0;
};


}  // namespace kr::quote::net
