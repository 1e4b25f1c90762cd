// The questions some editing commands ask: an address in a small dialog, the file to open,
// the file to save as. A UiScript answers them under test.
#pragma once

#include <string>

namespace kr::web::dom {

// An address (GBK), the dialog offering *gbk first; false when cancelled.
bool AskAddress(void* owner, const std::string& caption, std::string* gbk);
// A page file to open; false when cancelled.
bool AskOpenFile(void* owner, std::string* path);
// Where to save, offering `offered`'s file name; false when cancelled.
bool AskSaveFile(void* owner, const std::string& offered, std::string* path);

}  // namespace kr::web::dom
