// The panel's two layouts: lines with right-aligned labels, and one text flowing round the
// spin edits. Widths are text extents in the panel font; every piece is one line high.
#include <algorithm>

#include "EditEidolon.h"

// Cuts the text into pieces with ready-to-paint rectangles and sets a spin edit at each
// placeholder followed by a valid parameter digit. Both SetText layouts match the number of edits
// to the parameters, drop the old items, then run BeginLayout, the placing and EndLayout, with
// this frame carrying the device context and current row. Once BeginLayout has run, EndLayout must
// follow: it releases the context and lets painting resume. Rows have a gap above each: with
// height 16 and gap 10, row 1 starts at 16 + 20 = 36 below the area's top.
struct CEditEidolon::Frame {
  CDC* dc = nullptr;
  CFont* oldFont = nullptr;
  CRect area;
  int lineHeight = 0;
  int gap = 0;
  int row = 0;

  int Top() const { return area.top + row * lineHeight + (row + 1) * gap; }
  CRect Piece(int left, int width) const { return CRect(left, Top(), left + width, Top() + lineHeight); }
};

namespace {
constexpr int kPlaceholderLength = 6;

// The bytes of the character after a placeholder at `at`: the one that names the
// parameter, taken whole even when it is a double-byte character (which names none).
int NameLength(const CString& text, int at) {
  int i = at + kPlaceholderLength;
  // A text that ends with the placeholder has no name, and the 0 tells the callers not to read
  // past the end.
  if (i >= text.GetLength()) return 0;
  return IsChinese(text, i) && i + 1 < text.GetLength() ? 2 : 1;
}

// Width per byte of a piece, never 0, for estimating how many bytes fit.
int PerByte(int width, int length) { return std::max(1, length ? width / length : 1); }

// The head AdjustStr gives, but never empty: a cut inside the first double-byte character
// would otherwise hand the same piece back for ever.
CString Head(const CString& text, int length, CString& rest) {
  CString head = AdjustStr(text, length, &rest);
  if (head.IsEmpty() && !text.IsEmpty()) {
    int one = IsChinese(text, 0) && text.GetLength() > 1 ? 2 : 1;
    head = AdjustStr(text, one, &rest);
  }
  return head;
}
}  // namespace

void CEditEidolon::NothingToShow() {
  CreateSpinEdit(0);
  DeleteData();
  m_bNoParam = 1;
  Invalidate();
}

void CEditEidolon::BeginLayout(Frame& f) {
  GetClientRect(&f.area);
  f.area.right -= 2 * GetSystemMetrics(SM_CXHSCROLL);
  // Moving the area up by the scroll position shifts every piece and edit placed from it, so
  // painting needs no offset of its own.
  f.area.OffsetRect(0, -m_nScrollPos);
  f.dc = GetDC();
  // The font goes in before anything is measured, since line height and piece widths depend on it.
  if (CFont* font = DrawingFont()) f.oldFont = f.dc->SelectObject(font);
  f.lineHeight = m_nLineHeight = f.dc->GetTextExtent("A").cy;
  // The division comes first and drops the remainder: 16 gives 5 * 2 = 10. MakeVisible repeats
  // this formula, so the two must change together.
  f.gap = f.lineHeight / 3 * 2;
  f.row = 0;
}

void CEditEidolon::EndLayout(Frame& f, int focus) {
  if (f.oldFont) f.dc->SelectObject(f.oldFont);
  ReleaseDC(f.dc);
  f.dc = nullptr;
  m_bReady = TRUE;
  // The row index starts at 0 and must stand on the last row used. Three rows of 16 with gaps of
  // 10 make 48 + 40 = 88, one gap more than there are rows.
  m_nRows = f.row + 1;
  m_nTotalHeight = m_nRows * f.lineHeight + (m_nRows + 1) * f.gap;
  CRect client;
  GetClientRect(&client);
  // One spare line is asked for: a total of 88 with lines of 16 needs a client height of 104 to do
  // without the scroll bar.
  if (client.Height() < f.lineHeight + m_nTotalHeight) {
    ::SetScrollRange(m_hWnd, SB_VERT, 0, m_nTotalHeight, FALSE);
    ::SetScrollPos(m_hWnd, SB_VERT, m_nScrollPos, TRUE);
    ::ShowScrollBar(m_hWnd, SB_VERT, TRUE);
  } else {
    ::ShowScrollBar(m_hWnd, SB_VERT, FALSE);
    m_nScrollPos = 0;
  }
  if (focus)
    if (CSpinEditEx* first = GetSpinEdit(0)) first->SetFocus();
}

