/*
 * Keeps attachment blocks in m_records in step with a list control whose row i shows record i. A
 * block is one heap allocation, a header followed by the file bytes, and is freed with delete[] as
 * char. Files picked by hand carry number 0 and come with their bytes; a server attachment may
 * arrive as a header only, after which RequestAttach asks for the bytes and OnAttachmentData swaps
 * in a filled block. A download run starts at row 0 and advances one row per ContinueDownload
 * call. Whatever adds, replaces or removes a block must also adjust m_nTotal.
 */
#include "infoservice/items/InfoAttachments.h"

#include <InfoRequests.h>
#include <KqBase.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "controls/text/Text.h"
#include "frame/KqChildFrame.h"
#include "info/browser/AttachFile.h"

namespace {
constexpr int kMaxByHand = 4;
// The top bit of m_cNumber; the lower seven bits are the annex number, counted from 1. So 0x83 is
// annex 3 with its bytes still to come, and 0x03 the same annex once they are here.
constexpr uint8_t kNotFetched = 0x80;

// The length is bounded by the field, so a name that fills it without a terminator is still read
// correctly.
CString NameOf(const tagZiXunNoticeAnnexInfo* block) {
  return CString(block->m_szFileName, (int)strnlen(block->m_szFileName, sizeof block->m_szFileName));
}
const char* BytesOf(const tagZiXunNoticeAnnexInfo* block) { return reinterpret_cast<const char*>(block) + sizeof *block; }
}  // namespace

void CInfoAttachmentList::Bind(CListCtrl* list, CText* returned, CWnd* owner, uint32_t key) {
  m_pList = list;
  m_pReturned = returned;
  m_pOwner = owner;
  m_nKey = key;
}

// Only the pointers are kept, so the item and the node array must stay alive until they are
// replaced here.
void CInfoAttachmentList::SetCurrentItem(const InfoIndex* item, const CZiXunInfoIndexArray* nodes) {
  m_pCurrent = item;
  m_pNodes = nodes;
}

bool CInfoAttachmentList::IsReturnedInformation(const CString& name) {
  return name.CompareNoCase("资讯退回信息.txt") == 0;
}

CString CInfoAttachmentList::RowText(const tagZiXunNoticeAnnexInfo* block) const {
  CString text;
  if (m_options.datedRows && !(block->m_cNumber & kNotFetched) && block->m_cNumber != 0) {
    const time_t t = (time_t)block->m_nIdOrTimeLow;
    struct tm local {};
    localtime_r(&t, &local);
    text.Format("%04d年%02d月%02d日 %02d:%02d:%02d   %s    [%.3f KB]", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, (LPCSTR)NameOf(block),
                block->m_nLength / 1024.0);
    return text;
  }
  // The size is shown in units of 1024 bytes: 1536 bytes read as 1.500 KB.
  text.Format("%s    [%.3f KB]", (LPCSTR)NameOf(block), block->m_nLength / 1024.0);
  return text;
}

// Sets each item's data to its row index again after rows were added or removed.
void CInfoAttachmentList::Renumber() {
  if (!m_pList || !m_pList->GetSafeHwnd()) return;
  for (int i = 0; i < m_pList->GetItemCount(); ++i) m_pList->SetItemData(i, (DWORD_PTR)i);
}

int CInfoAttachmentList::Message(const CString& text, UINT style) {
  return ::MessageBoxA(m_pOwner ? m_pOwner->GetSafeHwnd() : nullptr, text, "提示", style);
}

void CInfoAttachmentList::AddAttachment() {
  // Checked before the file dialog opens, so the user does not pick a file in vain; AddPicked
  // checks again for its other callers.
  if (m_records.GetSize() >= kMaxByHand) {
    CString text;
    text.Format("不能超过%d个附件！！", kMaxByHand);
    Message(text, MB_OK | MB_ICONINFORMATION);
    return;
  }
  void* data = nullptr;
  int32_t length = 0;
  CString name;
  if (!PickAttachmentFile(data, length, name, m_pOwner)) return;
  AddPicked(name, data, length);
}

