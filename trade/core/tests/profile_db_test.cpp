/*
 * Drives CProfileDB against real SQLite files and checks what it keeps, what it refuses and what
 * is left on disk. Values go in through the class and are read back through the same object, a
 * fresh one, a raw sqlite3 handle or a plain file stream, so a right answer from memory can't hide
 * a wrong file. Server and proxy records use the same store one level higher: a struct becomes
 * Base64 text in a row of the section ServerList. The kill test saves from a child process, and
 * the last test needs its key file on disk before the first read.
 */
#include "dealboard/core/profile_db.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <sqlite3.h>

#include <cstring>
#include <fstream>
#include <set>
#include <vector>

#include "dealboard/core/text_codec.h"
#include "kr/paths.h"
#include "kr/test/kill_loop.h"
#include "kr_test_support.h"

namespace dealboard {
namespace {

// The tests below use different file names, so rows left by one can't change the counts of
// another.
std::string TempDb(const char* name) { return kr::test::TestRoot() + "/" + name; }

TEST(ProfileDbTest, ValuesSurviveReopenAndReplaceOneRow) {
  std::string path = TempDb("tConfig.db");
  {
    CProfileDB db;
    ASSERT_TRUE(db.Open(path));
    EXPECT_TRUE(db.SetValue(PROFILE_CFG, "Env", "Mode", "x"));
    EXPECT_TRUE(db.SetValue(PROFILE_CFG, "Env", "Mode", "mm"));
    EXPECT_TRUE(db.SetInt(PROFILE_CFG, "Env", "NetSpan", 750));
  }
  // The first object is destroyed with its scope, so these values come from the file and not from
  // memory it held.
  CProfileDB db;
  ASSERT_TRUE(db.Open(path));
  EXPECT_EQ(db.GetValue(PROFILE_CFG, "Env", "Mode", "d"), "mm");
  EXPECT_EQ(db.GetInt(PROFILE_CFG, "Env", "NetSpan", 1000), 750);
  EXPECT_EQ(db.GetValue(PROFILE_CFG, "Env", "Missing", "d"), "d");
  db.Close();

  // One row per section and key, created by the fixed schema with its index.
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &raw), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(raw, "SELECT count(*) FROM PROFILE_CFG WHERE section='Env' AND key='Mode'", -1, &st, nullptr);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  // count(*) yields a row even when nothing matches, so the step above only proves that the query
  // ran. The 1 shows that writing "x" and then "mm" replaced the row instead of adding a second.
  EXPECT_EQ(sqlite3_column_int(st, 0), 1);
  sqlite3_finalize(st);
  sqlite3_prepare_v2(raw, "SELECT count(*) FROM sqlite_master WHERE type='index' AND name='IDX_PROFILE_CFG_SEC_KEY'",
                     -1, &st, nullptr);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(st, 0), 1);
  sqlite3_finalize(st);
  sqlite3_close(raw);
}

TEST(ProfileDbTest, HostileAndChineseTextIsStoredAsDataInUtf8) {
  CProfileDB db;
  ASSERT_TRUE(db.Open(TempDb("tCustom.db")));
  std::string value = "'; DROP TABLE PROFILE_USER; -- \"当前权益\" ";
  while (value.size() < 1000) value += "中'\"x";
  // Key and value both close a quoted literal and go on with a statement of their own. Pasted into
  // SQL text they would break or change the command; here they have to come back byte for byte.
  std::string key = "k'); DELETE FROM PROFILE_USER; --";
  ASSERT_TRUE(db.SetValue(PROFILE_USER, "张三", key, value));
  ASSERT_TRUE(db.SetValue(PROFILE_USER, "bob", "username", "bob"));
  EXPECT_EQ(db.GetValue(PROFILE_USER, "张三", key), value);
  std::vector<std::string> users;
  ASSERT_EQ(db.ListUsers(users), 2);
  // The order is by bytes, not by insertion: 'b' is 0x62 and the first byte of 张 is 0xE5. 张三 has
  // no username key and is listed all the same.
  EXPECT_EQ(users[0], "bob");
  EXPECT_EQ(users[1], "张三");
  db.Close();

  // Inside the file the text is UTF-8.
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(TempDb("tCustom.db").c_str(), &raw), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(raw, "SELECT count(*) FROM PROFILE_USER WHERE section=?", -1, &st, nullptr);
  // The bytes are spelled out so that the check does not depend on how the compiler encodes the
  // literal. SQLITE_STATIC is enough because a literal outlives the statement.
  sqlite3_bind_text(st, 1, "\xE5\xBC\xA0\xE4\xB8\x89", -1, SQLITE_STATIC);  // 张三 in UTF-8
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(st, 0), 1);
  sqlite3_finalize(st);
  sqlite3_close(raw);
}

