// The directory every mode works in (its AGENDO.FIL, OPTIONS.CTL, help file and greeting
// program): those of -C, else the one AGENDOR9_DIR names, else the current one.
#pragma once

#include <string>

#include "app/command_line.hpp"

namespace app {

// The name of the environment variable that names the notes' directory when no -C is given.
inline constexpr char kNotesDirectoryVariable[] = "AGENDOR9_DIR";

// Enters the directories of -C in turn, each from the one before; without -C the directory that
// AGENDOR9_DIR names, when it is set and not empty; otherwise the current directory stays.
// Empty, or the message (naming the directory) when one cannot be entered.
std::string enter_working_directory(const CommandLine& line);

}  // namespace app
