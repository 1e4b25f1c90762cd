// Files a folder of the settings answers by name ([Info] Folder, [Web] Folder): only files
// that lie inside the folder. A name is a client's or a browser's, so an absolute name, a
// ".." step or a link that leads out of the folder is refused.
#pragma once

#include <string>

#include "wire/Bytes.h"

namespace qsim {

// The full path of the file name names inside folder ('\\' and '/' both separate), or ""
// when there is no such regular file or it lies outside the folder.
std::string FolderFilePath(const std::string& folder, const std::string& name);
// Its bytes; false when FolderFilePath finds nothing.
bool ReadFolderFile(const std::string& folder, const std::string& name, std::string& bytes);

// An information request (0x0501 to 0x0504) answered from [Info] Folder by the request's
// name (at 228): the head back (0x0501/0x0502 also the union string at 32), the file's length
// at 416 and its bytes from 420, as index records or as the text. False when the folder has
// no such file, and the made answer goes out instead.
bool InfoFolderAnswer(const std::string& folder, const Reader& request, Bytes& out);

}  // namespace qsim
