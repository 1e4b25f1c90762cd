/*
 * Copies configuration rows into the objects that use them while the program runs. Some values are
 * held twice, in the context or the trade options and, through a setter, in a core object, so a
 * change to one has to reach the other. The default time condition comes from the custom store,
 * the other settings from the config store.
 */
#include "app/StartupSettings.h"

#include <afx.h>


#include <cstdlib>
#include <string>

#include "app/AppContext.h"
#include "dealboard/core/http_api.h"
#include "dealboard/core/profile_db.h"
#include "dealboard/core/trade_data_cache.h"
#include "dealboard/core/trade_requests.h"
#include "text/DisplayNames.h"
#include "text/TextFormat.h"
#include "views/TradeOptions.h"

using dealboard::PROFILE_CFG;
using dealboard::PROFILE_COMMON;

bool SingletonWanted(dealboard::CProfileDB& config) { return config.GetEnvFlag(PROFILE_CFG, "Singleton", true); }

const char* SingleInstanceEventName(dealboard::CProfileDB& config) {
  // Static, so the returned pointer stays valid until the next call rebuilds the text. Programs
  // with different GUID rows get different names and do not block each other.
  static std::string name;
  name = "KR_DEALBOARD" + config.GetValue(PROFILE_CFG, "Env", "GUID", "");
  return name.c_str();
}

void ReadStartupSettings(dealboard::CProfileDB& config, dealboard::CProfileDB& custom) {
  AppContext& c = GetAppContext();
  // An empty address would put every quote request on a web channel with no server.
  std::string root = config.GetValue(PROFILE_CFG, "bank", "root", "");
  if (!root.empty()) dealboard::HttpApi::Instance().SetBaseUrl(root);

  LoadDisplayKeywords(config);

  c.m_bBalanceIncludeDp = config.GetEnvFlag(PROFILE_CFG, "balanceincludedp", false);
  c.m_bMarginIncludeDp = config.GetEnvFlag(PROFILE_CFG, "marginincludedp", false);
  c.m_bShowInterest = config.GetEnvFlag(PROFILE_CFG, "showinterest", true);
  c.m_bCheckNegative = config.GetEnvFlag(PROFILE_CFG, "checknegative", false);
  c.m_bUseJwPassword = config.GetEnvFlag(PROFILE_CFG, "usejwpassword", false);

  TradeOptions& o = GetTradeOptions();
  o.m_nDefaultTimeCondition = custom.GetInt(PROFILE_COMMON, "Orders", "DefaultTimeCondition", 3);
  dealboard::TradeRequests::Instance().SetDefaultTimeCondition(o.m_nDefaultTimeCondition);

  CString mode = config.GetValue(PROFILE_CFG, "Env", "Mode", "").c_str();
  // Case is ignored: "MM" and "mm" give 1, any other text or a missing row gives 0.
  c.m_bMmMode = mode.CompareNoCase("mm") == 0 ? 1 : 0;
  dealboard::TradeRequests::Instance().SetMmMode(c.m_bMmMode != 0);
  c.m_nSwapPrice = config.GetInt(PROFILE_CFG, "Env", "swapprice", 0);
  dealboard::CTradeDataCache::Instance().SetSwapPrice(c.m_nSwapPrice);

  std::string filter = config.GetValue(PROFILE_CFG, "Env", "StateFilter", "");
  CStringArray pieces;
  SplitText(pieces, filter.c_str(), ",");
  // Cleared first, so a repeated read replaces the old filter. "1,4,4" leaves the set {1, 4}; a
  // piece without a leading number counts as 0.
  c.m_setStateFilter.clear();
  for (int i = 0; i < pieces.GetSize(); ++i)
    c.m_setStateFilter.insert((unsigned)std::strtoul(pieces[i], nullptr, 10));
  // The cache receives the unsplit text, not the set.
  dealboard::CTradeDataCache::Instance().SetStateFilter(filter);

  ProductName() = config.GetValue(PROFILE_CFG, "UI", "productname", "现货交易平台").c_str();
}
