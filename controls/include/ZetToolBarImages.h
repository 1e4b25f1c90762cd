// CZetToolBarImages: a strip of equally sized images in one bitmap (the image well),
// drawn normal, disabled, pushed, indeterminate, stretched or with a transparent colour;
// loaded from bitmap resources (appended) or from a file (editable and saved back).
#pragma once

#include <afxtempl.h>
#include <afxwin.h>

// What PrepareDrawImage changed and EndDrawImage restores.
struct tagZetDrawState {
  HBITMAP hbmMono;       // the monochrome mask
  HBITMAP hbmMonoOld;    // what the mask DC held before
  HBITMAP hbmOldGlyphs;  // what the glyph DC held before
};

// The two memory DCs every image set draws through: the glyph DC holds the well while
// drawing, the mask DC a monochrome mask. Made by the first image set, deleted when the
// library is unloaded.
struct ZetImageDCs {
  HDC hdcGlyphs = nullptr;
  HDC hdcMono = nullptr;
  ~ZetImageDCs();
};

class CZetToolBarImages : public CObject {
 public:
  CZetToolBarImages();
  ~CZetToolBarImages() override;

  BOOL IsValid() const { return m_hbmImageWell != NULL; }
  BOOL IsReadOnly() const { return m_bReadOnly; }
  HBITMAP GetImageWell() const { return m_hbmImageWell; }
  BOOL IsUserImagesList() const { return m_bUserImagesList; }
  int GetCount() const { return m_iCount; }
  SIZE GetImageSize(BOOL bDest = FALSE) const { return bDest ? m_sizeImageDest : m_sizeImage; }
  // Stores the size only; the count stays until the strip is loaded again.
  void SetImageSize(SIZE sizeImage) { m_sizeImage = sizeImage; }
  // (COLORREF)-1 switches transparency off.
  void SetTransparentColor(COLORREF clrTransparent) { m_clrTransparent = clrTransparent; }
  // The index of the first image of an appended resource; -1 when it was not appended.
  int GetResourceOffset(UINT uiResId) const;

  // Resource strips: hinstRes NULL takes the module of the resource chain that holds the
  // bitmap. With bAdd, a resource appended before is not added again.
  BOOL Load(UINT uiResID, HINSTANCE hinstRes = NULL, BOOL bAdd = FALSE);
  // File strips: a name without a folder is taken from the program's folder.
  BOOL Load(LPCTSTR lpszBmpFileName);

  // Editing: the index of the new last image, or -1 when a drawing step fails.
  int AddImage(HBITMAP hbmp);
  // File strips only.
  BOOL UpdateImage(int iImage, HBITMAP hbmp);
  int DeleteImage(int iImage);
  // File strips that are not read-only; NULL saves to the file loaded from. The standard
  // grays of the colour table are written back in place of the system colours.
  BOOL Save(LPCTSTR lpszBmpFileName = NULL);
  void Clear();

  BOOL MapTo3dColors();
  void OnSysColorChange();
  static COLORREF MapToSysColor(COLORREF color, BOOL bUseRGBQUAD = FALSE);
  static COLORREF MapFromSysColor(COLORREF color, BOOL bUseRGBQUAD = FALSE);

  // Every Draw happens between these two.
  BOOL PrepareDrawImage(tagZetDrawState& ds, CSize sizeImageDest = CSize(0, 0));
  void EndDrawImage(tagZetDrawState& ds);
  BOOL Draw(CDC* pDC, int x, int y, int iImageIndex, BOOL bHilite = FALSE, BOOL bDisabled = FALSE,
            BOOL bIndeterminate = FALSE);
  static void FillDitheredRect(CDC* pDC, const CRect& rect);

  BOOL CopyImageToClipboard(int iImage);

  static ZetImageDCs m_drawDCs;

 protected:
  static void TransparentBlt(HDC hdcDest, int nXDest, int nYDest, int nWidth, int nHeight, CDC* pDcSrc, int nXSrc,
                             int nYSrc, COLORREF colorTransparent, int nWidthDest = -1, int nHeightDest = -1);
  void CreateMask(int iImage, BOOL bHilite, BOOL bHiliteShadow);
  void UpdateCount();

  CSize m_sizeImage;
  CSize m_sizeImageDest;
  HBITMAP m_hbmImageWell;
  HINSTANCE m_hInstImageWell;
  BOOL m_bUserImagesList;
  CString m_strUDLPath;
  BOOL m_bModified;
  int m_iCount;
  CList<UINT, UINT> m_lstOrigResIds;
  CMap<UINT, UINT, int, int> m_mapOrigResOffsets;
  BOOL m_bStretch;
  CDC m_dcMem;
  CBitmap m_bmpMem;
  CBitmap* m_pBmpOriginal;
  COLORREF m_clrTransparent;
  BOOL m_bReadOnly;

 private:
  // The disabled look's mask of each image, made on its first use in a drawing session
  // and dropped at EndDrawImage, so that drawing many images costs two transfers each.
  bool DisabledMask(int iImage, HDC* phdc, int* px);
  void DropDisabledMasks();
  HDC m_hdcDisabledMasks = NULL;
  HBITMAP m_hbmDisabledMasks = NULL;
  HGDIOBJ m_hbmDisabledMasksOld = NULL;
  CArray<bool, bool> m_madeDisabledMasks;
  // The disabled look itself, the highlight copy under the shadow on a key colour where
  // neither paints, so that a colour destination takes it in one transfer that writes
  // only the painted pixels. Made per image like the masks, for the brushes it was made with.
  bool DisabledStamp(int iImage, HDC* phdc, int* px, COLORREF* key);
  HDC m_hdcDisabledStamps = NULL;
  HBITMAP m_hbmDisabledStamps = NULL;
  HGDIOBJ m_hbmDisabledStampsOld = NULL;
  CArray<bool, bool> m_madeDisabledStamps;
  HBRUSH m_hbrStampHilite = NULL, m_hbrStampShadow = NULL;
  COLORREF m_clrStampHilite = 0, m_clrStampShadow = 0, m_clrStampKey = 0;
};
