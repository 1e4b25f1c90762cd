/*
 * Fills the table of functions through which callers open the library's seven windows without
 * naming the functions that show them.
 */
#include "CommWindows.h"

#include "CommApi.h"

CommWindowHooks CommDefaultWindowHooks() {
  CommWindowHooks hooks;
  hooks.pfnStatusWindow = CommOpenStatusWindow;
  hooks.pfnSettingsSheet = CommOpenSettingsSheet;
  hooks.pfnServerTest = CommOpenServerTest;
  hooks.pfnLoginSheet = CommOpenLoginSheet;
  hooks.pfnDialParams = CommOpenDialParams;
  hooks.pfnDialStatus = CommOpenDialStatus;
  hooks.pfnDialClose = CommOpenDialClose;
  return hooks;
}
