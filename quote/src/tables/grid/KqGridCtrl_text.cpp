// The grid as text and picture files, and its part in the clipboard commands: copy hands
// the focused stock to other windows, paste writes clipboard text into editable cells.
#include <afxole.h>

#include <cstdio>
#include <cstring>

#include "MarketRecords.h"
#include "KqTools.h"
#include "tables/grid/GridText.h"
#include "tables/grid/KqGridCtrl.h"

namespace {

// Writes next to the target and renames over it, so that a save that fails half-way leaves
// the old file as it was. FALSE after the user has been told why.
BOOL WriteReplacing(LPCTSTR lpszPath, const std::string& bytes) {
  // The temporary file shares the target's folder, so the final rename stays on one volume:
  // "list.txt" is first written as "list.txt.saving".
  const CString strTemp = CString(lpszPath) + ".saving";
  CFile file;
  CFileException error;
  if (!file.Open(strTemp, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary, &error)) {
    // The message should name the file the user chose, not the temporary one.
    error.m_strFileName = lpszPath;
    error.ReportError();
    return FALSE;
  }
  try {
    file.Write(bytes.data(), (UINT)bytes.size());
    // Close can throw as well when the last bytes cannot be written, so it belongs inside the try.
    file.Close();
  } catch (CFileException* e) {
    e->Delete();
    // Abort closes the handle without throwing; the file has to be closed before it can be
    // deleted.
    file.Abort();
    ::DeleteFile(strTemp);
    AfxMessageBox("Unable to save grid list", MB_OK);
    return FALSE;
  }
  if (!::MoveFileEx(strTemp, lpszPath, MOVEFILE_REPLACE_EXISTING)) {
    ::DeleteFile(strTemp);
    AfxMessageBox("Unable to save grid list", MB_OK);
    return FALSE;
  }
  return TRUE;
}

}  // namespace

UINT CKqGridCtrl::GetCodeClipboardFormat() {
  // Windows returns the same number to each program that registers this name, so the name is the
  // contract between the windows that exchange the record.
  static const UINT s_nFormat = ::RegisterClipboardFormat("Quoteboard Stock Code");
  return s_nFormat;
}

// The result depends on the mode: a picture (mode 2) gives 0 when saved and -1 on failure, while
// text gives 1 when saved and 0 on failure.
int CKqGridCtrl::SaveAsText(LPCTSTR lpszPath, int nMode, int) {
  if (nMode == 2) {
    if (!SaveAsBitmap(lpszPath, this, 0)) {
      AfxMessageBox("保存失败", MB_OK);
      return -1;
    }
    return 0;
  }
  std::string text;
  std::vector<std::string> cells;
  // Counting from row and column 0 takes the heading cells into the file as well.
  for (int row = 0; row < m_nRows; ++row) {
    cells.clear();
    for (int col = 0; col < m_nCols; ++col) cells.emplace_back((LPCTSTR)GetItemText(row, col));
    text += kq::grid::TabLine(cells);
  }
  return WriteReplacing(lpszPath, text) ? 1 : 0;
}

// FALSE covers both a user who declines to overwrite and a failed write. The question comes first,
// so a refusal costs no formatting.
BOOL CKqGridCtrl::SaveAsCommaText(LPCTSTR lpszPath) {
  if (::GetFileAttributes(lpszPath) != INVALID_FILE_ATTRIBUTES) {
    CString question;
    question.Format("文件\"%s\"已经存在，确定覆盖吗(Y/N)？", lpszPath);
    if (::MessageBox(GetSafeHwnd(), question, "提示：", MB_YESNO | MB_ICONQUESTION) != IDYES) return FALSE;
  }
  std::string text;
  std::vector<std::string> cells;
  for (int row = 0; row < m_nRows; ++row) {
    cells.clear();
    for (int col = 0; col < m_nCols; ++col) cells.emplace_back((LPCTSTR)GetItemText(row, col));
    text += kq::grid::CommaLine(cells);
  }
  return WriteReplacing(lpszPath, text);
}

// pRefWnd only supplies the device context for the colour format; the size is the grid's own
// client area, so rows scrolled out of view are not in the picture.
BOOL CKqGridCtrl::SaveAsBitmap(LPCTSTR lpszPath, CWnd* pRefWnd, int) {
  if (pRefWnd == nullptr || pRefWnd->GetSafeHwnd() == nullptr) return FALSE;
  CRect rc;
  GetClientRect(&rc);
  CClientDC dc(pRefWnd);
  CDC mem;
  if (!mem.CreateCompatibleDC(&dc)) return FALSE;
  CBitmap bitmap;
  if (!bitmap.CreateCompatibleBitmap(&dc, rc.Width(), rc.Height())) return FALSE;
  CBitmap* pOld = mem.SelectObject(&bitmap);
  OnDraw(&mem);
  // The bitmap must be out of the memory context before DDBToDIB, since GDI does not read the bits
  // of a selected bitmap reliably.
  mem.SelectObject(pOld);
  // The display is true colour: no device here has a palette to carry over.
  HANDLE hDib = CKqTools::DDBToDIB(bitmap, BI_RGB, nullptr);
  if (hDib == nullptr) return FALSE;
  CKqTools::WriteDIB(lpszPath, hDib);
  ::GlobalFree(hDib);
  return TRUE;
}