// A save of several keys killed at any point leaves all of one round: the last complete
// one or the next, never keys of two.
TEST(ProfileDbTest, ASaveOfSeveralKeysIsWholeAfterAKill) {
  const std::string path = TempDb("kill.db");
  // Every value of a round starts with the round's number, so round 12 stores "12vvv..." under 40
  // keys and atoi gives back 12. The padding brings a save to about 12 KB, more than one default
  // SQLite page, which leaves room for a half-written state.
  auto round = [](int r) {
    std::vector<CProfileDB::Entry> keys;
    for (int k = 0; k < 40; ++k) keys.push_back({"Save", "key" + std::to_string(k), std::to_string(r) + std::string(300, 'v')});
    return keys;
  };
  {
    CProfileDB db;
    ASSERT_TRUE(db.Open(path));
    // Round 0 gives every key a value before the first kill, so a "-" read later means a lost row.
    ASSERT_TRUE(db.SetValues(PROFILE_CFG, round(0)));
  }
  int mixed = 0;
  for (int kill = 0; kill < 50; ++kill) {
    // The child opens its own connection: none crosses the fork.
    const int last = kr::test::SaveUntilKilled(
        [&](int r) {
          // A static keeps the connection for the later rounds of the same child. It is not
          // deleted, since the child ends by being killed.
          static CProfileDB* child = nullptr;
          if (!child) {
            child = new CProfileDB;
            child->Open(path);
          }
          child->SetValues(PROFILE_CFG, round(r));
        },
        1 + 3 * kill);
    // With no finished round there would be nothing to compare the file against.
    ASSERT_GT(last, 0);
    CProfileDB db;
    ASSERT_TRUE(db.Open(path));
    std::set<std::string> rounds;
    // Equal values collapse in the set, so 40 keys of one round leave one element. A missing key
    // adds "-", which makes a second element, or reads as 0 if all are missing.
    for (int k = 0; k < 40; ++k) rounds.insert(db.GetValue(PROFILE_CFG, "Save", "key" + std::to_string(k), "-"));
    // With last at 5, forty values of round 5 or of round 6 pass: the kill may fall after a commit
    // that was not yet reported. Round 4 counts as a failure, because a finished save was lost.
    if (rounds.size() != 1 || atoi(rounds.begin()->c_str()) < last) ++mixed;
  }
  EXPECT_EQ(mixed, 0);
}

