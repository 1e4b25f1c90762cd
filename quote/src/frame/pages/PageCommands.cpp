// CKqChildFrame: the user's pages: made new, opened, saved, saved under another name,
// closed; a named page shown for a stock; the user pages of the main menu and the list of
// open pages.
#include <KqBourseInfo.h>
#include <KqTools.h>
#include <KqView.h>
#include <MarketRecords.h>

#include <vector>

#include "frame/KqChildFrame.h"
#include "frame/menus/MenuLists.h"
#include "frame/styles/WindowStyles.h"
#include "info/split/KqSplitViewBase.h"
#include "info/split/SplitModules.h"
#include "pages/ViewCutPage.h"
#include "pages/cutpage/CutPageKeys.h"
#include "pages/dialogs/ZetDlgNewPage.h"
#include "pages/document/KqDoc.h"
#include "pages/document/KqDocManager.h"
#include "pages/document/KqMultiDocTemplate.h"
#include "pages/table/KqPageInfoSetting.h"
#include "pages/table/PageDefine.h"
#include "pages/table/PageNames.h"

namespace {

constexpr int kDefaultViewType = 26043;
constexpr int kReportPage = 26201;

// A definition without a positive page id falls back to the template of kDefaultViewType. The
// answer can be null, so callers test it before opening anything.
CKqMultiDocTemplate* TemplateOf(const PageDefine& def) {
  return CKqDocManager::GetTemplateByType(def.m_nPageID > 0 ? def.m_nPageID : kDefaultViewType);
}

// The page file opened with the pages' requests held back while their views are built.
CKqChildFrame* OpenQuietly(CKqMultiDocTemplate* tmpl, PageDefine& def) {
  // The two calls form a pair: a return placed between them would leave sending switched off for
  // the whole client.
  EnableSendData(0);
  CFrameWnd* frame = tmpl->OpenPageFile(&def);
  EnableSendData(1);
  return dynamic_cast<CKqChildFrame*>(frame);
}

CKqChildFrame* ActiveFrame() { return GetActiveChildFrame(); }

// Goes by the frame's top page view, which need not be the active view. Null stands for no frame,
// no such view, or a document of another class, so callers need only one test.
CKqDoc* DocumentOf(CKqChildFrame* frame) {
  CView* top = frame ? frame->GetTopPageView() : nullptr;
  return top ? dynamic_cast<CKqDoc*>(top->CView::GetDocument()) : nullptr;
}

// True means go on: without a table, or with index 0 for the name, there is nothing to overwrite.
// The second button is the default, so a plain Enter answers No.
bool ConfirmOverwrite(CWnd* owner, PageDefine& def) {
  CKqPageInfoSetting* table = GetPageInfoSetting();
  if (!table || table->FindPageIndex(&def) == 0) return true;
  CString text;
  text.Format("\"页面\" %s \"已经存在，是否覆盖？\"", (LPCSTR)def.m_strName);
  HWND h = owner ? owner->GetSafeHwnd() : nullptr;
  return ::MessageBoxA(h, text, nullptr, MB_YESNO | MB_DEFBUTTON2) == IDYES;
}

void Unknown(CWnd* owner) { ::MessageBoxA(owner ? owner->GetSafeHwnd() : nullptr, "未知错误！", nullptr, MB_OK); }

// The sub-market command of the stock's market type, 0 without its market.
int SubMarketCommand(const CodeInfo& code) {
  // Clearing the low four bits gives the id the market is looked up by, while the full type picks
  // the entry inside it: 0x1102 is looked up as 0x1100 and then indexed as 0x1102.
  CKqBourseInfo* market = CKqBourseInfo::GetMarketByID((short)(code.m_marketType & ~0xF));
  const int command = market ? CKqBourseInfo::GetIndexByMarket(market, code.m_marketType) : 0;
  // Negative answers are folded into 0, so callers can use the result directly as a condition.
  return command > 0 ? command : 0;
}

// Works on a copy of the active page's definition, so a cancelled dialog or a refused name changes
// nothing. After the checks the order is: deal with an open page of the new name, write the table
// entry, relabel the frame, save the file, and open the page again by its new name.
void SaveAs(CKqChildFrame* active) {
  if (!active || active->GetPageDefine()->m_strName.IsEmpty()) return;
  PageDefine def = *active->GetPageDefine();
  CZetDlgNewPage dialog(active);
  dialog.m_nMode = CZetDlgNewPage::kSaveAs;
  dialog.m_strCaption = "页面另保存为...";
  dialog.m_pageDefine = def;
  dialog.m_strOldName = def.m_strName;
  if (dialog.DoModal() != IDOK) return;
  def = dialog.m_pageDefine;
  // The comparison ignores case, so "Main" cannot be saved as "main".
  if (def.m_strName.CompareNoCase(active->GetPageDefine()->m_strName) == 0) {
    ::MessageBoxA(active->GetSafeHwnd(), "不能保存和当前相同的页面!", nullptr, MB_OK);
    return;
  }
  if (!ConfirmOverwrite(active, def)) return;
  // A different frame already open under the chosen name gets mode 4, the mode the close command
  // 40507 uses, before its table entry is replaced.
  if (CKqChildFrame* other = FindOpenPageByName(def.m_strName); other && other != active) {
    if (CKqDoc* doc = DocumentOf(other))
      doc->SavePageFile(other->GetPageDefine(), 4);
    else
      Unknown(active);
  }
  CKqPageInfoSetting* table = GetPageInfoSetting();
  if (table) table->WritePageDefine(&def, 0);
  active->UpdatePageInfo(&def, 1);
  if (table) table->LoadPageDefine();
  CViewCutPage* top = active->GetTopPageView();
  if (!top) return;
  if (auto* chart = dynamic_cast<CKqView*>(top)) chart->AddViewStyle(2, 1);
  CKqDoc* doc = DocumentOf(active);
  if (!doc) {
    Unknown(active);
    return;
  }
  // From the mode 4 call on, only local values are used: that is the closing mode, so neither
  // active nor doc may be relied on after it.
  CString name = def.m_strName;
  doc->SavePageFile(&def, 2);
  doc->SavePageFile(&def, 4);
  CKqChildFrame::OpenPage(name, 1);
}

}  // namespace

