// The start-up settings of the configuration stores, into the context, the trading core and
// the product name.
#pragma once

namespace dealboard {
class CProfileDB;
}

// config: tConfig.db, custom: tCustom.db (either may be closed: defaults then).
void ReadStartupSettings(dealboard::CProfileDB& config, dealboard::CProfileDB& custom);
// "Env"/"Singleton" (true unless stored otherwise) and the event name "KR_DEALBOARD" + GUID.
bool SingletonWanted(dealboard::CProfileDB& config);
const char* SingleInstanceEventName(dealboard::CProfileDB& config);
