// What the information data browser shows and asks, without its window: the row texts of
// the three list shapes, the star names, the sort keys, the attachment list under a text,
// the attachment links and requests, and the name proposed for a saved text.
#pragma once

#include <afx.h>
#include <afxtempl.h>

#include <cstdint>
#include <vector>

#include <InfoRequests.h>

namespace kr::quote::info::browse {

// The star level bits, level 1 to 5.
constexpr int32_t kStarBits[5] = {0x800000, 0x1000000, 0x2000000, 0x4000000, 0x8000000};
// Fills the shared star table with the five levels (once is enough; again does no harm).
void FillStarTable();
// The name of the item's star level; empty when it names none.
CString StarName(int32_t star);

// "yyyy年mm月dd日hh:mm:ss  title", parts of 0 left out; the title alone when both are.
CString ServerRowText(const InfoIndex& r);
// The group's day and the record's time, three blanks, the title.
CString DayRowText(int32_t day, const InfoIndex& r);
// The favourite's date and time, three blanks, the title.
CString FavoriteRowText(const FavoritesSearchIndex& r);
CString TitleOf(const InfoIndex& r);

// A row's sort key: its text cut to 63 bytes; the click count zero-padded to 12.
CString SortKey(CString text, int column);
constexpr int kClickColumn = 3;
// The order of items by their keys, stable; descending when asked.
std::vector<int> SortOrder(const std::vector<CString>& keys, bool descending);

// The list of attachment links put into a text: the frame template around one link per
// name, each pointing at "&KQINFOATTATCH&<i>".
CString AttachmentList(const CString& frame, const CString& link, const CStringArray& names);
// The list before the text's first "</body>" (any case), else after it.
CString InsertAttachmentList(const CString& text, const CString& list);
// The frame and link templates of the setting folder, a missing file recreated with its
// built-in text.
CString LoadAttachmentFrame();
CString LoadAttachmentLink();

enum class LinkAction { kNone, kAttachment, kRefused, kGrade };
// What a clicked address asks for; the attachment index of "KQINFOATTATCH&<i>".
LinkAction ParseClickedLink(const CString& address, int* index);
// The item's file path with its file name replaced by the attachment's id (no drive).
CString AttachmentPath(const InfoIndex& r, int32_t id);

// The title with every character a file name cannot hold made "-".
CString ProposedFileName(const InfoIndex& r);

}  // namespace kr::quote::info::browse
