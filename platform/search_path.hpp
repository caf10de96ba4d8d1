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
// True when the running program's own file lies in the directory. A program compiled with the
// path of its build tree asks this to tell the copy in the tree, which may look for its
// companions there, from an installed copy, which must not.
bool program_runs_from(const std::string& directory);

}  // namespace platform
