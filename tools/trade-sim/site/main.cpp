// trade-sim-site: the trading client's default settings for the local simulator.
//   --write FOLDER         in the program FOLDER: when tConfig.db lists no server, the
//                          simulator's server with its web address and the address
//                          templates; the fund-password key pair when missing
//   --only-default FOLDER  exit status 0 when the simulator's server is the only one
// The store is written by the client's own settings code, so it has the form the client
// reads whatever that form becomes.
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "dealboard/core/profile_db.h"

namespace {

const char kServer[] = "本地模拟交易";
constexpr int kPort = 17719, kHttpPort = 17720;

bool Exists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0;
}

// The pair whose private half the simulator opens envelopes with; written through a
// temporary name so that a killed run leaves no half key.
bool WriteKeys(const std::string& folder) {
  const std::string priv = folder + "trade-sim.key", pub = folder + "tSetting/jwz_pub.key";
  if (Exists(priv) && Exists(pub)) return true;
  mkdir((folder + "tSetting").c_str(), 0755);
  EVP_PKEY* key = EVP_RSA_gen(2048);
  if (!key) return false;
  bool ok = true;
  for (int half = 0; half < 2 && ok; ++half) {
    const std::string path = half == 0 ? priv : pub, tmp = path + ".tmp";
    FILE* f = fopen(tmp.c_str(), "w");
    ok = f && (half == 0 ? PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr)
                         : PEM_write_PUBKEY(f, key)) == 1;
    if (f) ok = fclose(f) == 0 && ok;
    ok = ok && rename(tmp.c_str(), path.c_str()) == 0;
  }
  EVP_PKEY_free(key);
  return ok;
}

int Write(const std::string& folder) {
  dealboard::CProfileDB db;
  if (!db.Open(folder + "tConfig.db")) {
    fprintf(stderr, "trade-sim-site: %s\n", db.LastError().c_str());
    return 1;
  }
  std::vector<std::string> servers;
  db.ListServerKeys(dealboard::PROFILE_HOST, servers);
  if (servers.empty()) {
    dealboard::ServerRecord r{};
    strncpy(r.name, kServer, sizeof r.name - 1);
    strncpy(r.address, "127.0.0.1", sizeof r.address - 1);
    r.port = kPort;
    const std::string web = "http://127.0.0.1:" + std::to_string(kHttpPort);
    bool ok = db.Begin() && dealboard::WriteServerRecord(db, r) &&
              db.SetValue(dealboard::PROFILE_HOST, "Config", "server", kServer) &&
              db.SetValue(dealboard::PROFILE_CFG, "bank", "root", web) &&
              db.SetValue(dealboard::PROFILE_CFG, "Env", "register", "1") &&
              db.SetValue(dealboard::PROFILE_CFG, "register", "url",
                          web + "/register?login=$LOGINID$&name=$USERNAME$&pwd=$PASSWORD$") &&
              db.SetValue(dealboard::PROFILE_CFG, "report", "url",
                          web + "/report?account=$ACCOUNT$&from=$FROM$&to=$TO$&r=$RAND$") &&
              db.SetValue(dealboard::PROFILE_CFG, "external", "url", web + "/external?token=$TOKEN$") && db.Commit();
    if (!ok) {
      db.Rollback();
      fprintf(stderr, "trade-sim-site: cannot write %stConfig.db: %s\n", folder.c_str(), db.LastError().c_str());
      return 1;
    }
  }
  if (!WriteKeys(folder)) {
    fprintf(stderr, "trade-sim-site: cannot write the key pair in %s\n", folder.c_str());
    return 1;
  }
  return 0;
}

int OnlyDefault(const std::string& folder) {
  if (!Exists(folder + "tConfig.db")) return 1;
  dealboard::CProfileDB db;
  if (!db.Open(folder + "tConfig.db")) return 1;
  std::vector<std::string> servers;
  if (db.ListServerKeys(dealboard::PROFILE_HOST, servers) != 1 || servers[0] != kServer) return 1;
  dealboard::ServerRecord r{};
  if (!dealboard::ReadServerRecord(db, kServer, r)) return 1;
  return strcmp(r.address, "127.0.0.1") == 0 && r.port == kPort ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3) {
    std::string folder = argv[2];
    if (!folder.empty() && folder.back() != '/') folder += '/';
    if (std::string(argv[1]) == "--write") return Write(folder);
    if (std::string(argv[1]) == "--only-default") return OnlyDefault(folder);
  }
  fprintf(stderr, "usage: trade-sim-site --write FOLDER | --only-default FOLDER\n");
  return 2;
}
