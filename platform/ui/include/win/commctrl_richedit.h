// The rich edit control ("RichEdit20A"): its messages, character and paragraph formats and
// the structures that go with them.
// Part of commctrl_api.h, which includes it in place; include that header instead.
#pragma once

// Gives the numbers and records through which a program talks to a rich edit control. Requests go
// in as messages whose parameters are flags or pointers to the records below, and events come back
// to the parent as notifications that the event mask lets through. The format records carry a size
// and a mask, so one call can change some attributes and leave the rest alone. Text positions are
// passed throughout as character ranges.
#define RICHEDIT_CLASSA "RichEdit20A"
#define RICHEDIT_CLASS RICHEDIT_CLASSA
#define RICHEDIT50W_CLASSA "RICHEDIT50W"

#define EM_CANPASTE (WM_USER + 50)
#define EM_EXGETSEL (WM_USER + 52)
#define EM_EXLIMITTEXT (WM_USER + 53)
#define EM_EXLINEFROMCHAR (WM_USER + 54)
#define EM_EXSETSEL (WM_USER + 55)
#define EM_FINDTEXT (WM_USER + 56)
#define EM_GETCHARFORMAT (WM_USER + 58)
#define EM_GETEVENTMASK (WM_USER + 59)
#define EM_GETSELTEXT (WM_USER + 62)
#define EM_HIDESELECTION (WM_USER + 63)
#define EM_SELECTIONTYPE (WM_USER + 66)
#define EM_SETBKGNDCOLOR (WM_USER + 67)
#define EM_SETCHARFORMAT (WM_USER + 68)
// The mask starts as ENM_NONE, so a parent that wants the optional notifications must set their
// ENM_ bits first.
#define EM_SETEVENTMASK (WM_USER + 69)
#define EM_STREAMIN (WM_USER + 73)
#define EM_STREAMOUT (WM_USER + 74)
#define EM_GETTEXTRANGE (WM_USER + 75)
#define EM_SETOPTIONS (WM_USER + 77)
#define EM_GETOPTIONS (WM_USER + 78)
#define EM_FINDTEXTEX (WM_USER + 79)
#define EM_SETUNDOLIMIT (WM_USER + 82)
#define EM_REDO (WM_USER + 84)
#define EM_CANREDO (WM_USER + 85)
#define EM_STOPGROUPTYPING (WM_USER + 88)
#define EM_AUTOURLDETECT (WM_USER + 91)
#define EM_GETTEXTLENGTHEX (WM_USER + 95)
#define EM_SETWORDWRAPMODE (WM_USER + 102)
#define EM_GETWORDWRAPMODE (WM_USER + 103)
#define WBF_WORDWRAP 0x010
#define WBF_WORDBREAK 0x020
#define WBF_OVERFLOW 0x040
#define WBF_LEVEL1 0x080
#define WBF_LEVEL2 0x100
#define WBF_CUSTOM 0x200
#define EM_GETPARAFORMAT (WM_USER + 61)
#define EM_SETPARAFORMAT (WM_USER + 71)
#define EM_SETTARGETDEVICE (WM_USER + 72)
#define EM_GETZOOM (WM_USER + 224)
// The zoom is the ratio wParam / lParam: 3 and 2 give 150 percent, and 0 with 0 turns zooming off.
#define EM_SETZOOM (WM_USER + 225)

// A rich edit's own style: its scroll bars are disabled, not hidden, when not needed. The
// bit is the plain edit's ES_NUMBER, which a rich edit does not have.
#define ES_DISABLENOSCROLL 0x00002000
#define ECO_AUTOWORDSELECTION 0x00000001
#define ECO_AUTOVSCROLL 0x00000040
#define ECO_AUTOHSCROLL 0x00000080
#define ECO_NOHIDESEL 0x00000100
#define ECO_READONLY 0x00000800
#define ECO_WANTRETURN 0x00001000
#define ECO_SAVESEL 0x00008000
#define ECO_SELECTIONBAR 0x01000000
// The operation is a whole number, not a set of bits: ECOOP_AND is 3, which is not ECOOP_SET with
// ECOOP_OR.
#define ECOOP_SET 0x0001
#define ECOOP_OR 0x0002
#define ECOOP_AND 0x0003
#define ECOOP_XOR 0x0004

