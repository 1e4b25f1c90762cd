/*
 * Reads the user's trading options from the profile database into one shared object and writes
 * them back. Load and Save have to name the same sections and keys, or a saved value would not be
 * found at the next load.
 */
#include "views/TradeOptions.h"

#include "dealboard/core/profile_db.h"

TradeOptions& GetTradeOptions() {
  static TradeOptions options;
  return options;
}

void TradeOptions::Load() {
  using dealboard::PROFILE_COMMON;
  dealboard::CProfileDB& db = dealboard::UserStore();
  m_bAutoLock = db.GetInt(PROFILE_COMMON, "AutoLock", "Activate", 1);
  m_nLockMinutes = db.GetInt(PROFILE_COMMON, "AutoLock", "Minute", 10);
  m_bShowBalloon = db.GetInt(PROFILE_COMMON, "UI", "ShowBalloon", 1);
  m_bFillCounterPrice = db.GetInt(PROFILE_COMMON, "Orders", "FillPx", 0);
  // Not kept in the store: each load resets it, and Save leaves it out.
  m_nControlTheme = 0;
}

void TradeOptions::Save() const {
  using dealboard::PROFILE_COMMON;
  dealboard::UserStore().SetValues(PROFILE_COMMON, {{"AutoLock", "Activate", std::to_string(m_bAutoLock)},
                                                    {"AutoLock", "Minute", std::to_string(m_nLockMinutes)},
                                                    {"UI", "ShowBalloon", std::to_string(m_bShowBalloon)},
                                                    {"Orders", "FillPx", std::to_string(m_bFillCounterPrice)}});
}
