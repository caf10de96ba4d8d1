// The printing mode over the start-up's own loading, opened for reading only: the same notes the
// list would show, permanent ones moved to their next day and past one-time ones left out.
#include "app/shell_modes.hpp"

#include <cstdio>
#include <string_view>

#include "forms/dates.hpp"
#include "forms/values.hpp"
#include "platform/cp437.hpp"
#include "store/note_store.hpp"

namespace app {
namespace {

constexpr std::string_view kPermanent = "PERMANENTE";
constexpr std::string_view kOnce = "SOLO 1 VEZ";

// The field in UTF-8 without its trailing blanks.
std::string shown(std::string_view cp437) {
  std::string text = platform::cp437_to_utf8(cp437);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string day_month_year(std::int32_t date) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d/%02d/%04d", static_cast<int>(forms::DAY(date)),
                static_cast<int>(forms::MONTH(date)), static_cast<int>(forms::YEAR(date)));
  return text;
}

void append_line(std::string& out, const store::NOTE_REC& note, std::int32_t date) {
  out += day_month_year(date);
  out += ' ';
  out += store::day_name(date);
  out += ' ';
  out += note.NOTE_KIND()[0] == 'S' ? kOnce : kPermanent;
  if (std::string text = shown(note.NOTE_TEXT()); !text.empty()) {
    out += ' ';
    out += text;
  }
  if (std::string comment = shown(note.NOTE_COMMENT()); !comment.empty()) {
    out += " - ";
    out += comment;
  }
  out += '\n';
}

}  // namespace

ReadNotes read_notes(platform::FileSystem& files, std::int32_t today) {
  ReadNotes read;
  store::NoteStore store(files, ".", store::Access::kReadOnly);
  // Where the screens would show the stop box, the file was not read in full: the first reason
  // is the message, and nothing is printed.
  store.LOAD_NOTES(
      today, [](store::DataFile&, const store::NOTE_REC&) {},
      [&read, &store](std::string_view error_text) {
        if (!read.trouble.empty()) return;
        read.trouble = "agendor9: cannot read ";
        read.trouble += forms::CLIP({store.DATA_NAME.data(), store.DATA_NAME.size()});
        read.trouble += ": ";
        read.trouble += error_text;
        read.trouble += '\n';
      });
  for (int n = 1; n <= store.NOTE_LIST.LIST_COUNT(); ++n)
    read.notes.push_back(store.NOTE_LIST.entry(n));
  return read;
}

ShellOutcome print_notes(platform::FileSystem& files, platform::SystemDate& date, int days) {
  const std::int32_t today = forms::TODAY(date);
  ReadNotes read = read_notes(files, today);
  if (!read.trouble.empty()) return {.out = {}, .err = read.trouble, .code = kExitTrouble};
  ShellOutcome outcome;
  // The list is in date order; a note whose date is no day number falls on no day.
  for (const store::NOTE_REC& note : read.notes) {
    const std::int32_t day = store::stored_day_number(note.NOTE_DATE());
    if (day >= today && day <= today + days) append_line(outcome.out, note, day);
  }
  outcome.code = outcome.out.empty() ? kExitNothing : kExitPrinted;
  return outcome;
}

}  // namespace app
