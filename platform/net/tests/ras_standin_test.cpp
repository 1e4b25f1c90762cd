// The dial-up stand-in, loaded by name as the communication settings do.
#include <gtest/gtest.h>

#include <cstring>

#include "ras.h"
#include "windows.h"

namespace {

// GetProcAddress returns an untyped pointer and each use casts it, so the compiler cannot check
// these signatures against the library; a wrong parameter list would only show when the call runs.
typedef DWORD (*EnumEntriesFn)(LPCSTR, LPCSTR, LPRASENTRYNAMEA, LPDWORD, LPDWORD);
typedef DWORD (*GetDialParamsFn)(LPCSTR, LPRASDIALPARAMSA, LPBOOL);
typedef DWORD (*DialFn)(LPRASDIALEXTENSIONS, LPCSTR, LPRASDIALPARAMSA, DWORD, LPVOID, LPHRASCONN);
typedef DWORD (*HangUpFn)(HRASCONN);
typedef DWORD (*ErrorStringFn)(UINT, LPSTR, DWORD);
typedef DWORD (*EnumConnectionsFn)(LPRASCONNA, LPDWORD, LPDWORD);
typedef DWORD (*ConnectStatusFn)(HRASCONN, LPRASCONNSTATUSA);

TEST(DialUp, LibraryLoadsByNameAndReportsNoEntryNoConnectionAndNoModem) {
  HMODULE ras = LoadLibraryA("RasAPI32.DLL");
  ASSERT_NE(ras, nullptr);
  // EXPECT instead of ASSERT lets one run name each missing export. RasSetEntryDialParamsA is only
  // looked up; the other seven are also called below.
  const char* names[] = {"RasEnumEntriesA", "RasGetEntryDialParamsA", "RasSetEntryDialParamsA", "RasDialA",
                         "RasHangUpA", "RasGetErrorStringA", "RasEnumConnectionsA", "RasGetConnectStatusA"};
  for (const char* n : names) EXPECT_NE(GetProcAddress(ras, n), nullptr) << n;

  auto enumEntries = (EnumEntriesFn)GetProcAddress(ras, "RasEnumEntriesA");
  RASENTRYNAMEA entries[10];
  entries[0].dwSize = sizeof(RASENTRYNAMEA);
  // The 99 is a marker: a count of 0 afterwards proves that the call wrote it.
  DWORD cb = sizeof entries, count = 99;
  EXPECT_EQ(enumEntries(nullptr, nullptr, entries, &cb, &count), (DWORD)ERROR_SUCCESS);
  EXPECT_EQ(count, 0u);
  // Three bytes fit no version of the structure, so the size must be checked even though there are
  // no entries to return.
  entries[0].dwSize = 3;
  EXPECT_EQ(enumEntries(nullptr, nullptr, entries, &cb, &count), (DWORD)ERROR_INVALID_SIZE);

  auto enumConnections = (EnumConnectionsFn)GetProcAddress(ras, "RasEnumConnectionsA");
  RASCONNA conns[4];
  conns[0].dwSize = sizeof(RASCONNA);
  cb = sizeof conns;
  count = 99;
  EXPECT_EQ(enumConnections(conns, &cb, &count), (DWORD)ERROR_SUCCESS);
  EXPECT_EQ(count, 0u);

  RASDIALPARAMSA params{};
  params.dwSize = sizeof params;
  std::strcpy(params.szEntryName, "宽带连接");
  // Starts as TRUE so that the check below shows the call clears it even when the entry is not
  // found.
  BOOL hasPassword = TRUE;
  auto getParams = (GetDialParamsFn)GetProcAddress(ras, "RasGetEntryDialParamsA");
  EXPECT_EQ(getParams(nullptr, &params, &hasPassword), (DWORD)ERROR_CANNOT_FIND_PHONEBOOK_ENTRY);
  EXPECT_FALSE(hasPassword);

  auto dial = (DialFn)GetProcAddress(ras, "RasDialA");
  // A non-null dummy handle, so that the null check proves the failed dial overwrote it.
  HRASCONN conn = (HRASCONN)(UINT_PTR)0x1234;
  DWORD err = dial(nullptr, nullptr, &params, 0xFFFFFFFF, nullptr, &conn);
  EXPECT_EQ(err, (DWORD)ERROR_CANNOT_FIND_PHONEBOOK_ENTRY);
  EXPECT_EQ(conn, nullptr) << "nothing to hang up after a failed dial";
  // With a name the dial fails at the phone book lookup; with an empty name there is nothing to
  // look up and the missing device is reported instead.
  params.szEntryName[0] = 0;
  EXPECT_EQ(dial(nullptr, nullptr, &params, 0xFFFFFFFF, nullptr, &conn), (DWORD)ERROR_DEVICE_DOES_NOT_EXIST);

  auto status = (ConnectStatusFn)GetProcAddress(ras, "RasGetConnectStatusA");
  RASCONNSTATUSA st{};
  st.dwSize = sizeof st;
  EXPECT_EQ(status(nullptr, &st), (DWORD)ERROR_INVALID_HANDLE);
  EXPECT_EQ(((HangUpFn)GetProcAddress(ras, "RasHangUpA"))(nullptr), (DWORD)ERROR_INVALID_HANDLE);

  auto errorString = (ErrorStringFn)GetProcAddress(ras, "RasGetErrorStringA");
  char text[257];
  // Uses the code that the named dial returned, and asserts because strlen below needs a filled,
  // terminated buffer.
  ASSERT_EQ(errorString(err, text, sizeof text), (DWORD)ERROR_SUCCESS);
  EXPECT_GT(std::strlen(text), 0u);
  // Room for one character and the terminator, too little for the message.
  char tiny[2];
  EXPECT_EQ(errorString(err, tiny, sizeof tiny), (DWORD)ERROR_INSUFFICIENT_BUFFER);
  FreeLibrary(ras);
}

}  // namespace
