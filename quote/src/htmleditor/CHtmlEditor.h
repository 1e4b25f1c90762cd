// The information-publishing dialogs' WYSIWYG HTML editor: an HTML edit view created in
// place of a placeholder control, showing its page editable (design mode), read-only
// (browse mode) or as HTML text in a source window, and telling a notify window of its
// state. Its document is reached through wrappers, small values around counted
// references to the HTML document's objects, with text in and out in the code page
// (characters above 126 as "&#xHHHH;" references on the way out).
#pragma once

#include <afxhtml.h>
#include <afxtempl.h>
#include <afxwin.h>
#include <mshtml.h>

class CHtmlEditor;

// A counted reference: copying adds one, assigning adds the new before letting go of
// the old, going lets go.
template <class T>
class HtmlRef {
 public:
  HtmlRef() = default;
  explicit HtmlRef(T* p) : p_(p) {
    if (p_) p_->AddRef();
  }
  HtmlRef(const HtmlRef& o) : HtmlRef(o.p_) {}
  HtmlRef& operator=(const HtmlRef& o) {
    Reset(o.p_);
    return *this;
  }
  ~HtmlRef() {
    if (p_) p_->Release();
  }
  void Reset(T* p) {
    if (p == p_) return;
    if (p) p->AddRef();
    T* old = p_;
    p_ = p;
    if (old) old->Release();
  }
  // Takes over a reference already counted for it (a getter's result).
  void Attach(T* p) {
    if (p_) p_->Release();
    p_ = p;
  }
  // A new reference of another interface of the same object, or none.
  template <class U>
  HtmlRef<U> As(REFIID iid) const {
    HtmlRef<U> out;
    U* u = nullptr;
    if (p_ && p_->QueryInterface(iid, (void**)&u) == S_OK) out.Attach(u);
    return out;
  }
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }

 private:
  T* p_ = nullptr;
};

// The CSS properties the style operations name by number.
enum StyleProperty {
  spBackgroundColor = 0,
  spColor,
  spBorder,
  spBorderWidth,
  spBorderStyle,
  spFontSize,
  spFontFamily,
  spWidth,
  spHeight,
  spTextDecoration,
  spBorderCollapse,
  spMargin,
  spMarginTop,
  spMarginLeft,
  spMarginBottom,
  spMarginRight,
  spTextIndent,
  spLineHeight,
  spLetterSpacing,
  spTextAlign,
};

class CHtmlEditor : public CHtmlEditView {
  DECLARE_DYNCREATE(CHtmlEditor)

 public:
  class cMisc {};

  class cHtmlElement;
  class cHtmlStyle;
  class cHtmlTable;
  class cHtmlTableRow;

  class cHtmlDomNode : public cMisc {
   public:
    explicit cHtmlDomNode(IHTMLDOMNode* node = nullptr) : m_pNode(node) {}
    virtual BOOL Valid() const { return m_pNode.get() != nullptr; }
    bool Remove();
    bool RemoveKeepContent();
    // The nearest previous sibling that is an element (texts passed over), or empty.
    cHtmlElement GetPreviousElement() const;
    // The element's node put last among this one's children.
    cHtmlElement AppendChild(const cHtmlElement& child);
    // The nearest following sibling that is an element (texts passed over), or empty.
    cHtmlElement GetNextElement() const;

   protected:
    HtmlRef<IHTMLDOMNode> m_pNode;
  };