// Nested saves join the outermost; a rollback anywhere drops the whole save.
TEST(ProfileDbTest, NestedSavesCommitOnceAndRollBackWhole) {
  CProfileDB db;
  ASSERT_TRUE(db.Open(TempDb("nested.db")));
  ASSERT_TRUE(db.SetValue(PROFILE_CFG, "S", "a", "0"));
  ASSERT_TRUE(db.Begin());
  // SetValues inside an open Begin must not commit by itself; otherwise the rollback below could
  // no longer take back a = 1 and b = 1.
  ASSERT_TRUE(db.SetValues(PROFILE_CFG, {{"S", "a", "1"}, {"S", "b", "1"}}));
  ASSERT_TRUE(db.Begin());
  ASSERT_TRUE(db.SetValue(PROFILE_CFG, "S", "c", "1"));
  db.Rollback();
  EXPECT_FALSE(db.Commit()) << "an inner rollback fails the save";
  // This "0" was saved before the outer Begin, so the rollback does not reach it.
  EXPECT_EQ(db.GetValue(PROFILE_CFG, "S", "a"), "0");
  EXPECT_EQ(db.GetValue(PROFILE_CFG, "S", "b", "none"), "none");
  // A failed save must not leave its mark behind: the next Begin starts afresh and can commit.
  ASSERT_TRUE(db.Begin());
  ASSERT_TRUE(db.SetValues(PROFILE_CFG, {{"S", "a", "2"}, {"S", "b", "2"}}));
  ASSERT_TRUE(db.Commit());
  EXPECT_EQ(db.GetValue(PROFILE_CFG, "S", "b"), "2");
  EXPECT_FALSE(db.Commit()) << "nothing open";
}

TEST(ProfileDbTest, NumbersAndFlagsReadByTheirRules) {
  CProfileDB db;
  ASSERT_TRUE(db.Open(TempDb("t.db")));
  struct {
    const char* stored;
    int asInt;
    bool asFlag;
  } cases[] = {{"12x", 12, false}, {"abc", 0, false}, {"-7", -7, false}, {"true", 0, true}, {"True", 0, false}};
  // The default 99 matches no expected number and the flag default is true, so 0 for "abc" and
  // false for "True" can only come from the stored text. Numbers are read from the leading digits,
  // and the flag wants the exact spelling "true".
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    db.SetValue(PROFILE_CFG, "Env", "v", c.stored);
    EXPECT_EQ(db.GetInt(PROFILE_CFG, "Env", "v", 99), c.asInt);
    EXPECT_EQ(db.GetEnvFlag(PROFILE_CFG, "v", true), c.asFlag);
  }
  db.SetValue(PROFILE_CFG, "Env", "v", "");
  EXPECT_EQ(db.GetInt(PROFILE_CFG, "Env", "v", 99), 99);
  EXPECT_TRUE(db.GetEnvFlag(PROFILE_CFG, "v", true));
  EXPECT_FALSE(db.GetEnvFlag(PROFILE_CFG, "absent", false));
}

TEST(ProfileDbTest, ClosedStoreGivesDefaultsAndRefusesWrites) {
  CProfileDB db;
  EXPECT_FALSE(db.SetValue(PROFILE_COMMON, "UI", "ShowBalloon", "0"));
  EXPECT_EQ(db.GetInt(PROFILE_COMMON, "UI", "ShowBalloon", 1), 1);
  EXPECT_TRUE(db.GetEnvFlag(PROFILE_CFG, "Singleton", true));
  // Filled beforehand to show that the list is cleared even when the store is closed.
  std::vector<std::string> keys{"stale"};
  EXPECT_EQ(db.ListServerKeys(PROFILE_HOST, keys), 0);
  EXPECT_TRUE(keys.empty());
}

