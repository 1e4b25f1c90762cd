// What the tests watch of the ticker and put in place of its windows.
#pragma once

#include <functional>
#include <vector>

#include <InfoRequests.h>

struct TickerHooks {
  // In place of the information data browser's list of the bulletins: its title, records
  // and the selected one (-1 for none).
  std::function<void(const char* title, const std::vector<FavoritesSearchIndex>& records, int selected)>
      openBulletins;
  // The settings sheet; null opens the real one.
  std::function<int()> settingsSheet;
};

TickerHooks& GetTickerHooks();
