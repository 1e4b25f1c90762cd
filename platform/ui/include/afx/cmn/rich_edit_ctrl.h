// CRichEditCtrl: the MFC wrapper of the control, whose members send its messages.
#pragma once

#include "afx/wnd.h"
#include "win/commctrl_api.h"

// Creates a rich edit window and drives it with EM_ messages, using the extended forms where
// positions need 32 bits. Text is read by sizing a CString buffer, letting the control fill it and
// then trimming it. Formatting calls stamp the structure size before sending, while the caller
// sets the mask. The rich edit library has to be loaded before Create, since it registers the
// window class.
class CRichEditCtrl : public CWnd {
 public:
  virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create("RichEdit20A", nullptr, dwStyle, rect, pParentWnd, nID);
  }
  void GetSel(CHARRANGE& cr) const { SendMessage(EM_EXGETSEL, 0, (LPARAM)&cr); }
  void GetSel(long& nStartChar, long& nEndChar) const {
    CHARRANGE cr{0, 0};
    GetSel(cr);
    nStartChar = cr.cpMin;
    nEndChar = cr.cpMax;
  }
  // A range of 0 to -1 selects the whole text.
  void SetSel(CHARRANGE& cr) { SendMessage(EM_EXSETSEL, 0, (LPARAM)&cr); }
  void SetSel(long nStartChar, long nEndChar) {
    CHARRANGE cr{(LONG)nStartChar, (LONG)nEndChar};
    SetSel(cr);
  }
  void ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo = FALSE) { SendMessage(EM_REPLACESEL, bCanUndo, (LPARAM)lpszNewText); }
  CString GetSelText() const {
    CHARRANGE cr{0, 0};
    GetSel(cr);
    CString s;
    // The range counts characters, not bytes: a selection from 10 to 15 gives n = 5 and an 11-byte
    // buffer with its terminator.
    long n = cr.cpMax - cr.cpMin;
    // Two bytes a character covers every GBK character.
    char* p = s.GetBufferSetLength((int)(n * 2 + 1));
    long got = (long)SendMessage(EM_GETSELTEXT, 0, (LPARAM)p);
    (void)got;
    // Without a length this looks for the terminator, which drops the spare bytes when characters
    // took one byte.
    s.ReleaseBuffer();
    return s;
  }
  long GetTextLength() const { return (long)SendMessage(WM_GETTEXTLENGTH); }
  // dwFlags takes GTL_ values, choosing for instance characters or bytes; the default code page
  // 936 is GBK.
  long GetTextLengthEx(DWORD dwFlags, UINT uCodePage = 936) const {
    GETTEXTLENGTHEX g{dwFlags, uCodePage};
    return (long)SendMessage(EM_GETTEXTLENGTHEX, (WPARAM)&g);
  }
  int GetTextRange(int nFirst, int nLast, CString& refString) const {
    TEXTRANGEA tr{{nFirst, nLast}, nullptr};
    // An nLast of -1 means up to the end, so the whole text length serves as an upper bound: for
    // 20 it reserves 41 bytes, whatever nFirst is.
    int n = nLast < 0 ? (int)GetTextLength() : nLast - nFirst;
    tr.lpstrText = refString.GetBufferSetLength(n * 2 + 1);
    int got = (int)SendMessage(EM_GETTEXTRANGE, 0, (LPARAM)&tr);
    refString.ReleaseBuffer();
    return got;
  }
  DWORD GetSelectionCharFormat(CHARFORMAT& cf) const {
    // The control tells CHARFORMAT from CHARFORMAT2 by this size, so it must be set before the
    // message is sent.
    cf.cbSize = sizeof cf;
    return (DWORD)SendMessage(EM_GETCHARFORMAT, SCF_SELECTION, (LPARAM)&cf);
  }
  DWORD GetSelectionCharFormat(CHARFORMAT2& cf) const {
    cf.cbSize = sizeof cf;
    return (DWORD)SendMessage(EM_GETCHARFORMAT, SCF_SELECTION, (LPARAM)&cf);
  }
  DWORD GetDefaultCharFormat(CHARFORMAT& cf) const {
    cf.cbSize = sizeof cf;
    return (DWORD)SendMessage(EM_GETCHARFORMAT, SCF_DEFAULT, (LPARAM)&cf);
  }
  // Changes just the attributes named in cf.dwMask; with nothing selected, the format applies to
  // text typed next at the caret.
  BOOL SetSelectionCharFormat(CHARFORMAT& cf) {
    cf.cbSize = sizeof cf;
    return (BOOL)SendMessage(EM_SETCHARFORMAT, SCF_SELECTION, (LPARAM)&cf);
  }
  BOOL SetSelectionCharFormat(CHARFORMAT2& cf) {
    cf.cbSize = sizeof cf;
    return (BOOL)SendMessage(EM_SETCHARFORMAT, SCF_SELECTION, (LPARAM)&cf);
  }
  BOOL SetDefaultCharFormat(CHARFORMAT& cf) {
    cf.cbSize = sizeof cf;
    return (BOOL)SendMessage(EM_SETCHARFORMAT, SCF_DEFAULT, (LPARAM)&cf);
  }
  // With an empty selection inside a word, SCF_WORD widens the change to that word.
  BOOL SetWordCharFormat(CHARFORMAT& cf) {
    cf.cbSize = sizeof cf;
    return (BOOL)SendMessage(EM_SETCHARFORMAT, SCF_SELECTION | SCF_WORD, (LPARAM)&cf);
  }
  BOOL SetParaFormat(PARAFORMAT& pf) {
    pf.cbSize = sizeof pf;
    return (BOOL)SendMessage(EM_SETPARAFORMAT, 0, (LPARAM)&pf);
  }
  DWORD GetEventMask() const { return (DWORD)SendMessage(EM_GETEVENTMASK); }
  // Notifications such as EN_CHANGE reach the parent only once their ENM_ bit is set here; the
  // earlier mask is returned so it can be restored.
  DWORD SetEventMask(DWORD dwEventMask) { return (DWORD)SendMessage(EM_SETEVENTMASK, 0, (LPARAM)dwEventMask); }
  // A nonzero bSysColor uses the system window colour and ignores cr.
  COLORREF SetBackgroundColor(BOOL bSysColor, COLORREF cr) { return (COLORREF)SendMessage(EM_SETBKGNDCOLOR, bSysColor, (LPARAM)cr); }
  void HideSelection(BOOL bHide, BOOL bPerm) {
    (void)bPerm;
    SendMessage(EM_HIDESELECTION, bHide);
  }
  // The control calls the callback in es repeatedly for data; check es.dwError afterwards for a
  // failure.
  long StreamIn(int nFormat, EDITSTREAM& es) { return (long)SendMessage(EM_STREAMIN, (WPARAM)nFormat, (LPARAM)&es); }
  long StreamOut(int nFormat, EDITSTREAM& es) { return (long)SendMessage(EM_STREAMOUT, (WPARAM)nFormat, (LPARAM)&es); }
  // Returns the start of the match or -1; the matched range is written to pFindText->chrgText.
  long FindText(DWORD dwFlags, FINDTEXTEX* pFindText) const { return (long)SendMessage(EM_FINDTEXTEX, dwFlags, (LPARAM)pFindText); }
  CPoint GetCharPos(long lChar) const {
    POINTL p{0, 0};
    // Unlike a plain edit control, the point is written through wParam and the character index
    // goes in lParam.
    SendMessage(EM_POSFROMCHAR, (WPARAM)&p, (LPARAM)lChar);
    return CPoint(p.x, p.y);
  }
  int CharFromPos(CPoint pt) const {
    POINTL p{pt.x, pt.y};
    // Takes a pointer to the point and returns a plain character index, not the packed pair CEdit
    // gives.
    return (int)SendMessage(EM_CHARFROMPOS, 0, (LPARAM)&p);
  }
  long LineFromChar(long nIndex) const { return (long)SendMessage(EM_EXLINEFROMCHAR, 0, (LPARAM)nIndex); }
  int LineIndex(int nLine = -1) const { return (int)SendMessage(EM_LINEINDEX, (WPARAM)nLine); }
  // nLine is a character index here, as in CEdit, so pass it the result of LineIndex.
  int LineLength(int nLine = -1) const { return (int)SendMessage(EM_LINELENGTH, (WPARAM)nLine); }
  int GetLineCount() const { return (int)SendMessage(EM_GETLINECOUNT); }
  int GetLine(int nIndex, LPTSTR lpszBuffer, int nMaxLength) const {
    *(WORD*)lpszBuffer = (WORD)nMaxLength;
    // The capacity must already be in the buffer's first WORD, where the message reads it.
    return (int)SendMessage(EM_GETLINE, (WPARAM)nIndex, (LPARAM)lpszBuffer);
  }
  int GetFirstVisibleLine() const { return (int)SendMessage(EM_GETFIRSTVISIBLELINE); }
  void LimitText(long nChars = 0) { SendMessage(EM_EXLIMITTEXT, 0, (LPARAM)nChars); }
  long GetLimitText() const { return (long)SendMessage(EM_GETLIMITTEXT); }
  BOOL GetModify() const { return (BOOL)SendMessage(EM_GETMODIFY); }
  void SetModify(BOOL bModified = TRUE) { SendMessage(EM_SETMODIFY, bModified); }
  BOOL SetReadOnly(BOOL bReadOnly = TRUE) { return (BOOL)SendMessage(EM_SETREADONLY, bReadOnly); }
  // wOp says how dwFlags combines with the current options: replace, add, keep in common or
  // toggle.
  void SetOptions(WORD wOp, DWORD dwFlags) { SendMessage(EM_SETOPTIONS, wOp, (LPARAM)dwFlags); }
  // WBF_ options; the ones before come back. WBF_WORDBREAK breaks lines at words.
  UINT SetWordWrapMode(UINT uFlags) const { return (UINT)SendMessage(EM_SETWORDWRAPMODE, uFlags); }
  UINT GetWordWrapMode() const { return (UINT)SendMessage(EM_GETWORDWRAPMODE); }
  UINT GetOptions() const { return (UINT)SendMessage(EM_GETOPTIONS); }
  BOOL CanUndo() const { return (BOOL)SendMessage(EM_CANUNDO); }
  BOOL Undo() { return (BOOL)SendMessage(EM_UNDO); }
  void EmptyUndoBuffer() { SendMessage(EM_EMPTYUNDOBUFFER); }
  WORD GetSelectionType() const { return (WORD)SendMessage(EM_SELECTIONTYPE); }
  void Clear() { SendMessage(WM_CLEAR); }
  void Copy() { SendMessage(WM_COPY); }
  void Cut() { SendMessage(WM_CUT); }
  void Paste() { SendMessage(WM_PASTE); }
};
