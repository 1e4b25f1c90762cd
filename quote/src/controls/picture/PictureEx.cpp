/*
 * Shows a still picture or plays an animated GIF in a static control. Load decodes the data,
 * cutting an animation into one picture per frame, and prepares a memory bitmap; Draw then renders
 * the still or starts a worker thread that draws frame after frame. OnPaint only copies the
 * bitmap. Control and worker share a reference-counted Canvas, whose lock guards the bitmap and
 * whose stop flag and event end the play. Stop keeps the frame index, so a later Draw resumes
 * there, while UnLoad also frees the pictures.
 */
#include "controls/picture/PictureEx.h"

#include <atomic>
#include <vector>

#include "controls/picture/GifBlocks.h"
#include "win/muldiv.h"

namespace gif = kr::quote::gif;

namespace {
// Returns as soon as the stop event is set, so a long frame delay does not hold up Stop.
DWORD DefaultWait(HANDLE hStopEvent, DWORD dwMs, void*) { return ::WaitForSingleObject(hStopEvent, dwMs); }
// Shared by all pictures in the program, not kept per control.
CPictureEx::FrameWaitFn g_frameWait = &DefaultWait;
void* g_frameWaitContext = nullptr;

SIZE HimetricSize(IPicture* picture) {
  SIZE hm{0, 0};
  if (picture) picture->get_Width(&hm.cx), picture->get_Height(&hm.cy);
  return hm;
}

// The whole picture into (x, y, cx, cy), upright.
BOOL RenderUpright(IPicture* picture, HDC dc, int x, int y, int cx, int cy) {
  const SIZE hm = HimetricSize(picture);
  // IPicture measures its height upwards, so the source starts at the full height and runs by the
  // negative height; otherwise the image would come out upside down.
  return picture && SUCCEEDED(picture->Render(dc, x, y, cx, cy, 0, hm.cy, hm.cx, -hm.cy, nullptr));
}
// A cut frame's picture may come at the logical screen's size, the frame in its place and
// nothing around it: then it goes whole over the screen, else into the frame's place.
BOOL RenderFrame(const CPictureEx::GifFrame& f, HDC dc) {
  const SIZE hm = HimetricSize(f.pPicture);
  HDC screen = ::GetDC(nullptr);
  // There are 2540 HIMETRIC units to an inch, so a width of 2540 at 96 dpi gives 96 pixels.
  const int px = MulDiv(hm.cx, ::GetDeviceCaps(screen, LOGPIXELSX), 2540);
  const int py = MulDiv(hm.cy, ::GetDeviceCaps(screen, LOGPIXELSY), 2540);
  ::ReleaseDC(nullptr, screen);
  // A 20 by 10 frame at (5, 5) whose picture measures 100 by 50 is drawn whole from (0, 0). A
  // picture that is merely smaller, for a frame at (0, 0), is stretched to the frame's size.
  if ((px != f.size.cx || py != f.size.cy) && (f.offset.x || f.offset.y || px > f.size.cx || py > f.size.cy))
    return RenderUpright(f.pPicture, dc, 0, 0, px, py);
  return RenderUpright(f.pPicture, dc, f.offset.x, f.offset.y, f.size.cx, f.size.cy);
}
}  // namespace

// What the worker draws with: the memory bitmap, the saved area, the frames, the stop
// request. The control and a running worker each hold a reference.
struct CPictureEx::Canvas {
  // The initial reference is the control's own; Draw adds one for the worker.
  std::atomic<int> refs{1};
  CRITICAL_SECTION lock;
  HDC picDC = nullptr;
  HBITMAP picBitmap = nullptr, picOldBitmap = nullptr;
  HDC saveDC = nullptr;
  HBITMAP saveBitmap = nullptr, saveOldBitmap = nullptr;
  std::vector<GifFrame> frames;
  SIZE size{0, 0};
  COLORREF back = RGB(255, 255, 255);
  std::atomic<int> frame{0};
  std::atomic<bool> stop{false};
  std::atomic<bool> playing{false};
  HANDLE stopEvent = nullptr;
  HWND window = nullptr;

