// The program variables that fields edit and repeat groups index: a fixed-length text, or a
// byte, short or long number of the program, held by reference.
#pragma once

#include <cstdint>

#include "values/values.hpp"

namespace values {

// A program variable that a field edits or a repeat group indexes. A text variable read as a
// number gives the number written at its start; a number set into it is written as digits.
class Variable {
 public:
  enum class Type : std::uint8_t { kText, kByte, kShort, kLong };
  Variable(TextVar text) : type_(Type::kText), text_(text) {}
  Variable(std::uint8_t& value) : type_(Type::kByte), number_(&value) {}
  Variable(std::int16_t& value) : type_(Type::kShort), number_(&value) {}
  Variable(std::int32_t& value) : type_(Type::kLong), number_(&value) {}
  Type type() const { return type_; }
  TextVar text() const { return text_; }
  std::int32_t number() const;
  void set_number(std::int32_t value) const;

 private:
  Type type_;
  TextVar text_{};
  void* number_ = nullptr;
};

}  // namespace values
