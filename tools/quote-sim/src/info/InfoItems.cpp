/*
 * Keeps published items in one map keyed by id and serves index, content and attachment requests
 * from it. Prepare must run first: it fills the category names in which Publish looks titles up,
 * then loads or seeds the items. Publish adds items and Update changes status and grades, both
 * after testing the account's right bits and both ending in Save, whose text format Load reads
 * back. A failed save is told in the log line while the change stays in memory. ChangePassword
 * shares nothing with the store and works on its arguments alone.
 */
#include "info/InfoItems.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "wire/Frame.h"

namespace qsim {
namespace {

// The path field takes 192 bytes from 228 and so ends at 420. An answer copies the head only up to
// 416 and puts the data length where the field's last four bytes were.
constexpr size_t kHead = 416, kData = 420, kRecord = 256, kUnionAt = 36, kFileAt = 228;
constexpr char kSection[] = "资讯类别";
constexpr char kReturnedNote[] = "资讯退回信息.TXT";
// Bits of an account's attribute. The top bit is among them, so the attribute is cast to uint32_t
// before it is tested.
constexpr uint32_t kPublishRight = 0x40000000u, kHeadOffice = 0x10000000u, kAuditRight = 0x20000000u,
                   kDeleteRight = 0x80000000u;

// Empty parts are kept, also one after a closing separator, so positions stay fixed: "a;;b" gives
// three parts and an empty string gives one.
std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> out;
  size_t at = 0;
  for (;;) {
    const size_t end = s.find(sep, at);
    out.push_back(s.substr(at, end == std::string::npos ? std::string::npos : end - at));
    if (end == std::string::npos) return out;
    at = end + 1;
  }
}

std::string Trim(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  return s.substr(i);
}

// A signature record is 70 bytes: nine bytes of mark, the type at 9, the role in 20 bytes at 10
// and the name in 40 at 30. Each replace takes out as many spaces as it puts bytes in, which keeps
// the length fixed; longer texts are cut.
std::string Sign(uint8_t type, const std::string& role, const std::string& name) {
  std::string r = std::string("TROLD\x01\x02KQ", 9) + (char)type + std::string(60, ' ');
  r.replace(10, std::min<size_t>(role.size(), 20), role.substr(0, 20));
  r.replace(30, std::min<size_t>(name.size(), 40), name.substr(0, 40));
  return r;
}

Bytes Answer(const Reader& r, const std::string& data) {
  Writer w(kData + data.size());
  w.raw(0, r.data(), std::min(kHead, r.size()));
  w.i32(kHead, (int32_t)data.size()).raw(kData, data.data(), data.size());
  return w.take();
}

// Empty text becomes "-" because Load splits a line at white space and would otherwise miss a
// field. The digits also keep spaces and line ends of titles and contents out of the format.
std::string Hex(const std::string& s) {
  static const char* d = "0123456789abcdef";
  std::string out;
  for (unsigned char c : s) {
    out += d[c >> 4];
    out += d[c & 15];
  }
  return out.empty() ? "-" : out;
}

bool Unhex(const std::string& s, std::string& out) {
  out.clear();
  if (s == "-") return true;
  if (s.size() % 2) return false;
  auto v = [](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  for (size_t i = 0; i < s.size(); i += 2) {
    const int a = v(s[i]), b = v(s[i + 1]);
    if (a < 0 || b < 0) return false;
    out += (char)(a * 16 + b);
  }
  return true;
}

// The category and the rest of a path "<category>\<rest>"; false for anything else.
bool SplitPath(const std::string& path, int& category, std::string& rest) {
  const size_t cut = path.find('\\');
  if (cut == std::string::npos || cut == 0) return false;
  char* end = nullptr;
  category = (int)std::strtol(path.substr(0, cut).c_str(), &end, 10);
  if (!end || *end) return false;
  rest = path.substr(cut + 1);
  // Only one separator is allowed: "3\17" gives 3 and "17", while "3\a\17" and "3\" fail.
  return !rest.empty() && rest.find_first_of("\\/") == std::string::npos;
}

}  // namespace

std::string InfoContent(const std::string& html, const std::vector<std::string>& names, const std::string& role,
                        const std::string& author) {
  std::string text = html + Sign(0xFF, "", "");
  if (!role.empty() && !author.empty()) text += Sign(1, role, author);
  text += "\r\n";
  // Each entry is 80 bytes plus CR LF, the 82-byte stride by which Publish finds the names from
  // the end of the text. Cutting a name at 79 leaves a zero byte to end it.
  for (const std::string& n : names) {
    std::string entry(80, '\0');
    entry.replace(0, std::min<size_t>(n.size(), 79), n.substr(0, 79));
    text += entry + "\r\n";
  }
  return text;
}

void InfoItemStore::Prepare(const InfoServiceSettings& s, int32_t today, int32_t now, std::string& error) {
  // Later calls return at once, so changed settings do not reach a store that is already prepared.
  if (m_prepared) return;
  m_prepared = true;
  m_file = s.store;
  for (const InfoService& v : s.services) {
    m_categories.push_back(v.number);
    m_categoryNames[v.number] = v.name;
  }
  if (!m_file.empty()) {
    std::ifstream probe(m_file);
    // Load changes the items only on success, so a damaged file leaves nothing half read before
    // the seeding. A file that does not exist is no error. Either way the Save at the end writes
    // the seeds to m_file.
    if (probe && Load(m_file, error)) return;
    if (probe) error = "the store file " + m_file + " could not be read (" + error + "), seeded again";
  }
  const InfoAccount* author = nullptr;
  for (const auto& [name, a] : s.accounts)
    if ((uint32_t)a.attribute & (kPublishRight | kHeadOffice)) {
      author = &a;
      break;
    }
  const int32_t sender = author ? author->sender : 0, department = author ? author->department : 10000;
  // Counts on across the categories: the first gets 90001 to 90003 and the next starts at 90004,
  // so no two seeded attachments share an id.
  int32_t annexId = 90001;
  for (int category : m_categories) {
    const std::string name = m_categoryNames[category];
    auto add = [&](const std::string& title, int32_t status, const std::vector<StoredAttachment>& annexes, int offset) {
      StoredItem it;
      it.id = m_nextId++;
      it.category = category;
      it.date = today;
      it.time = std::max(0, now - offset * 100);
      it.status = status;
      it.grades = 0x00800000;
      it.department = department;
      it.publisher = sender;
      it.title = ("[" + name + "] " + title).substr(0, 63);
      std::vector<std::string> names;
      for (const StoredAttachment& a : annexes) names.push_back(a.name);
      it.content = InfoContent("<P>" + name + "：" + title + "。</P>", names, "作者", "模拟编辑");
      it.attachments = annexes;
      m_items[it.id] = it;
    };
    add("今日要闻", 0, {}, 3);
    add("附表两份", 1, {{annexId++, "附表一.txt", "附表一的内容\r\n"}, {annexId++, "附表二.txt", "附表二的内容\r\n"}}, 2);
    add("请补充出处", 8, {{annexId++, kReturnedNote, "请补充资讯的出处后再递交。"}}, 1);
  }
  std::string ignored;
  Save(ignored);
}

// The head must reach up to the path, 228 bytes. A union such as "x;资讯类别;3" matches by its second
// part; IndexAnswer takes the category from the third.
bool InfoItemStore::IsStoreRequest(const Reader& r) {
  if (!r.has(0, kFileAt)) return false;
  const std::vector<std::string> parts = Split(r.text(kUnionAt, 128), ';');
  return parts.size() >= 2 && Trim(parts[1]) == kSection;
}

Bytes InfoItemStore::IndexAnswer(const Reader& r) const {
  const std::vector<std::string> parts = Split(r.text(kUnionAt, 128), ';');
  const int category = parts.size() >= 3 ? std::atoi(Trim(parts[2]).c_str()) : 0;
  // Sixteen zero bytes come before the records, so record n, counted from 0, lies at 16 + 256 * n
  // of the data. The records follow the map's order, by id.
  std::string data(16, '\0');
  for (const auto& [id, it] : m_items) {
    if (it.category != category) continue;
    Writer w(kRecord);
    w.u8(0, 0x7F).i32(3, it.date).i32(7, it.time).text(11, it.title, 63);
    w.text(75, std::to_string(it.category) + "\\" + std::to_string(it.id), 79);
    w.i32(199, it.id).i32(203, it.status).i32(207, it.grades);
    // Five slots of four bytes from 211 end at 231, where the department begins.
    for (size_t i = 0; i < it.attachments.size() && i < 5; ++i) w.i32(211 + 4 * i, it.attachments[i].id);
    w.i32(231, it.department).i32(235, it.publisher).i32(243, it.auditor).u8(255, 0);
    const Bytes b = w.take();
    data.append(b.begin(), b.end());
  }
  return Answer(r, data);
}

// Expects the path IndexAnswer writes at 75, "category\id". The category must match as well, so an
// id asked for under another category finds nothing. The pointer leads into m_items and is good
// only while that entry exists.
const StoredItem* InfoItemStore::ByPath(const std::string& path) const {
  int category = 0;
  std::string rest;
  if (!SplitPath(path, category, rest)) return nullptr;
  const auto it = m_items.find(std::atoi(rest.c_str()));
  return it == m_items.end() || it->second.category != category ? nullptr : &it->second;
}

bool InfoItemStore::ContentAnswer(const Reader& r, Bytes& out) const {
  const StoredItem* it = ByPath(r.text(kFileAt, 192));
  if (!it) return false;
  out = Answer(r, it->content);
  return true;
}

// The last part of the path is an attachment id here, not an item id. Items of the category are
// searched in id order and the first match answers.
bool InfoItemStore::AttachmentAnswer(const Reader& r, Bytes& out) const {
  int category = 0;
  std::string rest;
  if (!SplitPath(r.text(kFileAt, 192), category, rest)) return false;
  const int32_t id = std::atoi(rest.c_str());
  for (const auto& [n, it] : m_items) {
    if (it.category != category) continue;
    for (const StoredAttachment& a : it.attachments)
      if (a.id == id) {
        out = Answer(r, a.bytes);
        return true;
      }
  }
  return false;
}

bool InfoItemStore::Publish(const Reader& p, const InfoAccount& account, Bytes& answer, std::string& line) {
  constexpr size_t kBody = 20;
  const uint32_t rights = (uint32_t)account.attribute;
  // A reviewer's copy of an audited (1) or returned (8) item names the item it replaces.
  const int32_t claimed = p.has(kBody + 4, kRecord) ? p.sub(kBody + 4, kRecord).i32(203) : 0;
  const bool review = claimed == 1 || claimed == 8;
  // The claimed status picks the right that is needed: audit for a review, publish for a new item.
  // Head office may do both.
  if (review ? !(rights & (kAuditRight | kHeadOffice)) : !(rights & (kPublishRight | kHeadOffice))) {
    line = review ? "publication refused: the account may not audit" : "publication refused: the account may not publish";
    return false;
  }
  const uint32_t payload = p.u32(4);
  // 285 is the fixed part and one byte of text: four bytes, the 256-byte record, the text length
  // at 260 and five attachment lengths from 264 to 283. The text starts at 284.
  if (!p.has(kBody, payload) || payload < 285) {
    line = "publication refused: a packet shorter than its head";
    return false;
  }
  const Reader b = p.sub(kBody, payload);
  const Reader rec = b.sub(4, kRecord);
  const uint32_t textLength = b.u32(260);
  // Empty slots are dropped, so from here on lengths, table entries and data blocks are read by
  // the position among the ids kept.
  std::vector<int32_t> ids;
  for (int i = 0; i < 5; ++i)
    if (rec.i32(211 + 4 * (size_t)i) != 0) ids.push_back(rec.i32(211 + 4 * (size_t)i));
  // Summed in 64 bits, since five 32-bit lengths together can pass what 32 bits hold.
  uint64_t dataLength = 0;
  for (size_t i = 0; i < ids.size(); ++i) dataLength += b.u32(264 + 4 * i);
  // The text must hold a CR LF and one 82-byte entry per attachment, at least 166 bytes for two.
  // Without this the subtraction that finds the table could go below zero.
  if (!b.has(284, textLength) || textLength < 2 + 82 * ids.size() || !b.has(284 + textLength, (size_t)dataLength)) {
    line = "publication refused: its lengths run past the packet";
    return false;
  }
  const std::string title = rec.text(11, 64);
  // The title itself names the category: "[要闻] 标题" is looked up as 要闻 and must match a service
  // name exactly.
  const size_t open = title.find('['), close = title.find(']');
  int category = 0;
  if (open == 0 && close != std::string::npos)
    for (const auto& [number, name] : m_categoryNames)
      if (name == title.substr(1, close - 1)) category = number;
  if (category == 0) {
    line = "publication refused: no category named in \"" + title + "\"";
    return false;
  }
  StoredItem it;
  // The id is used up even if the review check below refuses the packet. Ids have to be unique,
  // not without gaps.
  it.id = m_nextId++;
  it.category = category;
  it.date = rec.i32(3);
  it.time = rec.i32(7);
  it.grades = rec.i32(207);
  it.department = account.department;
  it.publisher = account.sender;
  // Outside a review the item keeps status 0, whatever other status its record claims. A review
  // needs the original still in the store, because department and publisher are taken from there.
  if (review) {
    const auto original = m_items.find(rec.i32(199));
    if (original == m_items.end()) {
      line = "publication refused: the reviewed item " + std::to_string(rec.i32(199)) + " is not in the store";
      return false;
    }
    // The copy stays the author's; the original keeps the status its update gave it.
    it.status = claimed;
    it.department = original->second.department;
    it.publisher = original->second.publisher;
    it.auditor = account.sender;
  }
  it.title = title.substr(0, 63);
  it.content.assign(reinterpret_cast<const char*>(b.data()) + 284, textLength);
  size_t at = 284 + textLength;
  // With a 300-byte text and two attachments the table starts at 136, its entries lie at 136 and
  // 218, and the first data block starts at 584 of the payload.
  const size_t table = textLength - 82 * ids.size();
  for (size_t i = 0; i < ids.size(); ++i) {
    StoredAttachment a;
    a.id = ids[i];
    // Only ever a name: whatever folder it claims stays behind.
    std::string name = Trim(std::string(it.content.data() + table + 82 * i, 80).c_str());
    const size_t slash = name.find_last_of("\\/");
    // Load refuses a name with a slash in it, so keeping the folder would make the saved file
    // unreadable.
    a.name = slash == std::string::npos ? name : name.substr(slash + 1);
    const uint32_t n = b.u32(264 + 4 * i);
    a.bytes.assign(reinterpret_cast<const char*>(b.data()) + at, n);
    at += n;
    it.attachments.push_back(a);
  }
  m_items[it.id] = it;
  std::string error;
  Save(error);
  Writer w(kBody);
  w.u16(0, 0x0C06).u16(16, 0xFFFF);
  answer = w.take();
  line = "publication " + std::to_string(it.id) + " filed under " + std::to_string(category) + " \"" + it.title +
         "\" with " + std::to_string(ids.size()) + " attachments" +
         (review ? " as status " + std::to_string(claimed) + " of " + std::to_string(rec.i32(199)) : "") +
         " dated " + std::to_string(it.date) + " " + std::to_string(it.time) +
         (error.empty() ? "" : " (" + error + ")");
  return true;
}

bool InfoItemStore::Update(const Reader& p, const InfoAccount& account, std::string& line) {
  constexpr size_t kBody = 20;
  if (!p.has(kBody, 8 + kRecord)) return false;
  const Reader rec = p.sub(kBody + 8, kRecord);
  if (rec.u8(0) != 0x7F) return false;
  // The id at 199 and the path at 75 must name the same item. A matching number alone is not
  // enough, and the packet is then reported as none of this store's.
  const auto found = m_items.find(rec.i32(199));
  if (found == m_items.end() || rec.text(75, 80) != std::to_string(found->second.category) + "\\" +
                                                      std::to_string(found->second.id))
    return false;
  StoredItem& it = found->second;
  const int32_t status = rec.i32(203), grades = rec.i32(207);
  const uint32_t rights = (uint32_t)account.attribute;
  // The XOR leaves the bits that differ, so setting a bit and clearing it need the same right.
  const int32_t changed = status ^ it.status;
  bool allowed = changed == 0 && grades == it.grades;
  if (rights & kHeadOffice) allowed = true;
  else if (changed != 0 || grades != it.grades) {
    // The bits this account may change. For an auditor, going from 0 to 5 changes 1 and 4 and
    // passes because the new status holds 1; going from 0 to 4 does not pass by the audit right.
    int32_t mine = 0;
    // Auditing and returning void the reviewed item: its copy is published instead.
    if (rights & kAuditRight) mine |= 0x1 | 0x8 | ((status & (0x1 | 0x8)) ? 0x4 : 0);
    if (rights & kDeleteRight) mine |= 0x2;
    // An author may void an own item without further rights, but only from 0 to exactly 4 and with
    // the grades unchanged.
    const bool ownVoid = it.publisher == account.sender && it.department == account.department && it.status == 0 &&
                         status == 0x4;
    allowed = ((changed & ~mine) == 0 && (grades == it.grades || (rights & kAuditRight))) || (ownVoid && grades == it.grades);
  }
  if (!allowed) {
    line = "update of " + std::to_string(it.id) + " refused: status " + std::to_string(it.status) + " to " +
           std::to_string(status) + " is outside the account's rights";
    return true;
  }
  it.status = status;
  it.grades = grades;
  if (rights & kAuditRight) it.auditor = account.sender;
  std::string error;
  Save(error);
  line = "update of " + std::to_string(it.id) + ": status " + std::to_string(status) + (error.empty() ? "" : " (" + error + ")");
  return true;
}

bool InfoItemStore::Save(std::string& error) const {
  if (m_file.empty()) return true;
  std::ostringstream out;
  out << "next " << m_nextId << "\n";
  // Each item is followed by its own annex lines; Load refuses an annex whose item it has not read
  // yet.
  for (const auto& [id, it] : m_items) {
    out << "item " << it.id << ' ' << it.category << ' ' << it.date << ' ' << it.time << ' ' << it.status << ' '
        << it.grades << ' ' << it.department << ' ' << it.publisher << ' ' << it.auditor << ' ' << Hex(it.title) << ' '
        << Hex(it.content) << "\n";
    for (const StoredAttachment& a : it.attachments)
      out << "annex " << it.id << ' ' << a.id << ' ' << Hex(a.name) << ' ' << Hex(a.bytes) << "\n";
  }
  const std::string text = out.str(), temp = m_file + ".tmp";
  // The text goes to a temporary file, is flushed with fsync and only then renamed over the old
  // one, so a failure on the way leaves the previous store file in place.
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return error = "cannot write " + temp, false;
  size_t done = 0;
  // write may take fewer bytes than it is given, so the loop goes on from where the last call
  // stopped.
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) break;
    done += (size_t)n;
  }
  const bool ok = done == text.size() && ::fsync(fd) == 0;
  ::close(fd);
  if (!ok || std::rename(temp.c_str(), m_file.c_str()) != 0) {
    std::remove(temp.c_str());
    return error = "cannot write " + m_file, false;
  }
  return true;
}

