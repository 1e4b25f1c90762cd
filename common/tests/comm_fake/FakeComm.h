// A stand-in communication library for the manager's tests: it keeps sessions in a table,
// answers from settings the test changes, and counts what it was asked.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <windows.h>

struct FakeCommSession {
  int state = 2;  // 2 started, 3 answering, 0 closed
  bool connected = false;
  int probes = 0;
};

struct FakeConnectCall {
  std::string address;
  int port = 0;
  DWORD loginCode = 0;
  DWORD notifyWnd = 0;
  DWORD handle = 0;
};

struct FakeCommControl {
  int initResult = 1;
  int probeResult = 1;
  int disconnectResult = 0;  // for a known handle
  // New sessions start established when set.
  bool connectAtOnce = false;
  DWORD nextHandle = 100;
  std::map<DWORD, FakeCommSession> sessions;
  std::vector<FakeConnectCall> connects;
  std::vector<DWORD> disconnects;
  std::vector<DWORD> releases;  // ZetSendFile
  int inits = 0;
  int probes = 0;  // keep-alive probes over all sessions
};

// Exported by the stand-in: its one control block.
extern "C" FakeCommControl* FakeCommGetControl();
