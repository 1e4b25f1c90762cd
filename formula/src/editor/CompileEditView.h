// CCompileEditView: the rich edit view in which a formula's source is written: fonts and
// tab stops, keys and the context menu (130), operators (1124-1224), text, function
// templates and whole formula bodies inserted on request (WM_USER+103), compile results
// (WM_USER+101), a formula removed from the store on the trees' request (WM_USER+105),
// the test compile (1006, F7) and the compile-and-store step behind it.
#pragma once

#include <afxwin.h>

class CDlgEstopPeriod;
class CDlgFormulaEdit;
class COnlineList;
class CKqDataTip;
class CExpression;
class CListCtrl;
class CMapVariabile;
class CRichEditDocEx;

class CCompileEditView : public CRichEditView {
 public:
  CCompileEditView();
  ~CCompileEditView() override;

  BOOL Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
              CCreateContext* context = nullptr) override;
  // Each message under the library's module state (its menu and prompts are the library's).
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  // The record of WM_USER+103: a caret offset and the text (or, with wParam 0x800000, the
  // formula whose body goes in).
#pragma pack(push, 1)
  struct InsertRecord {
    short m_nCaret = 0;
    void* m_pText = nullptr;  // CString*, or CExpression*
  };
#pragma pack(pop)
  // The record of WM_USER+105: the tree node about to go and its item.
  struct RemoveRecord {
    void* m_pNode = nullptr;  // CTreeGroup*
    void* m_hItem = nullptr;
  };

  // Virtual slots 1-11, in order.
  virtual void SetKeywords(const CString& text);
  virtual void SetConstants(const CString& text);
  virtual void ClearKeywords();
  virtual void ClearConstants();
  virtual CString GetEmptyText() { return CString(); }
  virtual CString GetTipText(CString& word, int flags, int x, int y, long& start, long& end);
  virtual CString GetDescription(const CString& name);
  virtual CString GetWordAt(const CString& line, int& offset, int length);
  virtual CString GetIdentifierPart(const CString& text, BOOL fromRight);
  virtual void ShowChoiceList(long start, long end, const CString& word, BOOL filter);
  virtual CString GetCaretWord(const CString& rangeText, long& start, long& end, int caretX, int caretY);

  // The compile-and-store step (see CompileEditView_store.cpp): the stored formula, null on
  // refusal or failure, the marker kEmptySource for an empty text.
  CExpression* CompileAndStore(CDlgFormulaEdit* dialog);
  static CExpression* const kEmptySource;

  // The whole text, and all of it replaced (undoable when asked).
  CString GetSourceText() const;
  // The number of character positions (a line break is one).
  long GetCharCount() const { return GetRichEditCtrl().GetTextLengthEx(GTL_NUMCHARS); }
  void ReplaceAllText(const CString& text, BOOL undoable);
  // The keyword list from the function map: every function with a type (" %s " each).
  void BuildKeywordList();

  CMapVariabile* m_pExpressionMap = nullptr;
  CMapVariabile* m_pVariableMap = nullptr;
  CMapVariabile* m_pFunctionMap = nullptr;
  CListCtrl* m_pErrorList = nullptr;
  BOOL m_bArrowCursor = FALSE;
  BOOL m_bTyped = FALSE;
  CDlgEstopPeriod* m_pEstopPeriod = nullptr;

 protected:
  void OnDraw(CDC*) override {}
  HRESULT QueryAcceptData(COleDataObject*, CLIPFORMAT*, DWORD, BOOL, HGLOBAL) override { return S_FALSE; }

  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  afx_msg void OnKeyDown(UINT key, UINT repeat, UINT flags);
  afx_msg void OnChar(UINT ch, UINT repeat, UINT flags);
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnRButtonDown(UINT flags, CPoint point);
  afx_msg void OnRButtonUp(UINT flags, CPoint point);
  afx_msg void OnRButtonDblClk(UINT flags, CPoint point);
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
  afx_msg void OnCopy();
  afx_msg void OnTestCompile();
  afx_msg void OnEstopPeriod();
  afx_msg void OnOperator(UINT id);
  afx_msg void OnChoiceListCommand();
  afx_msg void OnNoAction() {}
  afx_msg LRESULT OnCompileResult(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnInsertText(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnShowInEditor(WPARAM, LPARAM) { return 0; }
  afx_msg LRESULT OnRemoveFormula(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 protected:
  CString m_strKeywords, m_strKeywordsLower;
  CString m_strConstants, m_strConstantsLower;
  BOOL m_bCaseSensitive = FALSE;

 public:
  // The choice list, made on first need (null when it cannot be made), and whether it shows.
  COnlineList* GetChoiceList();
  BOOL IsChoiceListVisible() const;
  void HideChoiceList();
  // The shared tip window, fetched on the first mouse move; hidden by the dialog's close.
  CKqDataTip* m_pTip = nullptr;
  void HideTip();
  // Where the caret stands in the view (the selection's end), in client coordinates.
  CPoint GetCaretPoint() const;
  // Fills the list for word and shows it with its top-left corner at point (client
  // coordinates); an empty list hides. With filter 0 the word at point decides.
  void ShowChoiceListAt(CPoint point, int showCommand, CString word, BOOL filter, long start, long end);

 private:
  COnlineList* m_pChoiceList = nullptr;
  CRichEditDocEx* m_pDocEx = nullptr;
  CMenu* m_pContextMenu = nullptr;
};
