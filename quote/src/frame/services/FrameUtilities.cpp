// The chart title strip, the page caption, a key for the active page view, the folder
// picker and a show that only acts on a change.
#include "frame/services/FrameUtilities.h"

#include <controlbars/ExtPaintManager.h>
#include <win/shlobj_ui.h>

#include <memory>

#include "KqFilePath.h"
#include "PublicData.h"
#include "evalcore/expression.h"
#include "frame/KqChildFrame.h"
#include "pages/ViewCutPage.h"
#include "pages/base/KqBaseView.h"
#include "pages/table/PageDefine.h"

namespace {
// The title strip's text: fonts and colours of the chart settings ("主标题条主文本" and
// "主标题条副文本"), and those entries' defaults for a run without settings.
constexpr short kTitleFont = 2020;
constexpr short kSecondFont = 2004;
constexpr short kTitleColour = 93;
constexpr short kSecondColour = 94;
// A COLORREF holds blue, green, red from the high byte down, so this is red and the next one blue.
constexpr COLORREF kTitleDefault = 0x0000FF;
constexpr COLORREF kSecondDefault = 0xFF0000;

struct TitleBitmaps {
  std::unique_ptr<CBitmap> background, maximise, restore;
};
// One set shared by every strip, made at the first call.
TitleBitmaps& Bitmaps() {
  static TitleBitmaps bitmaps;
  return bitmaps;
}

// Loaded on first need from the images folder; a failed load is tried again next time.
CBitmap* LoadTitleBitmap(std::unique_ptr<CBitmap>& slot, const char* name) {
  // The returned pointer stays owned by the slot and is valid until ResetTitleBarBitmaps. A new
  // bitmap enters the slot only after it has loaded.
  if (slot && slot->GetSafeHandle()) return slot.get();
  auto bitmap = std::make_unique<CBitmap>();
  if (!CPublicData::LoadBMPImage(*bitmap, CKqFilePath::GetPath(24) + name, nullptr)) return nullptr;
  slot = std::move(bitmap);
  return slot.get();
}

// An entry missing from the settings gives the default font. That can be null too, so users of the
// result test it before selecting it.
CFont* ChartFont(short id) {
  CPublicData* data = GetZetPublicData();
  FontProperty* font = data ? data->GetFontEntry(id) : nullptr;
  return font ? font->GetFont() : FontProperty::m_pDefaultFont;
}

COLORREF ChartColour(short id, COLORREF fallback) {
  CPublicData* data = GetZetPublicData();
  ColorProperty* colour = data ? data->GetColorEntry(id) : nullptr;
  return colour ? colour->GetColor() : fallback;
}

// Measures with the font that will draw the text and then puts the old one back. A null font
// measures with the one already in the DC.
CSize TextSize(CDC* pDC, CFont* pFont, const CString& text) {
  CFont* old = pFont ? pDC->SelectObject(pFont) : nullptr;
  CSize size = pDC->GetTextExtent(text);
  if (old) pDC->SelectObject(old);
  return size;
}
}  // namespace

namespace kr::quote {
// Assigning an empty set deletes the bitmaps, so pointers taken from LoadTitleBitmap must not be
// used after this.
void ResetTitleBarBitmaps() { Bitmaps() = TitleBitmaps{}; }

CString ComposePageCaption(const CString& strPageName, const CString& strPageTitle) {
  if (strPageName.IsEmpty()) return strPageTitle;
  if (strPageTitle.IsEmpty()) return CString();
  CString caption;
  caption.Format("%s-%s", strPageName.GetString(), strPageTitle.GetString());
  return caption;
}
}  // namespace kr::quote

