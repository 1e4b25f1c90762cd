// The keys of the user-interface configuration "UIConfig.ini" in one table: section,
// key, how the value is read, its default and its buffer. Every module reads a key
// through these readers, so all of them agree on its default and its cut.
#pragma once

#include <afx.h>

// How a key is read.
enum class UIConfigRead : unsigned char {
  Int,   // the platform's integer read; a missing file or key gives the default
  Text,  // the platform's string read into a buffer of cbBuffer bytes (cbBuffer - 1 kept)
  Set,   // ReadConfigString: only a present, non-empty value counts; otherwise the
         // default, or the caller's own text when the key has no default
};

struct UIConfigKey {
  const char* pszSection;
  const char* pszKey;
  UIConfigRead eRead;
  int nDefault;            // Int
  const char* pszDefault;  // Text and Set; null for a Set key that keeps the caller's text
  unsigned cbBuffer;       // Text and Set
};

// The table's rows, in file order of the sections.
enum class UIKey : int {
  ModeMultiTrader,
  ModeNeedAuth,
  EnvGUID,
  EnvNewAboutUI,
  EnvHomePage,
  EnvEditIdx,
  EnvDealboard,
  EnvConnSet,
  EnvResMode,
  EnvMultiTrend,
  EnvFixedYAxis,
  EnvShowOffset,
  EnvVolScale,
  EnvHisTrend,
  EnvStockForm,
  EnvAvgAlg,
  EnvF9,
  EnvF10,
  SkinSkinFile,
  SkinCfgFile,
  StringsName,
  TradeBarAttach,
  TradeBarMaxHeight,
  AboutTitle,
  AboutRightInfo,
  AboutWebSite,
  AboutRightSN,
  VersionTrade,
  LoginSaveUser,
  LoginLastUser,
  LoginLastPwd,
  AuthDefault,
  BugReportWebDir,
  RightPaneWidth,
  RightPaneHeight,
  CoolTabLeftMargin,
  CoolTabRightMargin,
  CoolTabMargin,
  ReportTabExtMarket,
  Count
};

// The row of a key; the whole table through UIConfigTable.
const UIConfigKey& UIConfigKeyOf(UIKey eKey);
const UIConfigKey* UIConfigTable(int* pnCount);

// Setting folder + "UIConfig.ini".
CString UIConfigFile();

// Each reader takes the file to read; null means UIConfigFile().
int UIConfigInt(UIKey eKey, LPCSTR pszFile = nullptr);
// A Text key's value (cut to its buffer), or the default of its row.
CString UIConfigText(UIKey eKey, LPCSTR pszFile = nullptr);
// A Set key: TRUE and strValue set when the value is present and not empty; otherwise
// FALSE, and strValue becomes the row's default or, without one, is left as it was.
BOOL UIConfigSet(UIKey eKey, CString& strValue, LPCSTR pszFile = nullptr);

// [MarketWrapper]: the key of a market type ("%04X" of the type without its low four
// bits) and the type its instruments are shown under (at most 11 characters; empty: the
// instrument's own).
CString UIConfigMarketWrapperKey(WORD wMarketType);
CString UIConfigMarketWrapper(WORD wMarketType, LPCSTR pszFile = nullptr);

// [Auth]: the server named by the key that `Default` names ("Default" when missing, the
// Chinese default name when present but empty); empty when there is none.
CString UIConfigAuthServer(LPCSTR pszFile = nullptr);

// [Login], the remembered log-in of the log-in window.
struct UIConfigLogin {
  BOOL bSaveUser;
  CString strUser;
  CString strPassword;  // clear text, for the window only; never logged
};
// Reads the three keys; LastPwd may be protected (as this program writes it) or in the
// percent form ("%41%42"), and an unreadable one gives an empty password.
UIConfigLogin UIConfigReadLogin(LPCSTR pszFile = nullptr);
// Writes SaveUser and, while it is set, the user and the protected password; both empty
// otherwise. FALSE when the password could not be protected (nothing is written then).
BOOL UIConfigWriteLogin(const UIConfigLogin& login, LPCSTR pszFile = nullptr);