// An empty name asks the user for one. Null comes back when the dialog is cancelled, the entry
// cannot be read, there is no template, or the opened frame is of another class. Unlike
// OpenPageByName, it does not switch sending off while the page opens.
CKqChildFrame* CKqChildFrame::OpenPage(const CString& name, int bRequest) {
  CString page = name;
  if (page.IsEmpty()) {
    CZetDlgNewPage dialog(AfxGetMainWnd());
    dialog.m_nMode = CZetDlgNewPage::kOpen;
    dialog.m_strCaption = "打开页面";
    if (dialog.DoModal() != IDOK) return nullptr;
    page = dialog.m_pageDefine.m_strName;
  }
  PageDefine def;
  if (PageDefine::ReadFromIni(GetPageInfoSetting(), page, &def) != 1) return nullptr;
  CKqMultiDocTemplate* tmpl = TemplateOf(def);
  if (!tmpl) return nullptr;
  auto* frame = dynamic_cast<CKqChildFrame*>(tmpl->OpenPageFile(&def));
  if (!frame) return nullptr;
  // The page info is set before the request, so the frame already carries its definition when it
  // asks for data.
  frame->UpdatePageInfo(&def, 1);
  if (bRequest) frame->RequestData();
  return frame;
}

// Never asks the user, so an empty name simply goes to the ini look-up. The log line is written on
// each call before anything is tried, so finding it in the log does not mean that the opening
// failed.
CKqChildFrame* CKqChildFrame::OpenPageByName(const CString& name, int bRequest) {
  CString description;
  description.Format("打开页面:%s", (LPCSTR)name);
  CString line;
  line.Format("模块：%s  文件：%s 行：%d \r\n\t\t\t描述：%s", "Quoteboard", "KqChildFrame", 7361, (LPCSTR)description);
  CKqTools::WriteError(line, 0);
  PageDefine def;
  if (PageDefine::ReadFromIni(GetPageInfoSetting(), name, &def) != 1) return nullptr;
  CKqMultiDocTemplate* tmpl = TemplateOf(def);
  if (!tmpl) return nullptr;
  CKqChildFrame* frame = OpenQuietly(tmpl, def);
  if (!frame) {
    // The entry could be read but gave no frame, so the table is told to check that page.
    if (CKqPageInfoSetting* table = GetPageInfoSetting()) table->CheckPage(&def);
    return nullptr;
  }
  frame->UpdatePageInfo(&def, 1);
  if (bRequest) frame->RequestData();
  return frame;
}

