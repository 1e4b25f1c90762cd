// The link record's bytes and what the trading side takes from the market-data client.
#include <gtest/gtest.h>

#include <afxwin.h>

#include <cstring>

#include "frame/LinkRecord.h"
#include "frame/QuoteLink.h"

namespace {

// The layout checked here: the two window handles at 0 and 4, the code at 8, the price at 14, the
// side at 26, the value at 27 and the text at 31.
TEST(LinkRecord, FieldsSitAtTheirOffsetsLittleEndian) {
  LinkRecord r;
  r.hTradeWnd = 0x01020304;
  r.hQuoteWnd = 0xA0B0C0D0;
  r.price = 12.3;
  r.side = 'S';
  r.value = -1;
  r.text = "OK";
  r.code = "600000";
  LinkRecord::Bytes b = r.ToBytes();
  const uint8_t head[] = {0x04, 0x03, 0x02, 0x01, 0xD0, 0xC0, 0xB0, 0xA0};
  EXPECT_EQ(std::memcmp(b.data(), head, 8), 0);
  EXPECT_EQ(std::string((const char*)&b[8], 6), "600000");
  // The trading side's code is a terminated text: its terminator lands on the price.
  EXPECT_EQ(b[14], 0);
  double price;
  // Offset 14 is not aligned for a double, so the bytes are copied out.
  std::memcpy(&price, &b[14], 8);
  // The lowest byte of 12.3 is 9A; the terminator turns it into 0, which is enough to change the
  // number.
  EXPECT_NE(price, 12.3);
  EXPECT_EQ(b[26], 'S');
  EXPECT_EQ(std::memcmp(&b[27], "\xFF\xFF\xFF\xFF", 4), 0);
  EXPECT_EQ(std::string((const char*)&b[31]), "OK");
  // "OK" takes bytes 31 and 32 and its terminator 33, so the rest must be zero.
  for (size_t i = 34; i < LinkRecord::kSize; ++i) ASSERT_EQ(b[i], 0) << i;

  // Without a code (the hello) the price is the record's own.
  r.code.clear();
  b = r.ToBytes();
  std::memcpy(&price, &b[14], 8);
  EXPECT_EQ(price, 12.3);
  for (int i = 8; i < 14; ++i) EXPECT_EQ(b[(size_t)i], 0);
}

TEST(LinkRecord, ALongCodeRunsToTheEndTerminated) {
  LinkRecord r;
  r.code = std::string(400, 'x');
  LinkRecord::Bytes b = r.ToBytes();
  // Bytes 8 to 284 hold 277 characters and byte 285 the terminator. A long code therefore
  // overwrites the price, side, value and text behind it.
  EXPECT_EQ(std::string((const char*)&b[8], 277), std::string(277, 'x'));
  EXPECT_EQ(b[285], 0);
}

TEST(LinkRecord, OnlyWholeRecordsAreReadAndTheCodeIsSixCharactersAtMost) {
  LinkRecord r;
  uint8_t buf[LinkRecord::kSize] = {};
  // Ten digits without a terminator: the last four lie in the price's bytes and must not be read
  // as part of the code.
  std::memcpy(buf + 8, "6000001234", 10);
  buf[26] = 'B';
  EXPECT_FALSE(LinkRecord::FromBytes(buf, 100, &r));
  EXPECT_FALSE(LinkRecord::FromBytes(buf, LinkRecord::kSize + 1, &r));
  ASSERT_TRUE(LinkRecord::FromBytes(buf, LinkRecord::kSize, &r));
  EXPECT_EQ(r.code, "600000");
  EXPECT_EQ(r.side, 'B');
  // The terminator ends the code early; the digits left over in bytes 11 to 13 are ignored.
  std::memcpy(buf + 8, "ab\0", 3);
  ASSERT_TRUE(LinkRecord::FromBytes(buf, LinkRecord::kSize, &r));
  EXPECT_EQ(r.code, "ab");
}

TEST(QuoteLink, NothingIsSentWithoutAPeerAndQuitAndSymbolsComeOnlyFromThePeersProcess) {
  // These globals are shared by the tests of this program, so the start is set here and the peer
  // is cleared again at the end.
  g_hPeerWnd = nullptr;
  g_hOwnWnd = nullptr;
  EXPECT_EQ(SendSymbolLink("600000"), 1) << "no peer: dropped, reported as 1";
  EXPECT_FALSE(LinkSenderAccepted(kLinkQuit, ::GetCurrentProcessId())) << "no peer, no quit";
  EXPECT_FALSE(LinkSenderAccepted(kLinkSymbol, ::GetCurrentProcessId()));
  // Hello and order are accepted from an arbitrary process id, even with no peer known.
  EXPECT_TRUE(LinkSenderAccepted(kLinkHello, 4242));
  EXPECT_TRUE(LinkSenderAccepted(kLinkOrder, 4242));
  CWnd peer;
  ASSERT_TRUE(peer.CreateEx(0, AfxRegisterWndClass(0), "peer", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
  // The peer window belongs to this process, so the current process id is the one that must match.
  g_hPeerWnd = peer.m_hWnd;
  EXPECT_TRUE(LinkSenderAccepted(kLinkQuit, ::GetCurrentProcessId()));
  EXPECT_FALSE(LinkSenderAccepted(kLinkQuit, ::GetCurrentProcessId() + 1)) << "another process";
  peer.DestroyWindow();
  // The handle is still set here; it is the missing window that makes the sender fail.
  EXPECT_FALSE(LinkSenderAccepted(kLinkSymbol, ::GetCurrentProcessId())) << "the peer has gone";
  g_hPeerWnd = nullptr;
}

}  // namespace
