/*
 * Keeps settings in SQLite tables of section, key and value rows, converting text from the
 * program's ANSI code page to UTF-8 on the way in and back on the way out. Open must succeed
 * first; after that each table access passes through EnsureTable, which checks the name and
 * creates a missing table. Server and proxy records are raw structs stored as Base64 under the
 * section "ServerList", with a proxy password sealed before it is written. Transactions nest by a
 * counter, and only the outermost one reaches SQLite.
 */
#include "dealboard/core/profile_db.h"

#include <sqlite3.h>

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "dealboard/core/desk_host.h"
#include "dealboard/core/text_codec.h"
#include "kr/paths.h"
#include "proxy_protect.h"

namespace dealboard {
namespace {

// Table names reach the statement text, so anything but a plain identifier is refused.
bool IsPlainIdentifier(const char* table) {
  if (!table || !*table) return false;
  for (const char* p = table; *p; ++p)
    if (!(std::isalnum(static_cast<unsigned char>(*p)) || *p == '_')) return false;
  return true;
}

// Owns one prepared statement and finalizes it on every way out of the caller. Check ok() before
// Bind or Step.
class Statement {
 public:
  Statement(sqlite3* db, const std::string& sql) { m_rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &m_stmt, nullptr); }
  ~Statement() { sqlite3_finalize(m_stmt); }
  bool ok() const { return m_rc == SQLITE_OK && m_stmt; }
  void Bind(int index, const std::string& text) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so callers may pass temporaries. Indexes start
    // at 1.
    sqlite3_bind_text(m_stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  }
  int Step() { return sqlite3_step(m_stmt); }
  sqlite3_stmt* get() { return m_stmt; }

 private:
  sqlite3_stmt* m_stmt = nullptr;
  int m_rc;
};

std::string ColumnText(sqlite3_stmt* stmt, int column) {
  // The text is fetched before its length, because sqlite3_column_bytes then counts the bytes of
  // that same UTF-8 form. A NULL column becomes an empty string.
  const unsigned char* text = sqlite3_column_text(stmt, column);
  if (!text) return std::string();
  return std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(sqlite3_column_bytes(stmt, column)));
}

}  // namespace

CProfileDB::CProfileDB() = default;
CProfileDB::~CProfileDB() { Close(); }

void CProfileDB::Close() {
  // An open transaction is dropped with the connection: the store keeps what it had.
  if (m_db) sqlite3_close_v2(m_db);
  m_db = nullptr;
  m_opened = false;
  m_nTransaction = 0;
  m_bRolledBack = false;
}

// Each successful Begin needs one Commit or Rollback. Nested calls only raise the count.
bool CProfileDB::Begin() {
  if (!m_opened) return false;
  if (m_nTransaction++ > 0) return true;
  m_bRolledBack = false;
  // Immediate: the write lock is taken now, so the save cannot fail halfway for another
  // writer.
  if (sqlite3_exec(m_db, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr) != SQLITE_OK) {
    // A failed Begin leaves nothing open, so the caller must not pair it with Commit or Rollback.
    m_nTransaction = 0;
    return Fail("begin");
  }
  return true;
}

bool CProfileDB::Commit() {
  if (!m_opened || m_nTransaction == 0) return false;
  // An inner Commit writes nothing by itself. It returns false once an inner level has rolled
  // back, since the whole transaction is then lost.
  if (--m_nTransaction > 0) return !m_bRolledBack;
  // For Begin, Begin, Rollback, Commit the count goes 1, 2, 1, 0: the inner Rollback sets the
  // flag, and the outer Commit undoes everything and returns false.
  if (m_bRolledBack) {
    sqlite3_exec(m_db, "ROLLBACK;", nullptr, nullptr, nullptr);
    m_bRolledBack = false;
    return false;
  }
  if (sqlite3_exec(m_db, "COMMIT;", nullptr, nullptr, nullptr) != SQLITE_OK) {
    Fail("commit");
    // A failed COMMIT can leave the transaction open, which would make the next BEGIN fail. This
    // comes after Fail, so the message logged is the commit's own.
    sqlite3_exec(m_db, "ROLLBACK;", nullptr, nullptr, nullptr);
    return false;
  }
  return true;
}

void CProfileDB::Rollback() {
  if (!m_opened || m_nTransaction == 0) return;
  if (--m_nTransaction > 0) {
    m_bRolledBack = true;
    return;
  }
  sqlite3_exec(m_db, "ROLLBACK;", nullptr, nullptr, nullptr);
  m_bRolledBack = false;
}

