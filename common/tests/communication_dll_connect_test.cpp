/*
 * Checks what the connection wrapper answers when its library name is one not expected to load, so
 * no network is involved. The fixture sets that name before a test body builds its connection
 * object. Session handles are planted directly in the object, and addresses are checked by turning
 * their DWORD ids back into pointers.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "CommunicationDllConnect.h"

namespace {

class AbsentLibrary : public ::testing::Test {
 protected:
  void SetUp() override { CApiCommunication::SetLibraryName("NoSuchComm.dll"); }
  // The name is static state that outlives the test, so it has to be reset here.
  void TearDown() override { CApiCommunication::SetLibraryName(NULL); }
};

TEST_F(AbsentLibrary, EveryOperationFailsQuietly) {
  CCommunicationDllConnect conn;
  EXPECT_EQ(CApiCommunication::IsFullyBound(), 0);
  EXPECT_EQ(conn.DqtCommInit("x.ini"), 0);
  EXPECT_EQ(conn.DqtConnect(), 0);
  EXPECT_EQ(conn.DqtIsConnect(), 0);
  EXPECT_EQ(conn.DqtSendData(NULL, -1), 0);
  EXPECT_EQ(conn.GetConnectStatus(0), -1);
  char buf[8] = "x";
  EXPECT_EQ(conn.DqtGetLastError(buf, sizeof buf), 0);
  conn.SetControlColor(1, NULL);
  // No connect can supply a handle here, so one is planted to get past the no-session case.
  conn.m_hConnect = 77;
  EXPECT_EQ(conn.DqtSendData("ab", 2), 0);
  EXPECT_EQ(conn.DqtDisconnect(), 0);
  EXPECT_EQ(conn.m_hConnect, 0u);  // whatever the library answers
}

TEST_F(AbsentLibrary, CookieAndHandleSlotTravelAsIds) {
  CCommunicationDllConnect conn;
  const BYTE cookie[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  conn.SetCookie(cookie, 12, NULL);
  conn.DqtConnect();
  EXPECT_EQ(conn.m_sParam.m_nCookieLen, 12);
  BYTE* held = (BYTE*)DqtIdToAddress(conn.m_sParam.m_dwCookie);
  ASSERT_NE(held, nullptr);
  EXPECT_NE(held, cookie);  // a copy
  EXPECT_EQ(memcmp(held, cookie, 12), 0);
  EXPECT_EQ(DqtIdToAddress(conn.m_sParam.m_dwHandleSlot), &conn.m_hConnect);

  // The id is kept because the second connect may change the field. Afterwards it no longer
  // resolves, although the length still reads 12.
  DWORD oldCookie = conn.m_sParam.m_dwCookie;
  conn.SetCookie(NULL, 0, NULL);
  conn.DqtConnect();
  EXPECT_EQ(conn.m_sParam.m_nCookieLen, 12);  // left as it was
  EXPECT_EQ(DqtIdToAddress(oldCookie), nullptr);
}

TEST(CommunicationDllConnect, SessionAndTypeChecks) {
  CApiCommunication::SetLibraryName("NoSuchComm.dll");
  CCommunicationDllConnect conn;
  CApiCommunication::SetLibraryName(NULL);
  conn.m_hConnect = 5;
  conn.m_sParam.m_nCommType = 0x808;
  CNI_General head{20, 5, 4, 258};
  EXPECT_EQ(conn.IsSessionID(&head), 1);
  EXPECT_EQ(conn.IsSessionID((const CNI_General*)NULL), 0);
  EXPECT_EQ(conn.IsSessionID(5L), 1);
  EXPECT_EQ(conn.IsCommType(0x808), 1);
  // Types are compared whole: 0x808 contains bit 8, so a mask test would wrongly accept 8.
  EXPECT_EQ(conn.IsCommType(8), 0);
  EXPECT_EQ(conn.IsConnect(), 1);
  conn.m_hConnect = 0;
  // Without a session nothing is ours, a record of handle 0 least of all.
  CNI_General none{20, 0, 4, 258};
  EXPECT_EQ(conn.IsSessionID(&none), 0);
  EXPECT_EQ(conn.IsSessionID(0L), 0);
  EXPECT_EQ(conn.IsSessionID(&head), 0);
}

}  // namespace
