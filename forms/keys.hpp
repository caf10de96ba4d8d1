// The key codes of the form service: the PC's, as the machine's keyboard delivers them
// (platform/key_codes.hpp); forms::key names the same constants.
#pragma once

#include "platform/key_codes.hpp"

namespace forms {

using KeyCode = platform::KeyCode;
namespace key = platform::key;

}  // namespace forms
