// The chart settings as the painters read them: a colour by id (the default colour when the
// settings or the entry are missing) and a style bit (off without settings).
#pragma once

#include <cstdint>

#include "PublicData.h"

namespace chartpaint {

inline ColorProperty SettingsColour(short id) {
  CPublicData* data = GetZetPublicData();
  ColorProperty* colour = data ? data->GetColorProperty(id) : nullptr;
  return colour ? *colour : ColorProperty();
}

inline bool SettingsStyle(int64_t bit) {
  CPublicData* data = GetZetPublicData();
  return data && data->IsStyle(bit);
}

}  // namespace chartpaint
