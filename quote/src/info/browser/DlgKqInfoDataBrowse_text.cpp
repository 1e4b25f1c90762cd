// The text of the selected item, its attachments and the read report.
#include <cstring>
#include <string>

#include <kr/paths.h>

#include "KqBase.h"
#include "KqFilePath.h"
#include "SysbenchMessages.h"
#include "frame/KqChildFrame.h"
#include "info/browser/AttachFile.h"
#include "info/browser/BrowseRows.h"
#include "info/browser/DlgKqInfoDataBrowse.h"
#include "info/browser/browser_res.h"
#include "net/CommDispatch.h"
#include "net/InitialLoad.h"
#include "pages/views/ViewInfo.h"

using namespace kr::quote::info::browse;


namespace {
// The text and attachment answers: the request's head comes back before the data.
constexpr long kDataLengthAt = 416, kDataAt = 420;
// The first group of codes that OnListNotify tells apart; any other wParam takes its default
// branch, which shows the marked row.
constexpr WPARAM kPressCode = 24, kListOnlyDoubleClick = 22, kDialogIdCode = 30872;
}  // namespace

// A null lParam becomes an empty address, which OnClickUrl answers with 1 and otherwise ignores.
LRESULT CDlgKqInfoDataBrowse::OnClickUrlMessage(WPARAM, LPARAM lParam) {
  return OnClickUrl(lParam ? CString(reinterpret_cast<const char*>(lParam)) : CString());
}

LRESULT CDlgKqInfoDataBrowse::OnListNotify(WPARAM wParam, LPARAM lParam) {
  switch (wParam) {
    case kPressCode:
      ActivateOwnerPage();
      return 0;
    case kDialogIdCode:
      return (LRESULT)m_nDialogId;
    case kListOnlyDoubleClick:
      // ShowItem works from the marked row and ignores the pointer. It must run before
      // RequestAttachment, because it sets m_pAttachRecord, without which no attachment is asked
      // for.
      ShowItem(reinterpret_cast<const void*>(lParam));
      RequestAttachment(0);
      return 0;
    default:
      // An owner-data list has no item data to send: the marked row is the item.
      (void)lParam;
      if (GetRowItem(GetMarkedRow())) {
        ShowItem(GetRowItem(GetMarkedRow()));
      } else {
        if (m_pTextPane) m_pTextPane->ClearInfo(0);
        ResetAttachRecord();
      }
      return 0;
  }
}

// Fills in the stock code and sources that belong to a row. A favourite brings its own, unpacked
// from its record; other rows use the browser's stock and m_strSource. With no stock the code
// stays zeroed and hasCode false, and the callers then pass a null code.
void CDlgKqInfoDataBrowse::SourcesOf(int nRow, CodeInfo& code, bool& hasCode, CString sources[4]) {
  std::memset(&code, 0, sizeof code);
  hasCode = false;
  if (GetRowKind(nRow) == kFavoriteItem) {
    const auto* fav = static_cast<const FavoritesSearchIndex*>(GetRowItem(nRow));
    code = fav->m_code;
    hasCode = true;
    // The length is bounded by the array, so a union string that fills it without a closing zero
    // is not read past its end.
    AnalyzeUnionString(CString(fav->m_szUnion, (int)strnlen(fav->m_szUnion, sizeof fav->m_szUnion)), sources[0],
                       sources[1], sources[2], sources[3]);
    return;
  }
  if (m_pStock) {
    code = m_pStock->m_stockCode;
    hasCode = true;
  }
  for (int i = 0; i < 4; ++i) sources[i] = m_strSource[i];
}

void CDlgKqInfoDataBrowse::SendRequest(uint16_t type, const InfoIndex& item, const CodeInfo* code,
                                       const CString sources[4]) {
  // Each request its own packet index, which its answer must carry: other windows move the
  // process's index on while it travels, and an older request's answer is not this one's.
  const uint8_t index = GetPacketIndex(1);
  (type == kInfoTextRequest2 ? m_cAttachIndex : m_cTextIndex) = index;
  short length = 0;
  char* packet = GetInfoRequestData(code, index, length, type, sources[0], (long)GetKey(), &item, sources[1],
                                    sources[2], sources[3]);
  // The packet is an array this method owns: it is freed below whether or not it had a length and
  // a frame to send it.
  if (!packet) return;
  if (length > 0)
    if (CKqChildFrame* frame = GetActiveChildFrame()) frame->SendData(packet, length, 1, 1);
  delete[] packet;
}

