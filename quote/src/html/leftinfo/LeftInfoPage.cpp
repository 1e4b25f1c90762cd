/*
 * Builds one HTML page by filling markers in nested templates from the inside out: item links go
 * into a left and a right column, the columns and a title into a table, and the tables into the
 * body. Each template is read from the given folder, and its built-in text stands in when the read
 * gives no lines. In the table and column templates a marker must be a whole line; in the others
 * it is replaced wherever it occurs. WriteHtmlFile settles the names, lets BuildPage make the text
 * and writes it beside the templates.
 */
#include "html/leftinfo/LeftInfoPage.h"

#include <KqFilePath.h>
#include <kr/paths.h>

#include <string>

#include "infoservice/protocol/InfoServicePacket.h"

const char* const g_strLeftInfoBodyDefault =
    "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
    "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">\r\n"
    "<html xmlns=\"http://www.w3.org/1999/xhtml\">\r\n"
    "<head>\r\n"
    "    <title>无标题文档</title>\r\n"
    "    <meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">\r\n"
    "    <style type=\"text/css\">\r\n"
    "        .title1{font-size:15px; font-weight:bold; color:#6F273B}\r\n"
    "        .title2{font-size:14px;color:#ffffff}\r\n"
    "        .border1 {border-bottom:#FFFFFF thin none;border-top:#FFFFFF thin none;border-left:#FFFFFF thin "
    "none;border-right:#FFFFFF thin none;}\r\n"
    "        .border2 {border-bottom:#95277D 1px solid;border-top:#95277D 1px solid;border-left:#95277D 1px "
    "solid;border-right:#95277D 1px solid; padding-left:1px; padding-bottom:1px; padding-right:1px; padding-top:1px "
    "}\r\n"
    "        .left1{padding-left:1px; padding-bottom:1px; padding-right:1px; padding-top:1px}\r\n"
    "    </style>\r\n"
    "</head>\r\n"
    "<body bgcolor=\"#7c007f\" leftmargin=\"0\" topmargin=\"0\">\r\n"
    "<table width=\"100%\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\">\r\n"
    "    <tr>\r\n"
    "        <td bgcolor=\"#7c007f\">\r\n"
    "TNKHTML_Replace_Body_Table\r\n"
    "        </td>\r\n"
    "    </tr>\r\n"
    "</table>\r\n"
    "</body>\r\n"
    "</html>";

// Both markers must stay unindented and alone on their lines, since Block looks for a line equal
// to the marker.
const char* const g_strLeftInfoTableDefault =
    "<table width=\"100%\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\">\r\n"
    "    <tr>\r\n"
    "TNKHTML_Replace_Table_Entry\r\n"
    "    </tr>\r\n"
    "    <tr>\r\n"
    "TNKHTML_Replace_Table_Item\r\n"
    "    </tr>\r\n"
    "</table>\r\n";

const char* const g_strLeftInfoEntryDefault =
    "<td height=\"22\" colspan=\"2\" align=\"center\" background=\"images/back.gif\" "
    "class=\"title1\">TNKHTML_Replace_Entry</td>\r\n";

// Both columns start from this text. The rows take the place of the marker line, inside the inner
// table.
#define KR_LEFTINFO_COLUMN                                                                            \
  "<td vAlign=top width=\"43%\" class=\"left1\">\r\n"                                                 \
  "    <table vAlign=top width=\"100%\" border=\"1\" cellspacing=\"2\" cellpadding=\"0\" class=\"border1\">\r\n" \
  "TNKHTML_Replace_Item_List\r\n"                                                                     \
  "    </table>\r\n"                                                                                  \
  "</td>"
const char* const g_strLeftInfoItemLeftDefault = KR_LEFTINFO_COLUMN;
const char* const g_strLeftInfoItemRightDefault = KR_LEFTINFO_COLUMN;
#undef KR_LEFTINFO_COLUMN

const char* const g_strLeftInfoItemDefault =
    "<tr><td class=\"border2 title2\" align=\"center\"><a href=\"TNKHTML_Replace_Item_Href\"><font "
    "color=\"white\">TNKHTML_Replace_Item</font></a></td></tr>";

