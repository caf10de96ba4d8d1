// What a run of the program from a shell needs of the system besides its files: standard output
// written in full (a reader that went away is an error to report, not a silent end), standard
// error, the environment, the working directory, the clock in UTC, and whole input files read
// in.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/machine.hpp"

namespace platform {

// Writes every byte on standard output; empty, or the system's reason it could not.
std::string write_standard_output(std::string_view bytes);
// Writes the message on standard error, as far as that goes.
void write_standard_error(std::string_view message);
// The value of the environment variable; empty when it is not set.
std::string environment_value(const char* name);
// The process's environment variables as the machine's environment.
Environment& system_environment();
// Makes the directory the working directory; empty, or the system's reason it could not.
std::string change_directory(const std::string& path);

struct UtcTime {
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
};
// The time now in UTC (through the C library, so that faketime moves it as it moves the date).
UtcTime utc_now();

// Standard error sent nowhere for as long as it lives, for a library that writes warnings of
// its own there which the program tells in its own words.
class QuietStandardError {
 public:
  QuietStandardError();
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;
  ~QuietStandardError();

 private:
  int saved_ = -1;  // standard error as it was; -1 when it could not be kept
};

// Reads the whole file, or standard input for "-", into bytes; empty, or the system's reason it
// could not (a directory is refused as the system refuses to read one, and anything larger than
// largest as "File too large", so that a device without end never fills the memory).
std::string read_whole_input(const std::string& path, std::string& bytes, std::size_t largest);

}  // namespace platform
