// The settings object itself: construction at load, Init, the teardown at unload, the
// style mask, the font zoom, the brush and the archive helper.
#include "PublicData.h"

#include <cmath>

#include "ImageListEx.h"
#include "KqDataTip.h"
#include "KqFilePath.h"
#include "KqTools.h"

namespace {

// The library's font for font records that hold none; made with the first settings object
// and deleted with the library's own.
CFont* g_pDefaultFont = nullptr;

const char kZoomKey[] = "Software\\Dawnhill Corp\\Client Software\\碧澜洲股票分析软件\\Font Settings";
const char kZoomValue[] = "Font Zoom";
constexpr float kZoomMin = 0.7f;
constexpr float kZoomMax = 1.3f;
constexpr float kZoomStep = 0.1f;
// Float steps of 0.1 do not land exactly on the limits; this much past them still counts.
constexpr float kZoomSlack = 1e-4f;

// The cursors after the system arrow, from the host's resources; 28546 fills two slots.
const UINT kCursorIds[CPublicData::kCursors - 1] = {28559, 28558, 28541, 28542, 28543, 28544,
                                                    28545, 28546, 28546, 28547, 28548, 28562};
const char* const kSoundNames[CPublicData::kSounds] = {"MenuComm.wav", "MenuPopup.wav", "OpenWin.wav", "CloseWin.wav",
                                                       "ErrorOper.wav", "Alarm.wav", "DragEnd.wav"};

constexpr int64_t kInitStyle = 0x615712FA;
constexpr WORD kHostValue = 788;

// String-table ids of the profile's section and keys.
constexpr UINT kIdsSystem = 30542;
constexpr UINT kIdsFontAddSize = 30543;
constexpr UINT kIdsDefBigCode = 30544;

// 1.0 unless the store holds a usable zoom: a value outside the zoom's range (0 among
// them) is not one.
float ReadFontZoom() {
  HKEY key = nullptr;
  if (::RegOpenKeyEx(HKEY_CURRENT_USER, kZoomKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return 1.0f;
  float zoom = 0;
  DWORD type = 0, size = sizeof zoom;
  const LSTATUS rc = ::RegQueryValueEx(key, kZoomValue, nullptr, &type, reinterpret_cast<BYTE*>(&zoom), &size);
  ::RegCloseKey(key);
  if (rc != ERROR_SUCCESS || size != sizeof zoom || !std::isfinite(zoom)) return 1.0f;
  if (zoom < kZoomMin - kZoomSlack || zoom > kZoomMax + kZoomSlack) return 1.0f;
  return zoom;
}

// Only into a key that exists: the program that installs the client makes it.
void WriteFontZoom(float zoom) {
  HKEY key = nullptr;
  if (::RegOpenKeyEx(HKEY_CURRENT_USER, kZoomKey, 0, KEY_WRITE, &key) != ERROR_SUCCESS) return;
  ::RegSetValueEx(key, kZoomValue, 0, REG_BINARY, reinterpret_cast<const BYTE*>(&zoom), sizeof zoom);
  ::RegCloseKey(key);
}

}  // namespace

CPublicData::CPublicData() : m_dataSource(nullptr, 0x120000), m_mapSetting(10) {
  m_mapSetting.InitHashTable(17);
  if (!g_pDefaultFont) {
    g_pDefaultFont = CKqTools::CreateFontA(const_cast<char*>("楷体_GB2312"), 18, 2);
    FontProperty::m_pDefaultFont = g_pDefaultFont;
  }
  m_pSystemFun = CSystemFun::GetSystemFunPtr(&m_dataSource);
  m_strSelfBlock = "自选板块";
  m_fFontZoom = ReadFontZoom();
}

CPublicData::~CPublicData() {
  // Other instances (a test's) leave the library's font to the library's own object.
  if (this == GetZetPublicData()) {
    FontProperty::m_pDefaultFont = nullptr;
    delete g_pDefaultFont;
    g_pDefaultFont = nullptr;
  }
  m_pExpress = DeleteVarsMap(m_pExpress);
  m_pVariabile = DeleteVarsMap(m_pVariabile);
  m_pFunction = DeleteVarsMap(m_pFunction);
  // The default indicators belong to the expression map; only the list goes.
  delete m_pDefTech;
  m_pDefTech = nullptr;
  delete m_pDefBlock;
  m_pDefBlock = nullptr;
  for (CImageListEx*& images : m_pExpImages) {
    delete images;
    images = nullptr;
  }
  m_ayExchange.RemoveAll();
  FreeTables();
  FreeCursorsAndSounds();
  CKqFilePath::DeleteAllPath();
  CSystemFun::Release(&m_dataSource);
  m_pSystemFun = nullptr;
  WriteFontZoom(m_fFontZoom);
}

void CPublicData::Serialize(CArchive&) {}

int CPublicData::Init() {
  GetDefTechAnalysis();
  NormalizeBlockDef();
  // A repeated Init starts from empty lists, so nothing is listed twice or leaked.
  FreeTables();
  InitColors();
  InitFonts();
  InitSettings();
  m_strDefBigCode = GetProfileStringA(kIdsSystem, kIdsDefBigCode, "1A0001");
  FreeCursorsAndSounds();
  InitCursors();
  InitSounds();
  m_wHostValue = kHostValue;
  m_lStyle = kInitStyle;
  CKqFilePath::InitPath();
  m_dynTip.m_pBackground = GetColorProperty(static_cast<short>(139));
  m_dynTip.m_pForeground = GetColorProperty(static_cast<short>(140));
  m_dynTip.m_pFont = GetFontProperty(static_cast<short>(2018));
  FontProperty* text = GetFontProperty(static_cast<short>(2022));
  FontProperty* title = GetFontProperty(static_cast<short>(2021));
  ColorProperty* textBk = GetColorProperty(static_cast<short>(123));
  ColorProperty* textFg = GetColorProperty(static_cast<short>(124));
  ColorProperty* titleBk = GetColorProperty(static_cast<short>(121));
  ColorProperty* titleFg = GetColorProperty(static_cast<short>(122));
  ZetSetTipFontClr(text ? text->m_pFont : nullptr, title ? title->m_pFont : nullptr,
                   textBk ? &textBk->m_lColor : nullptr, textFg ? &textFg->m_lColor : nullptr,
                   titleBk ? &titleBk->m_lColor : nullptr, titleFg ? &titleFg->m_lColor : nullptr);
  return 1;
}

void CPublicData::InitCursors() {
  m_hCursor[0] = ::LoadCursor(nullptr, IDC_ARROW);
  for (int i = 0; i < kCursors - 1; ++i) {
    LPCSTR name = MAKEINTRESOURCE(kCursorIds[i]);
    HINSTANCE module = ::AfxFindResourceHandle(name, RT_GROUP_CURSOR);
    m_hCursor[i + 1] = module ? ::LoadCursor(module, name) : nullptr;
  }
}

void CPublicData::InitSounds() {
  for (int i = 0; i < kSounds; ++i) m_pSound[i] = new CString(kSoundNames[i]);
}

void CPublicData::FreeCursorsAndSounds() {
  // Resource cursors are shared with the module that holds them; the handles are only
  // forgotten.
  for (HCURSOR& cursor : m_hCursor) cursor = nullptr;
  for (CString*& sound : m_pSound) {
    delete sound;
    sound = nullptr;
  }
}

void CPublicData::SetStyle(const ZetStyleSettting& value) {
  m_lStyle = static_cast<int64_t>((static_cast<uint64_t>(value.m_dwHigh) << 32) | value.m_dwLow);
}

int CPublicData::SetFontZoom(int step) {
  const float old = m_fFontZoom;
  if (step == 0) {
    m_fFontZoom = 1.0f;
  } else {
    const float zoom = old + static_cast<float>(step) * kZoomStep;
    if (zoom < kZoomMin - kZoomSlack || zoom > kZoomMax + kZoomSlack) return 0;
    m_fFontZoom = zoom;
  }
  return m_fFontZoom != old;
}

int CPublicData::IsMaxOrMin(int direction) const {
  if (direction == 0) return m_fFontZoom - kZoomStep <= kZoomMin + kZoomSlack;
  return m_fFontZoom + kZoomStep >= kZoomMax - kZoomSlack;
}

CBrush* CPublicData::GetBrushByColor(COLORREF colour) {
  m_brush.DeleteObject();
  return m_brush.CreateSolidBrush(colour) ? &m_brush : nullptr;
}

CString CPublicData::ZetGetszEmptyText() { return " －"; }

int CPublicData::ZetSetFont(int, int) {
  (void)GetProfileIntA(kIdsSystem, kIdsFontAddSize, 4);
  return 0;
}

int CPublicData::SaveLoad(int mode, CObject* object, CString path) {
  if (!object || path.IsEmpty()) return 0;
  CFile file;
  const UINT flags = mode == 0 ? CFile::modeCreate | CFile::modeReadWrite | CFile::shareDenyNone | CFile::typeBinary
                               : CFile::modeReadWrite | CFile::shareDenyNone | CFile::typeBinary;
  if (!file.Open(path, flags)) return 0;
  try {
    CArchive ar(&file, mode == 0 ? CArchive::store : CArchive::load, 4096);
    object->Serialize(ar);
    ar.Close();
  } catch (CException* e) {
    e->Delete();
    return 0;
  }
  return 1;
}

CFont* CPublicData::GetDefaultFont() { return g_pDefaultFont; }
