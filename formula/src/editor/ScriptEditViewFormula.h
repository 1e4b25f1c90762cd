// CScriptEditViewFormula: the formula source view with syntax colouring. After each change
// the lines that hold it are coloured again token by token (comments green, numbers and
// strings magenta, known function names blue and in the keyword list's letter case); a
// comment that may span lines ("{", "/*") colours the whole text. A token's format is set
// only where it differs, with drawing locked and the selection hidden.
#pragma once

#include <vector>

#include "editor/CompileEditView.h"
#include "editor/FormulaTokens.h"

class CScriptEditViewFormula : public CCompileEditView {
 public:
  CScriptEditViewFormula();

  void SetKeywords(const CString& text) override;
  void SetConstants(const CString& text) override;
  void ClearKeywords() override;
  void ClearConstants() override;
  CString GetTipText(CString& word, int flags, int x, int y, long& start, long& end) override;
  CString GetCaretWord(const CString& rangeText, long& start, long& end, int caretX, int caretY) override;

  // How the edit in progress changes the text (set by the protection notification).
  enum ChangeKind : int {
    kChangeNone = 0, kChangeOther = 1, kChangeTyping = 2, kChangeDelete = 3, kChangeBackspace = 4,
    kChangeCut = 5, kChangePaste = 6, kChangePasteAfterCut = 7,
  };
  // Colours [start, end) (character positions); the whole text when a block comment is met
  // in a partial pass.
  void ColourRange(long start, long end, BOOL wholeText);
  // lines(p, q): from the start of p's line to the end of q's.
  void LineRange(long p, long q, long& start, long& end) const;

  struct ColourClass {
    COLORREF colour;
    BOOL bold;
  };
  static const ColourClass kClasses[6];  // by formulary::TokenClass

  BOOL m_bAutoCase = TRUE;
  BOOL m_bBusy = FALSE;
  int m_nChangeKind = kChangeNone;
  long m_nProtectedStart = 0, m_nProtectedEnd = 0;
  // The edit in progress takes away a comment's bracket: the whole text is coloured after it.
  BOOL m_bBracketRemoved = FALSE;
  // Formats set by colouring passes (a test's and the benchmark's measure of the work).
  long m_nFormatsSet = 0;

 protected:
  // The formula view takes pasted text (its base refuses it).
  HRESULT QueryAcceptData(COleDataObject*, CLIPFORMAT*, DWORD, BOOL, HGLOBAL) override { return S_OK; }
  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  afx_msg void OnChange();
  afx_msg void OnProtected(NMHDR* nmhdr, LRESULT* result);
  DECLARE_MESSAGE_MAP()

 private:
  void ColourToken(long start, long end, formulary::TokenClass cls);
  CSize MeasureA();
  CString LineText(int line);
  formulary::FormulaWordLists m_words;
  std::vector<formulary::FormulaToken> m_tokens;
};
