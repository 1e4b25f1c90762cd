// The external-link runner's stand-in.
#include "standins/ExternalLink.h"

#include "Log.h"

void RunExternalLink(const char* pszCommand) { Log::info("外部链接: %s", pszCommand ? pszCommand : ""); }
