// Where the ticker hands what the client has no window for yet, and what the tests watch.
#pragma once

#include <functional>
#include <vector>

#include <InfoRequests.h>

struct TickerHooks {
  // The information data browser with a favourites list: its title, records and the
  // selected one (-1 for none).
  std::function<void(const char* title, const std::vector<FavoritesSearchIndex>& records, int selected)>
      openBulletins;
  // The settings sheet; null opens the real one.
  std::function<int()> settingsSheet;
};

TickerHooks& GetTickerHooks();