// Writes all entries or none. Inside a caller's transaction a failure also dooms that outer one,
// because Rollback there only sets the flag.
bool CProfileDB::SetValues(const char* table, const std::vector<Entry>& entries) {
  if (!EnsureTable(table) || !Begin()) return false;
  for (const Entry& e : entries) {
    if (!SetValue(table, e.section, e.key, e.value)) {
      Rollback();
      return false;
    }
  }
  return Commit();
}

// Always returns false so callers can return it directly. Call it before any other SQLite call on
// the connection, which would replace the message.
bool CProfileDB::Fail(const char* what) {
  m_lastError = std::string(what) + ": " + (m_db ? sqlite3_errmsg(m_db) : "no database");
  LogError("settings store: %s", m_lastError.c_str());
  return false;
}

// Closes the current store first, so after a failed Open no store is open.
bool CProfileDB::Open(const std::string& path) {
  Close();
  m_lastError.clear();
  std::string native;
  if (!kr::ResolvePath(path.c_str(), &native)) {
    m_lastError = "bad path " + path;
    LogError("settings store: %s", m_lastError.c_str());
    return false;
  }
  CAnsiToUtf8 utf8(native);
  if (sqlite3_open_v2(utf8.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    Fail("open");
    // SQLite usually hands back a handle even when opening fails. It is needed for the message and
    // must still be closed.
    Close();
    return false;
  }
  // Another copy of the program may be writing the same store (a table made on first
  // use): wait for it rather than read nothing.
  sqlite3_busy_timeout(m_db, 5000);
  // The pragmas are the first statements that read the file: a file that is not a
  // database fails here (or at the schema read below) and is left untouched.
  if (sqlite3_exec(m_db, "PRAGMA auto_vacuum=2;PRAGMA cache_size=8192;", nullptr, nullptr, nullptr) != SQLITE_OK ||
      sqlite3_exec(m_db, "SELECT count(*) FROM sqlite_master;", nullptr, nullptr, nullptr) != SQLITE_OK) {
    Fail("open");
    Close();
    return false;
  }
  // Set last, so the other methods refuse to work on a half-opened store.
  m_opened = true;
  return true;
}

// Even a read creates a missing table, so reading needs a writable store the first time a table is
// used.
bool CProfileDB::EnsureTable(const char* table) {
  if (!m_opened || !IsPlainIdentifier(table)) return false;
  Statement count(m_db, "SELECT count(*) FROM sqlite_master WHERE type='table' AND name=?;");
  if (!count.ok()) return Fail("schema read");
  count.Bind(1, table);
  if (count.Step() != SQLITE_ROW) return Fail("schema read");
  if (sqlite3_column_int(count.get(), 0) >= 1) return true;
  std::string t(table);
  // The unique index on section and key is what lets SetValue replace a row instead of adding a
  // second one. IF NOT EXISTS covers another process creating the table after the count above.
  // SQLite does not enforce the VARCHAR lengths.
  std::string sql = "CREATE TABLE IF NOT EXISTS [" + t +
                    "] ( [id]       INTEGER  NOT NULL PRIMARY KEY AUTOINCREMENT,[section]  VARCHAR(32)  NOT "
                    "NULL,[key]      VARCHAR(32)  NOT NULL,[value]    VARCHAR(512)  NOT NULL);"
                    "CREATE UNIQUE INDEX IF NOT EXISTS [IDX_" +
                    t + "_SEC_KEY] ON [" + t + "]([section]  DESC,[key]  DESC);";
  if (sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) return Fail("create table");
  return true;
}

bool CProfileDB::SetValue(const char* table, const std::string& section, const std::string& key,
                          const std::string& value) {
  if (!EnsureTable(table)) return false;
  // On an existing section and key the old row is deleted and a new one inserted, so its id
  // changes.
  Statement st(m_db, std::string("INSERT OR REPLACE INTO [") + table + "] ([section],[key],[value]) VALUES (?,?,?);");
  if (!st.ok()) return Fail("write");
  st.Bind(1, CAnsiToUtf8(section).str());
  st.Bind(2, CAnsiToUtf8(key).str());
  st.Bind(3, CAnsiToUtf8(value).str());
  if (st.Step() != SQLITE_DONE) return Fail("write");
  return true;
}

// The default is returned for a missing row, a NULL value or any failure. A stored empty string
// comes back empty, not as the default.
std::string CProfileDB::GetValue(const char* table, const std::string& section, const std::string& key,
                                 const std::string& defaultValue) {
  if (!EnsureTable(table)) return defaultValue;
  Statement st(m_db, std::string("SELECT [value] FROM [") + table + "] WHERE [section]=? AND [key]=?;");
  if (!st.ok()) {
    Fail("read");
    return defaultValue;
  }
  st.Bind(1, CAnsiToUtf8(section).str());
  st.Bind(2, CAnsiToUtf8(key).str());
  if (st.Step() != SQLITE_ROW || sqlite3_column_type(st.get(), 0) == SQLITE_NULL) return defaultValue;
  return CUtf8ToAnsi(ColumnText(st.get(), 0)).str();
}

bool CProfileDB::SetInt(const char* table, const std::string& section, const std::string& key, int value) {
  return SetValue(table, section, key, std::to_string(value));
}

// Missing or empty text gives the default. Text that is not a number gives 0 and "12abc" gives 12,
// as atoi reads them.
int CProfileDB::GetInt(const char* table, const std::string& section, const std::string& key, int defaultValue) {
  if (!EnsureTable(table)) return defaultValue;
  std::string text = GetValue(table, section, key, std::string());
  if (text.empty()) return defaultValue;
  return std::atoi(text.c_str());
}

// Only the exact text "true" counts as set; "True" or "1" gives false, not the default.
bool CProfileDB::GetEnvFlag(const char* table, const std::string& key, bool defaultValue) {
  if (!EnsureTable(table)) return defaultValue;
  std::string text = GetValue(table, "Env", key, std::string());
  if (text.empty()) return defaultValue;
  return text == "true";
}

// Runs a query and collects its first column, with the second in step when asked for. An empty
// bind means the statement has no parameter. Reading stops at the first result that is not a row,
// so an error midway returns the rows read so far.
std::vector<std::string> CProfileDB::Column(const char* table, const char* sqlTail, const std::string& bind,
                                            int columns, std::vector<std::string>* second) {
  std::vector<std::string> out;
  if (!EnsureTable(table)) return out;
  // sqlTail is the whole statement and must contain %T, since replace throws when find returns
  // npos. EnsureTable has already limited the name to plain characters.
  Statement st(m_db, std::string(sqlTail).replace(std::string(sqlTail).find("%T"), 2, table));
  if (!st.ok()) {
    Fail("read");
    return out;
  }
  if (!bind.empty()) st.Bind(1, CAnsiToUtf8(bind).str());
  while (st.Step() == SQLITE_ROW) {
    out.push_back(CUtf8ToAnsi(ColumnText(st.get(), 0)).str());
    if (columns > 1 && second) second->push_back(CUtf8ToAnsi(ColumnText(st.get(), 1)).str());
  }
  return out;
}

int CProfileDB::ListServerKeys(const char* table, std::vector<std::string>& keys) {
  keys = Column(table, "SELECT [key] FROM [%T] WHERE [section]=? ORDER BY [key];", "ServerList", 1, nullptr);
  return static_cast<int>(keys.size());
}

// Copies the shorter of the stored bytes and the buffer: 300 stored bytes into a 200-byte buffer
// give 200. With fewer stored bytes the rest of the buffer is untouched, which is why the record
// readers zero it first.
int CProfileDB::GetServerRecord(const char* table, const std::string& name, void* buffer, int size) {
  std::string text = GetValue(table, "ServerList", name, std::string());
  if (text.empty() || size <= 0) return 0;
  std::string bytes = Base64Decode(text);
  int n = static_cast<int>(std::min<size_t>(bytes.size(), static_cast<size_t>(size)));
  std::memcpy(buffer, bytes.data(), static_cast<size_t>(n));
  return n;
}

bool CProfileDB::SetServerRecord(const char* table, const std::string& name, const void* record, int size) {
  if (size < 0) return false;
  return SetValue(table, "ServerList", name, Base64Encode(record, static_cast<size_t>(size)));
}

// Removes every record of the table at once, and also succeeds when there were none.
bool CProfileDB::DeleteServerSection(const char* table) {
  if (!EnsureTable(table)) return false;
  Statement st(m_db, std::string("DELETE FROM [") + table + "] WHERE [section]=?;");
  if (!st.ok()) return Fail("delete");
  st.Bind(1, "ServerList");
  if (st.Step() != SQLITE_DONE) return Fail("delete");
  return true;
}

// keys[i] belongs to values[i]; both lists are filled from the same rows.
int CProfileDB::LoadKeywords(std::vector<std::string>& keys, std::vector<std::string>& values) {
  values.clear();
  keys = Column(PROFILE_KEYWORD, "SELECT [key],[value] FROM [%T] WHERE [section]=? ORDER BY [key];", "keywords", 2,
                &values);
  return static_cast<int>(keys.size());
}

// A user is a section name, listed once however many settings it has.
int CProfileDB::ListUsers(std::vector<std::string>& users) {
  users = Column(PROFILE_USER, "SELECT DISTINCT [section] FROM [%T] ORDER BY [section];", std::string(), 1, nullptr);
  return static_cast<int>(users.size());
}

// The three stores are separate databases, each built on first use and shared by the whole
// program. Until Open succeeds on one, its reads return defaults and its writes return false.
CProfileDB& ConfigStore() {
  static CProfileDB db;
  return db;
}
CProfileDB& CustomStore() {
  static CProfileDB db;
  return db;
}
CProfileDB& UserStore() {
  static CProfileDB db;
  return db;
}

namespace {
// Cuts src to N-1 characters. strncpy also fills the rest of dst with zeros, so no old bytes stay
// behind the text.
template <size_t N>
void CopyText(char (&dst)[N], const char* src) {
  std::strncpy(dst, src, N - 1);
  dst[N - 1] = '\0';
}
}  // namespace

bool ReadServerRecord(CProfileDB& db, const std::string& name, ServerRecord& out) {
  std::memset(&out, 0, sizeof out);
  int n = db.GetServerRecord(PROFILE_HOST, name, &out, sizeof out);
  // Stored bytes may lack terminators, so they are forced before anyone reads the fields as
  // strings.
  out.name[sizeof out.name - 1] = out.address[sizeof out.address - 1] = '\0';
  return n > 0;
}

// Saves the struct bytes as they lie in memory under the record's own name, so changing the layout
// of ServerRecord changes how existing rows are read. The copy keeps the caller's record
// unchanged.
bool WriteServerRecord(CProfileDB& db, const ServerRecord& record) {
  ServerRecord copy = record;
  copy.name[sizeof copy.name - 1] = copy.address[sizeof copy.address - 1] = '\0';
  return db.SetServerRecord(PROFILE_HOST, copy.name, &copy, sizeof copy);
}

bool ReadProxyRecord(CProfileDB& db, const std::string& name, ProxyRecord& out) {
  std::memset(&out, 0, sizeof out);
  int n = db.GetServerRecord(PROFILE_PROXY, name, &out, sizeof out);
  if (n <= 0) return false;
  out.name[sizeof out.name - 1] = out.host[sizeof out.host - 1] = out.user[sizeof out.user - 1] = '\0';
  out.password[sizeof out.password - 1] = out.protectedPassword[sizeof out.protectedPassword - 1] = '\0';
  // The sealed form is opened into password and then cleared, so callers see only the plain field.
  // If it cannot be opened, the record is still returned, with an empty password. Without a sealed
  // form, password stays as stored.
  if (out.protectedPassword[0]) {
    std::string plain;
    if (!UnprotectProxyPassword(out.protectedPassword, plain)) {
      LogError("settings store: the password of proxy %s cannot be read", out.name);
      plain.clear();
    }
    CopyText(out.password, plain.c_str());
    std::memset(out.protectedPassword, 0, sizeof out.protectedPassword);
  }
  return true;
}

bool WriteProxyRecord(CProfileDB& db, const ProxyRecord& record) {
  ProxyRecord copy = record;
  copy.password[sizeof copy.password - 1] = copy.name[sizeof copy.name - 1] = '\0';
  std::memset(copy.protectedPassword, 0, sizeof copy.protectedPassword);
  if (copy.password[0]) {
    std::string sealed;
    // A sealed text that does not fit with its terminator fails the save before anything is
    // written, rather than being cut.
    if (!ProtectProxyPassword(copy.password, sealed) || sealed.size() >= sizeof copy.protectedPassword) return false;
    CopyText(copy.protectedPassword, sealed.c_str());
  }
  // The plain password is wiped from the copy before it is encoded, so the stored row carries only
  // the sealed form.
  std::memset(copy.password, 0, sizeof copy.password);
  return db.SetServerRecord(PROFILE_PROXY, copy.name, &copy, sizeof copy);
}

}  // namespace dealboard