  class cHtmlElement : public cHtmlDomNode {
   public:
    explicit cHtmlElement(IHTMLElement* element = nullptr);
    BOOL Valid() const override { return m_pElement.get() != nullptr; }
    // A new counted reference (null when empty).
    IHTMLElement* GetElement() const;
    CString GetTagName() const;
    CString GetInnerText() const;
    CString GetInnerHtml() const;
    CString GetOuterHtml() const;
    bool IsEmpty() const;
    CString GetAttribute(const CString& name) const;
    bool RemoveAttribute(const CString& name);
    bool SetInnerHtml(const CString& html);
    bool SetOuterHtml(const CString& html);
    bool SetParagraphContent(const CString& text);
    bool InsertHtml(const CString& html, bool atStart, bool inside);
    // The child elements into the caller's pointer (a counted reference); their count.
    long GetChildren(IHTMLElementCollection** children) const;
    cHtmlStyle GetStyle() const;
    bool HeadingToParagraph(const CString& tag);
    // The nearest element, this one first, of that tag (compared as the document writes
    // it, in capitals); empty past the top.
    cHtmlElement GetParentByTag(const CString& tag) const;
    cHtmlTable GetParentTable() const;
    cHtmlElement GetParentElement() const;
    // The nearest element, this one first, whose "<TAG>" is not in the list.
    cHtmlElement SkipParentTags(const CString& tagList) const;
    // A new bare element of that tag put last among the children.
    cHtmlElement AppendNewChild(const CString& tag);
    bool SetAttribute(const CString& name, const CString& value);
    IHTMLDOMNode* Node() const { return m_pNode.get(); }
    // The same element as another kind of wrapper (empty when it is not of that kind).
    template <class T>
    T As() const {
      IHTMLElement* e = GetElement();
      T out(e);
      if (e) e->Release();
      return out;
    }

   protected:
    HtmlRef<IHTMLElement> m_pElement;
  };

  class cHtmlTableCell : public cHtmlElement {
   public:
    explicit cHtmlTableCell(IHTMLElement* element = nullptr);
    BOOL Valid() const override { return m_pCell.get() != nullptr; }
    long GetColSpan() const;
    bool SetColSpan(long n);
    long GetRowSpan() const;
    void SetBgColor(const CString& colour);
    cHtmlTableRow GetRow() const;
    cHtmlTable GetTable() const;
    // The column position: the colSpans of the cells before it in its row.
    long GetColumnIndex() const;
    long GetRowIndex() const;
    // Into two columns: a new cell right of it; a plain cell widens the cell of its column
    // in every other row, a wider one gives the new cell half its span.
    void Split();
    // With its right neighbour into one cell of one paragraph; false without a neighbour.
    bool MergeRight();

   protected:
    HtmlRef<IHTMLTableCell> m_pCell;
  };

  class cHtmlTableRow : public cHtmlElement {
   public:
    explicit cHtmlTableRow(IHTMLElement* element = nullptr);
    BOOL Valid() const override { return m_pRow.get() != nullptr; }
    long GetRowIndex() const;
    long GetCellCount() const;
    cHtmlTableCell GetCell(long index) const;
    // The cell starting at a column position, or with orCovering the one whose span
    // covers it (the row's last when the column lies beyond it).
    cHtmlTableCell GetCellAtColumn(unsigned column, bool orCovering) const;
    // A new cell (-1 appends) holding "<P>&nbsp;</P>".
    cHtmlTableCell InsertCell(long index);
    // A new cell starting at the column, or the cell whose span holds it widened.
    cHtmlTableCell InsertColumn(unsigned column);
    // The cell at the column removed (the whole table with the row's last cell), or a
    // wider one narrowed; false when no cell lies there.
    bool DeleteColumn(unsigned column);

   protected:
    HtmlRef<IHTMLTableRow> m_pRow;
  };

  class cHtmlTable : public cHtmlElement {
   public:
    explicit cHtmlTable(IHTMLElement* element = nullptr);
    // The owner window is not copied: a copy shows no message boxes of its own.
    cHtmlTable(const cHtmlTable& o) : cHtmlElement(o), m_pTable(o.m_pTable), m_pOwner(nullptr) {}
    cHtmlTable& operator=(const cHtmlTable&) = default;
    BOOL Valid() const override { return m_pTable.get() != nullptr; }
    long GetRowCount() const;
    bool SetRules(int n);
    int GetRules() const;
    CString GetBgColor() const;
    CString GetBorder() const;
    CString GetCellSpacing() const;
    CString GetCellPadding() const;
    CString GetBorderColor() const;
    void SetOwner(CWnd* owner) { m_pOwner = owner; }
    cHtmlTableRow GetRow(long index) const;
    // The colSpans of the first row added up; 0 without rows.
    long GetColumnCount() const;
    cHtmlTableCell GetCell(long row, unsigned column, bool orCovering) const;
    // Rows times columns colSpans, 0 where a span covers the place (the caller deletes
    // the block); FALSE, after telling why, for a cell spanning rows or rows of unlike
    // widths; FALSE without a word for an empty table.
    BOOL GetLayout(long* rows, long* columns, int** matrix) const;
    void SetBgColor(const CString& colour);
    bool SetBorderColor(const CString& colour);
    bool SetBorder(const CString& width);
    bool SetCellSpacing(const CString& spacing);
    bool SetCellPadding(const CString& padding);
    // A row at the index with that many new cells (negative: the column count).
    cHtmlTableRow InsertRow(long index, long cells);
    // The table goes with its last row; otherwise the columns left without a cell's start
    // go too.
    bool DeleteRow(long index);
    bool InsertColumn(unsigned column);
    bool DeleteColumn(unsigned column);
    // Every column in which no row has a cell starting, deleted (nothing for a table
    // without a layout).
    void RemoveCoveredColumns();

