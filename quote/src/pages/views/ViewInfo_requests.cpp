// CViewInfo: what the page asks the information server, what it does with the answers,
// the title list, and the text shown as a local HTML page.
#include <afxcmn.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#include "InfoRequests.h"
#include "KqBase.h"
#include "KqBaseMainFrame.h"
#include "KqFilePath.h"
#include "KqTools.h"
#include "PublicData.h"
#include "frame/KqChildFrame.h"
#include "info/text/InfoTextCtrl.h"
#include "infoservice/items/InfoItemPackets.h"
#include "infoservice/records/InfoItems.h"
#include "kr/paths.h"
#include "net/CommDispatch.h"
#include "pages/tabs/ZetCoolTab.h"
#include "pages/views/InfoHtml.h"
#include "pages/views/ViewInfo.h"
#include "settings/IniReaders.h"

using namespace kr::quote::infopage;

namespace {

// The title goes in lParam as a bare pointer; SendMessage returns only after the window has
// handled it, so the string has to live no longer than the call.
constexpr UINT kOwnerTitle = 11027;
constexpr short kBackColour = 83, kForeColour = 84, kTextFont = 2009;
// The size of a raw list record: an item, its instrument and its combined request string.
constexpr int kRawRecord = 520;
// Offsets inside a raw record: the item lies at 0, the instrument at 256, and the request string
// has the 520 - 264 = 256 bytes up to the record's end.
constexpr int kCodeAt = 256, kUnionAt = 264;
constexpr int kBig5FlagAt = 199;
// The text of a text answer: its length at 416, the text from 420.
constexpr size_t kTextLengthAt = 416, kTextAt = 420;

// A window object can outlive its window, so both the pointer and the handle are checked before a
// child is used.
bool Live(CWnd* w) { return w && ::IsWindow(w->GetSafeHwnd()); }

CString InfoPathFile() { return CKqFilePath::GetPath(4) + "infopath.ini"; }

// A missing file, section or key gives an empty string, and a value is cut at 1023 characters by
// the buffer.
CString ReadIni(const CString& file, const CString& section, const CString& key) {
  char value[1024] = "";
  ::GetPrivateProfileStringA(section, key, "", value, sizeof value, file);
  return value;
}

void ReportError(int line, const char* what) {
  CString text;
  text.Format("Quoteboard ViewInfo(%d): %s", line, what);
  CKqTools::WriteError(text);
}

// Copies as many bytes as CodeInfo's code field holds, so the page's code field must be at least
// that long.
CodeInfo PageCode(const PageViewInfo* info) {
  CodeInfo code{};
  code.m_marketType = info->m_nMarket;
  std::memcpy(code.m_code, info->m_szCode, sizeof code.m_code);
  return code;
}

// The code field may be filled to its last byte without a closing zero, so strnlen bounds the
// read.
CString CodeText(const CodeInfo& code) {
  CString text(code.m_code, (int)strnlen(code.m_code, sizeof code.m_code));
  text.Trim();
  return text;
}

}  // namespace

// The comparison needs the key with its "%s" still in place. That is why BuildRequest fills in the
// market name on a copy and leaves m_strPathKey as the template. A key that matches none of the
// three, such as the F10 one set in ShowStockPage, gives 80.
int CViewInfo::IndexKindOfPathKey() const {
  if (m_strPathKey.CompareNoCase("%s分时资讯路径") == 0) return 96;
  if (m_strPathKey.CompareNoCase("%s盘后资讯路径") == 0) return 105;
  if (m_strPathKey.CompareNoCase("%s特色资讯路径") == 0) return 101;
  return 80;
}

void CViewInfo::SetText(const CString& text) {
  if (Live(m_pInfoText)) m_pInfoText->SetText(text);
}