  Canvas() {
    ::InitializeCriticalSection(&lock);
    // Manual reset: once set, the event stays set until Stop resets it, so a wait that begins
    // after the signal also returns at once.
    stopEvent = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
  }
  // Runs on whichever thread drops the last reference, which is the worker's if it outlived the
  // control's hold on the canvas.
  ~Canvas() {
    FreeSaved();
    if (picDC) {
      ::SelectObject(picDC, picOldBitmap);
      ::DeleteDC(picDC);
    }
    if (picBitmap) ::DeleteObject(picBitmap);
    for (GifFrame& f : frames)
      if (f.pPicture) f.pPicture->Release();
    if (stopEvent) ::CloseHandle(stopEvent);
    ::DeleteCriticalSection(&lock);
  }
  void AddRef() { ++refs; }
  void Release() {
    if (--refs == 0) delete this;
  }
  void FreeSaved() {
    if (saveDC) {
      ::SelectObject(saveDC, saveOldBitmap);
      ::DeleteDC(saveDC);
    }
    if (saveBitmap) ::DeleteObject(saveBitmap);
    saveDC = nullptr;
    // Clearing the handles lets this be called repeatedly, also when nothing is saved.
    saveBitmap = saveOldBitmap = nullptr;
  }
  void Fill(int x, int y, int cx, int cy) {
    HBRUSH brush = ::CreateSolidBrush(back);
    RECT r{x, y, x + cx, y + cy};
    ::FillRect(picDC, &r, brush);
    ::DeleteObject(brush);
  }
  // Disposal 2 clears the frame's place, 3 puts back what was under it.
  void Dispose(const GifFrame& f) {
    // Any other disposal value leaves the frame on the bitmap as the ground for the next one.
    if (f.disposal == 2) {
      Fill(f.offset.x, f.offset.y, f.size.cx, f.size.cy);
    } else if (f.disposal == 3 && saveDC) {
      ::BitBlt(picDC, f.offset.x, f.offset.y, f.size.cx, f.size.cy, saveDC, 0, 0, SRCCOPY);
      FreeSaved();
    }
  }
  // Must run before the frame is drawn, or the copy would hold the frame itself. If the copy
  // cannot be made, saveDC stays null and Dispose leaves the frame standing.
  void SaveUnder(const GifFrame& f) {
    FreeSaved();
    saveDC = ::CreateCompatibleDC(picDC);
    saveBitmap = ::CreateCompatibleBitmap(picDC, f.size.cx, f.size.cy);
    if (!saveDC || !saveBitmap) return FreeSaved();
    saveOldBitmap = (HBITMAP)::SelectObject(saveDC, saveBitmap);
    ::BitBlt(saveDC, 0, 0, f.size.cx, f.size.cy, picDC, f.offset.x, f.offset.y, SRCCOPY);
  }
  void Play();
};

void CPictureEx::Canvas::Play() {
  // The count can be read once because UnLoad stops the worker before it changes the frames.
  const int count = (int)frames.size();
  if (count == 0) return;
  ::EnterCriticalSection(&lock);
  // A stopped play leaves its last frame drawn and undisposed; disposing of it here lets the loop
  // draw the same frame again on the proper ground.
  Dispose(frames[(size_t)(frame % count)]);
  ::LeaveCriticalSection(&lock);
  while (!stop) {
    const GifFrame& f = frames[(size_t)(frame % count)];
    BOOL drawn;
    ::EnterCriticalSection(&lock);
    if (f.disposal == 3) SaveUnder(f);
    drawn = RenderFrame(f, picDC);
    ::LeaveCriticalSection(&lock);
    // Only marks the window for repainting; OnPaint takes the lock itself on the window's thread.
    // No erase is asked for, as that would flicker.
    if (drawn && window) ::InvalidateRect(window, nullptr, FALSE);
    if (stop) break;
    g_frameWait(stopEvent, FrameWaitMs(f.delay), g_frameWaitContext);
    // The wait ends alike on timeout and on stop, so the flag decides. Leaving before Dispose
    // keeps the frame and its index for a resume.
    if (stop) break;
    ::EnterCriticalSection(&lock);
    Dispose(f);
    int next = frame + 1;
    // After the last of 3 frames next is 3 and becomes 0, and the whole area is cleared so that
    // the new round does not start on the old round's remains.
    if (next >= count) {
      next = 0;
      Fill(0, 0, size.cx, size.cy);
    }
    frame = next;
    ::LeaveCriticalSection(&lock);
  }
}

namespace {
DWORD WINAPI AnimationThread(LPVOID parameter) {
  auto* canvas = static_cast<CPictureEx::Canvas*>(parameter);
  canvas->playing = true;
  canvas->Play();
  canvas->playing = false;
  // Gives back the reference Draw took; if the control has let go of this canvas, this call frees
  // it.
  canvas->Release();
  return 0;
}
}  // namespace

