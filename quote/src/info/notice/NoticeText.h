// What a notice text is and where it leads, apart from any window: its kind, the fields of
// an address notice, the placeholders of a notice address, Notice.cfg and the size of a
// plain-text notice.
#pragma once

#include <afxwin.h>

namespace kr::quote::notice {

enum NoticeKind { kPlainText = 0, kAddress = 1, kHtmlText = 2 };

// The kind of a notice: an address ("http:", "www", and "file:///" for the prompt window or
// "file:" for the web notice window), HTML text (holding "html", "<" and ">"), else text.
int ClassifyNoticeText(const CString& text, bool bWebNotice);

struct NoticeFields {
  CString address;
  int width = -1, height = -1;  // -1: the window's own size rule
  CString caption;
};
// address[sep width sep height[sep caption]]; with fewer than three fields the whole text
// (less its leading blanks) is the address.
NoticeFields SplitNoticeFields(const CString& text, char separator);

// "$SERVERIP$" and "$MD5PWD$" (as the window is made) or the six of every show, every
// occurrence of each, in the order the window replaces them.
CString FillCreationPlaceholders(const CString& text);
CString FillShowPlaceholders(const CString& text);

// The settings folder's Notice.cfg and its writing: exactly the notice's bytes, false when
// the file cannot be written.
CString NoticeCfgPath();
bool WriteNoticeCfg(const CString& text);

// A file address in the one form the browser and the check read ("file:///" + the path,
// however many slashes came before it); any other address less its leading blanks.
CString NormalNoticeAddress(const CString& address);
// A local page may only be one of the program's own: an address "file:..." outside the
// program folder is refused (false); any other address passes.
bool IsAllowedNoticeAddress(const CString& address);

// The outer size of a plain-text notice of lines lines, the widest widest pixels, lines of
// lineHeight, inside a main window of mainW x mainH (0 or less: no limit).
CSize PlainNoticeSize(int lines, int lineHeight, int widest, int mainW, int mainH);

}  // namespace kr::quote::notice
