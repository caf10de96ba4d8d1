// A reader of address books (vCard 2.1, 3.0 and 4.0): the content lines of each card, unfolded,
// with their parameters, quoted-printable and CHARSET decoded; and the cards' birthdays and
// anniversaries as occasions.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "calendars/occasions.hpp"

namespace calendars {

struct ContentLine {
  int line = 0;      // where it begins in the input
  std::string name;  // upper case, without its group ("item1.BDAY" is BDAY)
  // Names in upper case; values without their quotes. A vCard 2.1 parameter without a name
  // ("BDAY;QUOTED-PRINTABLE:") gets the name its value belongs to (ENCODING, CHARSET is never
  // bare, the rest TYPE).
  std::vector<std::pair<std::string, std::string>> parameters;
  // In UTF-8, quoted-printable and the CHARSET decoded; the escapes of a text are still in it,
  // since a structured value splits at its unescaped semicolons first.
  std::string value;

  // The value of the parameter, upper case; empty when it is not given.
  std::string parameter(std::string_view name) const;
};

struct VCard {
  int line = 0;  // of its BEGIN:VCARD
  std::vector<ContentLine> properties;
};

struct VCardFile {
  std::vector<VCard> cards;  // each read whole, up to its END:VCARD
  std::vector<ItemReport> reports;
};

// The cards of the input, in their order. A card that has no END:VCARD is reported and not
// given; a card inside a card (vCard 2.1's AGENT) belongs to no one and is passed over; lines
// that are not content lines are reported once for their card, lines outside any card once for
// the input.
VCardFile read_vcard_file(std::string_view bytes);

// A text value with its escapes undone (\n and \N a line end; \\, \, and \; the character).
std::string unescaped_text(std::string_view value);
// The components of a structured value, split at each semicolon that is not escaped, each
// unescaped.
std::vector<std::string> structured_components(std::string_view value);

// Every card's birthday (BDAY: "Cumple de NAME") and anniversary (ANNIVERSARY, and the
// X-ANNIVERSARY of vCard 3.0 address books: "Aniversario de NAME") as a yearly occasion, NAME
// from FN, else from N; each date that is partial or cannot be read is reported.
Occasions read_vcard_occasions(std::string_view bytes);

}  // namespace calendars
