// CZetBmpProc: a device bitmap together with its device-independent description, loaded
// from and saved to BMP files, resources and the clipboard, drawn, edited and turned into
// a window region.
#pragma once

#include <afxwin.h>

class CZetBmpProc : public CBitmap {
 public:
  // Where the bitmap came from (GetImageType).
  enum { kNone = 0, kFile = 1, kResource = 2, kCopy = 3, kClipboard = 4, kBlank = 5 };

  CZetBmpProc();
  ~CZetBmpProc() override;
  CZetBmpProc(const CZetBmpProc&) = delete;

  operator HBITMAP() const { return (HBITMAP)m_hObject; }
  BOOL IsValid() const { return m_bValid; }
  int GetImageType() const { return m_nImageType; }
  DWORD GetInAddInfo() const { return m_dwInAddInfo; }
  CString GetFileName() const { return m_strFileName; }
  BOOL SetFileName(char* pszName);
  int Width() const;
  int Height() const;
  int BitsPerPixel() const;
  int ScanWidth() const;
  CSize Size() const;
  CRect Rect() const;
  int GetObject(BITMAP* pBitmap) const;
  static DWORD GetVersion() { return 576; }

  // Life and ownership.
  void Clear();
  HBITMAP Detach();
  BOOL Attach(HBITMAP hBitmap);
  CZetBmpProc& operator=(HBITMAP hBitmap);
  CZetBmpProc& operator=(const CZetBmpProc& src);
  BOOL Create(int cx, int cy, WORD wBitCount, const void* pBits = NULL);
  BOOL Create(CSize size, WORD wBitCount, const void* pBits = NULL);
  BOOL CreateCompatible(int cx, int cy, CDC* pDC = NULL, const void* pBits = NULL);

  // Loading. A file or block whose header claims more than it holds is refused.
  BOOL LoadFromFile(LPCTSTR lpszFileName);
  BOOL LoadFromResourceName(LPCTSTR lpszName, HINSTANCE hInst = NULL);
  BOOL LoadFromResourceID(UINT nID, HINSTANCE hInst = NULL);
  BOOL LoadFromClipboard();
  BOOL LoadFromObject(CZetBmpProc& src, CRect* prc = NULL);
  BOOL LoadFromHbmp(HBITMAP hBitmap, CRect* prc = NULL);

  // Saving. The old file stays whole until the new one is complete.
  BOOL Save(LPCTSTR lpszName = NULL, WORD wBitCount = 0);
  BOOL SaveToClipboard();
  HGLOBAL GetHDib();

  // Drawing; NULL rectangles mean the whole bitmap.
  BOOL Draw(CDC& dc, const CRect* pDest = NULL, const CRect* pSrc = NULL);
  BOOL DrawTile(CDC& dc, CRect* pRect);
  BOOL DrawCenter(CDC& dc, CRect* pRect);
  BOOL DrawTransparentInRect(CDC& dc, COLORREF clrTransparent, CRect* pDest = NULL, CRect* pSrc = NULL,
                             BOOL bInvert = FALSE);
  BOOL DrawTransparentInPoint(CDC& dc, COLORREF clrTransparent, int x, int y, CRect* pSrc = NULL,
                              BOOL bInvert = FALSE);
  BOOL DrawTranCenter(CDC& dc, CRect* pRect, COLORREF clrTransparent, BOOL bInvert = FALSE);
  BOOL DrawTranTile(CDC& dc, CRect* pRect, COLORREF clrTransparent, BOOL bInvert = FALSE);

  // Editing this bitmap.
  BOOL Fill(COLORREF clr, CRect* prc = NULL);
  BOOL CopyFromObject(CZetBmpProc& src, CRect* pDest = NULL, CRect* pSrc = NULL);
  BOOL CopyFromHbmp(HBITMAP hBitmap, CRect* pDest = NULL, CRect* pSrc = NULL);
  BOOL CopyTran(CZetBmpProc& src, COLORREF clrTransparent, CRect* pDest = NULL, CRect* pSrc = NULL,
                BOOL bInvert = FALSE);
  BOOL CopyTran(CZetBmpProc& src, COLORREF clrTransparent, int x, int y, CRect* pSrc = NULL, BOOL bInvert = FALSE);
  BOOL CopyTranCenter(CZetBmpProc& src, CRect* pRect, COLORREF clrTransparent, BOOL bInvert = FALSE);
  BOOL CopyTranTile(CZetBmpProc& src, CRect* pRect, COLORREF clrTransparent, BOOL bInvert = FALSE);
  BOOL ReSetColor(COLORREF clrOld, COLORREF clrNew, CRect* prc = NULL);
  BOOL operator==(CZetBmpProc& other);
  BOOL operator!=(CZetBmpProc& other) { return !(*this == other); }

  // The region of every pixel whose colour differs from clr; clr is compared as the
  // pixel is stored (0x00RRGGBB, red in bits 16-23). The caller owns the region.
  HRGN ExportRegion(COLORREF clr);

 protected:
  // The converted description for wBitCount (0: the current one), NULL on failure;
  // the caller frees it with delete[].
  BITMAPINFO* SaveBaseSpecifyFormat(WORD wBitCount);
  BOOL WriteFile(LPCTSTR lpszName, const BITMAPINFO* pInfo);
  // Takes over hBitmap and the description block (new[]) as the object's content.
  void Adopt(HBITMAP hBitmap, BITMAPINFO* pInfo, int nType);
  BOOL LoadPackedDib(const BYTE* pData, size_t nSize, int nType);
  BOOL CopyArea(HBITMAP hSource, const BITMAPINFO* pSourceInfo, CRect* prc);

  BOOL m_bValid;
  int m_nImageType;
  DWORD m_dwInAddInfo;
  CString m_strFileName;
  BITMAPINFO* m_pInfo;
};
