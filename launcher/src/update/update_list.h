// What the manifest offers against the installed version: the update list the workers
// walk, its flags and the log the user reads.
#pragma once

#include <string>
#include <vector>

namespace launcher {

struct UpdatePlan {
  // "Launcher", versions (packages version.zip) or one version.exe (a full installer).
  std::vector<std::string> list;
  bool mandatory = false;
  bool fullInstaller = false;
  std::string log;  // line feeds only
  int count = 0;    // updates found; 0 = nothing to do
  std::vector<std::string> skipped;  // [updatelogs] keys that are no version, left out
};

// A version as the manifest's keys must be: digit fields joined by single dots.
bool IsVersionKey(const std::string& key);

// Reads the manifest file (an INI file) against the installed version.
UpdatePlan PlanUpdates(const std::string& manifestFile, const std::string& localVersion);

// The [sha256] value the manifest gives for a file name fetched; empty when none.
std::string ManifestSha256(const std::string& manifestFile, const std::string& fileName);

}  // namespace launcher
