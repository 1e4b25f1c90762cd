// The service table of the quote server's 0x0C0A answer: the rows whose site code has one
// character are groups, longer codes are services of the group named by their first one.
#include "frame/info/ServicePage.h"

#include <KqBaseMainFrame.h>
#include <KqFilePath.h>
#include <WriteReadStandardConfig.h>

#include <Log.h>

#include <map>
#include <memory>
#include <vector>

#include "frame/KqChildFrame.h"
#include "frame/MainFrame.h"
#include "infoservice/protocol/InfoServicePacket.h"
#include "infoservice/protocol/ServiceRequest.h"

namespace kr::quote {

namespace {

const CStringArray* Column(const AnswerFieldMap& table, const char* name) {
  CStringArray* values = nullptr;
  return table.Lookup(name, values) ? values : nullptr;
}

// Columns may be missing or shorter than the site column that sets the row count, so each optional
// cell is tested with this before it is read.
bool Has(const CStringArray* column, INT_PTR row) { return column && row < column->GetSize(); }

// Names that would break the INI file's lines or sections are kept out of it.
bool SafeIniKey(const CString& name) { return name.FindOneOf("=[];\r\n") < 0; }

// The map owns its records, and they are released as char arrays. A record already under the key
// is freed before it is replaced, except when it is the very same one.
void PutRecord(CMapStringToPtr& map, const CString& key, ServiceCheckItem* item) {
  void* old = nullptr;
  if (map.Lookup(key, old) && old != item) delete[] static_cast<char*>(old);
  map.SetAt(key, item);
}

ServiceCheckItem* CountRecord(int32_t number) {
  ServiceCheckItem* item = NewServiceCheckItem();
  item->l_service_no = number;
  return item;
}

// The number holds red in its lowest byte, while HTML wants red first, so the three byte pairs are
// swapped: 255 is formatted as 0000FF and becomes #FF0000.
CString ColourText(const CString& value) {
  CString hex;
  hex.Format("%06X", (unsigned)atol(value));
  return "#" + hex.Right(2) + hex.Mid(2, 2) + hex.Left(2);
}

}  // namespace

// Works character by character, so an "&" written by one replacement is not escaped again by the
// next.
CString EscapeHtml(const CString& text) {
  CString out;
  for (int i = 0; i < text.GetLength(); ++i) {
    switch (text[i]) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += text[i];
    }
  }
  return out;
}

// Gives an empty string when the file cannot be opened, is empty or is larger than 16777216 bytes.
// A template without the marker comes back unchanged, and the value is lost.
CString FillTemplateFile(const CString& marker, const CString& value, const CString& path) {
  CFile file;
  if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary)) return CString();
  const ULONGLONG length = file.GetLength();
  if (length == 0 || length > (1u << 24)) return CString();
  std::vector<char> bytes((size_t)length);
  const UINT got = file.Read(bytes.data(), (UINT)bytes.size());
  CString text(bytes.data(), (int)got);
  text.Replace(marker, value);
  return text;
}

// Each entry is "name|number|colour|show type", as BuildServicePage joins it; entries with fewer
// than four parts are left out. The ordinal makes the key of the block, KeyId0 for the first, and
// all lines of one block share it.
CString BuildServiceGroupHtml(const CString& group, const CStringArray& entries, const CString& folder, int ordinal) {
  const CString shownGroup = EscapeHtml(group);
  const CString item = FillTemplateFile("@@@Item@@@", shownGroup, folder + "Item.txt");
  CString key;
  key.Format("KeyId%d", ordinal);
  CString lines;
  for (INT_PTR i = 0; i < entries.GetSize(); ++i) {
    CStringArray parts;
    SplitStringToArray(entries[i], parts, "|");
    if (parts.GetSize() < 4) continue;
    CString line = FillTemplateFile("@@@SubItem@@@", EscapeHtml(parts[0]), folder + "SubItem.txt") + "\r\n";
    // The group's plain name has to go in here: once the lines stand in the body, a marker still
    // left in them would be replaced by the whole filled Item.txt.
    line.Replace("@@@Item@@@", shownGroup);
    line.Replace("@@@Key@@@", key);
    line.Replace("@@@SubItemID@@@", EscapeHtml(parts[1]));
    line.Replace("@@@FontColor@@@", parts[2].IsEmpty() || parts[2] == "0" ? CString("#000000") : EscapeHtml(parts[2]));
    line.Replace("@@@ShowType@@@", parts[3].IsEmpty() ? CString("1") : EscapeHtml(parts[3]));
    lines += line;
  }
  CString result = FillTemplateFile("@@@SubItem@@@", lines, folder + "Body.txt");
  // The item goes in before the key, so a key marker inside Item.txt is filled by the next step as
  // well.
  result.Replace("@@@Item@@@", item);
  result.Replace("@@@Key@@@", key);
  return result;
}

