// Reading and setting the program variables that fields edit and repeat groups index.
#include "values/variable.hpp"

#include <string_view>

namespace values {

std::int32_t Variable::number() const {
  switch (type_) {
    case Type::kText:
      return to_number(std::string_view(text_.data(), text_.size()));
    case Type::kByte:
      return *static_cast<std::uint8_t*>(number_);
    case Type::kShort:
      return *static_cast<std::int16_t*>(number_);
    case Type::kLong:
      return *static_cast<std::int32_t*>(number_);
  }
  return 0;
}

// A number too large for a short variable keeps its low bits, as a 16-bit store does.
void Variable::set_number(std::int32_t value) const {
  switch (type_) {
    case Type::kText:
      assign(text_, value);
      break;
    case Type::kByte:
      *static_cast<std::uint8_t*>(number_) = static_cast<std::uint8_t>(value);
      break;
    case Type::kShort:
      *static_cast<std::int16_t*>(number_) = static_cast<std::int16_t>(value);
      break;
    case Type::kLong:
      *static_cast<std::int32_t*>(number_) = value;
      break;
  }
}

}  // namespace values
