// The trading client's settings: three SQLite databases of key/value tables. Every text
// given to a store is GBK; inside the databases it is UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct sqlite3;

namespace dealboard {

// The fixed table names; no other name is ever put into a statement.
inline constexpr char PROFILE_CFG[] = "PROFILE_CFG";
inline constexpr char PROFILE_COL[] = "PROFILE_COL";
inline constexpr char PROFILE_COMMON[] = "PROFILE_COMMON";
inline constexpr char PROFILE_HOST[] = "PROFILE_HOST";
inline constexpr char PROFILE_KEYWORD[] = "PROFILE_KEYWORD";
inline constexpr char PROFILE_PROXY[] = "PROFILE_PROXY";
inline constexpr char PROFILE_USER[] = "PROFILE_USER";

class CProfileDB {
 public:
  CProfileDB();
  ~CProfileDB();
  CProfileDB(const CProfileDB&) = delete;
  CProfileDB& operator=(const CProfileDB&) = delete;

  // Opens (or creates) the database at a GBK path, closing any earlier one first. A file
  // that is not a database is reported, left as it is and the store stays closed.
  bool Open(const std::string& path);
  void Close();
  bool IsOpen() const { return m_opened; }
  // Why the last Open or statement failed; empty after a success.
  const std::string& LastError() const { return m_lastError; }

  bool EnsureTable(const char* table);
  bool SetValue(const char* table, const std::string& section, const std::string& key, const std::string& value);
  std::string GetValue(const char* table, const std::string& section, const std::string& key,
                       const std::string& defaultValue = std::string());
  bool SetInt(const char* table, const std::string& section, const std::string& key, int value);

  // One key of a save of several.
  struct Entry {
    std::string section, key, value;
  };
  // Stores every entry in one transaction: after a failure or a killed process the store
  // holds all of them or none (the values it had before).
  bool SetValues(const char* table, const std::vector<Entry>& entries);
  // A save that mixes writes (records, deletions) is one transaction between Begin and
  // Commit; nested pairs join the outermost, which commits. Rollback drops the whole save.
  bool Begin();
  bool Commit();
  void Rollback();
  int GetInt(const char* table, const std::string& section, const std::string& key, int defaultValue);

  // Section Env: exactly "true" is true, any other stored text false, nothing stored the default.
  bool GetEnvFlag(const char* table, const std::string& key, bool defaultValue);
  // Keys of section ServerList in key order.
  int ListServerKeys(const char* table, std::vector<std::string>& keys);
  // Decodes the record stored under name into buffer (at most size bytes); the bytes copied.
  int GetServerRecord(const char* table, const std::string& name, void* buffer, int size);
  // Stores a record as Base64 text under name in section ServerList.
  bool SetServerRecord(const char* table, const std::string& name, const void* record, int size);
  bool DeleteServerSection(const char* table);
  // Keys and values of PROFILE_KEYWORD / keywords in key order.
  int LoadKeywords(std::vector<std::string>& keys, std::vector<std::string>& values);
  // The distinct sections of PROFILE_USER.
  int ListUsers(std::vector<std::string>& users);

 private:
  bool Fail(const char* what);
  std::vector<std::string> Column(const char* table, const char* sqlTail, const std::string& bind, int columns,
                                  std::vector<std::string>* second);

  sqlite3* m_db = nullptr;
  bool m_opened = false;
  int m_nTransaction = 0;    // depth of Begin without Commit
  bool m_bRolledBack = false;  // an inner Rollback: the outermost Commit fails
  std::string m_lastError;
};

// The three stores of the process: tConfig.db and tCustom.db in the program folder, and the
// logged-in user's tUser.db.
CProfileDB& ConfigStore();
CProfileDB& CustomStore();
CProfileDB& UserStore();

// Server record: 100 bytes, name / address / port.
#pragma pack(push, 1)
struct ServerRecord {
  char name[64];
  char address[32];
  int32_t port;
};
// Proxy record as the store keeps it. The password field carries the protected form of the
// password (see ProtectProxyPassword), which needs more room than the 64 bytes of the
// plain record; a stored 232-byte record whose password is plain text is still read.
struct ProxyRecord {
  char name[64];
  char host[32];
  int32_t port;
  int32_t type;  // 1 Socks4, 2 Socks4A, 3 Socks5, 4 Http1.1
  char user[64];
  char password[64];
  char protectedPassword[128];
};
#pragma pack(pop)
static_assert(sizeof(ServerRecord) == 100);
static_assert(sizeof(ProxyRecord) == 232 + 128);
inline constexpr int kPlainProxyRecordSize = 232;

// Record helpers over the configuration store's layouts.
bool ReadServerRecord(CProfileDB& db, const std::string& name, ServerRecord& out);
bool WriteServerRecord(CProfileDB& db, const ServerRecord& record);
// Reads a proxy record and gives back its password in plain text in the password field.
bool ReadProxyRecord(CProfileDB& db, const std::string& name, ProxyRecord& out);
// Stores the record with its password protected; the plain password field is left empty.
bool WriteProxyRecord(CProfileDB& db, const ProxyRecord& record);

}  // namespace dealboard