#define MAX_TAB_STOPS 32
#define PFM_STARTINDENT 0x00000001
#define PFM_RIGHTINDENT 0x00000002
#define PFM_OFFSET 0x00000004
#define PFM_ALIGNMENT 0x00000008
#define PFM_TABSTOPS 0x00000010
#define PFM_NUMBERING 0x00000020
#define PFA_LEFT 1
#define PFA_RIGHT 2
#define PFA_CENTER 3

// Only the fields named by PFM_ bits in dwMask are applied; cbSize must be set before the call.
typedef struct _paraformat {
  UINT cbSize;
  DWORD dwMask;
  WORD wNumbering;
  WORD wEffects;
  LONG dxStartIndent;
  LONG dxRightIndent;
  // Indent of the second and later lines, relative to the first line's.
  LONG dxOffset;
  WORD wAlignment;
  // Number of rgxTabs entries in use, at most MAX_TAB_STOPS.
  SHORT cTabCount;
  LONG rgxTabs[MAX_TAB_STOPS];
} PARAFORMAT;

#define EN_MSGFILTER 0x0700
#define EN_REQUESTRESIZE 0x0701
#define EN_SELCHANGE 0x0702
#define EN_DROPFILES 0x0703
#define EN_PROTECTED 0x0704
#define EN_LINK 0x070b

#define ENM_NONE 0x00000000
// Mask bits, not notification codes: EN_LINK (0x070b) is switched on by ENM_LINK (0x04000000).
#define ENM_CHANGE 0x00000001
#define ENM_UPDATE 0x00000002
#define ENM_SCROLL 0x00000004
#define ENM_KEYEVENTS 0x00010000
#define ENM_MOUSEEVENTS 0x00020000
#define ENM_REQUESTRESIZE 0x00040000
#define ENM_SELCHANGE 0x00080000
#define ENM_DROPFILES 0x00100000
#define ENM_PROTECTED 0x00200000
#define ENM_LINK 0x04000000

// A CFM_ bit in dwMask says that an attribute counts, and the CFE_ bit in dwEffects gives its
// value. To remove bold, set CFM_BOLD in the mask and leave CFE_BOLD out of the effects.
#define CFM_BOLD 0x00000001
#define CFM_ITALIC 0x00000002
#define CFM_UNDERLINE 0x00000004
#define CFM_STRIKEOUT 0x00000008
#define CFM_PROTECTED 0x00000010
#define CFM_LINK 0x00000020
#define CFM_SIZE 0x80000000
#define CFM_COLOR 0x40000000
#define CFM_FACE 0x20000000
#define CFM_OFFSET 0x10000000
#define CFM_CHARSET 0x08000000
#define CFM_BACKCOLOR 0x04000000
#define CFM_WEIGHT 0x00400000
#define CFE_BOLD 0x00000001
#define CFE_ITALIC 0x00000002
#define CFE_UNDERLINE 0x00000004
#define CFE_STRIKEOUT 0x00000008
#define CFE_PROTECTED 0x00000010
#define CFE_LINK 0x00000020
// Has the same bit as CFM_COLOR: in dwEffects it means the system text colour, and crTextColor is
// then ignored.
#define CFE_AUTOCOLOR 0x40000000
#define CFE_AUTOBACKCOLOR CFM_BACKCOLOR

#define SCF_DEFAULT 0x0000
#define SCF_SELECTION 0x0001
#define SCF_WORD 0x0002
#define SCF_ALL 0x0004

#define SF_TEXT 0x0001
#define SF_RTF 0x0002
// Equals SF_TEXT | SF_RTF in bits, so testing the SF_TEXT bit alone would also match this format.
#define SF_RTFNOOBJS 0x0003
#define SF_TEXTIZED 0x0004
#define SF_UNICODE 0x0010
#define SFF_SELECTION 0x8000

