// The store of published information items: the seeds listed per category, a publication
// filed with its attachment and read back, status changes within the account's rights,
// the store file written and read again, and the password change block.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>

#include "info/InfoItems.h"
#include "wire/Frame.h"

namespace qsim::testing {
namespace {

// Drives the item store with the same byte blocks a client would send and reads its state back
// through Items() and the answers. Small builders make accounts, requests, publications and status
// changes, and they share one 256-byte item record whose fields keep their offsets wherever the
// record is placed. The fixture prepares a seeded store anew for each test, so no change carries
// over. In the tests right 0x40000000 lets an account publish and 0x20000000 lets it audit. The
// last test leaves the store and checks the password change block with its own encoder.
InfoAccount Account(uint32_t rights, int32_t sender = 501) {
  InfoAccount a;
  a.attribute = (int32_t)rights;
  a.sender = sender;
  return a;
}

// An index, content or attachment request of the publishing window.
Bytes ItemRequest(uint16_t type, int category, const std::string& path) {
  Writer w(420);
  w.u16(0, type).u32(4, 0xBEEF).text(36, " ;资讯类别;" + std::to_string(category) + ";ServiceTree.ini", 127);
  w.text(228, path, 191);
  return w.take();
}

// The body is a 4-byte lead, the 256-byte item record and the sizes of text and attachment at 260
// and 264, with the data itself from 284 on: first the text, then the attachment. The store needs
// both sizes to tell the two apart. A 20-byte head carrying the body length goes in front.
Bytes Publication(const std::string& title, const std::string& name, const std::string& bytes, int32_t id) {
  const std::string text = InfoContent("<P>正文</P>", {name}, "作者", "甲");
  Writer body(284);
  body.text(4 + 11, title, 63).i32(4 + 211, id).u32(260, (uint32_t)text.size()).u32(264, (uint32_t)bytes.size());
  body.append(text.data(), text.size()).append(bytes.data(), bytes.size());
  // The body is one byte longer than the two sizes add up to.
  body.grow(body.size() + 1);
  const Bytes b = body.take();
  Writer p(20);
  p.u16(0, 0x0C06).u32(4, (uint32_t)b.size()).u16(16, 0xFFFF).append(b);
  return p.take();
}

// The item record starts at 28, after the 20-byte head and 8 more bytes, so the length field holds
// 8 + 256 = 264. The item is named twice, by its category\id path and by the id at 199.
Bytes StatusChange(const StoredItem& it, int32_t status) {
  Writer p(20 + 8 + 256);
  p.u16(0, 0x0C08).u32(4, 264).u16(16, 0xFFFF);
  p.u8(28, 0x7F).text(28 + 75, std::to_string(it.category) + "\\" + std::to_string(it.id), 79);
  p.i32(28 + 199, it.id).i32(28 + 203, status).i32(28 + 207, it.grades);
  return p.take();
}

class ItemStore : public ::testing::Test {
 protected:
  void SetUp() override {
    // The editor is entered before Prepare gets the settings; the status tests rely on sender 501
    // owning the first seed.
    settings.accounts["editor"] = Account(0x40000000);
    std::string error;
    store.Prepare(settings, 20240105, 93000, error);
    ASSERT_TRUE(error.empty()) << error;
  }
  InfoServiceSettings settings = InfoServiceSettings::Defaults();
  InfoItemStore store;
};

TEST_F(ItemStore, PublishedItemsComeBackInTheirCategoryWithTheirAttachment) {
  EXPECT_EQ(store.Items().size(), 9u) << "three seeds in each of three categories";
  Bytes answer;
  std::string line;
  // The bracketed name at the start of the title picks the category, here the one that is listed
  // as 302 below.
  ASSERT_TRUE(store.Publish(Reader(Publication("[个股研究] 新的", "..\\附件.txt", "附件字节", 4242)), Account(0x40000000),
                            answer, line))
      << line;
  EXPECT_EQ(Reader(answer).u16(0), 0x0C06);
  const Bytes index = store.IndexAnswer(Reader(ItemRequest(0x0502, 302, "302\\302")));
  const Reader a(index);
  // The size covers 16 bytes and four records, three seeds and the new item: 16 + 1024 = 1040.
  ASSERT_EQ(a.i32(416), 16 + 4 * 256);
  // The new item is listed after the seeds, so its record starts at 420 + 16 + 768 = 1204.
  const size_t last = 420 + 16 + 3 * 256;
  EXPECT_EQ(a.text(last + 11, 64), "[个股研究] 新的");
  EXPECT_EQ(a.u8(last), 0x7F);
  EXPECT_EQ(a.i32(last + 211), 4242);
  EXPECT_EQ(a.i32(last + 235), 501) << "the account's sender";
  EXPECT_EQ(a.i32(last + 231), 10000) << "the account's department";
  // The content is asked for by the path the index gave, as a window that follows its own list
  // would do.
  const std::string path = a.text(last + 75, 80);
  Bytes content, annex;
  ASSERT_TRUE(store.ContentAnswer(Reader(ItemRequest(0x0503, 302, path)), content));
  EXPECT_NE(std::string(content.begin() + 420, content.end()).find("<P>正文</P>"), std::string::npos);
  ASSERT_TRUE(store.AttachmentAnswer(Reader(ItemRequest(0x0507, 302, "302\\4242")), annex));
  EXPECT_EQ(std::string(annex.begin() + 420, annex.end()), "附件字节");
  // The new item has the highest key, which makes it the last entry of the ordered items.
  EXPECT_EQ(store.Items().rbegin()->second.attachments[0].name, "附件.txt") << "no folder kept";
  EXPECT_FALSE(store.AttachmentAnswer(Reader(ItemRequest(0x0507, 301, "301\\4242")), annex)) << "another category";

  // The first is refused for a category name the store does not have, the second for an account
  // without the publishing right. Line holds the latest refusal, so the text checked next belongs
  // to the second.
  EXPECT_FALSE(store.Publish(Reader(Publication("[没有的栏目] x", "a", "b", 1)), Account(0x40000000), answer, line));
  EXPECT_FALSE(store.Publish(Reader(Publication("[早间快讯] x", "a", "b", 1)), Account(0x20000000), answer, line));
  EXPECT_EQ(line, "publication refused: the account may not publish");
  EXPECT_EQ(store.Items().size(), 10u);
}

TEST_F(ItemStore, StatusChangesStayWithinTheAccountsRights) {
  // These are copies, so the changes made in the store below do not alter the items the requests
  // are built from.
  const StoredItem fresh = store.Items().at(1);   // new, the editor's
  const StoredItem audited = store.Items().at(2);
  std::string line;
  struct Case {
    const char* what;
    const StoredItem& item;
    uint32_t rights;
    int32_t sender, status;
    bool done;
  };
  // The order matters because the cases share one store. If the last case ran first, the item
  // would already have status 4 and the refused void to 4 would look as if it had been done.
  const Case cases[] = {
      {"another publisher voids", fresh, 0x40000000, 777, 4, false},
      {"the publisher audits his own", fresh, 0x40000000, 501, 1, false},
      {"the publisher voids an audited one", audited, 0x40000000, 501, 5, false},
      {"an auditor returns", audited, 0x20000000, 9, 9, true},
      {"the publisher voids his new one", fresh, 0x40000000, 501, 4, true},
  };
  for (const Case& c : cases) {
    // Update returns true for a known item even when the rights forbid the change; the refusal
    // shows in the unchanged status. It returns false for an id the store does not hold.
    ASSERT_TRUE(store.Update(Reader(StatusChange(c.item, c.status)), Account(c.rights, c.sender), line)) << c.what;
    EXPECT_EQ(store.Items().at(c.item.id).status == c.status, c.done) << c.what << ": " << line;
  }
  StoredItem unknown = fresh;
  unknown.id = 999;
  EXPECT_FALSE(store.Update(Reader(StatusChange(unknown, 4)), Account(0x10000000), line)) << "not the store's";
}

// A reviewer's audit voids the listed item and files a copy with status 1 (8 for a return)
// that stays the author's; only an account with the audit right may file such a copy.
TEST_F(ItemStore, AReviewedCopyIsFiledForTheAuthorAndTheOriginalKeepsItsStatus) {
  const StoredItem fresh = store.Items().at(1);
  std::string line;
  ASSERT_TRUE(store.Update(Reader(StatusChange(fresh, 5)), Account(0x20000000, 9), line));
  EXPECT_EQ(store.Items().at(fresh.id).status, 5) << line;
  EXPECT_EQ(store.Items().at(fresh.id).auditor, 9);
  Bytes copy = Publication("[早间快讯] 审核后的", "a.txt", "b", 77);
  // Turns the plain publication into a reviewed copy by setting its status at 20 + 4 + 203 = 227
  // and the original's id at 223. The copied bytes go in first, or they would overwrite both
  // fields.
  auto mark = [&](int32_t status, int32_t original) {
    Writer w(copy.size());
    w.raw(0, copy.data(), copy.size()).i32(20 + 4 + 203, status).i32(20 + 4 + 199, original);
    return w.take();
  };
  Bytes answer;
  const size_t before = store.Items().size();
  EXPECT_FALSE(store.Publish(Reader(mark(1, fresh.id)), Account(0x40000000, 501), answer, line));
  EXPECT_EQ(line, "publication refused: the account may not audit");
  // The account may audit here, but id 999 names no stored original, so nothing is filed.
  EXPECT_FALSE(store.Publish(Reader(mark(1, 999)), Account(0x20000000, 9), answer, line));
  EXPECT_EQ(store.Items().size(), before);
  ASSERT_TRUE(store.Publish(Reader(mark(8, fresh.id)), Account(0x20000000, 9), answer, line)) << line;
  // Id 77 is above the seeds' ids, so the copy is the last entry.
  const StoredItem& filed = store.Items().rbegin()->second;
  EXPECT_EQ(filed.status, 8);
  EXPECT_EQ(filed.publisher, fresh.publisher) << "the author's own";
  EXPECT_EQ(filed.auditor, 9);
  EXPECT_EQ(store.Items().at(fresh.id).status, 5);
}

TEST_F(ItemStore, TheStoreFileKeepsTheItemsAndABrokenOneIsRefused) {
  // This must be a writable array, as mkdtemp puts the real name in place of the X characters.
  char dir[] = "/tmp/info_items_XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string file = std::string(dir) + "/items.txt";
  store.SetStoreFile(file);
  std::string error;
  ASSERT_TRUE(store.Save(error)) << error;
  InfoItemStore again;
  ASSERT_TRUE(again.Load(file, error)) << error;
  ASSERT_EQ(again.Items().size(), store.Items().size());
  EXPECT_EQ(again.Items().at(3).attachments[0].name, "资讯退回信息.TXT");
  EXPECT_EQ(again.Items().at(3).content, store.Items().at(3).content);
  { std::FILE* f = std::fopen(file.c_str(), "a"); std::fputs("annex 3 1 2e2e2f78 00\n", f); std::fclose(f); }
  InfoItemStore broken;
  EXPECT_FALSE(broken.Load(file, error)) << "a name with a folder";
  // Loading is all or nothing: the good lines ahead of the bad one leave no items behind.
  EXPECT_TRUE(broken.Items().empty());
  // The file goes first because rmdir removes an empty directory only.
  std::remove(file.c_str());
  rmdir(dir);
}

// The client's reversible encoding, made here as the client makes it.
std::string Encode(const std::string& text, unsigned char salt) {
  std::string buf = std::string(1, (char)salt) + text;
  // Working from the end lets each byte be combined with its neighbour's original value. For salt
  // 0x91 and "pw", 'w' becomes 0x77 ^ 0x70 = 0x07, then 'p' becomes 0x70 ^ 0x91 = 0xE1. Going
  // forwards would mix in bytes that were already changed.
  for (size_t i = buf.size() - 1; i >= 1; --i) buf[i] = (char)(buf[i] ^ buf[i - 1]);
  std::string out;
  for (char ch : buf) {
    // The low half is written first, so 0x07 gives "HA". The value is taken as signed: 0x91 is
    // -111, whose remainder -15 and quotient -6 give characters below 'A'. An unsigned value would
    // give other characters.
    const int v = (signed char)ch;
    out += (char)('A' + v % 16);
    out += (char)('A' + v / 16);
  }
  return out;
}

TEST(InfoPasswords, AChangeNeedsTheUsersOwnBlockAndTheOldPassword) {
  // Both passwords are encoded twice, each pass with its own salt. Two passes turn n bytes into 4n
  // + 6, so "pw" takes 14 of the 64 bytes its field has.
  auto block = [](const std::string& user, const std::string& old, const std::string& fresh) {
    Writer w(228);
    w.u16(0, 0x010C).text(20, user, 64).text(84, Encode(Encode(old, 0x91), 0xE7), 64).text(148, Encode(Encode(fresh, 0x33), 0xA0), 64);
    return w.take();
  };
  std::string digest, line;
  Bytes answer;
  // The old password is right here, but the block names another user than the one logged in.
  EXPECT_FALSE(ChangePassword(Reader(block("other", "pw", "new")), "editor", Md5Text("pw"), digest, answer, line));
  EXPECT_FALSE(ChangePassword(Reader(block("editor", "wrong", "new")), "editor", Md5Text("pw"), digest, answer, line));
  ASSERT_TRUE(ChangePassword(Reader(block("editor", "pw", "新密码x")), "editor", Md5Text("pw"), digest, answer, line))
      << line;
  EXPECT_EQ(digest, Md5Text("新密码x"));
  EXPECT_EQ(Reader(answer).u16(0), 0x010C);
  EXPECT_NE(Reader(answer).text(24, 200).find("密码修改成功"), std::string::npos);
  EXPECT_EQ(line.find("新密码"), std::string::npos) << "no password in the log";
}

}  // namespace
}  // namespace qsim::testing
