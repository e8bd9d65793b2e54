#pragma once

// What the store does with the files beside it, shared by the store and its
// repair: names for what it sets aside, and the folder's entry on the disk.

#include <string>

namespace standin {

// The UTC time as a file name carries it: "20261218-080102".
std::string worldStoreStamp();

// A name beside `file` that nothing bears yet: "<file><kind><UTC time>",
// with "-2", "-3", ... after it where that is taken.
std::string worldStoreFreshName(const std::string& file, const std::string& kind);

// The folder's own entry of a file made or renamed reaches the disk.
void worldStoreFlushFolderOf(const std::string& file);

}  // namespace standin
