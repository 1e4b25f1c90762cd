// The system's communication manager logged in to a scripted quote peer through the real
// communication library, for the tests that run a page over the whole road, and what the
// peer was sent.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "CommDataManager.h"
#include "CommunicationDllConnect.h"
#include "KqBase.h"
#include "QuotePeer.h"
#include "SysbenchMessages.h"
#include "comm_manager_support.h"
#include "kr/test/bytes.h"
#include "kr/test/pump.h"

namespace commmgrtest {

// The peer is the only quote site of the settings; it accepts the login and cuts the
// composite packets it is sent into their members. The manager (kept in `mgr` before
// anything can fail, so a tear-down can end its threads) sends its notices to `notify`.
// Returns once the quote connection is up.
inline void ConnectToQuotePeer(kr::commtest::QuotePeer& quotes, HWND notify, CCommDataManager*& mgr) {
  CApiCommunication::SetLibraryName(NULL);
  quotes.SetLoginAnswer(kr::commtest::LoginAnswer(true));
  quotes.SetCompositeMode(true);
  WriteSettings({{"行情-甲", quotes.Port()}}, {"行情-甲"});
  mgr = GetCommDataManager();
  // Start-up in an earlier test of this process leaves its connections in the manager; the
  // caller talks to this peer alone, as in a process of its own.
  mgr->SetAllThreadExit();
  SetSupportMarket(-1, 0);
  mgr->SetAutoTimer(0);
  ASSERT_EQ(mgr->InitAllComm(notify, g_nNotifyMessage, 1, 0, 0, 0, 0, 0, 0), 1);
  AutoConnectServer(mgr, COMM_SRV_QUOTES, 1, 0, NULL, 0);
  ASSERT_TRUE(kr::test::PumpUntil([] { return IsConnectStatus(COMM_SRV_QUOTES) != 0; }));
}

// The members of the composite packets the peer received, of one type.
inline std::vector<std::string> MembersOf(kr::commtest::QuotePeer& peer, uint16_t type) {
  std::vector<std::string> out;
  for (const std::string& m : peer.Members())
    if (kr::test::GetLe16(m, 0) == type) out.push_back(m);
  return out;
}

// One request sent at once through the system's sender, without clearing the pushes, as
// another window of the client would send it.
inline int SendNow(const std::string& packet) {
  CArray<char*, char*> bufs;
  CArray<short, short> lens;
  CArray<StockUserInfo*, StockUserInfo*> none;
  char* b = new char[packet.size()];
  std::memcpy(b, packet.data(), packet.size());
  bufs.Add(b);
  lens.Add((short)packet.size());
  return CKqBase::SendCompData(0, bufs, lens, none, KQ_SEND_NOW | KQ_SEND_NO_PUSH_CLEAR);
}

}  // namespace commmgrtest
