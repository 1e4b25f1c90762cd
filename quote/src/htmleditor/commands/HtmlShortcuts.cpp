// The editing window's own keys while a page is edited (tables, saving, the rule, undo,
// redo, cut; Ctrl+N taken away from the browser; every space a non-breaking one), and
// the paragraphs a selection touches.
#include <afxdisp.h>
#include <mshtmcid.h>

#include "htmleditor/CHtmlEditor.h"

namespace {

const char kParagraphInlineTags[] = "<FONT><A><B><U><I><EM><STRONG><NOBR><DIV>";

bool Held(int key) { return (::GetKeyState(key) & 0x8000) != 0; }

}  // namespace

BOOL CHtmlEditor::CMsieWnd::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message != WM_KEYDOWN || !m_pOwner || m_pOwner->GetMode() != IDM_EDITMODE)
    return CWnd::PreTranslateMessage(pMsg);
  cHtmlDocument& doc = m_pOwner->GetDocument();
  if (Held(VK_CONTROL) && !Held(VK_SHIFT) && !Held(VK_MENU)) {
    VARIANT none;
    VariantInit(&none);
    none.vt = VT_I4;
    none.lVal = 0;
    switch (pMsg->wParam) {
      case 'H': m_pOwner->Exec(IDM_HORIZONTALLINE, none, true); return TRUE;
      case 'N': return TRUE;
      case 'O': doc.InsertColumnAtCursor(true); return TRUE;
      case 'R': doc.InsertRowAtCursor(true); return TRUE;
      case 'S': m_pOwner->SaveAs(); return TRUE;
      case 'T': doc.InsertTable(2, 2); return TRUE;
      case 'X': m_pOwner->Exec(IDM_CUT, none, true); return TRUE;
      case 'Y': m_pOwner->Exec(IDM_REDO, none, true); return TRUE;
      case 'Z': m_pOwner->Exec(IDM_UNDO, none, true); return TRUE;
      default: break;
    }
  }
  if (pMsg->wParam == VK_SPACE) {
    doc.PasteHtml("&nbsp;");
    return TRUE;
  }
  return CWnd::PreTranslateMessage(pMsg);
}

CHtmlEditor::cHtmlElement CHtmlEditor::cHtmlDocument::GetParagraph(const cHtmlElement& element) {
  cHtmlElement block = element.SkipParentTags(kParagraphInlineTags);
  if (!block.Valid()) return cHtmlElement();
  const CString tag = block.GetTagName();
  if (tag == "P") return block;
  block.SetInnerHtml("<P>" + block.GetInnerHtml() + "</P>");
  if (tag == "BODY" || tag == "TBODY") return cHtmlElement();
  return block;
}

int CHtmlEditor::cHtmlDocument::GetSelectedParagraphs(CArray<IHTMLElement*, IHTMLElement*>& list, int* count) {
  IHTMLSelectionObject* sel = nullptr;
  if (!m_pDoc2 || FAILED(m_pDoc2->get_selection(&sel)) || !sel) return 0;
  HtmlRef<IHTMLSelectionObject> held;
  held.Attach(sel);
  IDispatch* made = nullptr;
  HtmlRef<IDispatch> range;
  if (SUCCEEDED(sel->createRange(&made)) && made) range.Attach(made);
  auto add = [&](IHTMLElement* e, bool chosen) {
    cHtmlElement wrapped(e);
    if (e) e->Release();
    // A chosen picture or rule holds no text: its paragraph is the one it stands in.
    if (chosen) wrapped = wrapped.GetParentElement();
    cHtmlElement p = GetParagraph(wrapped);
    if (p.Valid()) list.Add(p.GetElement());
  };
  if (HtmlRef<IHTMLControlRange> controls = range.As<IHTMLControlRange>(IID_IHTMLControlRange)) {
    LONG n = 0;
    controls->get_length(&n);
    for (LONG i = 0; i < n; ++i) {
      IHTMLElement* e = nullptr;
      controls->item(i, &e);
      add(e, true);
    }
  } else if (HtmlRef<IHTMLTxtRange> text = range.As<IHTMLTxtRange>(IID_IHTMLTxtRange)) {
    // A bare caret: the range holds no text (its HTML may still name the inline
    // elements the caret sits in).
    BSTR words = nullptr;
    text->get_text(&words);
    if (!words || SysStringLen(words) == 0) {
      IHTMLElement* parent = nullptr;
      text->parentElement(&parent);
      add(parent, false);
    }
    SysFreeString(words);
  }
  if (count) *count = (int)list.GetSize();
  return (int)list.GetSize();
}
