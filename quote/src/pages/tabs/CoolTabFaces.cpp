// The faces and margins of the button tab strips.
#include "pages/tabs/CoolTabFaces.h"

#include <KqFilePath.h>
#include <UIConfigKeys.h>

#include <memory>

#include "PublicData.h"

namespace kr::quote::tabs {

namespace {

constexpr char kImagesFolder = 24;

const char* const kFaceFiles[] = {"tab_bk.bmp",      "tab_normal.bmp",     "tab_act.bmp",
                                  "exp_tab_act.bmp", "tab_exp_normal.bmp", "tab_exp_act.bmp"};
static_assert(sizeof kFaceFiles / sizeof kFaceFiles[0] == (size_t)Face::Count, "one file a face");

struct Slot {
  std::unique_ptr<CBitmap> bitmap;
  FILETIME written{};
  DWORD sizeLow = 0;
  bool tried = false;
  int generation = 0;
  DWORD checkedAt = 0;  // tick of the last look at the file
};

// A file is looked at no more than once a second: a paint of every strip asks for its faces,
// and a look costs more than the face's copy.
constexpr DWORD kCheckEveryMs = 1000;

struct State {
  Slot faces[(int)Face::Count];
  int loads = 0;
  int margin = 0;
  int left = 0;
  int right = 0;
};

State& Faces() {
  static State state;
  return state;
}

bool Stamp(const CString& path, FILETIME* written, DWORD* size) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!::GetFileAttributesEx(path, GetFileExInfoStandard, &data)) return false;
  *written = data.ftLastWriteTime;
  *size = data.nFileSizeLow;
  return true;
}

}  // namespace

const char* FaceFileName(Face face) {
  const int i = (int)face;
  return i >= 0 && i < (int)Face::Count ? kFaceFiles[i] : "";
}

CBitmap* GetFace(Face face) {
  const int i = (int)face;
  if (i < 0 || i >= (int)Face::Count) return nullptr;
  State& state = Faces();
  Slot& slot = state.faces[i];
  const DWORD now = ::GetTickCount();
  if (slot.tried && now - slot.checkedAt < kCheckEveryMs) return slot.bitmap.get();
  slot.checkedAt = now;
  const CString path = CKqFilePath::GetPath(kImagesFolder) + kFaceFiles[i];
  FILETIME written{};
  DWORD size = 0;
  if (!Stamp(path, &written, &size)) {
    // Gone: keep what was read; nothing to read again until the file comes back.
    slot.tried = true;
    return slot.bitmap.get();
  }
  const bool same = slot.tried && slot.sizeLow == size && slot.written.dwLowDateTime == written.dwLowDateTime &&
                    slot.written.dwHighDateTime == written.dwHighDateTime;
  if (same) return slot.bitmap.get();
  slot.tried = true;
  slot.written = written;
  slot.sizeLow = size;
  ++state.loads;
  ++slot.generation;
  auto bitmap = std::make_unique<CBitmap>();
  if (CPublicData::LoadBMPImage(*bitmap, path, nullptr) && bitmap->GetSafeHandle()) slot.bitmap = std::move(bitmap);
  else slot.bitmap.reset();
  return slot.bitmap.get();
}

int FaceLoadCount() { return Faces().loads; }

int FaceGeneration(Face face) {
  const int i = (int)face;
  return i >= 0 && i < (int)Face::Count ? Faces().faces[i].generation : 0;
}

void ResetFaces() {
  State& state = Faces();
  for (Slot& slot : state.faces) {
    const int generation = slot.generation + 1;  // nothing made from an old face is taken again
    slot = Slot{};
    slot.generation = generation;
  }
  state.margin = state.left = state.right = 0;
}

int ConfiguredMargin() { return Faces().margin; }

void ReadMarginIfUnset() {
  State& state = Faces();
  if (state.margin == 0) state.margin = UIConfigInt(UIKey::CoolTabMargin);
}

int LeftSliceMargin() { return Faces().left; }
int RightSliceMargin() { return Faces().right; }

void ReadSliceMarginsIfUnset() {
  State& state = Faces();
  if (state.left != 0) return;
  state.left = UIConfigInt(UIKey::CoolTabLeftMargin);
  state.right = UIConfigInt(UIKey::CoolTabRightMargin);
}

}  // namespace kr::quote::tabs
