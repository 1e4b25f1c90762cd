// The information items staff publish: an item store per category (the service numbers of
// the settings), seeded with items of today, kept in memory and, when a store file is set,
// written to it after every change (through a temporary file and a rename). It answers the
// category index (0x0502), an item's content (0x0503) and an attachment (0x0507) of the
// requests whose union names "资讯类别", takes publications (0x0C06) and status changes
// (0x0C08) within the sending account's rights, and password changes (0x010C).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "info/InfoSettings.h"
#include "wire/Bytes.h"

namespace qsim {

struct StoredAttachment {
  int32_t id = 0;
  std::string name;
  std::string bytes;
};

struct StoredItem {
  int32_t id = 0;
  int category = 0;
  int32_t date = 0, time = 0;
  int32_t status = 0, grades = 0;
  int32_t department = 0, publisher = 0, auditor = 0;
  std::string title;    // "[category] title", at most 63 bytes
  std::string content;  // HTML, signatures, CR LF, the attachment table
  std::vector<StoredAttachment> attachments;
};

class InfoItemStore {
 public:
  // Seeds every category once (three items of today each: a plain one, one with two
  // attachments, one returned with its note) for the first account that may publish, or
  // loads the store file when one is set and readable. A store file that cannot be read
  // keeps the seeds and says why in error.
  void Prepare(const InfoServiceSettings& settings, int32_t today, int32_t now, std::string& error);
  bool Prepared() const { return m_prepared; }

  // Whether a 0x0502/0x0503/0x0507 request names this store (its union's second part).
  static bool IsStoreRequest(const Reader& request);
  Bytes IndexAnswer(const Reader& request) const;
  // False when no item or attachment answers to the request's path.
  bool ContentAnswer(const Reader& request, Bytes& out) const;
  bool AttachmentAnswer(const Reader& request, Bytes& out) const;

  // A 0x0C06 packet of account: filed, answered with 0x0C06; false (nothing answered) with
  // the reason in line.
  bool Publish(const Reader& packet, const InfoAccount& account, Bytes& answer, std::string& line);
  // A 0x0C08 packet: true when it named an item of the store (line tells what came of it);
  // false for an item the store does not hold.
  bool Update(const Reader& packet, const InfoAccount& account, std::string& line);

  const std::map<int32_t, StoredItem>& Items() const { return m_items; }
  // Writes the store file (nothing without one); false with the reason.
  bool Save(std::string& error) const;
  bool Load(const std::string& path, std::string& error);
  void SetStoreFile(const std::string& path) { m_file = path; }

 private:
  const StoredItem* ByPath(const std::string& path) const;

  std::map<int32_t, StoredItem> m_items;
  std::vector<int> m_categories;
  std::map<int, std::string> m_categoryNames;
  int32_t m_nextId = 1;
  std::string m_file;
  bool m_prepared = false;
};

// The content a client sends: its HTML, a signature record per (type, role, name) and
// CR LF, then one 82-byte entry per attachment name.
std::string InfoContent(const std::string& html, const std::vector<std::string>& names, const std::string& role,
                        const std::string& author);

// 0x010C of user: the block's name must be the user's, its old password (the client's
// reversible encoding) the one in force (digest, an MD5 text); the new one's digest in
// newDigest, the answer with its text at 24. False with the reason in line.
bool ChangePassword(const Reader& request, const std::string& user, const std::string& digest,
                    std::string& newDigest, Bytes& answer, std::string& line);
// The client's reversible encoding undone; false for a text that is not one.
bool DecodeClientPassword(const std::string& encoded, std::string& plain);

}  // namespace qsim