void CEditEidolon::PlaceSpinEdit(DrawData* item, char digit) {
  int n = digit - '0';
  // The digit counts from 1: '3' takes edit 2 and parameter 2. Another character, or 0 for a
  // missing name, leaves the item without an edit. As there is one edit for each parameter, this
  // range check covers the parameter index as well.
  CSpinEditEx* spin = digit >= '1' && digit <= '9' ? GetSpinEdit(n - 1) : nullptr;
  if (!spin) return;
  item->m_pSpinEdit = spin;
  spin->SetEditDef(m_pParams->GetAt(n - 1));
  // The text rectangle must be set before this call, as the edit goes at its right end.
  spin->OffSet(item->m_rcText.right, item->m_rcText.top - m_nTextHeight / 4);
}

void CEditEidolon::SetText(CStringArray* lines, CMapVariabile* parameters, int focus) {
  bool hadText = !m_strText.IsEmpty();
  m_strText.Empty();
  m_pLines = lines;
  if (!lines || lines->GetSize() == 0) return NothingToShow();
  m_pParams = parameters;
  int count = parameters ? (int)parameters->GetValueCount() : 0;
  CreateSpinEdit(count);
  if (count == 0) return NothingToShow();
  m_bNoParam = 0;
  DeleteData();
  if (hadText) Invalidate();
  // DeleteData has just turned the flag on, so it goes off again until EndLayout; the items are
  // incomplete until then.
  m_bReady = FALSE;
  m_nRows = 0;

  const CString& ph = g_strEidolonParam;
  int longest = 0;
  for (INT_PTR i = 0; i < lines->GetSize(); ++i)
    if (int at = lines->GetAt(i).Find(ph); at >= 0) longest = std::max(longest, at);
  CString format;
  // Labels are padded on the left to one length in bytes: if the longest is 8, the format becomes
  // "%13s". Lines without a placeholder do not count towards it.
  format.Format("%%%is", longest + 5);

  Frame f;
  BeginLayout(f);
  for (INT_PTR i = 0; i < lines->GetSize(); ++i) {
    f.row = (int)i;
    const CString& line = lines->GetAt(i);
    auto* item = new DrawData;
    m_ayData.Add(item);
    // The first placeholder in a line gets the edit; a further one would stay in the suffix as
    // plain text.
    int at = line.Find(ph);
    if (at < 0) {
      item->m_strText = line;
      item->m_rcText = f.Piece(f.area.left, TextWidth(f.dc, line));
      continue;
    }
    item->m_strText.Format(format, (LPCTSTR)line.Left(at));
    item->m_rcText = f.Piece(f.area.left, TextWidth(f.dc, item->m_strText));
    int name = NameLength(line, at);
    PlaceSpinEdit(item, name ? line[at + kPlaceholderLength] : 0);
    // With the placeholder at 4 and a one-byte name, the name is at 10 and the suffix starts at
    // 11.
    item->m_strSuffix = line.Mid(at + kPlaceholderLength + name);
    item->m_rcSuffix = f.Piece(item->m_rcText.right + m_nSpinWidth, TextWidth(f.dc, item->m_strSuffix));
  }
  f.row = (int)lines->GetSize() - 1;
  EndLayout(f, focus);
}

