// Where the program looks for a file by name, as the DOS command interpreter did: the current
// directory first, then each directory of PATH.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/machine.hpp"

namespace platform {

// "" (the current directory), then the PATH entries in order; an empty entry is the current
// directory too.
std::vector<std::string> search_directories(const Environment& environment);
// The name inside the directory ("" is the current directory).
std::string in_directory(const std::string& directory, std::string_view name);

}  // namespace platform