#define SEL_EMPTY 0x0000
#define SEL_TEXT 0x0001

#define GTL_DEFAULT 0
#define GTL_USECRLF 1
#define GTL_PRECISE 2
#define GTL_NUMCHARS 8

#ifndef FR_DOWN
// The guard tests FR_DOWN alone for all three names, so the common dialog header must keep
// defining them together with the same values.
#define FR_DOWN 0x00000001
#define FR_WHOLEWORD 0x00000002
#define FR_MATCHCASE 0x00000004
#endif

#ifndef LF_FACESIZE
#define LF_FACESIZE 32
#endif

typedef struct _charformat {
  UINT cbSize;
  DWORD dwMask;
  DWORD dwEffects;
  // In twips, a twentieth of a point: 12 points is 240.
  LONG yHeight;
  LONG yOffset;
  COLORREF crTextColor;
  BYTE bCharSet;
  BYTE bPitchAndFamily;
  char szFaceName[LF_FACESIZE];
} CHARFORMATA, CHARFORMAT;

// Starts with the fields of CHARFORMATA in the same order; cbSize tells the control which of the
// two records it was given.
typedef struct _charformat2a {
  UINT cbSize;
  DWORD dwMask;
  DWORD dwEffects;
  LONG yHeight;
  LONG yOffset;
  COLORREF crTextColor;
  BYTE bCharSet;
  BYTE bPitchAndFamily;
  char szFaceName[LF_FACESIZE];
  WORD wWeight;
  SHORT sSpacing;
  COLORREF crBackColor;
  DWORD lcid;
  DWORD dwReserved;
  SHORT sStyle;
  WORD wKerning;
  BYTE bUnderlineType;
  BYTE bAnimation;
  BYTE bRevAuthor;
  BYTE bUnderlineColor;
} CHARFORMAT2A, CHARFORMAT2;

// cpMax is one past the last character: 3 to 7 covers four characters. 0 to -1 means the whole
// text.
typedef struct _charrange {
  LONG cpMin;
  LONG cpMax;
} CHARRANGE;

typedef struct _findtexta {
  CHARRANGE chrg;
  LPCSTR lpstrText;
} FINDTEXTA, FINDTEXT;

typedef struct _findtextexa {
  CHARRANGE chrg;
  LPCSTR lpstrText;
  // Filled in by the control with the range of the match; chrg is the range to search.
  CHARRANGE chrgText;
} FINDTEXTEXA, FINDTEXTEX;

typedef struct _textrange {
  CHARRANGE chrg;
  // The message passes no buffer size, so the caller must provide cpMax - cpMin characters plus
  // one for the terminator.
  LPSTR lpstrText;
} TEXTRANGEA, TEXTRANGE;

// Called repeatedly with up to cb bytes; the callback stores the count it handled in pcb and
// returns 0 to go on. When streaming in, a count of 0 ends the text.
typedef DWORD(CALLBACK* EDITSTREAMCALLBACK)(DWORD_PTR dwCookie, LPBYTE pbBuff, LONG cb, LONG* pcb);
typedef struct _editstream {
  DWORD_PTR dwCookie;
  DWORD dwError;
  EDITSTREAMCALLBACK pfnCallback;
} EDITSTREAM;

typedef struct _selchange {
  NMHDR nmhdr;
  CHARRANGE chrg;
  WORD seltyp;
} SELCHANGE;

// Describes the message that would change protected text; a nonzero answer refuses the change.
typedef struct _enprotected {
  NMHDR nmhdr;
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
  CHARRANGE chrg;
} ENPROTECTED;

typedef struct _enlink {
  NMHDR nmhdr;
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
  CHARRANGE chrg;
} ENLINK;

typedef struct _gettextlengthex {
  DWORD flags;
  UINT codepage;
} GETTEXTLENGTHEX;