   protected:
    HtmlRef<IHTMLTable> m_pTable;
    CWnd* m_pOwner = nullptr;
  };

  class cHtmlImg : public cHtmlElement {
   public:
    explicit cHtmlImg(IHTMLElement* element = nullptr);
    BOOL Valid() const override { return m_pImg.get() != nullptr; }
    CString GetHref() const;
    bool SetSrc(const CString& url);

   protected:
    HtmlRef<IHTMLImgElement> m_pImg;
  };

  class cHtmlHR : public cHtmlElement {
   public:
    explicit cHtmlHR(IHTMLElement* element = nullptr);
    BOOL Valid() const override { return m_pHR.get() != nullptr; }
    bool IsShaded() const;
    void SetShaded(bool shaded);
    // 0 the colour, 1 the size, 2 the width.
    CString GetProperty(int which) const;
    void SetProperty(int which, const CString& value);

   protected:
    HtmlRef<IHTMLHRElement> m_pHR;
  };

  class cHtmlParagraph : public cHtmlElement {
   public:
    explicit cHtmlParagraph(IHTMLElement* element = nullptr);
    BOOL Valid() const override { return m_pPara.get() != nullptr; }
    bool SetAlign(int n);
    int GetAlign() const;

   protected:
    HtmlRef<IHTMLParaElement> m_pPara;
  };

  class cHtmlStyle : public cMisc {
   public:
    cHtmlStyle() = default;
    explicit cHtmlStyle(IHTMLStyle* style) : m_pStyle(style) {}
    explicit cHtmlStyle(IHTMLRuleStyle* rule) : m_pRuleStyle(rule) {}
    virtual BOOL Valid() const { return m_pStyle || m_pRuleStyle; }
    CString GetProperty(int index) const;
    // An element's style takes 0 to 19 but 10, a rule's 0 to 9.
    bool SetProperty(int index, const CString& value);

   protected:
    HtmlRef<IHTMLStyle> m_pStyle;
    HtmlRef<IHTMLRuleStyle> m_pRuleStyle;
  };

  class cHtmlStyleSheet : public cMisc {
   public:
    explicit cHtmlStyleSheet(IHTMLStyleSheet* sheet = nullptr);
    virtual BOOL Valid() const { return m_pSheet && m_pRules; }
    cHtmlStyle FindRule(const CString& selector) const;
    bool AddRule(const CString& selector, int index, const CString& value);
    // Into the selector's rule, made when it has none.
    bool SetRuleProperty(const CString& selector, int index, const CString& value);

   protected:
    HtmlRef<IHTMLStyleSheet> m_pSheet;
    HtmlRef<IHTMLStyleSheetRulesCollection> m_pRules;
  };