// Reads into a local map that is swapped in at the end, so a single bad line fails the load and
// leaves the store as it was. The file holds no category names; those come from Prepare.
bool InfoItemStore::Load(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return error = "cannot open " + path, false;
  std::map<int32_t, StoredItem> items;
  int32_t next = 1;
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    std::istringstream f(line);
    std::string kind;
    f >> kind;
    if (kind.empty()) continue;
    // Stays false for an unknown kind too, which refuses the whole file.
    bool ok = false;
    if (kind == "next") {
      ok = (bool)(f >> next);
    } else if (kind == "item") {
      StoredItem it;
      std::string title, content;
      ok = (bool)(f >> it.id >> it.category >> it.date >> it.time >> it.status >> it.grades >> it.department >>
                  it.publisher >> it.auditor >> title >> content) &&
           Unhex(title, it.title) && Unhex(content, it.content) && !items.count(it.id);
      if (ok) items[it.id] = it;
    } else if (kind == "annex") {
      int32_t owner = 0;
      StoredAttachment a;
      std::string name, bytes;
      ok = (bool)(f >> owner >> a.id >> name >> bytes) && Unhex(name, a.name) && Unhex(bytes, a.bytes) &&
           items.count(owner) && items[owner].attachments.size() < 5 && a.name.find_first_of("\\/") == std::string::npos;
      if (ok) items[owner].attachments.push_back(a);
    }
    if (!ok) return error = path + " line " + std::to_string(number) + " is not a store line", false;
  }
  // The stored counter may lie behind the items: "next 4" with an item 9 gives 10, so a new item
  // cannot replace an old one.
  for (const auto& [id, it] : items) next = std::max(next, id + 1);
  m_items.swap(items);
  m_nextId = next;
  m_file = path;
  return true;
}

