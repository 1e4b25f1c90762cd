// The editor's command gateway: the page's own editing commands passed through, the
// font size in pixels that the page's commands cannot give, and saving the page.
#include <afxdisp.h>
#include <mshtmcid.h>

#include "KqTools.h"
#include "htmleditor/CHtmlEditor.h"
#include "htmleditor/dom/HtmlText.h"

namespace {

// Routes editing commands by number: the pixel font size is handled here, and every other command
// goes to the page's own command target under CGID_MSHTML. Setting a size lets the page mark the
// selection with FONT elements and then rewrites those marks as a style, while reading a size
// climbs from the selection through its parents. The document's Exec takes over the VARIANT it is
// given and clears it, so the editor's Exec hands it a copy and leaves the caller's value intact.
constexpr UINT kPixelFontSize = 5005;
// FONT is left out so that a climb over these tags stops at a FONT, the element that can carry the
// size.
const char kFontInlineTags[] = "<A><B><U><I><EM><STRONG><NOBR>";

// The FONT size attribute's steps in pixels, 1 to 7.
const int kFontSteps[] = {10, 14, 16, 18, 24, 32, 48};

// Reading stops at the first character that is no digit: "3" gives 3, while "+1" and an empty text
// give 0, which GetFontSize takes as no step.
int LeadingNumber(const CString& text) {
  int n = 0;
  for (int i = 0; i < text.GetLength() && text[i] >= '0' && text[i] <= '9'; ++i) n = n * 10 + (text[i] - '0');
  return n;
}

}  // namespace

// The VARIANT is a shallow copy, so clearing it frees the string the caller's own struct still
// points to. A caller must neither use nor clear its value afterwards, whatever the result.
bool CHtmlEditor::cHtmlDocument::Exec(UINT command, VARIANT value, bool showUI) {
  if (command == kPixelFontSize) {
    bool ok = value.vt == VT_I4 && SetFontSize((unsigned)value.lVal);
    VariantClear(&value);
    return ok;
  }
  HRESULT hr = E_FAIL;
  if (m_pCommands)
    hr = m_pCommands->Exec(&CGID_MSHTML, command, showUI ? OLECMDEXECOPT_DODEFAULT : OLECMDEXECOPT_DONTPROMPTUSER,
                           &value, nullptr);
  VariantClear(&value);
  return SUCCEEDED(hr);
}

bool CHtmlEditor::cHtmlDocument::QueryValue(UINT command, VARIANT* out) {
  if (!out) return false;
  if (command == kPixelFontSize) {
    // The clear reads the type already in the output, so the caller must have initialised it.
    VariantClear(out);
    out->vt = VT_I4;
    out->lVal = GetFontSize();
    return true;
  }
  return m_pCommands && SUCCEEDED(m_pCommands->Exec(&CGID_MSHTML, command, OLECMDEXECOPT_DODEFAULT, nullptr, out));
}

bool CHtmlEditor::cHtmlDocument::SetFontSize(unsigned pixels) {
  // The page's own size command leaves the selection in FONTs with a size attribute,
  // which are then given the pixels instead.
  VARIANT seven;
  VariantInit(&seven);
  seven.vt = VT_BSTR;
  seven.bstrVal = kr::afx::BstrFromText("7");
  // Exec frees the string on success and on failure, so this method does not clear it.
  if (!Exec(IDM_FONTSIZE, seven, true)) return false;
  cHtmlElement at = GetSelectedElement(true).SkipParentTags(kFontInlineTags);
  if (!at.Valid()) return false;
  CString size;
  size.Format("%upx", pixels);
  ApplyFontSize(at, size);
  return true;
}

// Walks the whole subtree, going on below a FONT it has changed. With size "20px", a FONT with
// Size 7 loses that attribute and gets a font-size of 20px; a FONT without Size keeps its look.
void CHtmlEditor::cHtmlDocument::ApplyFontSize(cHtmlElement& element, const CString& size) {
  if (element.GetTagName() == "FONT" && !element.GetAttribute("Size").IsEmpty()) {
    element.RemoveAttribute("Size");
    element.GetStyle().SetProperty(spFontSize, size);
  }
  IHTMLElementCollection* children = nullptr;
  long n = element.GetChildren(&children);
  for (long i = 0; i < n; ++i) {
    cHtmlElement child = GetCollectionElement(i, children);
    if (child.Valid()) ApplyFontSize(child, size);
  }
  if (children) children->Release();
}

// The nearest FONT with a usable size wins, and its style counts before its Size attribute. A FONT
// that sets neither, such as one with only a colour, is climbed past; the first other block ends
// the search with the page's default.
int CHtmlEditor::cHtmlDocument::GetFontSize() {
  cHtmlElement at = GetSelectedElement(true);
  for (;;) {
    at = at.SkipParentTags(kFontInlineTags);
    if (!at.Valid() || at.GetTagName() != "FONT") return GetDefaultFontSize();
    cHtmlStyle style = at.GetStyle();
    if (style.Valid()) {
      int px = CssLengthToPixels(style.GetProperty(spFontSize));
      if (px > 0) return px;
    }
    int step = LeadingNumber(at.GetAttribute("Size"));
    // Keeps the index inside the table: Size 5 reads entry 4, 24 pixels.
    if (step >= 1 && step <= 7) return kFontSteps[step - 1];
    at = at.GetParentElement();
  }
}

int CHtmlEditor::cHtmlDocument::GetDefaultFontSize() {
  // A value below 4 counts as not yet known. A BODY rule that is absent or gives less than 4
  // pixels ends as 16, and the result is kept for later calls.
  if (m_nDefaultFontSize >= 4) return m_nDefaultFontSize;
  cHtmlStyle body = GetEmbeddedStyleSheet().FindRule("BODY");
  m_nDefaultFontSize = body.Valid() ? CssLengthToPixels(body.GetProperty(spFontSize)) : 0;
  if (m_nDefaultFontSize < 4) m_nDefaultFontSize = 16;
  return m_nDefaultFontSize;
}

bool CHtmlEditor::Exec(UINT command, const VARIANT& value, bool showUI) {
  VARIANT copy;
  VariantInit(&copy);
  if (FAILED(VariantCopy(&copy, &value))) return false;
  return m_Document.Exec(command, copy, showUI);
}

bool CHtmlEditor::QueryValueText(UINT command, CString& text) {
  VARIANT value;
  VariantInit(&value);
  if (!m_Document.QueryValue(command, &value)) {
    VariantClear(&value);
    text.Empty();
    return false;
  }
  text = VariantToText(value);
  VariantClear(&value);
  return true;
}

void CHtmlEditor::SaveAs() {
  // A drive root is no place the user can write to: the program's own folder is.
  VARIANT file;
  VariantInit(&file);
  file.vt = VT_BSTR;
  file.bstrVal = kr::afx::BstrFromText(CKqTools::ZetGetCurrentExeBasePath() + "DhtmlEdit.htm");
  // This Exec works on a copy, so the string still belongs to this method and is cleared below.
  bool ok = Exec(IDM_SAVEAS, file, true);
  VariantClear(&file);
  if (ok) return;
  ::MessageBoxA(m_pParent ? m_pParent->GetSafeHwnd() : nullptr, "Error saving the file", "Error",
                MB_OK | MB_ICONERROR);
}
