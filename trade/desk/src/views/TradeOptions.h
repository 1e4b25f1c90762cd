// The logged-in user's trading options, loaded at each login from the user's store.
#pragma once

struct TradeOptions {
  int m_bAutoLock = 0;
  int m_nLockMinutes = 10;
  int m_bShowBalloon = 0;
  int m_bFillCounterPrice = 0;
  int m_nDefaultTimeCondition = 3;  // read at start-up from tCustom.db, never written here
  int m_nControlTheme = 0;

  // PROFILE_COMMON of the user's store: AutoLock/Activate (1), AutoLock/Minute (10),
  // UI/ShowBalloon (1), Orders/FillPx (0).
  void Load();
  void Save() const;
};

TradeOptions& GetTradeOptions();