  class cHtmlDocument : public cHtmlDomNode {
   public:
    cHtmlDocument() = default;
    BOOL Valid() const override { return m_pDoc2 && m_pDoc3 && m_pPersist && m_pCommands; }
    // Takes the document's reference (released here) and its editor.
    void Assign(IDispatch* document, CHtmlEditor* editor);
    bool IsDesignMode() const;
    bool SetDesignMode(bool on);
    CString GetUrl() const;
    long GetElementsByTagName(const CString& tag, IHTMLElementCollection** out) const;
    DWORD QueryStatus(DWORD command) const;
    bool SetHtml(const CString& html);
    HRESULT CopySelection() const;
    bool WrapSelection(const CString& before, const CString& after);
    // The standard look of a table the clean-up keeps: all rules, white, black borders
    // of 1, spacing and padding 1, collapsed borders in its style.
    bool FormatTable(cHtmlElement& table);
    cHtmlElement GetHtmlElement() const;
    cHtmlElement GetHeadElement() const;
    // Made when missing and asked to; an empty body gets "<P></P>" for the caret.
    cHtmlElement GetBodyElement(bool create);
    // The whole page as HTML, its characters in the code page.
    CString GetDocumentHtml() const;
    // The chosen object, or the element holding the text range (with allowCaret, also a
    // bare caret's).
    cHtmlElement GetSelectedElement(bool allowCaret) const;
    // The HTML over the selection (chosen objects go first).
    bool PasteHtml(const CString& html);
    // The first sheet written in the page (no href); a STYLE element in HEAD is made
    // for it when there is none.
    cHtmlStyleSheet GetEmbeddedStyleSheet();
    bool SetStyleRule(const CString& selector, int index, const CString& value);
    // The editor's paragraph look on the P holding the element: margins 1, indent 20,
    // line height 1, no letter spacing, left aligned.
    bool FormatParagraph(cHtmlElement& element);
    // The clean-up: the whole page brought back to what the editor edits (scripts,
    // frames, objects and the like gone with their content, other unknown tags unwrapped,
    // scripting, class and inline style attributes off, headings made bold paragraphs,
    // paragraphs and tables given the editor's look), then the editor told (5003) and,
    // when tags went, the user shown which.
    void CheckUnsupportedTags();
    // One element and what it holds; the tags it removes are added to `removed` (" <TAG>"
    // each, once).
    void CleanElement(cHtmlElement& element, CString& removed);
    IHTMLDocument2* Document2() const { return m_pDoc2.get(); }

    // The command gateway: a command of the page's group, the value cleared here. 5005
    // is the editor's own: the selection's font size in pixels, a VT_I4.
    bool Exec(UINT command, VARIANT value, bool showUI);
    bool QueryValue(UINT command, VARIANT* out);
    // Pixels at the caret: the nearest FONT's style or size, else the page's default.
    int GetFontSize();
    bool SetFontSize(unsigned pixels);
    // Every FONT from the element down that has a size attribute gets the size in its
    // style instead.
    void ApplyFontSize(cHtmlElement& element, const CString& size);
    // The BODY rule's font size in pixels, 16 when it has none below 4.
    int GetDefaultFontSize();

    // The TD at the cursor; empty, after telling the user, outside a cell or over several.
    cHtmlTableCell GetCurrentCell();
    // A table of that many rows and columns of empty paragraphs over the selection.
    bool InsertTable(long rows, long columns);
    void InsertRowAtCursor(bool after);
    void InsertColumnAtCursor(bool after);

    // The P the element lies in; the content of the block it lies in wrapped into a new
    // one (which the body's is not given back as).
    cHtmlElement GetParagraph(const cHtmlElement& element);
    // The paragraphs of the chosen objects or of a bare caret appended to the list; its
    // size (also into *count), 0 without a selection.
    int GetSelectedParagraphs(CArray<IHTMLElement*, IHTMLElement*>& list, int* count);

   protected:
    CHtmlEditor* m_pEditor = nullptr;
    HtmlRef<IHTMLDocument2> m_pDoc2;
    HtmlRef<IHTMLDocument3> m_pDoc3;
    HtmlRef<IPersistStreamInit> m_pPersist;
    HtmlRef<IOleCommandTarget> m_pCommands;

   public:
    int m_nDefaultFontSize = -1;  // pixels, -1 until the font-size commands work it out
  };

  // The HTML text a document is loaded from, read once from the start; it lives on its
  // caller's stack, so counting does nothing.
  class cStreamReader : public IStream {
   public:
    void SetData(const char* data, size_t size) {
      m_data.assign(data, size);
      m_pos = 0;
    }
    HRESULT QueryInterface(const GUID&, void** ppv) override {
      if (ppv) *ppv = nullptr;
      return E_NOINTERFACE;
    }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT Read(void* buffer, ULONG count, ULONG* read) override;
    HRESULT Seek(LARGE_INTEGER, DWORD, ULARGE_INTEGER*) override { return E_NOTIMPL; }

   private:
    std::string m_data;
    size_t m_pos = 0;
  };