BEGIN_MESSAGE_MAP(CPictureEx, CStatic)
  ON_WM_PAINT()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CPictureEx::CPictureEx() : m_pCanvas(new Canvas) { m_hStopEvent = m_pCanvas->stopEvent; }

CPictureEx::~CPictureEx() {
  // Stops the worker and frees the pictures first; the release then drops the control's own
  // reference.
  UnLoad();
  m_pCanvas->Release();
}

DWORD CPictureEx::FrameWaitMs(DWORD dwDelay) {
  // Without a control extension the delay would wrap to 49.7 days and freeze the play.
  if (dwDelay == 0xFFFFFFFF || dwDelay < 5) return 100;
  // Hundredths of a second become milliseconds: 5 gives 50, while the shorter delays 0 to 4 are
  // played at 100.
  return dwDelay * 10;
}

void CPictureEx::SetFrameWait(FrameWaitFn fn, void* pContext) {
  // Null restores the default wait and drops the context with it.
  g_frameWait = fn ? fn : &DefaultWait;
  g_frameWaitContext = fn ? pContext : nullptr;
}

int CPictureEx::GetFrameCount() const { return (int)m_pCanvas->frames.size(); }

CPictureEx::GifFrame CPictureEx::GetFrame(int nIndex) const {
  if (nIndex < 0 || nIndex >= GetFrameCount()) return GifFrame();
  return m_pCanvas->frames[(size_t)nIndex];
}

COLORREF CPictureEx::GetPicturePixel(int x, int y) const {
  ::EnterCriticalSection(&m_pCanvas->lock);
  COLORREF c = m_pCanvas->picDC ? ::GetPixel(m_pCanvas->picDC, x, y) : CLR_INVALID;
  ::LeaveCriticalSection(&m_pCanvas->lock);
  return c;
}