void CEditEidolon::SetText(CString text, CMapVariabile* parameters, int focus) {
  if (text.CompareNoCase(m_strText) != 0) {
    CStringArray pieces;
    AnalyzeStr(text, "\n\r", pieces);
    CString joined;
    for (INT_PTR i = 0; i < pieces.GetSize(); ++i) joined += pieces[i];
    // Rows are cut by width, so the text is stored without its line breaks. LayOutAgain passes
    // this stored text back, which then skips the splitting.
    m_strText = joined;
  }
  bool hadLines = m_pLines != nullptr;
  // With this null, LayOutAgain and MakeVisible choose the single text.
  m_pLines = nullptr;
  if (m_strText.IsEmpty()) return NothingToShow();
  m_pParams = parameters;
  int count = parameters ? (int)parameters->GetValueCount() : 0;
  CreateSpinEdit(count);
  if (count == 0) return NothingToShow();
  if (hadLines) Invalidate();
  m_bNoParam = 0;
  DeleteData();
  m_bReady = FALSE;
  m_nRows = 0;

  const CString& ph = g_strEidolonParam;
  const int K = kPlaceholderLength;
  Frame f;
  BeginLayout(f);
  const int R = f.area.right;
  // A client rectangle starts at 0, which is why x can be used below both with and without left.
  const int left = f.area.left;
  int x = 0;
  CString rest = m_strText;
  auto nextRow = [&] {
    ++f.row;
    x = 0;
  };

  // Each turn takes at least one head or one placeholder off rest, which is what ends the loop.
  for (int at; (at = rest.Find(ph)) >= 0;) {
    if (x >= R) nextRow();
    CString piece = rest.Left(at);
    rest = rest.Mid(at);
    auto* item = new DrawData;
    m_ayData.Add(item);

    int width = TextWidth(f.dc, piece);
    // The edit's width counts too: at x 200 with limit 300, a piece of 80 and an edit of 60
    // overflow by 40.
    int overflow = width + m_nSpinWidth + left + x - R;
    if (overflow > 0 && !piece.IsEmpty()) {
      // The piece does not fit before a spin edit: as much as fits here, the rest on
      // the next row.
      int len = piece.GetLength();
      // For 20 bytes of 4 each and an overflow of 40, this gives 20 - 10 - 1 = 9, and the next
      // line makes it 15. No edit follows this head on its row.
      int n = len - overflow / PerByte(width, len) - 1;
      if (K < len) n += K;
      n = std::min(n, len);
      if (n < 1) n = 2;
      CString tail;
      item->m_strText = Head(piece, n, tail);
      item->m_rcText = f.Piece(left + x, TextWidth(f.dc, item->m_strText));
      // The tail goes back in front of its placeholder, so the next turn handles both on the new
      // row.
      rest = tail + rest;
      nextRow();
      continue;
    }
    // The piece is empty here, so it is the edit alone that moves to the next row.
    if (overflow > 0) nextRow();
    item->m_strText = piece;
    item->m_rcText = f.Piece(left + x, width);

    if (rest.Left(K).CompareNoCase(ph) == 0) {
      int name = NameLength(rest, 0);
      PlaceSpinEdit(item, name ? rest[K] : 0);
      rest = rest.Mid(K + name);
    }

    int next = rest.Find(ph);
    if (next < 0) {
      // No placeholder is left: rest is now the tail, and it starts right after this edit.
      x = item->m_rcText.right + m_nSpinWidth;
      if (x >= R) nextRow();
      break;
    }
    CString suffix = rest.Left(next);
    rest = rest.Mid(next);
    int suffixWidth = TextWidth(f.dc, suffix);
    overflow = suffixWidth + m_nSpinWidth + item->m_rcText.right - R;
    if (overflow > 0 && !suffix.IsEmpty()) {
      int len = suffix.GetLength();
      int over = overflow / PerByte(suffixWidth, len);
      // A suffix of 20 bytes, 6 each, with an overflow of 60 keeps 20 - 10 - 1 = 9. With an
      // overflow of 30, 14 + 6 keeps all 20, and just the next edit changes rows.
      int n = len - over - 1;
      if (over < K) n += K;
      n = std::min(n, len);
      if (n > 2) {
        CString tail;
        item->m_strSuffix = Head(suffix, n, tail);
        item->m_rcSuffix = f.Piece(item->m_rcText.right + m_nSpinWidth, TextWidth(f.dc, item->m_strSuffix));
        rest = tail + rest;
      } else {
        // Too little room for a useful cut, so the whole suffix moves to the next row.
        rest = suffix + rest;
      }
      nextRow();
      continue;
    }
    if (overflow > 0) {
      nextRow();
      continue;
    }
    item->m_strSuffix = suffix;
    item->m_rcSuffix = f.Piece(item->m_rcText.right + m_nSpinWidth, suffixWidth);
    x = item->m_rcSuffix.right;
  }

  // The tail after the last placeholder, cut into rows.
  while (!rest.IsEmpty()) {
    auto* item = new DrawData;
    m_ayData.Add(item);
    int width = TextWidth(f.dc, rest);
    int overflow = width + x - R;
    if (overflow < 1) {
      item->m_strSuffix = rest;
      item->m_rcSuffix = f.Piece(x, width);
      break;
    }
    int len = rest.GetLength();
    // 50 bytes 300 wide against a limit of 200 overflow by 100: 16 + 1 bytes go, and the 33 left
    // take 198.
    int n = len - (overflow / PerByte(width, len) + 1);
    // A very small or negative count becomes 4, so that every row takes something off the tail.
    if (n <= 2) n = 4;
    CString tail;
    item->m_strSuffix = Head(rest, n, tail);
    item->m_rcSuffix = f.Piece(x, TextWidth(f.dc, item->m_strSuffix));
    rest = tail;
    nextRow();
  }
  EndLayout(f, focus);
}