// Offers the focused stock in two formats and hands the new data source to the caller. Null when
// there is no such stock or memory runs out; each early exit frees the blocks made so far.
COleDataSource* CKqGridCtrl::CopyTextFromGrid() {
  StockUserInfo* pStock = GetCurrentStock();
  if (pStock == nullptr) return nullptr;
  const CodeInfo& code = pStock->m_stockCode;

  HGLOBAL hRecord = nullptr;
  try {
    CSharedFile file(GMEM_MOVEABLE | GMEM_SHARE | GMEM_ZEROINIT, 4096);
    file.Write(&code.m_marketType, sizeof code.m_marketType);
    file.Write(code.m_code, sizeof code.m_code);
    // Detach takes the memory away from the file object, whose destructor would otherwise free it.
    hRecord = file.Detach();
  } catch (CException* e) {
    e->Delete();
    return nullptr;
  }
  if (hRecord == nullptr) return nullptr;
  // The shared file grows in steps of 4096 bytes, so the block is cut to one CodeInfo. If that
  // fails the old handle is still valid and has to be freed.
  HGLOBAL hShrunk = ::GlobalReAlloc(hRecord, sizeof(CodeInfo), GMEM_MOVEABLE);
  if (hShrunk == nullptr) {
    ::GlobalFree(hRecord);
    return nullptr;
  }

  // Other programs read the code as text; the client's own windows read the record.
  const CString strCode = code.GetCode();
  // One byte more for the terminator: a code of 6 characters takes 7 bytes.
  HGLOBAL hText = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE, strCode.GetLength() + 1);
  if (hText == nullptr) {
    ::GlobalFree(hShrunk);
    return nullptr;
  }
  std::memcpy(::GlobalLock(hText), (LPCTSTR)strCode, strCode.GetLength() + 1);
  ::GlobalUnlock(hText);

  auto* pSource = new COleDataSource;
  // From here the data source owns both memory blocks, and they must not be freed here.
  pSource->CacheGlobalData((CLIPFORMAT)GetCodeClipboardFormat(), hShrunk);
  pSource->CacheGlobalData(CF_TEXT, hText);
  return pSource;
}

void CKqGridCtrl::OnEditCopy() {
  // OLE holds the data source once it is on the clipboard, so it is not deleted here.
  if (COleDataSource* pSource = CopyTextFromGrid()) pSource->SetClipboard();
}

void CKqGridCtrl::OnEditCut() {
  if (!(m_dwGridFlags & GVF_EDITABLE)) return;
  // The cells are cleared only after the copy has worked; without a focused stock nothing is cut.
  if (COleDataSource* pSource = CopyTextFromGrid()) {
    pSource->SetClipboard();
    CutSelectedText();
  }
}

BOOL CKqGridCtrl::PasteTextToGrid(CCellID cell, COleDataObject* pDataObject) {
  if (!IsValid(cell) || !(m_dwGridFlags & GVF_EDITABLE) || (GetItemState(cell.row, cell.col) & GVIS_READONLY))
    return FALSE;
  if (pDataObject == nullptr || !pDataObject->IsDataAvailable(CF_TEXT)) return FALSE;
  // GetGlobalData hands over a handle that the caller has to free, which is done once the text is
  // parsed.
  HGLOBAL hText = pDataObject->GetGlobalData(CF_TEXT);
  if (hText == nullptr) return FALSE;
  std::vector<std::vector<std::string>> rows;
  if (const char* p = static_cast<const char*>(::GlobalLock(hText))) {
    // GlobalSize is the size of the block, which can be larger than the text in it.
    rows = kq::grid::ParsePasteBlock(p, ::GlobalSize(hText));
    ::GlobalUnlock(hText);
  }
  ::GlobalFree(hText);

  for (size_t i = 0; i < rows.size(); ++i)
    for (size_t k = 0; k < rows[i].size(); ++k) {
      // The block is laid out from the target cell: pasted at row 3, column 2, the third text of
      // the second line lands at row 4, column 4. What falls outside the grid is dropped; no rows
      // or columns are added.
      const int row = cell.row + (int)i, col = cell.col + (int)k;
      if (!IsValid(row, col)) continue;
      SetItemText(row, col, rows[i][k].c_str(), 4);
      // Set per written cell, so a paste that lands nowhere does not mark the grid as modified.
      m_dwGridFlags |= GVF_MODIFIED;
      SetItemState(row, col, GetItemState(row, col) & ~GVIS_SELECTED);
    }
  Refresh();
  return TRUE;
}

void CKqGridCtrl::OnUpdateEditCopy(CCmdUI* pCmdUI) {
  CCellRange range = GetSelectedCellRange();
  pCmdUI->Enable(range.Count() > 0 && IsValid(range));
}

void CKqGridCtrl::OnUpdateEditCut(CCmdUI* pCmdUI) {
  CCellRange range = GetSelectedCellRange();
  // The same editable test as in OnEditCut, so that the command is not offered where it would do
  // nothing.
  pCmdUI->Enable((m_dwGridFlags & GVF_EDITABLE) && range.Count() > 0 && IsValid(range));
}

void CKqGridCtrl::OnUpdateEditSelectAll(CCmdUI* pCmdUI) { pCmdUI->Enable((m_dwGridFlags & GVF_SELECTION) != 0); }