// Returns a buffer made for SendRequest, which frees it with delete[], and sets length to match.
// Null means there is nothing to send: the instrument or the user entry was not found, or the page
// is served by the browser instead. Instrument pages, or any page in tab mode, are handled first,
// then the browser kind, then the user's own entries.
char* CViewInfo::BuildRequest(short& length) {
  length = 0;
  const int kind = InfoKind();
  PageViewInfo* page = CKqView::GetPageInfo();
  if (kind == kStockInfo || kind == kStockInfoList || m_nTabMode) {
    InfoIndex* category = GetCurTabItem();
    const CodeInfo code = PageCode(page);
    const StockUserInfo* stock = CKqBaseMainFrame::GetStockUserInfo(&code, 0);
    if (!stock) return nullptr;
    m_strTitle = stock->GetName().Left(16);
    m_bBrowserMode = 0;
    // With a category chosen its text is asked for; without one the list of categories is asked
    // for first, and the answer fills the tabs through OnInfoIndexAnswer.
    const int type = category ? kInfoTextRequest : kInfoIndexRequest2;
    CString key = m_strPathKey;
    key.Replace("%s", GetNameByMarketMain(code.m_marketType));
    const CString value = ReadIni(InfoPathFile(), ZetGetCurrentZiXunSrv(), key);
    // The lower-case copy serves only the search; the address is built from value, whose letter
    // case may matter. Both the scheme and a "%s" are needed: an address without a place for the
    // code goes on to the server request below.
    CString lower = value;
    lower.MakeLower();
    if ((lower.Find("http:") >= 0 || lower.Find("https:") >= 0) && lower.Find("%s") >= 0) {
      // The company page on the web: the code in the template, nothing asked.
      m_strHomeUrl = WebAddressOf(FillAddressTemplate(value, CodeText(code)));
      m_bBrowserMode = 1;
      if (!m_strHomeUrl.IsEmpty()) OpenInBrowser(m_strHomeUrl, 1);
      if (Live(m_pInfoText)) m_pInfoText->SendMessage(kOwnerTitle, 0, (LPARAM)(LPCSTR)m_strTitle);
      LayoutChildren();
      return nullptr;
    }
    if (Live(m_pInfoText)) m_pInfoText->SendMessage(kOwnerTitle, 0, (LPARAM)(LPCSTR)m_strTitle);
    char* request = GetInfoRequestData(&code, GetPacketIndex(1), length, type, m_strPathKey, (long)GetInfoKey(),
                                       category, CString(), CString(), "infopath.ini");
    UpdateMainTitle(0);
    LayoutChildren();
    return request;
  }
  // The null result sends RequestData on to its own browser step, which opens the view for this
  // kind.
  if (kind == kBrowser) {
    m_bBrowserMode = 1;
    GetHtmlView();
    LayoutChildren();
    return nullptr;
  }
  if (kind >= kUserFirst && kind <= kUserLast) {
    // The entries with a value over all sections of userdefinfo.ini, in file order.
    const CString file = CKqFilePath::GetPath(4) + "userdefinfo.ini";
    CStringArray sections;
    ReadIniSectionNames(file, sections);
    // Kind kUserFirst + 1 stands for entry 0. kUserFirst itself gives -1, which no entry matches,
    // so it ends at the empty-value return.
    int n = kind - (kUserFirst + 1);
    CString value, section;
    for (INT_PTR s = 0; s < sections.GetSize() && value.IsEmpty(); ++s) {
      CStringArray keys, values;
      ReadIniSectionEntries(file, sections[s], keys, &values);
      for (INT_PTR k = 0; k < values.GetSize(); ++k) {
        // Empty values are not counted, and n runs on from one section to the next. With the
        // values x, empty, y in the first section and z in the second, n = 2 passes x and y and
        // picks z.
        if (values[k].IsEmpty()) continue;
        if (n-- == 0) {
          value = values[k];
          section = sections[s];
          break;
        }
      }
    }
    if (value.IsEmpty()) return nullptr;
    m_strTitle = section;
    CStringArray parts;
    CKqTools::AnalyzeStr(value, ",", parts);
    // A first field of "1" marks the second field as a web address. With any other first field the
    // second is the path for the server, and a value without a second field is the path as a
    // whole.
    if (parts.GetSize() >= 2 && parts[0].Trim() == "1") {
      m_bBrowserMode = 1;
      const CString address = WebAddressOf(parts[1]);
      if (!address.IsEmpty()) OpenInBrowser(address, 1);
      LayoutChildren();
      return nullptr;
    }
    m_bBrowserMode = 0;
    LayoutChildren();
    const CString path = parts.GetSize() >= 2 ? parts[1] : value;
    InfoIndex item{};
    // The item is zeroed and the title cut one byte short of the field, so the title stays
    // zero-terminated.
    const CString title = section.Left((int)sizeof item.m_szTitle - 1);
    std::memcpy(item.m_szTitle, (LPCSTR)title, title.GetLength());
    const CodeInfo code = PageCode(page);
    return GetInfoRequestData(&code, GetPacketIndex(1), length, kInfoUserTextRequest, path, (long)GetInfoKey(), &item,
                              CString(), CString(), CString());
  }
  return nullptr;
}