void DrawBitmapStretched(CDC* pDC, CDC* pMemDC, int x, int y, int cx, int cy, CBitmap* pBitmap,
                         const BITMAP& bm) {
  CBitmap* old = pMemDC->SelectObject(pBitmap);
  pDC->StretchBlt(x, y, cx, cy, pMemDC, 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
  // The bitmap has to leave the memory DC again: one still selected can be neither deleted
  // properly nor selected into another DC.
  pMemDC->SelectObject(old);
}

// Paints from back to front: the stretched background, the button at the right end, then the
// texts. Both images are looked up before the DC is touched, so a missing background returns 0
// with nothing drawn.
int DrawChartTitleBar(CDC* pDC, const CRect& rect, DWORD dwStyle, const CString& strSecond,
                      const CString& strTitle) {
  if (!pDC) return 0;
  TitleBitmaps& bitmaps = Bitmaps();
  CBitmap* background = LoadTitleBitmap(bitmaps.background, "title_Chart.bmp");
  if (!background) return 0;
  CBitmap* button = nullptr;
  if (dwStyle & kTitleBarMaxButton)
    button = LoadTitleBitmap(bitmaps.maximise, "title_Chart_Max.bmp");
  else if (dwStyle & kTitleBarRestoreButton)
    button = LoadTitleBitmap(bitmaps.restore, "title_Chart_Normal.bmp");

  CDC memDC;
  memDC.CreateCompatibleDC(pDC);
  const bool highQuality = g_PaintManager.GetPM() && g_PaintManager->IsHighQuality();
  const int oldMode = pDC->SetStretchBltMode(highQuality ? HALFTONE : COLORONCOLOR);
  // GDI wants the brush origin set again after HALFTONE is chosen, or the brushes can be
  // misaligned.
  pDC->SetBrushOrg(0, 0);

  BITMAP bm{};
  background->GetBitmap(&bm);
  DrawBitmapStretched(pDC, &memDC, rect.left, rect.top, rect.Width(), rect.Height(), background, bm);

  CRect text = rect;
  // The style bit alone keeps the button area free, so the text rectangle is the same whether or
  // not the button's image could be loaded.
  if (dwStyle & (kTitleBarMaxButton | kTitleBarRestoreButton)) {
    text.right -= kTitleBarButtonWidth;
    if (button) {
      BITMAP bb{};
      button->GetBitmap(&bb);
      // Centres the image in the button area: one 20 wide starts (32 - 20) / 2 = 6 pixels in.
      const int x = text.right + (kTitleBarButtonWidth - bb.bmWidth) / 2;
      const int y = rect.top + (rect.Height() - bb.bmHeight) / 2;
      DrawBitmapStretched(pDC, &memDC, x, y, bb.bmWidth, bb.bmHeight, button, bb);
    }
  }

  CFont* titleFont = ChartFont(kTitleFont);
  CFont* secondFont = ChartFont(kSecondFont);
  const CSize titleSize = TextSize(pDC, titleFont, strTitle);
  const CSize secondSize = TextSize(pDC, secondFont, strSecond);
  // Both texts or the title alone, never a cut text: what does not fit is left out.
  const bool titleFits = titleSize.cx <= rect.Width();
  // In a strip 200 wide, a title of 120 and a second text of 70 are both drawn. With a second text
  // of 90 only the title is drawn, and a title of 210 leaves the strip without text.
  const bool bothFit = titleSize.cx + secondSize.cx <= rect.Width();
  if (titleFits) {
    const int oldBk = pDC->SetBkMode(TRANSPARENT);
    const COLORREF oldColour = pDC->GetTextColor();
    CFont* oldFont = titleFont ? pDC->SelectObject(titleFont) : nullptr;
    CRect titleRect(text.left + 1, text.top, text.right, text.bottom);
    pDC->SetTextColor(ChartColour(kTitleColour, kTitleDefault));
    pDC->DrawText(strTitle, titleRect, DT_LEFT | DT_SINGLELINE | DT_VCENTER);
    if (bothFit && !strSecond.IsEmpty()) {
      if (secondFont) pDC->SelectObject(secondFont);
      // The second text follows directly after the title, by the title's measured width.
      CRect secondRect(titleRect.left + titleSize.cx, text.top, text.right, text.bottom);
      pDC->SetTextColor(ChartColour(kSecondColour, kSecondDefault));
      pDC->DrawText(strSecond, secondRect, DT_LEFT | DT_SINGLELINE | DT_VCENTER);
    }
    if (oldFont) pDC->SelectObject(oldFont);
    pDC->SetTextColor(oldColour);
    pDC->SetBkMode(oldBk);
  }
  pDC->SetStretchBltMode(oldMode);
  return 1;
}

// With any nFlag other than 0 an empty title stays empty, and ComposePageCaption then clears the
// stored caption, whether or not the page has a name.
void UpdateMainWindowTitle(const CString& strPageTitle, int nFlag) {
  CKqChildFrame* frame = GetActiveChildFrame();
  if (!frame) return;
  CString title = strPageTitle;
  if (nFlag == 0 && title.IsEmpty())
    if (CViewCutPage* view = frame->GetActiveCutPageView()) title = view->GetTitle();
  PageDefine* define = frame->GetPageDefine();
  // The main frame's title hook takes no action, so the caption is only stored.
  define->m_strTitle = kr::quote::ComposePageCaption(define->m_strName, title);
}

// When the page view is already the active view the answer is 0, so a key is not handed back to
// the view that has it.
int ForwardToActivePageView(UINT nChar, UINT nRepCnt) {
  CKqChildFrame* frame = GetActiveChildFrame();
  if (!frame || !::IsWindow(frame->GetSafeHwnd())) return 0;
  auto* view = dynamic_cast<CKqBaseView*>(frame->GetActivePageView());
  if (!view || !::IsWindow(view->GetSafeHwnd()) || frame->GetActiveView() == view) return 0;
  // The view is made active and focused before it gets the key, so whatever the key starts runs in
  // the active view.
  frame->SetActiveView(view);
  view->SetFocus();
  view->PassKeyToPage(nChar, nRepCnt, 0xFFFF0000);
  return 1;
}

CString BrowseForFolder(LPCSTR lpszTitle, UINT ulFlags) {
  BROWSEINFO info{};
  CWnd* main = AfxGetMainWnd();
  info.hwndOwner = main ? main->GetSafeHwnd() : nullptr;
  info.lpszTitle = lpszTitle;
  info.ulFlags = ulFlags;
  LPITEMIDLIST list = SHBrowseForFolder(&info);
  if (!list) return CString();
  char path[MAX_PATH] = {};
  CString folder;
  // The call fails for items outside the file system, such as Control Panel, and the result then
  // stays empty.
  if (SHGetPathFromIDList(list, path)) folder = CString(path) + "\\";
  // The shell allocates the item list and leaves freeing it to the caller, on success and failure
  // alike.
  CoTaskMemFree(list);
  return folder;
}

// ShowWindow answers whether the window was visible before, and the two short cuts agree with
// that: SW_HIDE is 0 for a hidden window, SW_SHOW is not 0 for a visible one.
BOOL ShowWindowIfChanged(CWnd* pWnd, int nCmdShow) {
  if (!pWnd || !pWnd->GetSafeHwnd()) return 0;
  const bool visible = pWnd->IsWindowVisible();
  if (nCmdShow == SW_HIDE && !visible) return nCmdShow;
  if (nCmdShow == SW_SHOW && visible) return nCmdShow;
  return pWnd->ShowWindow(nCmdShow);
}