// Clears the pane, prepares the attachment record, counts the click and sends the request. The
// text itself comes later, through OnCommNotify to ShowText, so the pane stays empty until the
// answer is in.
void CDlgKqInfoDataBrowse::ShowItem(const void*) {
  if (m_pTextPane) m_pTextPane->WriteInfoHtml("", -1);
  RecalcLayout();
  const int row = GetMarkedRow();
  const int kind = GetRowKind(row);
  void* item = GetRowItem(row);
  if (row < 0 || kind < 0 || !item) {
    ResetAttachRecord();
    return;
  }
  CodeInfo code;
  bool hasCode = false;
  CString sources[4];
  SourcesOf(row, code, hasCode, sources);
  auto* index = static_cast<InfoIndex*>(item);
  // Reset first, so that an item without attachments leaves the record null; ShowText then takes
  // the answer whole instead of splitting it.
  ResetAttachRecord();
  // A favourite keeps its item's attachments too: its text carries their names, which
  // would otherwise show as text and leave the attachments out of reach.
  if (InfoItemAnnexCount(*index) > 0) m_pAttachRecord = std::make_unique<InfoIndex>(*index);
  if (kind == kServerItem) {
    const int position = m_rows[(size_t)row].position;
    if (index->IsExtended() && position >= 0) {
      // m_bKeepCount suppresses the count for one showing and is then cleared. With 7 clicks and
      // the flag set the item stays at 7; the next showing makes it 8 and reports it.
      if (!m_bKeepCount) {
        index->SetClicks(index->Clicks() + 1);
        index->SetState(index->State() | InfoIndex::kReadHere);
        SendInfoItemOperation(index, position, 0);
        if (m_bClickColumns) m_list.RedrawItems(row, row);
      }
      m_bKeepCount = FALSE;
    }
  }
  m_title.SetWindowText("  " + TitleOf(*index));
  m_title.Invalidate();
  SendRequest(kInfoTextRequest, *index, hasCode ? &code : nullptr, sources);
}

void CDlgKqInfoDataBrowse::RequestAttachment(int nIndex) {
  // Remembered because OnCommNotify uses it to find the attachment's name when the data arrives.
  m_nLastAttach = nIndex;
  if (!m_pAttachRecord || nIndex < 0 || nIndex >= InfoItemAnnexCount(*m_pAttachRecord)) return;
  // The path goes into a copy's file name field, leaving the stored record as it was for further
  // attachments of the same item.
  InfoIndex copy = *m_pAttachRecord;
  // The entries carry the ids of the first slots, as the content's names are numbered.
  const CString path = AttachmentPath(copy, copy.AnnexId(nIndex));
  std::memset(copy.m_szFileName, 0, sizeof copy.m_szFileName);
  // At most one byte less than the field is copied, so the zeroing above always leaves a
  // terminator; a longer path is cut.
  std::memcpy(copy.m_szFileName, (LPCSTR)path, std::min<size_t>((size_t)path.GetLength(), sizeof copy.m_szFileName - 1));
  // Asked with the sources its text was asked with (a favourite's own).
  CodeInfo code;
  bool hasCode = false;
  CString sources[4];
  SourcesOf(GetMarkedRow(), code, hasCode, sources);
  SendRequest(kInfoTextRequest2, copy, hasCode ? &code : nullptr, sources);
}

LRESULT CDlgKqInfoDataBrowse::OnNotifyMessage(WPARAM wParam, LPARAM lParam) { return OnCommNotify(wParam, lParam); }

// Accepts only a completed answer addressed to this key. The head holds the type at byte 0, the
// packet index at 2, the key at 4 and the data length at 416. On success data points into the
// record and is not a copy, so it must be used while the record lives.
bool InfoAnswerData(const void* record, uint32_t key, uint16_t& type, uint8_t& index, const char*& data, int32_t& n) {
  const auto* rec = static_cast<const CNI_ReceiveData*>(record);
  if (!rec || rec->m_lKind != kCommComplete || !rec->m_pData || rec->m_nReceived < (DWORD)kDataAt) return false;
  const BYTE* p = rec->m_pData;
  uint32_t to = 0;
  std::memcpy(&to, p + 4, 4);
  if (to != key) return false;
  std::memcpy(&type, p, 2);
  index = p[2];
  std::memcpy(&n, p + kDataLengthAt, 4);
  // The negative test comes before the unsigned cast, which would turn -1 into a huge length. With
  // 1000 bytes received, a length up to 580 passes. The subtraction cannot wrap, as fewer than 420
  // bytes were turned away above.
  if (n < 0 || (uint64_t)n > (uint64_t)(rec->m_nReceived - kDataAt)) return false;
  data = reinterpret_cast<const char*>(p + kDataAt);
  return true;
}

