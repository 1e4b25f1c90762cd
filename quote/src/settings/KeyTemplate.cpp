/*
 * Picks the key name out of the style's three template names and, once it has passed as a plain
 * file name, has the key manager load that file from the keyboard folder.
 */
#include "settings/KeyTemplate.h"

#include <KeyManager.h>
#include <KqFilePath.h>
#include <PublicData.h>

bool IsKeyTemplateName(const CString& name) {
  if (name.IsEmpty() || name == "." || name.Find("..") >= 0 || name.FindOneOf("\\/:*?\"<>|") >= 0) return false;
  for (int i = 0; i < name.GetLength(); ++i)
    if ((unsigned char)name[i] < 0x20) return false;
  return true;
}

void LoadKeyTemplate(LPCSTR) {
  CPublicData* pub = GetZetPublicData();
  if (!pub) return;
  CString colour, font, key;
  pub->GetColorAndKeyTemp(colour, font, key);
  if (!IsKeyTemplateName(key)) return;
  CKeyManager::SaveLoad(CKqFilePath::GetPath(16) + key, 1);
}
