// What the block dialogs share: the block folder's catalogues and their sections, the
// member file test that ignores letter case, the message to the page frame after the set
// of blocks changed, and the rows of a list of names.
#pragma once

#include <afxcmn.h>
#include <afxwin.h>

class StockUserInfo;
class CKqChildFrame;

namespace kr::quote::blocks {

inline constexpr char kSelfBlock[] = "自选板块";
inline constexpr char kUserSection[] = "自定义板块";
inline constexpr char kAllUserBlocks[] = "全部自定板块";
inline constexpr char kAllSystemBlocks[] = "全部系统板块";
inline constexpr char kCommonBlocks[] = "常用板块";
inline constexpr int kBlockImage = 9;
// The longest block name in bytes.
inline constexpr int kMaxName = 32;

CString SystemCatalogue();  // "block.def"
CString UserCatalogue();    // "UsrDefblock.def"
// The section names of a catalogue, or the keys of one of its sections, as the block
// readers list them (a section without "=" lines still lists its lines).
void SectionNames(const CString& file, CStringArray& out);
void SectionKeys(const CString& file, const CString& section, CStringArray& out);
bool ContainsNoCase(const CStringArray& names, const CString& name);
bool ContainsExactly(const CStringArray& names, const CString& name);
// The member file of a block whose name matches without regard to case (as the file
// system of the block folder matches names).
bool MemberFileExists(const CString& name);
// Whether the name can be a member file's name (no separator, drive, "..", control
// character).
bool IsSafeName(const CString& name);
// The titles of the block folder's member files, in listing order.
void MemberFileTitles(CStringArray& out);

// "DOWNLOAD_KQ_MESSAGE" with 2 to the active page frame: the block market is rebuilt.
void AnnounceBlockChange();
// The active page frame, null when there is none.
CKqChildFrame* ActiveFrame();

// A message box owned by the dialog.
int Box(CWnd* owner, const char* text, const char* caption, UINT flags);

// The texts of a list's rows.
void RowTexts(const CListCtrl& list, CStringArray& out);
int FindRow(const CListCtrl& list, const CString& text);
// Marks, shows and selects one row (and no other).
void SelectRow(CListCtrl& list, int row);

// The rows of a list box, the instrument of a row and the row text of an instrument
// ("code name", the code alone without a name).
CString RowTextOf(const StockUserInfo* stock);

}  // namespace kr::quote::blocks
