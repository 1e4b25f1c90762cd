// The data socket's blocking calls and its error log lines.
#include <KqFilePath.h>

#include <fstream>
#include <sstream>

#include "QuotePeer.h"
#include "comm_test_support.h"

using commtest::PumpFor;
using commtest::PumpUntil;

namespace {

// Reads the whole log in one go. If the file cannot be opened the result is an empty string, so a
// search that expects no entry also passes when no log exists yet.
std::string RunLog() {
  std::string path = std::string(CKqFilePath::GetPath(4)) + "runlog.dat";
  for (char& c : path)
    if (c == '\\') c = '/';
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace

TEST(DataSocket, BlockingCallsAndTheirLog) {
  ASSERT_TRUE(AfxSocketInit());
  kr::commtest::QuotePeer peer;
  CSession handle(nullptr, commtest::NotifyMessage());
  CExSession owner(nullptr, commtest::NotifyMessage(), &handle);
  CDataSocket sock(&owner);
  ASSERT_TRUE(sock.Create(0, SOCK_STREAM, NULL));
  // The connect never waits.
  EXPECT_FALSE(sock.Connect("127.0.0.1", peer.Port()));
  EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
  ASSERT_TRUE(PumpUntil([&] { return peer.Accepted() == 1; }));
  PumpFor(20);

  // An empty send returns 0, and the peer's count of exactly 3 below shows that it put nothing on
  // the wire.
  EXPECT_EQ(sock.Send("abc", 0), 0);
  EXPECT_EQ(sock.Send("abc", 3), 3);
  ASSERT_TRUE(PumpUntil([&] { return peer.BytesReceived() == 3; }));
  peer.SendRaw("xyz");
  char buf[16] = {};
  EXPECT_EQ(sock.Receive(buf, sizeof buf), 3);  // waits for the data
  EXPECT_EQ(std::string(buf, 3), "xyz");
  peer.Drop();
  // The peer's close reads as 0, not as an error, so the log must still hold no entry here.
  EXPECT_EQ(sock.Receive(buf, sizeof buf), 0);
  EXPECT_EQ(RunLog().find("DataSocket"), std::string::npos);

  sock.Close();
  // Only this failing call may write the entry, so the log is read again after it.
  EXPECT_EQ(sock.Receive(buf, sizeof buf), -1);
  std::string log = RunLog();
  EXPECT_NE(log.find("模块：CommDll  文件：DataSocket 行：253 \r\n\t\t\t描述：SOCKET_ERROR Receive\r\n"), std::string::npos)
      << log;
}
