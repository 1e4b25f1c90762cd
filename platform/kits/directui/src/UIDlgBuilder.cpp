// The XML dialog builder: a skin's <Window> attributes, fonts and default attribute
// lists go to the paint manager, its elements become controls.
#include <basekit/xml.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "directui/UIList.h"
#include "directui/UITreeView.h"
#include "directui/UIWindow.h"

namespace DuiLib {

// Maps a tag to a new control, which the caller owns. The comparison is case-sensitive, and an
// unknown tag gives null, which lets Parser turn to the callback.
CControlUI* CDialogBuilder::CreateStandardControl(LPCTSTR c) {
  if (!c) return nullptr;
  // Pairs a tag with its factory. The lambdas capture nothing, so they convert to plain function
  // pointers, and the cast gives them all the same return type.
  struct Entry {
    const char* tag;
    CControlUI* (*make)();
  };
  static const Entry kTags[] = {
      {"Control", [] { return (CControlUI*)new CControlUI; }},
      {"Container", [] { return (CControlUI*)new CContainerUI; }},
      {"VerticalLayout", [] { return (CControlUI*)new CVerticalLayoutUI; }},
      {"HorizontalLayout", [] { return (CControlUI*)new CHorizontalLayoutUI; }},
      {"TabLayout", [] { return (CControlUI*)new CTabLayoutUI; }},
      {"Label", [] { return (CControlUI*)new CLabelUI; }},
      {"Text", [] { return (CControlUI*)new CTextUI; }},
      {"Button", [] { return (CControlUI*)new CButtonUI; }},
      {"Option", [] { return (CControlUI*)new COptionUI; }},
      {"Edit", [] { return (CControlUI*)new CEditUI; }},
      {"RichEdit", [] { return (CControlUI*)new CRichEditUI; }},
      {"TreeView", [] { return (CControlUI*)new CTreeViewUI; }},
      {"TreeNode", [] { return (CControlUI*)new CTreeNodeUI; }},
      {"List", [] { return (CControlUI*)new CListUI; }},
      {"ListContainerElement", [] { return (CControlUI*)new CListContainerElementUI; }},
  };
  for (const Entry& e : kTags)
    if (strcmp(e.tag, c) == 0) return e.make();
  return nullptr;
}

namespace {

// Just the exact lower-case word counts; a missing attribute with an empty value is false.
bool IsTrue(const std::string& v) { return v == "true"; }

// Turns XML elements into a tree of controls. It holds the callback and manager for the whole walk
// and gathers the tags nobody could make, which CreateFromData reports if no control comes out.
class Parser {
 public:
  Parser(IDialogBuilderCallback* cb, CPaintManagerUI* m) : m_cb(cb), m_m(m) {}

  // Handles the children of node, not node itself. With a parent, each control made is added to it
  // and the first one added is returned; without one, the walk stops at the first control, which
  // becomes the root and belongs to the caller.
  CControlUI* Parse(basekit::XmlNode node, CControlUI* parent, int depth = 0) {
    CControlUI* first = nullptr;
    // Skins nest a few levels; a file nested deeper than this is no skin.
    if (depth > 64) {
      // The container at this depth stays without children, while the controls above it are kept.
      m_unknown += "(nested too deep) ";
      return nullptr;
    }
    for (basekit::XmlNode n = node.FirstChild(); n; n = n.NextSibling()) {
      if (n.Kind() != basekit::XmlNodeKind::Element) continue;
      const std::string tag = n.Name();
      // These tags carry settings and not controls, so they are passed over without being noted as
      // unknown.
      if (tag == "Window" || tag == "Font" || tag == "Default" || tag == "Image" || tag == "Include") continue;
      CControlUI* c = CDialogBuilder::CreateStandardControl(tag.c_str());
      // The callback is asked second, so it cannot replace a standard tag.
      if (!c && m_cb) c = m_cb->CreateControl(tag.c_str());
      if (!c) {
        // An unknown element is skipped along with all that is nested in it.
        m_unknown += tag + " ";
        continue;
      }
      if (m_m) {
        // The defaults for the tag go in before the element's own attributes, so that the
        // element's values win.
        if (LPCTSTR list = m_m->GetDefaultAttributeList(tag.c_str())) c->ApplyAttributeList(list);
      }
      for (basekit::XmlAttribute a = n.FirstAttribute(); a; a = a.Next())
        c->SetAttribute(a.Name().c_str(), a.Value().c_str());
      // The children are built before c joins its own parent, so a subtree is complete when it is
      // added. For a control that is no container, nested elements are ignored.
      if (CContainerUI* box = static_cast<CContainerUI*>(c->GetInterface("Container"))) Parse(n, box, depth + 1);
      if (parent) {
        CContainerUI* box = static_cast<CContainerUI*>(parent->GetInterface("Container"));
        // If the parent is no container or refuses the control, nobody has taken it over, so it is
        // deleted here and the walk goes on with the next sibling.
        if (!box || !box->Add(c)) {
          delete c;
          continue;
        }
      }
      if (!first) first = c;
      if (!parent) break;  // one root
    }
    return first;
  }

