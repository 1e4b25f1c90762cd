// What the login window asks of the library's other windows: the default site of a
// market, the preferred-site test, the settings sheet and the automatic speed test.
#pragma once

#include <afxwin.h>

#include "KqConfigBase.h"

class CSpeedTestDlg;

// The default site (a section name) of market 1 to 7; empty for any other.
CString LoginDefaultSiteName(const DqtCommonalityInfo& info, int nMarket);
// Makes the site the default of market 1 to 6 and saves the shared information.
void LoginSetDefaultSite(int nMarket, const CString& strName);
// The preferred-site test over the library's own list, owned by the page; it refills
// the page's site list when it ends.
void LoginRunPreferredSiteTest(CWnd* pPage);
// The settings sheet with its default caption, every market page and the first page
// first; 1 when closed with OK.
int LoginOpenSettings(CWnd* pPage, DqtConnectParam* pRecord);

// The automatic speed test: a hidden window of the library, at most one.
class CLoginAutoTest {
 public:
  // Creates the window hidden and centred on the page and prepares it with the wait for
  // one server; the number of servers it will test (0: nothing made).
  static int Prepare(CWnd* pPage, int nServerWait);
  // Sets the overall limit and starts.
  static void Start(int nTotalWait);
  static bool Exists();
  static bool IsDone();
  // Closes (as its cancel: a finished test stores its result), destroys and forgets it.
  static void Close();
  // Destroys and forgets it without closing.
  static void Discard();
  static CSpeedTestDlg* Window();
  // Whether a page has started the test in this run; marked at the start.
  static bool Started();
  static void MarkStarted();
  // A new run: the mark goes (tests that stand for separate runs).
  static void NewRun();
};
