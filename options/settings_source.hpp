// The readable source of an OPTIONS.CTL file: the national settings as lines of UTF-8 text, one
// setting a line, from which the project builds the binary file (docs/options-ctl.md).
//
//   # a comment; blank lines are passed over
//   upper-case           ñÑ üÜ          pairs added to the built-in a-z to A-Z
//   month-abbreviations  ENE FEB ...    twelve of exactly three characters, January first
//   month-names          ENERO ...      twelve of up to eleven characters, January first
//   help-file-not-found  No se encuentra el archivo de ayuda
//   not-a-help-file      No hay ayuda disponible
//   topic-not-found      No hay ayuda para este tema
//
// Every setting but upper-case must be there, each once; the messages are the rest of their
// line (up to 39 characters). Characters are written as code page 437 has them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "values/national.hpp"

namespace options {

// The settings that the source describes, or none with the reason in error ("line 3: ...").
std::optional<values::NationalSettings> read_settings_source(std::string_view source,
                                                             std::string& error);

}  // namespace options