// The client's own digit pairs: 'A' plus the signed byte's remainder by 16, then 'A' plus
// its quotient (both may fall below 'A' for a byte above 127).
bool UnpairClient(const std::string& text, std::string& bytes) {
  if (text.size() % 2) return false;
  bytes.clear();
  for (size_t i = 0; i < text.size(); i += 2) {
    const int lo = (unsigned char)text[i], hi = (unsigned char)text[i + 1];
    // A signed byte has remainders from -15 to 15 and quotients from -8 to 7.
    if (lo < 'A' - 15 || lo > 'A' + 15 || hi < 'A' - 8 || hi > 'A' + 7) return false;
    // Takes off both 'A' offsets at once: 65 * 17 = 1105, which is 81 modulo 256. Byte 107 arrives
    // as "LG", and 76 + 16 * 71 - 81 = 1131 comes back to 107.
    bytes += (char)(((lo + 16 * hi - 81) % 256 + 256) % 256);
  }
  return true;
}

// Each round turns digit pairs into bytes, undoes a chained XOR and drops the leading byte. A
// password of n bytes therefore arrives as 4n + 6 characters, 38 for eight.
bool DecodeClientPassword(const std::string& encoded, std::string& plain) {
  std::string text = encoded;
  for (int round = 0; round < 2; ++round) {
    std::string bytes;
    if (text.size() < 4 || !UnpairClient(text, bytes)) return false;
    // Has to run forward, since each byte needs the one before it already restored: hex 05 64 03
    // becomes 05 61 62, which leaves "ab".
    for (size_t i = 1; i < bytes.size(); ++i) bytes[i] = (char)(bytes[i] ^ bytes[i - 1]);
    text = bytes.substr(1);
  }
  plain = text;
  return plain.find('\0') == std::string::npos;
}