  std::string m_unknown;

 private:
  // May be null; then just the standard tags are known.
  IDialogBuilderCallback* m_cb;
  // May be null; then no default attribute lists are applied.
  CPaintManagerUI* m_m;
};

}  // namespace

// Takes either XML text, told by a leading "<", or the name of a skin to load. Both end in
// CreateFromData as bytes in text; on failure the result is null and m_sError says why.
CControlUI* CDialogBuilder::Create(LPCTSTR xml, LPCTSTR, IDialogBuilderCallback* pCallback, CPaintManagerUI* pManager,
                                   CControlUI* pParent) {
  m_sError.Empty();
  std::string text;
  if (!xml || !*xml) {
    m_sError = "no skin named";
    return nullptr;
  }
  if (xml[0] == '<') {
    // Text handed in is the program's own (GBK); the reader takes it as UTF-8.
    const int n = ::MultiByteToWideChar(936, 0, xml, -1, nullptr, 0);
    // The length includes the terminating zero, since the input is given as -1. For "<A/>" n and m
    // are both 5, and dropping the zero below leaves 4 bytes. A failed conversion falls back to a
    // length of 1.
    std::u16string wide((size_t)(n > 0 ? n : 1), u'\0');
    ::MultiByteToWideChar(936, 0, xml, -1, (LPWSTR)wide.data(), n);
    const int m = ::WideCharToMultiByte(CP_UTF8, 0, (LPCWSTR)wide.data(), -1, nullptr, 0, nullptr, nullptr);
    text.assign((size_t)(m > 0 ? m : 1), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, (LPCWSTR)wide.data(), -1, text.data(), m, nullptr, nullptr);
    if (!text.empty() && text.back() == '\0') text.pop_back();
  } else if (!CPaintManagerUI::LoadResource(xml, &text)) {
    m_sError.Format("skin %s not found", xml);
    return nullptr;
  }
  CControlUI* c = CreateFromData(text.data(), text.size(), pCallback, pManager, pParent);
  // CreateFromData has set the reason; for a named skin its name is put in front.
  if (!c && xml[0] != '<') m_sError = CDuiString(xml) + ": " + m_sError;
  return c;
}

CControlUI* CDialogBuilder::CreateFromData(const void* data, size_t size, IDialogBuilderCallback* pCallback,
                                           CPaintManagerUI* pManager, CControlUI* pParent) {
  m_sError.Empty();
  basekit::XmlDocument doc;
  basekit::XmlParseResult r = doc.LoadBuffer(data, size);
  if (!r) {
    m_sError.Format("%s at byte %ld", r.description.c_str(), r.offset);
    return nullptr;
  }
  basekit::XmlNode root = doc.DocumentElement();
  if (!root) {
    m_sError = "skin without elements";
    return nullptr;
  }
  // Window attributes, fonts and default lists are handed over before the controls are parsed,
  // because Parser asks the manager for the defaults of each tag. Without a manager they are
  // skipped.
  if (pManager && root.Name() == "Window") {
    for (basekit::XmlAttribute a = root.FirstAttribute(); a; a = a.Next())
      pManager->SetWindowAttribute(a.Name().c_str(), a.Value().c_str());
    for (basekit::XmlNode n = root.FirstChild(); n; n = n.NextSibling()) {
      if (n.Kind() != basekit::XmlNodeKind::Element) continue;
      if (n.Name() == "Font") {
        // A font without a usable size gets 12.
        pManager->AddFont(n.Attribute("name").Value().c_str(), n.Attribute("size").AsInt(12),
                          IsTrue(n.Attribute("bold").Value()), IsTrue(n.Attribute("underline").Value()),
                          IsTrue(n.Attribute("italic").Value()), IsTrue(n.Attribute("default").Value()));
      } else if (n.Name() == "Default") {
        pManager->AddDefaultAttributeList(n.Attribute("name").Value().c_str(), n.Attribute("value").Value().c_str());
      }
    }
  }
  Parser parser(pCallback, pManager);
  // Parse looks at children. For a Window root these are its controls; for any other root the
  // document node is passed, so that the root element itself becomes a control.
  CControlUI* c = parser.Parse(root.Name() == "Window" ? root : doc.Root(), pParent);
  if (!c) m_sError = parser.m_unknown.empty() ? "skin without controls" : ("unknown tags: " + parser.m_unknown).c_str();
  return c;
}

}  // namespace DuiLib