// System page names open through OpenCutPageFrame, other names through the page table. An empty
// name, or a page that turns out to be this very frame, returns this at once, with no new page
// info and no change of stock.
CKqChildFrame* CKqChildFrame::ShowPageForStock(const CString& name, const CodeInfo* code) {
  if (name.IsEmpty()) return this;
  PageDefine def;
  CKqChildFrame* frame = nullptr;
  // Both tests must hold: a name with an id that is not a system page name is still looked up in
  // the page table.
  if (int pageId = GetSystemPageId(name); pageId != 0 && IsSystemPageName(name)) {
    def.m_strName = name;
    frame = dynamic_cast<CKqChildFrame*>(kr::quote::OpenCutPageFrame(pageId));
    if (frame == this) return this;
    if (frame) {
      if (pageId == kReportPage) {
        // The report page takes a sub-market command instead of a default stock. Without a stock,
        // or with command 0, nothing is sent. SendMessage waits, so the command is handled before
        // the page info is set below.
        if (code)
          if (int command = SubMarketCommand(*code)) frame->SendMessage(WM_COMMAND, (WPARAM)command, 0);
      } else {
        int home = 26203;
        frame->OpenDefaultStock(&home);
      }
    }
  } else {
    if (PageDefine::ReadFromIni(GetPageInfoSetting(), name, &def) != 1) {
      CString text;
      text.Format(" 抱歉！ \"%s\" 页面不存在或已经损坏,请重新建立。", (LPCSTR)name);
      ::MessageBoxA(GetSafeHwnd(), text, nullptr, MB_OK);
      // This is the one failure the user is told about; a missing template or frame returns null
      // without a message.
      return nullptr;
    }
    CKqMultiDocTemplate* tmpl = TemplateOf(def);
    if (!tmpl) return nullptr;
    frame = OpenQuietly(tmpl, def);
    if (!frame) {
      if (CKqPageInfoSetting* table = GetPageInfoSetting()) table->CheckPage(&def);
      return nullptr;
    }
    if (frame == this) return this;
    if (def.m_nGroup == 2) {
      // Pages of group 2 take the sub-market command raised by 10000: command 7 is sent as 10007.
      if (code)
        if (int command = SubMarketCommand(*code)) frame->SendMessage(WM_COMMAND, (WPARAM)(10000 + command), 0);
    } else {
      int none = 0;
      frame->OpenDefaultStock(&none);
    }
  }
  // Only a system page can arrive here without a frame, as the other branch has returned by then.
  // The report page takes its place, and def is renamed so that the info set below names the page
  // really shown.
  if (!frame) {
    def.m_strName = "动态显示牌";
    frame = dynamic_cast<CKqChildFrame*>(kr::quote::OpenCutPageFrame(kReportPage));
    if (!frame) return nullptr;
    int home = 26203;
    frame->OpenDefaultStock(&home);
  }
  frame->UpdatePageInfo(&def, 1);
  auto* view = dynamic_cast<CViewCutPage*>(FindOwnerBaseView(frame));
  // The else belongs to this outer test: data is requested here only without a cut page view or
  // without a stock. A stock that GetStockUserInfo cannot find leaves the page as it was opened.
  if (view && code) {
    if (const StockUserInfo* stock = CKqBaseMainFrame::GetStockUserInfo(code, 1))
      view->SwitchStock(34, const_cast<StockUserInfo*>(stock), 1);
  } else {
    frame->RequestData();
  }
  return frame;
}

// The template and the overwrite question come before OpenNewPage, so a No leaves the open pages
// untouched.
void CKqChildFrame::NewPage() {
  CZetDlgNewPage dialog(AfxGetMainWnd());
  dialog.m_nMode = CZetDlgNewPage::kNewPage;
  if (dialog.DoModal() != IDOK) return;
  PageDefine def = dialog.m_pageDefine;
  CKqMultiDocTemplate* tmpl = TemplateOf(def);
  if (!tmpl) return;
  if (!ConfirmOverwrite(AfxGetMainWnd(), def)) return;
  tmpl->OpenNewPage();
  // OpenNewPage's result is not used; the new page is picked up as the active frame, so this
  // look-up has to follow it directly.
  CKqChildFrame* frame = ActiveFrame();
  if (!frame) return;
  frame->UpdatePageInfo(&def, 1);
}

// The walk goes outwards from the active view and stops at the first unit, so with nested units
// the innermost gets the command. If it reaches this frame without one, the active page view
// itself is tried.
void CKqChildFrame::ForwardToUnit(UINT nID) {
  // The unit around the active view: the one whose menu was opened.
  for (CWnd* w = GetActiveView(); w && ::IsWindow(w->GetSafeHwnd()) && w != this; w = w->GetParent())
    if (auto* unit = dynamic_cast<CKqSplitViewBase*>(w)) {
      unit->OnPageCommand((int)nID, 0, 0);
      return;
    }
  if (auto* unit = dynamic_cast<CKqSplitViewBase*>(GetActivePageView())) unit->OnPageCommand((int)nID, 0, 0);
}