// Takes over data, which must come from new char[]: it is freed on each path, after copying on
// success and at once on refusal.
BOOL CInfoAttachmentList::AddPicked(const CString& name, void* data, int32_t length) {
  auto drop = [&] { delete[] static_cast<char*>(data); };
  if (m_records.GetSize() >= kMaxByHand || length <= 0 || data == nullptr) {
    drop();
    return FALSE;
  }
  // Compares without regard to case and with the new name cut to 79 characters, because a long
  // name is also stored cut.
  for (INT_PTR i = 0; i < m_records.GetSize(); ++i)
    if (NameOf(m_records[i]).CompareNoCase(name.Left(79)) == 0) {
      drop();
      return FALSE;
    }
  // The sum is formed in 64 bits so that it cannot wrap round and slip under the limit.
  if ((uint64_t)m_nTotal + (uint32_t)length > kAttachmentSpace) {
    drop();
    CString text;
    text.Format("上传附件（%s）%d字节大于剩余附件空间%d字节！", (LPCSTR)name, (int)length,
                (int)(kAttachmentSpace - m_nTotal));
    Message(text, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  tagZiXunNoticeAnnexInfo* block = NewAnnexBlock((uint32_t)length);
  std::strncpy(block->m_szFileName, name, sizeof block->m_szFileName - 1);
  const uint64_t now = (uint64_t)CTime::GetCurrentTime().GetTime();
  std::memcpy(&block->m_nIdOrTimeLow, &now, 4);
  // Number 0 marks a file picked by hand, which RequestAttach never asks the server for and
  // OnAttachmentData never matches.
  block->m_cNumber = 0;
  std::memcpy(reinterpret_cast<char*>(block) + sizeof *block, data, (size_t)length);
  drop();
  m_records.Add(block);
  m_nTotal += (uint32_t)length;
  if (m_pList && m_pList->GetSafeHwnd()) {
    const int row = m_pList->InsertItem(m_pList->GetItemCount(), RowText(block), 0);
    m_pList->SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
    Renumber();
  }
  return TRUE;
}

void CInfoAttachmentList::DeleteSelectedAttachments() {
  if (!m_pList || !m_pList->GetSafeHwnd() || m_pList->GetSelectedCount() == 0) return;
  // After a removal the next record and the next list row both move into the same index, so row
  // advances only past unselected rows.
  for (int row = 0; row < m_pList->GetItemCount() && row < m_records.GetSize();) {
    if (!(m_pList->GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED)) {
      ++row;
      continue;
    }
    m_nTotal -= m_records[row]->m_nLength;
    delete[] reinterpret_cast<char*>(m_records[row]);
    m_records.RemoveAt(row);
    m_pList->DeleteItem(row);
  }
  Renumber();
}

void CInfoAttachmentList::ClearAttachments() {
  FreeInfoAnnexes(m_records);
  if (m_pList && m_pList->GetSafeHwnd()) m_pList->DeleteAllItems();
  m_nTotal = 0;
}

// Takes over the blocks from annexes and reduces each name to its last path part: "a\b/c.txt"
// becomes "c.txt".
void CInfoAttachmentList::AddPlaceholders(CInfoAnnexArray& annexes) {
  for (INT_PTR i = 0; i < annexes.GetSize(); ++i) {
    tagZiXunNoticeAnnexInfo* block = annexes[i];
    // A name the server sends is only ever a name, never a place to write to.
    // Byte by byte, as the server cuts it: no separator byte stays in the name.
    const char* cut = block->m_szFileName;
    for (const char* c = cut; *c; ++c)
      if (*c == '\\' || *c == '/') cut = c + 1;
    if (cut != block->m_szFileName) {
      // Copied out first, because cut points into the very field that is cleared next.
      const std::string leaf(cut);
      std::memset(block->m_szFileName, 0, sizeof block->m_szFileName);
      std::memcpy(block->m_szFileName, leaf.data(), leaf.size());
    }
    m_records.Add(block);
    m_nTotal += block->m_nLength;
    if (m_pList && m_pList->GetSafeHwnd()) {
      const int row = m_pList->InsertItem(m_pList->GetItemCount(), RowText(block), 0);
      m_pList->SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
    }
  }
  // Empties only the array of pointers; the blocks now belong to m_records.
  annexes.RemoveAll();
  Renumber();
}

void CInfoAttachmentList::AppendBlock(tagZiXunNoticeAnnexInfo* block) {
  if (!block) return;
  m_records.Add(block);
  m_nTotal += block->m_nLength;
  if (m_pList && m_pList->GetSafeHwnd()) m_pList->InsertItem(m_pList->GetItemCount(), RowText(block), 0);
  Renumber();
}

// Returns ids that rise with each call, across all lists because the counter is static. After 100,
// a candidate of 100 gives 101 and a candidate of 500 gives 500.
int32_t CInfoAttachmentList::NextAttachmentId(int64_t candidate) {
  static int32_t s_lastId = 0;
  s_lastId = std::max((int32_t)candidate, s_lastId + 1);
  return s_lastId;
}

// Opens the file at once if its bytes are here and no download run is on; otherwise asks the
// server for it. TRUE means a request was sent, so opening a local copy returns FALSE.
BOOL CInfoAttachmentList::RequestAttach(int row) {
  try {
    if (row < 0 || row >= m_records.GetSize() || m_records[row] == nullptr) return FALSE;
    const tagZiXunNoticeAnnexInfo* block = m_records[row];
    if (!m_bDownloading && !(block->m_cNumber & kNotFetched) && block->m_nLength > 0) {
      const CString name = NameOf(block);
      if (IsRefusedAttachmentName(name)) return FALSE;
      const int dot = name.ReverseFind('.');
      OpenAttachInTempFile(BytesOf(block), (int)block->m_nLength, dot >= 0 ? (LPCSTR)name.Mid(dot) : "");
      return FALSE;
    }
    if (!m_pCurrent) return FALSE;
    const int number = block->m_cNumber & ~kNotFetched;
    if (number == 0 || number > InfoItemAnnexCount(*m_pCurrent)) return FALSE;
    const tagZiXunInfoIndexNode* node = m_pNodes ? m_pNodes->FindNodeByRecord(m_pCurrent) : nullptr;
    if (!node) return FALSE;
    // The request needs another file name, so it is built in a copy and the current item stays
    // unchanged.
    InfoIndex copy = *m_pCurrent;
    const CString own = m_pCurrent->TextAt(75, 80);
    // The path keeps the item's folder without its drive and ends in the annex id: "C:\a\b.txt"
    // with id 1234 becomes "\a\1234". OnAttachmentData finds the record again by that last part.
    CString folder = own.Left(own.ReverseFind('\\') + 1);
    if (folder.GetLength() >= 2 && folder[1] == ':') folder = folder.Mid(2);
    CString path;
    path.Format("%s%i", (LPCSTR)folder, (int)m_pCurrent->AnnexId(number - 1));
    std::memset(copy.m_szFileName, 0, sizeof copy.m_szFileName);
    std::strncpy(copy.m_szFileName, path, sizeof copy.m_szFileName - 1);
    copy.m_lOffset = copy.m_lLength = 0;
    CString id;
    id.Format("%u", (unsigned)node->id);
    m_cPacketIndex = GetPacketIndex(0);
    short length = 0;
    char* packet = GetInfoRequestData(nullptr, m_cPacketIndex, length, kInfoItemAttachment, "", (long)m_nKey, &copy,
                                      kCategorySection, id, "");
    if (!packet) return FALSE;
    BOOL sent = FALSE;
    if (length > 0)
      if (CKqChildFrame* frame = GetActiveChildFrame()) {
        frame->SendUnit(packet, length, 1, 1);
        sent = TRUE;
      }
    // The packet is owned here and freed whether or not there was a frame to send it.
    delete[] packet;
    return sent;
  } catch (...) {
    Message("RequestAttach", MB_OK);
    return FALSE;
  }
}

// Finds the waiting record by the id at the end of the echoed path and replaces its block. Returns
// FALSE, changing nothing, for a bad length, an unreadable id or an unknown record.
BOOL CInfoAttachmentList::OnAttachmentData(const CString& echoedPath, const char* data, int32_t length) {
  if (length < 0 || (length > 0 && data == nullptr)) return FALSE;
  const int cut = echoedPath.ReverseFind('\\');
  const CString tail = echoedPath.Mid(cut + 1);
  char* end = nullptr;
  const long id = std::strtol(tail, &end, 10);
  // The whole last part must be a number: "1234" passes, "12.txt" and an empty part do not.
  if (tail.IsEmpty() || end == nullptr || *end != 0) return FALSE;
  int row = -1;
  // Records with number 0 are passed over because their m_nIdOrTimeLow holds a time, which could
  // equal an id by chance.
  for (INT_PTR i = 0; i < m_records.GetSize() && row < 0; ++i)
    if ((m_records[i]->m_cNumber & ~kNotFetched) != 0 && (int32_t)m_records[i]->m_nIdOrTimeLow == (int32_t)id)
      row = (int)i;
  if (row < 0) return FALSE;
  tagZiXunNoticeAnnexInfo* old = m_records[row];
  tagZiXunNoticeAnnexInfo* block = NewAnnexBlock((uint32_t)length);
  // The old header supplies name, id and number; the flag and length are then corrected for the
  // new bytes. The old block can be freed only after this and after its length has left the total.
  std::memcpy(block, old, sizeof *block);
  if (length > 0) std::memcpy(reinterpret_cast<char*>(block) + sizeof *block, data, (size_t)length);
  block->m_cNumber &= (uint8_t)~kNotFetched;
  block->m_nLength = (uint32_t)length;
  m_nTotal = m_nTotal - old->m_nLength + (uint32_t)length;
  delete[] reinterpret_cast<char*>(old);
  m_records[row] = block;
  const CString name = NameOf(block);
  if (IsReturnedInformation(name) && m_pReturned && m_pReturned->GetSafeHwnd()) {
    m_pReturned->SetTextColor(RGB(255, 0, 0));
    m_pReturned->SetText(CString(BytesOf(block), (int)length));
  }
  if (m_pList && m_pList->GetSafeHwnd() && row < m_pList->GetItemCount()) {
    m_pList->SetItem(row, 0, LVIF_TEXT | LVIF_IMAGE, RowText(block), 1, 0, 0, 0);
    m_pList->SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
    Renumber();
  }
  if (m_options.openOnArrival && !m_bDownloading && !IsRefusedAttachmentName(name)) {
    const int dot = name.ReverseFind('.');
    OpenAttachInTempFile(BytesOf(block), (int)length, dot >= 0 ? (LPCSTR)name.Mid(dot) : "");
  }
  return TRUE;
}

BOOL CInfoAttachmentList::CollectForPublication(int64_t now, std::vector<InfoPublishAttachment>& sent,
                                               int& considered) const {
  sent.clear();
  // Counts the records looked at, at most kPublishSlots, including a returned-information file
  // that is then left out.
  considered = (int)std::min<INT_PTR>(m_records.GetSize(), kPublishSlots);
  std::vector<InfoPublishAttachment> picked;
  for (int i = 0; i < considered; ++i) {
    const tagZiXunNoticeAnnexInfo* a = m_records[i];
    if (IsReturnedInformation(NameOf(a))) continue;
    // One attachment without bytes stops the whole collection, and sent stays empty.
    if ((a->m_cNumber & kNotFetched) || a->m_nLength == 0) return FALSE;
    picked.push_back({a, 0});
  }
  // Ids are drawn after all records have passed, so a refused collection uses none. With now at
  // 1000 and no higher id used before, three files get 1000, 1001 and 1002; a second call at the
  // same time goes on from 1003.
  for (size_t k = 0; k < picked.size(); ++k) picked[k].id = NextAttachmentId(now + (int64_t)k);
  sent.swap(picked);
  return TRUE;
}

void CInfoAttachmentList::StartAttachmentDownload() {
  if (!m_pList || !m_pList->GetSafeHwnd() || m_pList->GetItemCount() < 1) return;
  // Set before the request, because RequestAttach would otherwise open a file that is already here
  // and not ask for it.
  m_bDownloading = true;
  m_nNextRow = 0;
  m_pList->SetFocus();
  m_pList->SetSelectionMark(0);
  const BOOL sent = RequestAttach(0);
  // With stopAtRowCount, a request that could not be sent ends the run; without it the run stays
  // on until ContinueDownload reaches the end.
  if (m_options.stopAtRowCount) m_bDownloading = sent != FALSE;
}

void CInfoAttachmentList::ContinueDownload() {
  if (!m_bDownloading) return;
  ++m_nNextRow;
  const int annexes = m_pCurrent ? InfoItemAnnexCount(*m_pCurrent) : 0;
  const int rows = m_pList && m_pList->GetSafeHwnd() ? m_pList->GetItemCount() : 0;
  // The annex count of the current item limits the run, and with stopAtRowCount the list's rows do
  // too: 3 annexes and 2 rows stop it after row 1.
  const bool more = m_nNextRow < annexes && (!m_options.stopAtRowCount || m_nNextRow < rows);
  if (!more) {
    m_bDownloading = false;
    m_nNextRow = 0;
    return;
  }
  if (m_pList && m_pList->GetSafeHwnd()) m_pList->SetSelectionMark(m_nNextRow);
  const BOOL sent = RequestAttach(m_nNextRow);
  if (m_options.stopAtRowCount) m_bDownloading = sent != FALSE;
}
