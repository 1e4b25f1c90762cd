// The launcher's package installation: archives of any content installed into a small
// installation, which must end either installed or exactly as it was, with nothing
// written outside it.
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "fuzz_support.h"
#include "install/package.h"

namespace fs = std::filesystem;

namespace {

// Maps each path below root, relative to it, to its file bytes. A root that cannot be opened gives
// an empty map instead of an exception.
std::map<std::string, std::string> Tree(const fs::path& root) {
  std::map<std::string, std::string> out;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    std::ifstream in(it->path(), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    // Directories get an entry too, so an added or removed empty one changes the map: here "a"
    // gives "/" and "a/b.txt" gives "v1".
    out[fs::relative(it->path(), root).string()] = it->is_directory() ? "/" : ss.str();
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Nothing is removed at the end of a run, so the previous input's tree is cleared first.
  kr::fuzz::Remove("pkg");
  const fs::path base = fs::path(kr::fuzz::Home()) / "pkg";
  const fs::path inst = base / "inst", outside = base / "outside";
  fs::create_directories(inst / "a");
  fs::create_directories(outside);
  std::ofstream(inst / "a/b.txt") << "v1";
  // Part of the snapshot, so a failed install must also leave this earlier ".old" file with its
  // "v0".
  std::ofstream(inst / "a/b.txt.old") << "v0";
  const std::string package = kr::fuzz::Put("pkg/Packets/p.zip", data, size);
  const auto before = Tree(inst);

  launcher::PackageResult r = launcher::InstallPackage(package, inst.string(), (base / "Packets").string(), nullptr);
  if (!r.ok && Tree(inst) != before) __builtin_trap();
  // Checked whether or not the install succeeded, as is the staging path.
  if (!Tree(outside).empty()) __builtin_trap();
  if (fs::exists(base / "Packets/p.zip.staging")) __builtin_trap();
  return 0;
}
