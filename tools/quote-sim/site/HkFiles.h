// The Hong Kong reference files quote-sim-site writes beside the client's settings.
#pragma once

#include <string>

// The bytes of "hkstatic.dat" and the text of "broker.ini" for the simulator's market.
std::string HkStaticFile();
std::string HkBrokerFile();
// Writes each into folder (ending in a separator) when it is not there; false on a failure.
bool WriteHkFiles(const std::string& folder);