LRESULT CDlgKqInfoDataBrowse::OnCommNotify(WPARAM, LPARAM lParam) {
  uint16_t type = 0;
  uint8_t index = 0;
  const char* data = nullptr;
  int32_t n = 0;
  if (!InfoAnswerData(reinterpret_cast<const void*>(lParam), GetKey(), type, index, data, n)) return 0;
  if (type != kInfoTextRequest2 && type != kInfoTextRequest) return 0;
  // Text and attachment requests keep separate indexes, so asking for an attachment does not make
  // a text answer still under way look outdated.
  if (index != (type == kInfoTextRequest2 ? m_cAttachIndex : m_cTextIndex)) return 0;
  if (type == kInfoTextRequest2) {
    // m_annexes is filled when ShowText splits the item's text, so the name is known only once
    // that text has been handled.
    if (m_nLastAttach >= 0 && m_nLastAttach < m_annexes.GetSize()) {
      const CString name = GetAttachmentName(m_nLastAttach);
      const int dot = name.ReverseFind('.');
      const int slash = std::max(name.ReverseFind('\\'), name.ReverseFind('/'));
      // A dot counts only after the last slash: "report.pdf" has its dot at 6 and no slash, giving
      // ".pdf", while "dir.x\readme" has its dot at 3 before the slash at 5, giving no extension.
      // With neither, both are -1 and the result is empty.
      const CString ext = dot > slash ? name.Mid(dot) : CString();
      OpenAttachInTempFile(data, n, ext);
    }
    return 1;
  }
  ShowText(data, n);
  return 1;
}

// Items with attachments have their text split and a list of attachment links put in; OnClickUrl
// later turns a click on such a link into RequestAttachment.
void CDlgKqInfoDataBrowse::ShowText(const char* data, long length) {
  if (!m_pTextPane) return;
  // The text is copied once: whole, or only the part the split leaves of an item with
  // attachments.
  InfoSignRecord first{}, second{};
  InfoContentText part;
  const bool split = m_pAttachRecord &&
                     ParseInfoContent(m_pAttachRecord.get(), data, (int32_t)length, part, &m_annexes, &first, &second);
  CString text = split ? part.ToString() : CString(data, (int)length);
  if (m_pAttachRecord) {
    if (m_annexes.GetSize() > 0) {
      CStringArray names;
      for (INT_PTR i = 0; i < m_annexes.GetSize(); ++i) names.Add(GetAttachmentName((int)i));
      text = InsertAttachmentList(text, AttachmentList(LoadAttachmentFrame(), LoadAttachmentLink(), names));
    }
  }
  const int row = GetMarkedRow();
  if (row < 0) return;
  const auto* item = static_cast<const InfoIndex*>(GetRowItem(row));
  if (item && item->IsExtended()) {
    CString path;
    // The counter gives each page of this run a new file name: at 12 an item in state 2 is written
    // as "12.mht", and the next page takes 13.
    path.Format("%s%d.%s", (LPCSTR)CKqFilePath::GetPath(15), s_nPageFile++, item->ExtState() == 2 ? "mht" : "htm");
    std::string native;
    if (!kr::ResolvePath(path, &native) ||
        !kr::WriteFileAtomically(native, std::string((LPCSTR)text, (size_t)text.GetLength())))
      return;
    // Without a browser page the text window shows the text itself.
    if (!m_pTextPane->OpenInBrowser(path, 0)) m_pTextPane->WriteInfoHtml(text, -1);
    return;
  }
  m_pTextPane->WriteInfoHtml(text, -1);
}

// Returns 0 only for a refused link, and 1 for an empty address, a handled link or one that needs
// no action.
LRESULT CDlgKqInfoDataBrowse::OnClickUrl(const CString& address) {
  if (address.IsEmpty()) return 1;
  int index = -1;
  switch (ParseClickedLink(address, &index)) {
    case LinkAction::kRefused: return 0;
    case LinkAction::kAttachment: RequestAttachment(index); return 1;
    case LinkAction::kGrade: OnGradeCommand(); return 1;
    case LinkAction::kNone: return 1;
  }
  return 1;
}

void CDlgKqInfoDataBrowse::OnGradeCommand() { kr::quote::net::OpenZiXunGradeDialog(); }