  // The element at a position of a collection, or empty.
  static cHtmlElement GetCollectionElement(long index, IHTMLElementCollection* collection);

  // Every picture's source its full address, unless the page is a new one.
  void MakeImageSourcesAbsolute();

  // The browser's editing window ("Internet Explorer_Server") while the editor holds it:
  // no context menu in design mode, the lost focus and a paste told to the editor.
  class CMsieWnd : public CWnd {
   public:
    ~CMsieWnd() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    CHtmlEditor* m_pOwner = nullptr;

   protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  };

  // The source view: a rich edit control of the newer library when it loads, else of the
  // older one.
  class CUniRichEdit : public CWnd, public cMisc {
   public:
    ~CUniRichEdit() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL Create(DWORD exStyle, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    void SetText(const CString& text);
    CString GetText() const;
    HMODULE m_hRichEd32 = nullptr;
    HMODULE m_hRichEd20 = nullptr;
    CHtmlEditor* m_pOwner = nullptr;
  };

  CHtmlEditor();
  ~CHtmlEditor() override;

  // The editor in the placeholder's place, a child of `parent`; its state told to
  // `notify`. FALSE when the source window, the font or the view cannot be made.
  BOOL Create(CWnd* placeholder, CWnd* notify, CWnd* parent, BOOL bodyOnly, BOOL themeCompatible,
              BOOL startInDesignMode);
  // The source view or the HTML view, and in the HTML view design or browse mode.
  void SetViewMode(BOOL sourceView, BOOL designMode);
  // An empty page in place of the content.
  void NewDocument();
  void Copy();
  void MoveEditor(int x, int y, int cx, int cy, UINT flags);
  void ShowEditor(BOOL show);
  // 2139 in the source view, else 2127 in design mode, else 2126.
  UINT GetMode() const;
  // A tool bar button's OLECMDF flags for an editing command.
  DWORD GetCommandState(UINT command);
  // The document's gateway on a copy of the value.
  bool Exec(UINT command, const VARIANT& value, bool showUI);
  // The command's value as text; false, and the text empty, when it has none.
  bool QueryValueText(UINT command, CString& text);
  // The page to "DhtmlEdit.htm" in the program folder, the user asked where.
  void SaveAs();
  virtual BOOL IsReady();

  // After a load or a paste: the clean-up runs, and the editor tells, once it is in.
  void StartLoadTimer();
  cHtmlDocument& GetDocument() { return m_Document; }
  // Tells the notify window of the editor's state: message 0x0363 with the code in
  // wParam, posted when asked, else sent; nothing without a notify window.
  void Notify(UINT code, bool post);
  // The window that owns the editor's message boxes, or null.
  CWnd* GetParentWnd() const { return m_pParent; }
  UINT GetInstance() const { return m_nInstance; }
  CUniRichEdit& GetSourceWindow() { return m_RichEdit; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  HRESULT OnUpdateUI() override;
  void OnNavigateComplete2(LPCTSTR strURL) override;
  void OnBeforeNavigate2(LPCTSTR lpszURL, DWORD nFlags, LPCTSTR lpszTargetFrameName, CByteArray& baPostedData,
                         LPCTSTR lpszHeaders, BOOL* pbCancel) override;
  // The editor sets its page's mode itself, at its first navigation.
  void OnPageLoaded() override {}
  afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

 protected:
  BOOL m_bSourceView = FALSE;
  BOOL m_bShowEditor = TRUE;
  cHtmlDocument m_Document;
  CMsieWnd m_MsieWnd;
  CUniRichEdit m_RichEdit;
  CWnd* m_pNotifyWnd = nullptr;
  CWnd* m_pPlaceholder = nullptr;
  BOOL m_bBodyOnly = FALSE;
  BOOL m_bLoaded = FALSE;
  BOOL m_bCheckTags = FALSE;
  BOOL m_bNavigated = FALSE;
  BOOL m_bThemeCompatible = FALSE;
  BOOL m_bUnicodeWnd = FALSE;
  CWnd* m_pParent = nullptr;
  BOOL m_bStartInDesignMode = TRUE;
  UINT m_nInstance = 0;
  // The editor's font, which both windows were given: it lives as long as they do.
  CFont m_Font;
};
