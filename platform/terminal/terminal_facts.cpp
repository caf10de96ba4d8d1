// The rules that turn TERM, COLORTERM, NO_COLOR and the console font map into the renderer's
// options.
#include "platform/terminal/terminal_facts.hpp"

#include <array>
#include <cctype>

#include "platform/cp437.hpp"

namespace platform::terminal {
namespace {

bool ends_with(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// Of the 256 slots, at least this many must show their own code page 437 character.
constexpr int kSlotsInOrder = 240;

}  // namespace

bool monochrome_terminal(std::string_view term) {
  if (term.empty() || term == "dumb") return true;
  if (term.size() > 2 && term.substr(0, 2) == "vt" &&
      std::isdigit(static_cast<unsigned char>(term[2])))
    return true;
  return ends_with(term, "-m") || ends_with(term, "-mono") ||
         term.find("-mono-") != std::string_view::npos ||
         term.find("-m-") != std::string_view::npos;
}

ColourMode colour_mode(const std::optional<std::string>& term,
                       const std::optional<std::string>& colorterm,
                       const std::optional<std::string>& no_color) {
  if (no_color && !no_color->empty()) return ColourMode::kMonochrome;
  if (monochrome_terminal(term.value_or(""))) return ColourMode::kMonochrome;
  if (colorterm && (*colorterm == "truecolor" || *colorterm == "24bit"))
    return ColourMode::kTrueColour;
  return ColourMode::kPalette16;
}

bool linux_console(const std::optional<std::string>& term) {
  return term && (*term == "linux" || term->rfind("linux-", 0) == 0);
}

bool font_in_cp437_order(std::span<const FontSlot> map) {
  std::array<bool, 256> in_order{};
  for (const FontSlot& entry : map) {
    if (entry.slot > 255) continue;
    if (cp437_to_unicode(static_cast<std::uint8_t>(entry.slot)) == entry.unicode)
      in_order[entry.slot] = true;
  }
  // Slot 0 shows a blank in code page 437 and is rarely mapped; it does not count.
  int count = 0;
  for (int slot = 1; slot < 256; ++slot)
    count += in_order[slot];
  return count >= kSlotsInOrder;
}

int esc_delay_ms(const std::optional<std::string>& escdelay, int default_ms) {
  constexpr int kLongestMs = 60'000;
  if (!escdelay || escdelay->empty()) return default_ms;
  int ms = 0;
  for (char c : *escdelay) {
    if (c < '0' || c > '9') return default_ms;
    ms = ms * 10 + (c - '0');
    if (ms > kLongestMs) return kLongestMs;
  }
  return ms;
}

}  // namespace platform::terminal
