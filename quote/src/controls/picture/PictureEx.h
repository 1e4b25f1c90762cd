// CPictureEx: a picture control that shows a GIF, animating it on a worker thread when it
// has more than one frame, or a still picture the OLE picture loader reads (BMP, JPEG, PNG).
// Each GIF frame is cut into a one-frame GIF at load and decoded once; playing only renders
// the decoded frames into the memory bitmap the control paints from.
//
// The worker and the paint handler share the memory bitmap under one lock. The drawing
// objects live in a record the worker holds a reference to, so a worker still running after
// Stop's five seconds keeps them until it ends, and frees them then.
#pragma once

#include <afxwin.h>

#include <olectl.h>

class CPictureEx : public CStatic {
 public:
  struct GifFrame {
    IPicture* pPicture = nullptr;
    SIZE size{0, 0};
    POINT offset{0, 0};
    DWORD delay = 0xFFFFFFFF;  // 1/100 s; 0xFFFFFFFF without a control extension
    DWORD disposal = 0;
  };

  CPictureEx();
  ~CPictureEx() override;

  // The file read whole (others may read it meanwhile); FALSE when it cannot be opened.
  BOOL Load(LPCTSTR lpszFileName);
  // Parses and loads the picture in the block; the block is only read, the caller frees it.
  BOOL Load(HGLOBAL hGlobal, DWORD dwSize);
  // Starts the animation (FALSE) or renders the still picture once and repaints (TRUE).
  BOOL Draw();
  void Stop();
  void UnLoad();

  int GetFrameCount() const;
  GifFrame GetFrame(int nIndex) const;
  BOOL IsAnimated() const { return m_bGif && GetFrameCount() > 1; }
  // The memory bitmap's pixel (the picture as the control shows it), under the lock.
  COLORREF GetPicturePixel(int x, int y) const;

  // How long a frame stays: delays below 5 (and a frame without a control extension) play
  // as 100 ms, others as delay x 10 ms.
  static DWORD FrameWaitMs(DWORD dwDelay);
  // The worker's wait on the stop event; tests hand in a manual clock. Set it while no
  // picture plays.
  typedef DWORD (*FrameWaitFn)(HANDLE hStopEvent, DWORD dwMs, void* pContext);
  static void SetFrameWait(FrameWaitFn fn, void* pContext);

  SIZE m_sizePicture{0, 0};
  COLORREF m_crBack = RGB(255, 255, 255);
  int m_nFrame = 0;
  DWORD m_nDataLen = 0;
  int m_nParsePos = 0;
  int m_nColorTableLen = 0;
  BOOL m_bGif = FALSE;
  BOOL m_bPlaying = FALSE;
  BOOL m_bStopRequest = FALSE;
  BOOL m_bReady = FALSE;
  HANDLE m_hAnimThread = nullptr;
  HANDLE m_hStopEvent = nullptr;
  IPicture* m_pStill = nullptr;
  const BYTE* m_pData = nullptr;

  struct Canvas;

 protected:
  afx_msg void OnPaint();
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  BOOL LoadStill(HGLOBAL hGlobal, DWORD dwSize, BOOL bSizeFromPicture);
  BOOL PrepareBitmap(int cx, int cy);
  Canvas* m_pCanvas = nullptr;
};