BOOL CPictureEx::Load(LPCTSTR lpszFileName) {
  HANDLE file = ::CreateFileA(lpszFileName, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return FALSE;
  const DWORD size = ::GetFileSize(file, nullptr);
  // An empty file still gets a block of one byte, because a movable block of size 0 could not be
  // locked.
  HGLOBAL block = size == INVALID_FILE_SIZE ? nullptr : ::GlobalAlloc(GMEM_MOVEABLE, size ? size : 1);
  if (!block) {
    ::CloseHandle(file);
    return FALSE;
  }
  DWORD read = 0;
  void* bytes = ::GlobalLock(block);
  BOOL ok = bytes && ::ReadFile(file, bytes, size, &read, nullptr) && read == size;
  ::GlobalUnlock(block);
  ::CloseHandle(file);
  if (ok) ok = Load(block, size);
  ::GlobalFree(block);
  return ok;
}

BOOL CPictureEx::LoadStill(HGLOBAL hGlobal, DWORD dwSize, BOOL bSizeFromPicture) {
  IStream* stream = nullptr;
  // FALSE keeps the block with the caller when the stream is released.
  if (FAILED(::CreateStreamOnHGlobal(hGlobal, FALSE, &stream))) return FALSE;
  HRESULT hr = ::OleLoadPicture(stream, (LONG)dwSize, FALSE, IID_IPicture, (LPVOID*)&m_pStill);
  stream->Release();
  if (FAILED(hr) || !m_pStill) {
    m_pStill = nullptr;
    return FALSE;
  }
  // A one-frame GIF keeps the logical screen size already read from its header; other pictures are
  // measured here and converted to pixels.
  if (bSizeFromPicture) {
    const SIZE hm = HimetricSize(m_pStill);
    HDC dc = ::GetDC(GetSafeHwnd());
    m_sizePicture.cx = ::MulDiv(hm.cx, ::GetDeviceCaps(dc, LOGPIXELSX), 2540);
    m_sizePicture.cy = ::MulDiv(hm.cy, ::GetDeviceCaps(dc, LOGPIXELSY), 2540);
    ::ReleaseDC(GetSafeHwnd(), dc);
  }
  return PrepareBitmap(m_sizePicture.cx, m_sizePicture.cy);
}

BOOL CPictureEx::Load(HGLOBAL hGlobal, DWORD dwSize) {
  // Ends a running play and empties the canvas, which PrepareBitmap relies on when it stores new
  // handles.
  UnLoad();
  m_pData = static_cast<const BYTE*>(::GlobalLock(hGlobal));
  if (!m_pData) return FALSE;
  m_nDataLen = dwSize;
  m_bGif = dwSize >= 3 && memcmp(m_pData, "GIF", 3) == 0;
  if (!m_bGif) {
    m_pData = nullptr;
    ::GlobalUnlock(hGlobal);
    return LoadStill(hGlobal, dwSize, TRUE);
  }
  gif::Walk walk;
  walk.data = m_pData;
  walk.size = (int)dwSize;
  walk.colorTableLen = gif::GlobalColorTableLength(m_pData, (int)dwSize);
  if (dwSize >= 10) {
    m_sizePicture.cx = m_pData[6] | m_pData[7] << 8;
    m_sizePicture.cy = m_pData[8] | m_pData[9] << 8;
  }
  m_nColorTableLen = walk.colorTableLen;
  walk.pos = m_nParsePos = gif::FirstBlock(walk.colorTableLen);
  // This first pass only counts, since the count picks the path: 0 fails, 1 is loaded whole as a
  // still without a worker, and more are cut into frames.
  int count = 0;
  while (gif::SkipFrame(walk)) ++count;
  m_nParsePos = walk.pos;
  if (count == 0) {
    m_pData = nullptr;
    ::GlobalUnlock(hGlobal);
    return FALSE;
  }
  if (count == 1) {
    m_pData = nullptr;
    ::GlobalUnlock(hGlobal);
    return LoadStill(hGlobal, dwSize, FALSE);
  }
  walk.pos = gif::FirstBlock(walk.colorTableLen);
  gif::Frame cut;
  // The walk has already moved on when the body runs, so a frame that cannot be allocated or
  // decoded is skipped and the loop continues. The frame list can therefore be shorter than the
  // count.
  while (gif::NextFrame(walk, &cut)) {
    const size_t length = gif::FrameFileSize(walk, cut);
    HGLOBAL block = ::GlobalAlloc(GMEM_FIXED, length);
    if (!block) continue;
    gif::WriteFrameFile(walk, cut, static_cast<uint8_t*>(::GlobalLock(block)));
    ::GlobalUnlock(block);
    IStream* stream = nullptr;
    // TRUE makes the stream own the block; if no stream was made, the block must be freed by hand.
    if (FAILED(::CreateStreamOnHGlobal(block, TRUE, &stream))) {
      ::GlobalFree(block);
      continue;
    }
    IPicture* picture = nullptr;
    if (SUCCEEDED(::OleLoadPicture(stream, (LONG)length, FALSE, IID_IPicture, (LPVOID*)&picture)) && picture) {
      GifFrame frame;
      frame.pPicture = picture;
      frame.size = {cut.width, cut.height};
      frame.offset = {cut.left, cut.top};
      frame.delay = cut.delay;
      frame.disposal = cut.disposal;
      // The list takes over the picture's reference; UnLoad or the canvas's destructor releases
      // it.
      m_pCanvas->frames.push_back(frame);
    }
    stream->Release();  // frees the frame's block
  }
  m_nParsePos = walk.pos;
  m_pData = nullptr;
  ::GlobalUnlock(hGlobal);
  if (m_pCanvas->frames.empty()) return FALSE;
  return PrepareBitmap(m_sizePicture.cx, m_sizePicture.cy);
}

BOOL CPictureEx::PrepareBitmap(int cx, int cy) {
  if (::IsWindow(GetSafeHwnd())) SetWindowPos(nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER);
  HDC dc = ::GetDC(GetSafeHwnd());
  if (!dc) return FALSE;
  HDC mem = ::CreateCompatibleDC(dc);
  if (!mem) {
    ::ReleaseDC(GetSafeHwnd(), dc);
    return FALSE;
  }
  // Made from the window's DC: a new memory DC holds a monochrome bitmap, and one compatible with
  // it would have no colours.
  HBITMAP bitmap = ::CreateCompatibleBitmap(dc, cx, cy);
  if (!bitmap) {
    ::ReleaseDC(GetSafeHwnd(), dc);
    ::DeleteDC(mem);
    return FALSE;
  }
  Canvas& c = *m_pCanvas;
  c.picDC = mem;
  c.picBitmap = bitmap;
  c.picOldBitmap = (HBITMAP)::SelectObject(mem, bitmap);
  c.size = {cx, cy};
  // Null when the control has no window yet; the worker then draws without asking for repaints.
  c.window = GetSafeHwnd();
  m_crBack = c.back = ::GetSysColor(COLOR_BTNFACE);
  RECT all{0, 0, cx, cy};
  ::FillRect(mem, &all, ::GetSysColorBrush(COLOR_MENU));
  ::ReleaseDC(GetSafeHwnd(), dc);
  m_bReady = TRUE;
  return TRUE;
}

// TRUE only for a still that was drawn. For an animation the result is FALSE whether the worker
// started, was already running or could not be created.
BOOL CPictureEx::Draw() {
  if (!m_bReady) return FALSE;
  if (IsAnimated()) {
    if (m_hAnimThread) return FALSE;
    m_pCanvas->frame = m_nFrame;
    // Taken before the thread exists, so the canvas cannot vanish under it; given back if creation
    // fails. The thread starts suspended so that the handle and the playing flag are set before it
    // runs.
    m_pCanvas->AddRef();
    m_hAnimThread = ::CreateThread(nullptr, 0, &AnimationThread, m_pCanvas, CREATE_SUSPENDED, nullptr);
    if (!m_hAnimThread) {
      m_pCanvas->Release();
      return FALSE;
    }
    m_bPlaying = TRUE;
    ::ResumeThread(m_hAnimThread);
    return FALSE;
  }
  if (!m_pStill) return FALSE;
  ::EnterCriticalSection(&m_pCanvas->lock);
  BOOL drawn = RenderUpright(m_pStill, m_pCanvas->picDC, 0, 0, m_sizePicture.cx, m_sizePicture.cy);
  ::LeaveCriticalSection(&m_pCanvas->lock);
  if (!drawn) return FALSE;
  if (::IsWindow(GetSafeHwnd())) Invalidate(FALSE);
  return TRUE;
}

void CPictureEx::Stop() {
  m_bPlaying = FALSE;
  m_bStopRequest = TRUE;
  // The flag is set before the event, so a worker woken by the event already sees it.
  m_pCanvas->stop = true;
  ::SetEvent(m_pCanvas->stopEvent);
  bool stuck = false;
  if (m_hAnimThread) {
    stuck = ::WaitForSingleObject(m_hAnimThread, 5000) != WAIT_OBJECT_0;
    ::CloseHandle(m_hAnimThread);
    m_hAnimThread = nullptr;
  }
  if (stuck) {
    // The worker keeps the canvas it draws on and frees it when it ends; the control goes
    // on with an empty one.
    m_pCanvas->Release();
    m_pCanvas = new Canvas;
    m_hStopEvent = m_pCanvas->stopEvent;
    m_bReady = FALSE;
  } else {
    // The worker has ended or never ran, so its index can be kept for the next Draw, and flag and
    // event are cleared to let that play run.
    m_nFrame = m_pCanvas->frame;
    ::ResetEvent(m_pCanvas->stopEvent);
    m_pCanvas->stop = false;
  }
  m_bStopRequest = FALSE;
}

void CPictureEx::UnLoad() {
  Stop();
  if (m_pStill) m_pStill->Release();
  m_pStill = nullptr;
  // Fetched only after Stop, which may have replaced the canvas. From here no worker uses this
  // one, so freeing needs no lock.
  Canvas& c = *m_pCanvas;
  for (GifFrame& f : c.frames)
    if (f.pPicture) f.pPicture->Release();
  c.frames.clear();
  c.FreeSaved();
  if (c.picDC) {
    ::SelectObject(c.picDC, c.picOldBitmap);
    ::DeleteDC(c.picDC);
  }
  if (c.picBitmap) ::DeleteObject(c.picBitmap);
  c.picDC = nullptr;
  c.picBitmap = c.picOldBitmap = nullptr;
  c.frame = 0;
  m_hAnimThread = nullptr;
  m_bReady = m_bStopRequest = FALSE;
  m_nFrame = 0;
  m_nDataLen = 0;
  m_nParsePos = 0;
  m_nColorTableLen = 0;
  m_bGif = FALSE;
  m_crBack = c.back = RGB(255, 255, 255);
}

void CPictureEx::OnPaint() {
  CPaintDC dc(this);
  ::EnterCriticalSection(&m_pCanvas->lock);
  // Copying under the lock keeps a half-drawn frame off the screen; without a bitmap nothing is
  // painted.
  if (m_pCanvas->picDC)
    ::BitBlt(dc.m_hDC, 0, 0, m_sizePicture.cx, m_sizePicture.cy, m_pCanvas->picDC, 0, 0, SRCCOPY);
  ::LeaveCriticalSection(&m_pCanvas->lock);
}

void CPictureEx::OnDestroy() {
  // Ends the worker while the window still exists; the decoded frames stay until UnLoad.
  Stop();
  CStatic::OnDestroy();
}