// The request depends on the page's own state alone; of the arguments only length is used, and the
// stock and the arrays are left untouched.
char* CViewInfo::GetRequestData(StockUserInfo*&, int, short& length, int, StockArray*, CArray<char*, char*>*,
                                CArray<short, short>*) {
  return BuildRequest(length);
}

// Takes ownership of request: it is freed here even when there is no frame or no length, so the
// caller must not use it afterwards. A null request does nothing.
void CViewInfo::SendRequest(char* request, short length, int nServer) {
  if (!request) return;
  // Byte 2 of a request is its packet index. It is stored before the data goes out, because
  // OnPageAnswer accepts a text answer only when its byte 2 is the same.
  if (length >= 4) m_cTextIndex = (uint8_t)request[2];
  if (length > 0)
    if (CKqChildFrame* frame = GetChildFrame()) frame->SendData(request, length, nServer, 0);
  delete[] request;
}

void CViewInfo::RequestData() {
  // The kind the page asked with: an address opened on the way makes it a browser page.
  const int kind = InfoKind();
  short length = 0;
  char* request = BuildRequest(length);
  if (request) {
    SendRequest(request, length, 1);
    return;
  }
  // A null request alone does not lead to the browser: an instrument or user page that was not
  // found also returns null and simply stays as it is.
  if ((kind == kBrowser || (kind == kBrowserQuiet && Live(m_pInfoText))) && !m_nTabMode) {
    if (kind == kBrowserQuiet) m_bShowAddressBar = 0;
    OpenInBrowser(CString(), 1);
  }
}

// An answer starts with its type in bytes 0 and 1, the packet index in byte 2 and the view's key
// in bytes 4 to 7, hence the minimum of 8 bytes. The fields are copied out with memcpy, which asks
// nothing of the buffer's alignment. Answers of other kinds or types go to the base class.
LRESULT CViewInfo::OnPageAnswer(WPARAM wParam, LPARAM lParam) {
  const auto* rec = reinterpret_cast<const CNI_ReceiveData*>(lParam);
  if (rec && rec->m_lKind == 4 && rec->m_pData && rec->m_nReceived >= 8) {
    uint16_t type = 0;
    uint32_t key = 0;
    std::memcpy(&type, rec->m_pData, 2);
    std::memcpy(&key, rec->m_pData + 4, 4);
    if (type == kInfoIndexRequest || type == kInfoIndexRequest2) {
      // An index answer is matched by the key alone. One with another key is dropped here, not
      // passed to the base class.
      if (key == GetInfoKey()) OnInfoIndexAnswer((WPARAM)IndexKindOfPathKey(), lParam);
      return 0;
    }
    if (type == kInfoTextRequest || type == kInfoUserTextRequest) {
      // Only the answer to the view's last text request: other windows' requests move the
      // process's packet index on in between.
      if (key != GetInfoKey() || rec->m_pData[2] != m_cTextIndex) return 0;
      // An answer too short to hold a text still counts as the answer: the text stays empty and is
      // shown as such.
      CString text;
      if (rec->m_nReceived >= kTextAt) {
        uint32_t n = 0;
        std::memcpy(&n, rec->m_pData + kTextLengthAt, 4);
        // The stated length is cut to the bytes that arrived: with 1000 stated and 700 received,
        // 700 - 420 = 280 are read.
        n = std::min<uint32_t>(n, rec->m_nReceived - kTextAt);
        const char* p = reinterpret_cast<const char*>(rec->m_pData + kTextAt);
        // An extended item's text is followed by its attachments' names, which are no text.
        const bool tabs = InfoKind() == kStockInfo || InfoKind() == kStockInfoList || m_nTabMode;
        // The parser needs the item that was asked for: the chosen category when the page works
        // with tabs, otherwise the list line that OpenListItem stored in m_pCurItem.
        const InfoIndex* asked = tabs ? GetCurTabItem() : static_cast<const InfoIndex*>(m_pCurItem);
        InfoContentText body;
        if (asked && InfoItemAnnexCount(*asked) > 0 &&
            ParseInfoContent(asked, p, (int32_t)n, body, nullptr, nullptr, nullptr)) {
          // The text ends at its first zero, which may come before the CR LF the split adds.
          const int32_t shown = body.data ? (int32_t)strnlen(body.data, (size_t)body.length) : 0;
          text = shown < body.length ? CString(body.data, (int)shown) : body.ToString();
        } else {
          text = CString(p, (int)strnlen(p, n));
        }
      }
      // Mode -1 leaves the choice between browser and text window to the content.
      WriteInfoHtml(text, -1);
      return 0;
    }
  }
  return CViewCutPage::OnPageAnswer(wParam, lParam);
}

