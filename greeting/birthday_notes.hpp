// Today's birthdays as the main program found them: the notes of AGENDO.FIL in the current
// directory dated today whose text holds "CUMPLE" in any case, read without changing anything.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/file_system.hpp"
#include "values/national.hpp"

namespace greeting {

// The texts (trailing blanks cut) of the notes dated today, a day number, whose upper-case form
// (by the settings' case table) holds "CUMPLE", in file order. The file is only read: it is
// never written, created or locked; a missing, unreadable or odd file (a directory, a pipe) has
// no birthdays, and a line that cannot be read ends the reading with what was read before it.
std::vector<std::string> birthday_texts(platform::FileSystem& files, std::int32_t today,
                                        const values::NationalSettings& settings);

}  // namespace greeting
