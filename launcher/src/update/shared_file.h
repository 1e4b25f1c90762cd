// Files that another process (a virus scanner, a second launcher) may hold open.
#pragma once

#include <windows.h>

#include <string>

namespace launcher {

// Created or opened for reading and writing, shared for read, write and delete; a sharing
// violation is tried again after 250 ms, three attempts in all.
HANDLE open_shared_file(const std::string& path);
// Sets the end of file at its start.
bool truncate_file(HANDLE file);

// Writes data under a temporary name beside path and renames it over path only when all
// of it is written, so a reader never finds a part and a failed write leaves the old
// file. False, with the reason in error, when it could not be done.
bool save_whole_file(const std::string& path, const std::string& data, std::string* error = nullptr);

}  // namespace launcher