// The style and unit module ranges are tested before the single commands. Saving and closing act
// on the active frame, which need not be this one.
void CKqChildFrame::OnPageFileCommand(UINT nID) {
  if (nID >= kr::quote::kFirstStyleCommand && nID <= kr::quote::kLastStyleCommand) {
    ChooseWindowStyle(nID);
    return;
  }
  if (nID >= (UINT)kFirstUnitModule && nID <= (UINT)kLastUnitModule) {
    ForwardToUnit(nID);
    return;
  }
  CKqChildFrame* active = ActiveFrame();
  switch (nID) {
    case 40502: NewPage(); return;
    case 40504: {
      if (!active || active->GetPageDefine()->m_strName.IsEmpty()) return;
      // The table entry is written even when the page has no top view; the page file is saved only
      // after that, in mode 1.
      if (CKqPageInfoSetting* table = GetPageInfoSetting()) {
        table->WritePageDefine(active->GetPageDefine(), 0);
        table->LoadPageDefine();
      }
      if (!active->GetTopPageView()) return;
      if (CKqDoc* doc = DocumentOf(active))
        doc->SavePageFile(active->GetPageDefine(), 1);
      else
        Unknown(active);
      return;
    }
    case 40505: SaveAs(active); return;
    case 40506: OpenPage("", 1); return;
    case 40508: case 40509: case 40510: case 40511: case 40512:
      ForwardToUnit(nID);
      return;
    case 40507:
      // The last remaining page is not closed.
      if (active && HasMultipleFrames()) {
        // A page without a page view of its own closes through its frame's document, or
        // Ctrl+F4 would leave it open.
        CKqDoc* doc = DocumentOf(active);
        if (!doc && !active->GetTopPageView()) doc = dynamic_cast<CKqDoc*>(active->GetActiveDocument());
        if (doc) doc->SavePageFile(active->GetPageDefine(), 4);
      }
      return;
    default: return;
  }
}

// The id ranges are tested in turn, and ids outside 29109 to 29171 go on to OnFurtherMenuCommand.
// Inside it, 29150 lies between the page range and the window range and does nothing.
void CKqChildFrame::OnMenuCommand(UINT nID) {
  using namespace kr::quote;
  if (nID == kFontSmaller || nID == kFontLarger) {
    ApplyFontZoom(nID == kFontSmaller ? -1 : 1);
    return;
  }
  if (nID >= kFirstColourCommand && nID <= kLastColourCommand) {
    ChooseColourTemplate(nID);
    return;
  }
  if (nID >= kFirstFontCommand && nID <= kLastFontCommand) {
    ChooseFontTemplate(nID);
    return;
  }
  if (nID < 29109 || nID > 29171) {
    OnFurtherMenuCommand(nID);
    return;
  }
  if (nID >= 29109 && nID <= 29149) {
    // The pages flagged for the main menu, numbered in the page table's order.
    CKqPageInfoSetting* table = GetPageInfoSetting();
    if (!table) return;
    std::vector<char> buf(1 << 16);
    DWORD n = ::GetPrivateProfileSectionNamesA(buf.data(), (DWORD)buf.size(), table->GetProfileName());
    // Only readable, flagged pages take a number: 29111 gives index 2 and so opens the third of
    // them. The walk must count exactly as the menu was filled, or an entry would open another
    // page.
    int index = (int)nID - 29109, next = 0;
    for (const char* p = buf.data(); p < buf.data() + n && *p; p += strlen(p) + 1) {
      PageDefine def;
      if (PageDefine::ReadFromIni(table, p, &def) != 1 || !def.m_bShowInMainMenu) continue;
      if (next++ == index) {
        OpenPage(p, 1);
        return;
      }
    }
    return;
  }
  if (nID >= 29151 && nID <= 29171) {
    // The same walk as the window list, so the numbers agree.
    CArray<CKqChildFrame*, CKqChildFrame*> frames;
    kr::quote::GetLiveOpenPages(frames);
    INT_PTR i = (INT_PTR)nID - 29151;
    // The list is built anew, so a command for a page closed meanwhile can lie beyond its end and
    // is ignored. For example, 29153 means index 2 and needs three live pages.
    if (i < frames.GetSize()) {
      frames[i]->ActivateFrame(-1);
      frames[i]->RequestData();
    }
  }
}

