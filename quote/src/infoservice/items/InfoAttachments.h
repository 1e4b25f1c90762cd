// The attachment list that the publishing and the maintenance windows both hold: the
// attachment blocks (each owning its bytes), the list control that shows one row per
// block in the same order, the running total of their bytes, and the download of a loaded
// item's attachments one after another. The two windows differ only in the options.
#pragma once

#include <afxcmn.h>
#include <afxwin.h>

#include <cstdint>
#include <vector>

#include "infoservice/items/InfoItemPackets.h"

class CText;

struct InfoAttachmentOptions {
  // A download of all stops when the next row reaches the item's attachment count or the
  // list's row count (the publishing window), or only the attachment count, the running
  // mark kept whatever a request gives (the maintenance window).
  bool stopAtRowCount = true;
  // An attachment that arrives outside a download of all is opened at once.
  bool openOnArrival = false;
  // Rows of fetched attachments begin with their local date and time.
  bool datedRows = false;
};

class CInfoAttachmentList {
 public:
  explicit CInfoAttachmentList(InfoAttachmentOptions options = {}) : m_options(options) {}
  ~CInfoAttachmentList() { FreeInfoAnnexes(m_records); }
  CInfoAttachmentList(const CInfoAttachmentList&) = delete;
  CInfoAttachmentList& operator=(const CInfoAttachmentList&) = delete;

  // The controls it shows in (the returned-information text may be null) and the window
  // that owns its message boxes and whose key its requests carry.
  void Bind(CListCtrl* list, CText* returned, CWnd* owner, uint32_t key);
  // The loaded item (its record copy in nodes) whose attachments the rows are, or null.
  void SetCurrentItem(const InfoIndex* item, const CZiXunInfoIndexArray* nodes);
  const InfoIndex* CurrentItem() const { return m_pCurrent; }

  // The user picks a file; at most four, at most 4,194,304 bytes in all, no name twice.
  void AddAttachment();
  // A picked file's bytes (taken over, freed when refused); TRUE when a row was added.
  BOOL AddPicked(const CString& name, void* data, int32_t length);
  void DeleteSelectedAttachments();
  void ClearAttachments();
  // One row per placeholder of a parsed content (taken over from annexes).
  void AddPlaceholders(CInfoAnnexArray& annexes);
  // A block made here (taken over) as the last row, whatever the count.
  void AppendBlock(tagZiXunNoticeAnnexInfo* block);

  // Opens a fetched row's bytes, or asks the server for them; TRUE when a request went.
  BOOL RequestAttach(int row);
  // An attachment answer: its bytes go to the row whose attachment id ends the echoed
  // path; none matching, it is dropped. FALSE when dropped.
  BOOL OnAttachmentData(const CString& echoedPath, const char* data, int32_t length);
  // After a content: fetch the rows from the first, one per answer.
  void StartAttachmentDownload();
  // The download's next step after an answer.
  void ContinueDownload();
  void SetDownloading(bool running) { m_bDownloading = running; }
  bool Downloading() const { return m_bDownloading; }

  INT_PTR GetCount() const { return m_records.GetSize(); }
  const tagZiXunNoticeAnnexInfo* At(INT_PTR i) const { return m_records[i]; }
  uint32_t Total() const { return m_nTotal; }
  // The packet index of the last request, which the answers carry.
  uint8_t PacketIndex() const { return m_cPacketIndex; }
  void SetPacketIndex(uint8_t index) { m_cPacketIndex = index; }
  // The bytes of the reviewer's note ("资讯退回信息.txt"), when it was fetched.
  static bool IsReturnedInformation(const CString& name);

  // What a publication at the local clock's second now sends: of the first five rows every
  // one but the reviewer's note, each with an id of its own (now plus its row, never one
  // given out before in this process). FALSE, nothing to send, when a row's bytes have not
  // been fetched yet. considered: the rows looked at.
  BOOL CollectForPublication(int64_t now, std::vector<InfoPublishAttachment>& sent, int& considered) const;
  // An attachment id from the clock's second, above every one given out in this process.
  static int32_t NextAttachmentId(int64_t candidate);

 private:
  CString RowText(const tagZiXunNoticeAnnexInfo* block) const;
  void Renumber();
  int Message(const CString& text, UINT style);

  InfoAttachmentOptions m_options;
  CInfoAnnexArray m_records;
  uint32_t m_nTotal = 0;
  CListCtrl* m_pList = nullptr;
  CText* m_pReturned = nullptr;
  CWnd* m_pOwner = nullptr;
  uint32_t m_nKey = 0;
  const InfoIndex* m_pCurrent = nullptr;
  const CZiXunInfoIndexArray* m_pNodes = nullptr;
  bool m_bDownloading = false;
  int m_nNextRow = 0;
  uint8_t m_cPacketIndex = 0;
};