namespace {

// The template's lines joined without separators, or the default itself when none loaded.
CString Joined(const CString& path, const char* fallback) {
  CTNKStringArray lines;
  // On first use the load writes the file but returns 0 with no lines, so the fallback comes back
  // whole, its line breaks included.
  if (!CTNKStringArray::LoadTemplateFile(lines, path, fallback)) return fallback;
  CString out;
  for (INT_PTR i = 0; i < lines.GetSize(); ++i) out += lines[i];
  return out;
}

// The template's lines, or the default's lines when none loaded.
void Lines(const CString& path, const char* fallback, CStringArray& out) {
  // A failed load leaves out empty, so the default is split here at the same line breaks the
  // loader uses.
  if (!CTNKStringArray::LoadTemplateFile(out, path, fallback)) SplitStringToArray(fallback, out, "\r\n");
}

CString ItemLink(const CString& folder, const CString& table, const DataItem& item) {
  CString text = Joined(folder + "leftinfo_table_Item.ini", g_strLeftInfoItemDefault);
  // The longer marker has to go first: the shorter one is its beginning, and replacing that first
  // would leave the caption followed by "_Href" as the link. Table "news" and key "12" give
  // "&news&12".
  text.Replace("TNKHTML_Replace_Item_Href", "&" + table + "&" + item.key);
  text.Replace("TNKHTML_Replace_Item", item.caption);
  return text;
}

int Columns(const CString& folder, const ZXHTMLDataTable& table, CStringArray& out) {
  out.RemoveAll();
  // A table without a name or without items gives no lines, which makes Block give none either, so
  // it leaves no trace in the page.
  if (table.name.IsEmpty() || table.items.GetSize() == 0) return 0;
  CStringArray left, right;
  Lines(folder + "leftinfo_table_Item_left.ini", g_strLeftInfoItemLeftDefault, left);
  Lines(folder + "leftinfo_table_Item_right.ini", g_strLeftInfoItemRightDefault, right);
  int l = FindStringNoCase(left, "TNKHTML_Replace_Item_List", 0);
  int r = FindStringNoCase(right, "TNKHTML_Replace_Item_List", 0);
  // Rows are placed only when both columns have their marker; otherwise the column templates go
  // out as they are.
  if (l >= 0 && r >= 0) {
    left.RemoveAt(l);
    right.RemoveAt(r);
    for (INT_PTR i = 0; i < table.items.GetSize(); ++i) {
      const CString row = "        <tr>" + ItemLink(folder, table.name, table.items[i]) + "</tr>";
      if (i % 2 == 0) left.InsertAt(l++, row);
      else right.InsertAt(r++, row);
    }
  }
  out.Append(left);
  out.Append(right);
  return (int)out.GetSize();
}

int Block(const CString& folder, const CString& name, const CStringArray& columns, CStringArray& out) {
  if (columns.GetSize() == 0) return 0;
  Lines(folder + "leftinfo_table.ini", g_strLeftInfoTableDefault, out);
  const int entry = FindStringNoCase(out, "TNKHTML_Replace_Table_Entry", 0);
  if (entry >= 0) {
    CString title = Joined(folder + "leftinfo_table_Entry.ini", g_strLeftInfoEntryDefault);
    title.Replace("TNKHTML_Replace_Entry", name);
    out[entry] = "        " + title;
  }
  const int item = FindStringNoCase(out, "TNKHTML_Replace_Table_Item", 0);
  if (item >= 0) {
    out.RemoveAt(item);
    for (INT_PTR i = 0; i < columns.GetSize(); ++i) out.InsertAt(item + i, "        " + columns[i]);
  }
  return (int)out.GetSize();
}

}  // namespace

CString CZXHTMLTableArray::BuildPage(const CString& folder) const {
  CString tables;
  for (INT_PTR t = 0; t < GetSize(); ++t) {
    // Each table needs fresh arrays: Block returns early without clearing its output, so a reused
    // one would repeat the table before.
    CStringArray columns, block;
    Columns(folder, GetAt(t), columns);
    Block(folder, GetAt(t).name, columns, block);
    for (INT_PTR i = 0; i < block.GetSize(); ++i) tables += "            " + block[i] + "\r\n";
  }
  // This text stays when the load gives no lines. Lines from a file get back the breaks that the
  // loader's split removed.
  CString page = g_strLeftInfoBodyDefault;
  CTNKStringArray body;
  if (CTNKStringArray::LoadTemplateFile(body, folder + "leftinfo_body.ini", g_strLeftInfoBodyDefault)) {
    page.Empty();
    for (INT_PTR i = 0; i < body.GetSize(); ++i) page += body[i] + "\r\n";
  }
  // With no tables the marker is replaced by nothing, which leaves a whole page with an empty
  // cell.
  page.Replace("TNKHTML_Replace_Body_Table", tables);
  return page;
}

int CZXHTMLTableArray::WriteHtmlFile(CString file, CString folder) const {
  if (file.IsEmpty()) file = "LeftInfo.htm";
  if (folder.IsEmpty()) folder = CKqFilePath::GetPath(4);
  // File names are appended directly to the folder, here and in BuildPage, so it must end in a
  // separator; a direct caller of BuildPage has to see to that itself.
  if (folder.Right(1) != "\\" && folder.Right(1) != "/") folder += "\\";
  const CString page = BuildPage(folder);
  std::string native;
  if (!kr::ResolvePath(folder + file, &native)) return 0;
  return kr::WriteFileAtomically(native, std::string((LPCSTR)page, (size_t)page.GetLength())) ? 1 : 0;
}