// The answer is parsed into a local array first, so one that cannot be read leaves the present
// categories and tabs alone. The old entries must go before the new ones are appended, and the
// tabs are filled from the result.
LRESULT CViewInfo::OnInfoIndexAnswer(WPARAM nKind, LPARAM lRecord) {
  CInfoIndexArray parsed;
  if (!OnCommInfoData((UINT)nKind, lRecord, &parsed, nullptr)) return 0;
  FreeCategories();
  m_ayInfoIndex.Append(parsed);
  FillCategoryTabs();
  LayoutChildren();
  return 0;
}

// A positive option value names the file, so 12 gives "12.htm" and pages with different options do
// not overwrite each other; zero and negative values share "content.htm".
CString CViewInfo::HtmlFileName() {
  const PageViewInfo* info = CKqView::GetPageInfo();
  CString name;
  if (info->m_nOptions > 0)
    name.Format("%d.htm", (int)info->m_nOptions);
  else
    name = "content.htm";
  return CKqFilePath::GetPath(15) + name;
}

// The text ends in one of three ways: a lone web address is opened, HTML is written to the page
// file and opened from there, and anything else goes to the text window. nMode decides only for
// text that is not recognised as HTML or as an address; -1 then means the text window.
void CViewInfo::WriteInfoHtml(const CString& textIn, int nMode, const char* pszTitle) {
  CString text = textIn;
  text.TrimLeft();
  bool html = CountsAsHtml(text);
  CString address;
  if (LooksLikeAddress(text)) {
    CStringArray lines;
    CKqTools::AnalyzeStr(text, "\r\n", lines);
    // Only a single line under 256 characters counts as an address to open. An article that merely
    // begins with one stays a text.
    if (text.GetLength() < 256 && lines.GetSize() <= 1) {
      html = true;
      address = WebAddressOf(text);
    }
  }
  m_bBrowserMode = html ? 1 : (nMode == -1 ? 0 : nMode);
  if (m_bBrowserMode) {
    if (LooksLikeAddress(text) && html && !CountsAsHtml(text)) {
      // Only a web address opens; any other "address" shows as the text it is.
      if (!address.IsEmpty()) {
        OpenInBrowser(address, 1);
        return;
      }
      m_bBrowserMode = 0;
    }
  }
  // Asked again because the step above may have taken the page back to text mode.
  if (m_bBrowserMode) {
    const InfoIndex* category = GetCurTabItem();
    HtmlLook look;
    look.big5 = category && reinterpret_cast<const uint8_t*>(category)[kBig5FlagAt] != 0;
    // Each setting is optional: where the data, the font or a colour is missing, HtmlLook keeps
    // the value it was made with.
    if (CPublicData* data = GetZetPublicData()) {
      if (FontProperty* f = data->GetFontEntry(kTextFont)) {
        if (CFont* font = f->GetFont()) {
          LOGFONT lf{};
          font->GetLogFont(&lf);
          look.fontFace = lf.lfFaceName;
          // lfHeight is negative when it gives a character height, so its sign is dropped: -16
          // becomes 16 - 12 = 4.
          look.fontSize = std::abs((int)lf.lfHeight) - 12;
        }
      }
      if (ColorProperty* c = data->GetColorEntry(kForeColour)) look.text = c->m_lColor;
      if (ColorProperty* c = data->GetColorEntry(kBackColour)) look.back = c->m_lColor;
    }
    const CString file = HtmlFileName();
    // Without a chosen category the page file is emptied and the browser left alone.
    const CString page = category ? BuildInfoPage(text, pszTitle, look) : CString();
    std::string native;
    if (!kr::ResolvePath(file, &native) ||
        !kr::WriteFileAtomically(native, std::string((LPCSTR)page, (size_t)page.GetLength()))) {
      // Returning here keeps the browser from being sent to a page that was not written.
      ReportError(__LINE__, "写文件失败");
      return;
    }
    if (category) OpenInBrowser(file, 1);
    return;
  }
  // Outside tab mode the tab strip goes away with its categories. The window is destroyed before
  // its object is deleted, and the pointer is cleared before LayoutChildren runs.
  if (m_nTabMode == 0 && m_pInfoTab) {
    if (Live(m_pInfoTab)) m_pInfoTab->DestroyWindow();
    delete m_pInfoTab;
    m_pInfoTab = nullptr;
    FreeCategories();
  }
  LayoutChildren();
  SetText(text);
}

