#include "settings/KeyTemplate.h"

#include <KeyManager.h>
#include <KqFilePath.h>
#include <PublicData.h>

void LoadKeyTemplate(LPCSTR) {
  CPublicData* pub = GetZetPublicData();
  if (!pub) return;
  CString colour, font, key;
  pub->GetColorAndKeyTemp(colour, font, key);
  if (key.IsEmpty()) return;
  CKeyManager::SaveLoad(CKqFilePath::GetPath(16) + key, 1);
}