bool ChangePassword(const Reader& r, const std::string& user, const std::string& digest, std::string& newDigest,
                    Bytes& answer, std::string& line) {
  // The name lies at 20, the old password at 84 and the new one at 148, so the request needs 212
  // bytes.
  constexpr size_t kBlock = 20, kField = 64;
  if (!r.has(kBlock, 3 * kField)) return line = "password change refused: a request shorter than its block", false;
  const std::string name = r.text(kBlock, kField);
  if (name != user) return line = "password change refused: the block names " + name + ", not " + user, false;
  std::string oldPlain, newPlain;
  if (!DecodeClientPassword(r.text(kBlock + kField, kField), oldPlain) ||
      !DecodeClientPassword(r.text(kBlock + 2 * kField, kField), newPlain) || newPlain.empty())
    return line = "password change of " + user + " refused: a password that is not encoded", false;
  if (Md5Text(oldPlain) != digest) return line = "password change of " + user + " refused: wrong old password", false;
  // Written only once all checks have passed. Nothing is stored here; keeping the new digest is
  // left to the caller.
  newDigest = Md5Text(newPlain);
  const std::string text = "密码修改成功,下次登录请使用新密码。";
  Writer w(24);
  w.u16(0, 0x010C).raw(2, r.data() + 2, 14).text(24, text, text.size() + 1);
  answer = w.take();
  line = "password of " + user + " changed";
  return true;
}

}  // namespace qsim
