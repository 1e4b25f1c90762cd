// Bitmap files read into bitmaps (every skin and picture file of the programs goes
// through LoadBMPImage), and the numbered face pictures of newface\face.ini in four
// image lists.
#pragma once

#include <afxwin.h>

class CFaceBmpMan {
 public:
  // Builds the four empty lists and loads face.ini.
  CFaceBmpMan();
  ~CFaceBmpMan();
  CFaceBmpMan(const CFaceBmpMan&) = delete;
  CFaceBmpMan& operator=(const CFaceBmpMan&) = delete;

  // Reads a BMP file into a screen-compatible bitmap attached to bitmap (its old handle
  // released); with pPalette, a table of at most 256 colours also becomes a palette
  // attached there. 1 on success. 0, with bitmap and pPalette untouched, for a file that
  // is not "BM", is cut short, or whose header claims more colours or rows than it holds.
  static int LoadBMPImage(CBitmap& bitmap, CString strFile, CPalette* pPalette);

  // Loads newface\face.ini of the program folder: a count, then that many file names of
  // that folder. Only the names present are taken; a picture that cannot be read, and a
  // name longer than 51 characters, keep their place with an empty picture. 0 when
  // face.ini cannot be opened, else 1.
  int LoadFaceBmp();
  // 0 m_ilLarge, 1 m_ilSmall, 2 m_ilLargeThird, anything else m_ilSmallThird.
  CImageList& GetImageList(DWORD nKind);

  CImageList m_ilLarge;       // every picture, 32 x 32
  CImageList m_ilSmall;       // every picture, 16 x 16
  CImageList m_ilLargeThird;  // pictures 0, 3, 6, ..., 32 x 32
  CImageList m_ilSmallThird;  // the same, 16 x 16
  int m_nCount;
  CBitmap** m_ppLarge;  // m_nCount full-size pictures, owned (an empty one has no handle)
  CBitmap** m_ppSmall;  // their 16 x 16 copies, owned
  int m_nThirdCount;    // m_nCount / 3

 private:
  void FreePictures();
};