// Works in two passes over the rows: the first collects the groups, the second hangs the services
// on them, so a service may stand before its group in the table. True means that leftinfo.htm and
// the InfoTree.ini entries were gone through, and the caller then reloads the tree bar.
bool BuildServicePage(const AnswerFieldMap& table, const CString& folder) {
  // With fewer than two columns the page is overwritten with an empty one, so the services of an
  // earlier answer do not stay on show.
  if (table.GetCount() < 2) {
    WriteTextFile(CString(), folder + "leftinfo.htm");
    return false;
  }
  SrvCheckInfoEx& rights = CKqBaseMainFrame::m_sSrvCheckInfo;
  rights.DeleteMap();
  const CStringArray* viewType = Column(table, "c_view_type");
  const CStringArray* depart = Column(table, "l_depart_no");
  const CStringArray* user = Column(table, "vc_user_no");
  const CStringArray* site = Column(table, "vc_service_site");
  const CStringArray* name = Column(table, "vc_service_name");
  const CStringArray* number = Column(table, "l_service_no");
  const CStringArray* colour = Column(table, "l_color");
  const CStringArray* title = Column(table, "l_title");
  if (!site || !name || !number || !colour || !title) return false;

  // Group code -> the group's first name (later rows of the code add nothing that is used).
  std::map<char, CString> groups;
  const INT_PTR rows = site->GetSize();
  for (INT_PTR r = 0; r < rows; ++r) {
    const CString& code = (*site)[r];
    if (code.GetLength() != 1 || !Has(name, r) || (*name)[r].IsEmpty() || !Has(number, r)) continue;
    // emplace keeps the name already stored, so the first row of a group code names the group.
    groups.emplace(code[0], (*name)[r]);
    void* have = nullptr;
    if (!rights.m_mapSubItem.Lookup((*name)[r], have)) rights.m_mapSubItem.SetAt((*name)[r], CountRecord(0));
  }

  // The blocks in the order each group gets its first service; groups of one name share one.
  struct Block {
    CString group;
    CStringArray entries;
  };
  // The blocks are held by pointer, so the address blockOf returns stays valid when the vector
  // grows.
  std::vector<std::unique_ptr<Block>> blocks;
  auto blockOf = [&](const CString& group) {
    for (auto& b : blocks)
      if (b->group == group) return b.get();
    blocks.push_back(std::make_unique<Block>());
    blocks.back()->group = group;
    return blocks.back().get();
  };
  const CString infoTree = folder + "InfoTree.ini";
  int count = 0;
  for (INT_PTR r = 0; r < rows; ++r) {
    const CString& code = (*site)[r];
    if (code.GetLength() <= 1 || !Has(name, r) || !Has(colour, r) || !Has(number, r) || (*name)[r].IsEmpty()) continue;
    // The first character of the code finds the group: with a row "A", the code "A01" belongs to
    // it. A service whose group has no row is left out of the page, the INI file and the records.
    const auto group = groups.find(code[0]);
    if (group == groups.end()) continue;
    const CString& service = (*name)[r];
    const CString& no = (*number)[r];
    // An empty show type is shown as type 1 rather than dropped from the page.
    CString shown = Has(viewType, r) ? (*viewType)[r] : CString("1");
    if (shown.IsEmpty()) shown = "1";
    // The order of the four parts is what BuildServiceGroupHtml reads back by index.
    blockOf(group->second)->entries.Add(service + "|" + no + "|" + ColourText((*colour)[r]) + "|" + shown);
    if (SafeIniKey(service))
      CWriteReadStandardConfig::WriteConfigString("_系统信息_", service, no + "\\" + no + ";" + no + "\\%s", infoTree);
    else
      Log::warn("service \"%s\" left out of InfoTree.ini: its name cannot be a key there", (LPCSTR)service);
    if (Has(title, r) && !(*title)[r].IsEmpty()) {
      ServiceCheckItem* item = CountRecord((int32_t)atol(no));
      if (Has(depart, r)) item->l_depart_no = (int32_t)atol((*depart)[r]);
      if (Has(user, r)) strncpy(item->vc_user_no, (*user)[r], sizeof item->vc_user_no - 1);
      PutRecord(rights.m_mapClass, service, item);
      rights.m_mapTitle.SetAt(atol(no), atol((*title)[r]));
      void* have = nullptr;
      // The first pass put group names into this map with number 0, so the look-up succeeds for a
      // service that shares its name with a group. The running number grows only for such
      // services.
      if (rights.m_mapSubItem.Lookup(service, have)) PutRecord(rights.m_mapSubItem, service, CountRecord(++count));
    }
  }

  CString body;
  int ordinal = 0;
  for (const auto& b : blocks) {
    if (b->entries.IsEmpty()) continue;
    // The ordinal rises per block written, which keeps the KeyId values of the page distinct.
    body += BuildServiceGroupHtml(b->group, b->entries, folder, ordinal++) + "\r\n";
  }
  WriteTextFile(FillTemplateFile("@@@Body@@@", body, folder + "Main.txt"), folder + "leftinfo.htm");
  return true;
}

// The slot lives inside the function, so it is built on first use and does not depend on the
// start-up order of other globals.
std::function<void(CControlBar* bar, const CString& file)>& InfoTreeReloadSlot() {
  static std::function<void(CControlBar*, const CString&)> slot;
  return slot;
}

void ReloadInfoTreeBar() {
  auto* main = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
  CControlBar* bar = nullptr;
  // The order of the tests matters: Lookup fills bar before it is read, and the slot is called
  // only when a handler was set and the bar still has a window.
  if (main && main->m_mapBars.Lookup(0x1005, bar) && bar && ::IsWindow(bar->GetSafeHwnd()) && InfoTreeReloadSlot())
    InfoTreeReloadSlot()(bar, "InfoTree.ini");
}

}  // namespace kr::quote

void CKqChildFrame::BuildServicePage(const AnswerFieldMap& table, const void* packet) {
  if (!packet) return;
  // On false the bar is not reloaded, since no service entries were written to InfoTree.ini. The
  // packet serves only as a null check here; the rows come from the table.
  if (!kr::quote::BuildServicePage(table, CKqFilePath::GetPath(4))) return;
  kr::quote::ReloadInfoTreeBar();
}
