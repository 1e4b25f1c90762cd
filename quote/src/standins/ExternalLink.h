// The child frame's external-link runner (an address, a program or a library export named by
// a configured command) is not in the client yet: the command is written to the log.
#pragma once

void RunExternalLink(const char* pszCommand);