TEST(ProfileDbTest, CorruptFileIsReportedAndKept) {
  std::string path = TempDb("broken.db");
  std::string garbage(4096, '\x5a');
  // Copies the 21 characters without a terminator over the start, where SQLite expects its own
  // header string. The temporary stream below closes at the end of its statement, so the file is
  // complete before Open.
  std::memcpy(garbage.data(), "not a database at all", 21);
  std::ofstream(path, std::ios::binary) << garbage;

  CProfileDB db;
  // sqlite3_open accepts such a file because it reads the header later, so Open must touch the
  // content before it can report success.
  EXPECT_FALSE(db.Open(path));
  EXPECT_FALSE(db.IsOpen());
  EXPECT_FALSE(db.LastError().empty());
  EXPECT_FALSE(db.SetValue(PROFILE_CFG, "Env", "Mode", "mm"));

  std::ifstream in(path, std::ios::binary);
  std::string after((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Comparing every byte shows that the failed Open neither truncated nor recreated the file.
  EXPECT_EQ(after, garbage);
}

TEST(ProfileDbTest, RecordsInBase64WithTheirSizes) {
  CProfileDB db;
  ASSERT_TRUE(db.Open(TempDb("rec.db")));
  ServerRecord a{}, b{};
  std::strcpy(a.name, "B-电信");
  std::strcpy(a.address, "127.0.0.1");
  a.port = 7001;
  std::strcpy(b.name, "A-main");
  std::strcpy(b.address, "localhost");
  b.port = 7002;
  ASSERT_TRUE(WriteServerRecord(db, a));
  ASSERT_TRUE(WriteServerRecord(db, b));
  // Base64 turns each started group of 3 bytes into 4 characters: 100 bytes make 34 groups, hence
  // 136.
  EXPECT_EQ(db.GetValue(PROFILE_HOST, "ServerList", "A-main").size(), 136u);  // 100 bytes as Base64

  std::vector<std::string> keys;
  ASSERT_EQ(db.ListServerKeys(PROFILE_HOST, keys), 2);
  EXPECT_EQ(keys[0], "A-main");
  ServerRecord back;
  ASSERT_TRUE(ReadServerRecord(db, "B-电信", back));
  EXPECT_STREQ(back.address, "127.0.0.1");
  EXPECT_EQ(back.port, 7001);

  // A short record leaves the rest of the caller's buffer alone; a long one is cut.
  unsigned char small[64];
  std::memset(small, 1, sizeof small);
  db.SetServerRecord(PROFILE_HOST, "short", small, 64);
  unsigned char buf[100];
  std::memset(buf, 0xEE, sizeof buf);
  // The 0xEE fill makes untouched bytes visible: 64 bytes are copied, so index 63 holds the
  // record's 1 and index 64 keeps the fill.
  EXPECT_EQ(db.GetServerRecord(PROFILE_HOST, "short", buf, sizeof buf), 64);
  EXPECT_EQ(buf[63], 1);
  EXPECT_EQ(buf[64], 0xEE);
  unsigned char big[232] = {};
  db.SetServerRecord(PROFILE_HOST, "big", big, sizeof big);
  EXPECT_EQ(db.GetServerRecord(PROFILE_HOST, "big", buf, sizeof buf), 100);
  // Garbage decodes as far as it can.
  db.SetValue(PROFILE_HOST, "ServerList", "bad", "QUJD*garbage");
  // "QUJD" decodes to the 3 bytes "ABC", and decoding stops at the '*'.
  EXPECT_EQ(db.GetServerRecord(PROFILE_HOST, "bad", buf, sizeof buf), 3);

  ASSERT_TRUE(db.DeleteServerSection(PROFILE_HOST));
  EXPECT_EQ(db.ListServerKeys(PROFILE_HOST, keys), 0);
}

TEST(ProfileDbTest, ProxyPasswordIsNotStoredReadable) {
  CProfileDB db;
  ASSERT_TRUE(db.Open(TempDb("proxy.db")));
  ProxyRecord p{};
  std::strcpy(p.name, "office");
  std::strcpy(p.host, "127.0.0.1");
  p.port = 1080;
  p.type = 3;
  std::strcpy(p.user, "u");
  std::strcpy(p.password, "s3cret-pass");
  ASSERT_TRUE(WriteProxyRecord(db, p));
  // Decoded first, because a search in the Base64 text would miss even a password stored in the
  // clear.
  std::string stored = Base64Decode(db.GetValue(PROFILE_PROXY, "ServerList", "office"));
  EXPECT_EQ(stored.find("s3cret-pass"), std::string::npos);

  ProxyRecord back;
  ASSERT_TRUE(ReadProxyRecord(db, "office", back));
  EXPECT_STREQ(back.password, "s3cret-pass");
  EXPECT_EQ(back.type, 3);

  // A plain 232-byte record of an older writer still reads.
  ProxyRecord plain{};
  std::strcpy(plain.name, "old");
  std::strcpy(plain.password, "visible");
  // Stores only the leading kPlainProxyRecordSize bytes of the struct, so the reader has to go by
  // the stored length and take the password from the plain field.
  db.SetServerRecord(PROFILE_PROXY, "old", &plain, kPlainProxyRecordSize);
  ASSERT_TRUE(ReadProxyRecord(db, "old", back));
  EXPECT_STREQ(back.password, "visible");
}

// A record sealed by an earlier version under its own key file: read, and sealed the
// current way when it is written again. The longest password still fits its field.
TEST(ProfileDbTest, EarlierSealedPasswordsReadAndAreResealed) {
  CProfileDB db;
  ASSERT_TRUE(db.Open(TempDb("proxy-old.db")));
  unsigned char key[32];
  for (int i = 0; i < 32; ++i) key[i] = static_cast<unsigned char>(i * 7 + 1);
  std::string keyPath = kr::UserConfigFolder() + "dealboard-protect.key";
  // The key must be in place before ReadProxyRecord opens the seal. The temporary stream closes
  // the file at the end of the statement.
  std::ofstream(keyPath, std::ios::binary).write(reinterpret_cast<const char*>(key), sizeof key);
  std::string plain = "older-pass";
  // Layout of the sealed bytes: a 12-byte nonce, the 16-byte tag, then the ciphertext from offset
  // 28. The 10-character password makes 38 bytes in total.
  std::string blob(12 + 16 + plain.size(), '\0');
  auto* p = reinterpret_cast<unsigned char*>(blob.data());
  for (int i = 0; i < 12; ++i) p[i] = static_cast<unsigned char>(0xA0 + i);
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  int len = 0;
  ASSERT_EQ(EVP_EncryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, key, p), 1);
  ASSERT_EQ(EVP_EncryptUpdate(ctx, p + 28, &len, reinterpret_cast<const unsigned char*>(plain.data()),
                              static_cast<int>(plain.size())), 1);
  ASSERT_EQ(EVP_EncryptFinal_ex(ctx, p + 28 + len, &len), 1);
  // GCM has its tag ready only after the final call, so it is fetched last although it sits before
  // the ciphertext.
  ASSERT_EQ(EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, 16, p + 12), 1);
  EVP_CIPHER_CTX_free(ctx);

  ProxyRecord old{};
  std::strcpy(old.name, "earlier");
  std::strcpy(old.protectedPassword, ("P1:" + Base64Encode(blob.data(), blob.size())).c_str());
  // Written as raw bytes, since WriteProxyRecord would seal the password the current way and the
  // P1 form would not be tested.
  ASSERT_TRUE(db.SetServerRecord(PROFILE_PROXY, "earlier", &old, sizeof old));
  ProxyRecord back;
  ASSERT_TRUE(ReadProxyRecord(db, "earlier", back));
  EXPECT_STREQ(back.password, "older-pass");

  // Fills the field up to its terminator: 63 characters, the longest password it can hold.
  std::memset(back.password, 'x', sizeof back.password - 1);
  back.password[sizeof back.password - 1] = '\0';
  ASSERT_TRUE(WriteProxyRecord(db, back));
  ProxyRecord stored{};
  ASSERT_GT(db.GetServerRecord(PROFILE_PROXY, "earlier", &stored, sizeof stored), 0);
  EXPECT_EQ(std::string(stored.protectedPassword, 3), "P2:");
  EXPECT_EQ(stored.password[0], '\0');
  ProxyRecord again;
  ASSERT_TRUE(ReadProxyRecord(db, "earlier", again));
  EXPECT_EQ(std::string(again.password), std::string(63, 'x'));

  // A changed seal gives no password, not a wrong one.
  stored.protectedPassword[10] ^= 1;
  ASSERT_TRUE(db.SetServerRecord(PROFILE_PROXY, "earlier", &stored, sizeof stored));
  // The read still succeeds, so name, host and port stay usable. The 63 characters left in again
  // from the read before must be gone.
  ASSERT_TRUE(ReadProxyRecord(db, "earlier", again));
  EXPECT_STREQ(again.password, "");
}

}  // namespace
}  // namespace dealboard