// pbBrowser may be null. In text mode the text is read back from the text window, and without a
// live window the result is empty.
CString CViewInfo::GetCurrentText(BOOL* pbBrowser) {
  if (pbBrowser) *pbBrowser = m_bBrowserMode;
  if (!m_bBrowserMode) {
    CString text;
    if (Live(m_pInfoText)) m_pInfoText->GetWindowText(text);
    return text;
  }
  std::ifstream in((LPCSTR)(CKqFilePath::GetPath(4) + "temp.htm"), std::ios::binary);
  if (!in) return CString();
  const std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return CString(body.c_str());
}

// Shows one of three sources: raw records win over pItems, and pItems over pGroups. The records
// are copied, so the caller keeps its own, but pSelected is kept as a pointer in m_pCurItem and
// must stay valid while that is in use.
void CViewInfo::FillInfoList(const CString& strPathKey, const InfoIndex* pSelected, const StockUserInfo* pStock,
                             InfoDataRet* pGroups, CArray<InfoIndex*, InfoIndex*>* pItems, const CString& strTitle,
                             const CString& strReq1, const CString& strReq2, const CString& strReq3, const void* pRaw,
                             int nRaw) {
  SetListMode(1);
  FreeListItems();
  if (Live(m_pTitleList)) m_pTitleList->SetFocus();
  m_strPathKey = strPathKey;
  m_pCurItem = pSelected;
  m_strReq1 = strReq1;
  m_strReq2 = strReq2;
  m_strReq3 = strReq3;
  // With nothing to list, the page still ends up in list mode with the new keys stored.
  if (!pRaw && !pItems && !pGroups) return;
  if (pStock) {
    if (!GetActiveChildFrame()) return;
    // The main frame's own entry for the code is kept, not the caller's pointer. Without pStock
    // both the title and the list's instrument stay as they were.
    m_pListStock = CKqBaseMainFrame::GetStockUserInfo(&pStock->m_stockCode, 0);
    if (!m_pListStock) return;
    CString title = strTitle;
    if (title.IsEmpty()) title.Format("%s-资讯信息", (LPCSTR)m_pListStock->GetName());
    m_strTitle = title;
  }
  if (!Live(m_pTitleList)) return;

  int selected = -1;
  auto add = [&](const void* record, int size) {
    InfoIndex item;
    std::memcpy(&item, record, sizeof item);
    const CString title(item.m_szTitle, (int)strnlen(item.m_szTitle, sizeof item.m_szTitle));
    auto* copy = new (std::nothrow) uint8_t[size];
    if (!copy) {
      ReportError(__LINE__, "malloc memory fail");
      return;
    }
    std::memcpy(copy, record, size);
    // A failed insert frees the copy before anything is stored, so m_ayListItem and m_ayListSize
    // keep the same length and a slot means the same record in both.
    const int line = m_pTitleList->InsertItem(m_pTitleList->GetItemCount(), InfoListLine(item.m_lDate, item.m_lTime, title));
    if (line < 0) {
      delete[] copy;
      ReportError(__LINE__, "插入失败");
      return;
    }
    // The line carries the slot the copy is about to get, so this must come before the Add.
    // OpenListItem finds the record through it.
    m_pTitleList->SetItemData(line, (DWORD_PTR)m_ayListItem.GetSize());
    m_ayListItem.Add(copy);
    m_ayListSize.Add(size);
    // The selected item is found by its bytes, not its address, since the records here may be
    // other copies of it. When several match, the last one wins.
    if (pSelected && std::memcmp(record, pSelected, sizeof(InfoIndex)) == 0) selected = line;
  };
  if (pRaw) {
    // The records the caller counted and sized, and no more.
    const auto* raw = static_cast<const uint8_t*>(pRaw);
    for (int i = 0; i < nRaw; ++i) add(raw + (size_t)i * kRawRecord, kRawRecord);
  } else if (pItems) {
    // The pointers are sorted in a copy, which leaves the caller's array in its order.
    CArray<InfoIndex*, InfoIndex*> sorted;
    sorted.Copy(*pItems);
    std::stable_sort(sorted.GetData(), sorted.GetData() + sorted.GetSize(), [](const InfoIndex* a, const InfoIndex* b) {
      // Date and time form one number, so date 5 with time 93000 gives 5093000. The product is
      // taken in 64 bits because an eight-digit date would overflow 32; items with equal times
      // keep their order.
      return (int64_t)a->m_lDate * 1000000 + a->m_lTime < (int64_t)b->m_lDate * 1000000 + b->m_lTime;
    });
    for (INT_PTR i = 0; i < sorted.GetSize(); ++i)
      if (sorted[i]) add(sorted[i], (int)sizeof(InfoIndex));
  } else {
    CArray<InfoIndexSub*, InfoIndexSub*> groups;
    groups.Copy(*pGroups);
    // Groups are ordered by date alone, and the items inside a group stay in the order they came.
    std::stable_sort(groups.GetData(), groups.GetData() + groups.GetSize(),
                     [](const InfoIndexSub* a, const InfoIndexSub* b) { return a->m_lDate < b->m_lDate; });
    for (INT_PTR g = 0; g < groups.GetSize(); ++g)
      for (INT_PTR i = 0; groups[g] && i < groups[g]->m_ayData.GetSize(); ++i)
        if (groups[g]->m_ayData[i]) add(groups[g]->m_ayData[i], (int)sizeof(InfoIndex));
  }
  // Without a match the first line is selected; an empty list gets no selection.
  if (selected < 0 && m_pTitleList->GetItemCount() > 0) selected = 0;
  if (selected >= 0) {
    m_pTitleList->SetItemState(selected, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_pTitleList->EnsureVisible(selected, FALSE);
  }
  LayoutChildren();
}

// Only a double click that brings an item is handled; -1 reports anything else as not taken.
LRESULT CViewInfo::OnListNotify(WPARAM wParam, LPARAM lParam) {
  if (wParam != WM_LBUTTONDBLCLK || !lParam) return -1;
  m_pCurItem = reinterpret_cast<const void*>(lParam);
  if (!Live(m_pTitleList)) return 0;
  // With no line selected GetNextItem gives -1, which OpenListItem turns away.
  OpenListItem(m_pTitleList->GetNextItem(-1, LVNI_SELECTED));
  return 0;
}

void CViewInfo::OpenListItem(int nLine) {
  if (!Live(m_pTitleList) || nLine < 0 || !GetActiveChildFrame()) return;
  const DWORD_PTR slot = m_pTitleList->GetItemData(nLine);
  if (slot >= (DWORD_PTR)m_ayListItem.GetSize()) return;
  const uint8_t* record = m_ayListItem[(INT_PTR)slot];
  // OnPageAnswer reads this item back to split the text from its attachments. It points into the
  // list's own copy, so it is good only until the list is filled again.
  m_pCurItem = record;
  SetText("数据传输中,请稍候...");
  InfoIndex item;
  std::memcpy(&item, record, sizeof item);
  CString keyFormat = m_strPathKey, provider = m_strReq1, key = m_strReq2, file = m_strReq3;
  CodeInfo code{};
  // Only a raw record carries its own code and request string.
  if (m_ayListSize[(INT_PTR)slot] == kRawRecord) {
    std::memcpy(&code, record + kCodeAt, sizeof code);
    const char* joined = reinterpret_cast<const char*>(record + kUnionAt);
    // The request string has no guaranteed closing zero, so the read stops at the record's end.
    // Its parts replace the strings that were kept for the whole list.
    AnalyzeUnionString(CString(joined, (int)strnlen(joined, kRawRecord - kUnionAt)), keyFormat, provider, key, file);
  } else {
    // A plain item takes the list's instrument, or else the current one; with neither, the code
    // stays zero.
    if (!m_pListStock) m_pListStock = GetCurStock(nullptr);
    if (m_pListStock) code = m_pListStock->m_stockCode;
  }
  short length = 0;
  char* request = GetInfoRequestData(&code, GetPacketIndex(1), length, kInfoTextRequest, keyFormat, (long)GetInfoKey(),
                                     &item, provider, key, file);
  // The file decides the server number: the two named trees go to 5, everything else to 1. For a
  // raw record that is the file from its own request string.
  const int server = file.CompareNoCase("secrettree.ini") == 0 || file.CompareNoCase("baseinfotree.ini") == 0 ? 5 : 1;
  SendRequest(request, length, server);
  m_pTitleList->SetFocus();
}

// Returns 1 when the page shows the instrument itself, and 0 when there is no instrument or the
// page belongs to the browser.
int CViewInfo::ShowStockPage(StockUserInfo* pStock, int nFlags, StockArray*) {
  if (!pStock) return 0;
  if (Live(m_pInfoTab) && (m_pInfoTab->GetMode() & CZetCoolTab::kModeList)) {
    // The list mode keeps its path kind by the page the instrument came from.
  } else {
    m_strPathKey = "%sF10资讯路径";
    FreeCategories();
  }
  PageViewInfo* page = CKqView::GetPageInfo();
  // The page info must be set before RequestData, because BuildRequest takes the instrument from
  // there.
  page->m_nMarket = pStock->m_stockCode.m_marketType;
  std::memcpy(page->m_szCode, pStock->m_stockCode.m_code, sizeof page->m_szCode);
  const int kind = InfoKind();
  if (kind != kBrowser && kind != kBrowserQuiet) {
    ClearInfo(0);
    page->m_nOptions = kStockInfo;
    // Only the low 16 bits of nFlags ask for data: with 0x10000 the page is cleared and set up,
    // but nothing is sent.
    if (nFlags & 0xFFFF) RequestData();
    return 1;
  }
  if (IInfoBrowser* browser = GetHtmlView()) {
    browser->SetPageInfo(*page);
    // A browser page with an address template follows the instrument by filling in the new code.
    // Without one it returns to the address BuildRequest last stored, if there is one.
    const CString pattern = browser->AddressTemplate();
    if (!pattern.IsEmpty()) {
      OpenInBrowser(FillAddressTemplate(pattern, page->GetCode()), 1);
      return 0;
    }
  }
  if (!m_strHomeUrl.IsEmpty()) OpenInBrowser(m_strHomeUrl, 1);
  return 0;
}
