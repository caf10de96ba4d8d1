// The modes without terminal over the start-up's own loading, opened for reading only: the same
// notes the list would show, permanent ones moved to their next day and past one-time ones left
// out; for the export, the notes as the file holds them, less those that loading drops. Each
// note is read from the list as it is written out; the output goes in blocks of 64 KiB.
#include "app/shell_modes.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "app/icalendar.hpp"
#include "platform/cp437.hpp"
#include "platform/local_time.hpp"
#include "values/dates.hpp"

namespace app {
namespace {

constexpr std::string_view kPermanent = "PERMANENTE";
constexpr std::string_view kOnce = "SOLO 1 VEZ";
constexpr std::size_t kOutputBlock = 64 * 1024;

// Standard output gathered in a block that is written whenever it is full.
class OutputBlocks {
 public:
  explicit OutputBlocks(const ShellStreams& streams) : streams_(streams) {
    block_.reserve(kOutputBlock + kOutputBlock / 2);
  }
  // Where the output goes next.
  std::string& block() { return block_; }
  // Writes the block when it is full; false once standard output has failed.
  bool written_when_full() { return block_.size() < kOutputBlock ? failure_.empty() : written(); }
  bool failed() const { return !failure_.empty(); }
  // Writes what is left; the exit code, or kExitOutputFailed with the message on standard
  // error when standard output failed.
  int finish(int code) {
    if (!written()) {
      streams_.err(output_failure_text(failure_));
      return kExitOutputFailed;
    }
    return code;
  }

 private:
  bool written() {
    if (failure_.empty() && !block_.empty()) failure_ = streams_.out(block_);
    block_.clear();
    return failure_.empty();
  }

  const ShellStreams& streams_;
  std::string block_;
  std::string failure_;
};

// How many characters from the first are printable ASCII, the same in code page 437 and in
// UTF-8. Eight at a time where the processor stores the lowest address first: a byte below 0x20
// sets its top bit in (word - 0x20 each) & ~word, one from 0x7F on in word | (word + 1 each),
// and the lowest such byte is exact (a borrow or a carry only runs towards the higher ones).
std::size_t plain_run(std::string_view text) {
  std::size_t at = 0;
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::uint64_t kEach = 0x0101010101010101;
    for (; at + 8 <= text.size(); at += 8) {
      std::uint64_t word;
      std::memcpy(&word, text.data() + at, sizeof word);
      const std::uint64_t other =
          (((word - 0x20 * kEach) & ~word) | word | (word + kEach)) & 0x80 * kEach;
      if (other != 0) return at + static_cast<std::size_t>(std::countr_zero(other)) / 8;
    }
  }
  while (at < text.size() && text[at] >= 0x20 && text[at] < 0x7F)
    ++at;
  return at;
}

// Appends the field in UTF-8 without its trailing blanks (a NUL shows as a blank too). Runs of
// printable ASCII, most of every text, go in at once.
void append_shown(std::string& out, std::string_view cp437) {
  // The two characters that show as a blank.
  std::size_t length = cp437.size();
  while (length > 0 && (cp437[length - 1] == ' ' || cp437[length - 1] == '\0'))
    --length;
  for (std::size_t at = 0; at < length;) {
    const std::size_t run = at + plain_run(cp437.substr(at, length - at));
    out.append(cp437.substr(at, run - at));
    if (run == length) break;
    platform::append_utf8(out, platform::cp437_to_unicode(static_cast<std::uint8_t>(cp437[run])));
    at = run + 1;
  }
}

// The digits of the number, as many as the width holds.
void append_digits(std::string& out, int number, int width) {
  char digits[4];
  for (int i = width - 1; i >= 0; --i, number /= 10)
    digits[i] = static_cast<char>('0' + number % 10);
  out.append(digits, static_cast<std::size_t>(width));
}

void append_line(std::string& out, const store::NOTE_REC& note, std::int32_t date) {
  append_digits(out, static_cast<int>(values::DAY(date)), 2);
  out += '/';
  append_digits(out, static_cast<int>(values::MONTH(date)), 2);
  out += '/';
  append_digits(out, static_cast<int>(values::YEAR(date)), 4);
  out += ' ';
  out += store::day_name(date);
  out += ' ';
  out += note.NOTE_KIND()[0] == 'S' ? kOnce : kPermanent;
  const std::size_t before_text = out.size();
  out += ' ';
  append_shown(out, note.NOTE_TEXT());
  if (out.size() == before_text + 1) out.resize(before_text);
  const std::size_t before_comment = out.size();
  out += " - ";
  append_shown(out, note.NOTE_COMMENT());
  if (out.size() == before_comment + 3) out.resize(before_comment);
  out += '\n';
}

// A day from 10000 on has five digits, and no date field of other characters names such a day
// (to_number reads at most four digits from one): in the list, in the text order of its dates,
// the notes of the days from such a today on are those of five-digit dates from the first that
// is not below today's, and they are in day order.
constexpr std::int32_t kFirstFiveDigitDay = 10000;

// FNV-1a over the bytes fed to it.
class Fnv1a {
 public:
  void add(std::string_view bytes) {
    for (char c : bytes) {
      value_ ^= static_cast<unsigned char>(c);
      value_ *= 1099511628211ull;
    }
  }
  void add_digits(int number, int width) {
    char digits[4];
    for (int i = width - 1; i >= 0; --i, number /= 10)
      digits[i] = static_cast<char>('0' + number % 10);
    add({digits, static_cast<std::size_t>(width)});
  }
  std::uint64_t value() const { return value_; }

 private:
  std::uint64_t value_ = 14695981039346656037ull;
};

// The field of a note's kept characters (empty past them).
std::string_view field_of(std::string_view kept, std::size_t at, std::size_t width) {
  return at < kept.size() ? kept.substr(at, width) : std::string_view{};
}

// NOTE_KIND of a note's kept characters.
char kind_of(std::string_view kept) {
  return kept.size() > 5 ? kept[5] : ' ';
}

// "agendor9: AGENDO.SAV holds the notes of a run interrupted on 30/12/2026 at 18:45; ..."
std::string interrupted_run_notice(const platform::FileStatus& kept) {
  const platform::LocalTime at = platform::local_time_of(kept.modified_ns);
  char when[64];
  std::snprintf(when, sizeof when, "%02d/%02d/%04d at %02d:%02d", at.date.day, at.date.month,
                at.date.year, at.hour, at.minute);
  const std::string name = store::clipped(store::kInterruptedFileName);
  return "agendor9: " + name + " holds the notes of a run interrupted on " + when +
         "; the next start of agendor9 on a terminal offers to take them\n";
}

// The field without its trailing blanks, as CLIP gives it.
std::string_view clipped(std::string_view field) {
  while (!field.empty() && field.back() == ' ')
    field.remove_suffix(1);
  return field;
}

// What makes a note the same note from one export to the next: its kind, the day it comes back
// on (month and day for a permanent note, whose year moves on at every save), its text and its
// comment without trailing blanks, hashed.
std::uint64_t identity(std::string_view kept, const platform::CivilDate& day) {
  Fnv1a hash;
  if (kind_of(kept) == 'S') {
    hash.add("S");
    hash.add_digits(day.year, 4);
  } else {
    hash.add("P");
  }
  hash.add_digits(day.month, 2);
  hash.add_digits(day.day, 2);
  hash.add(std::string_view("", 1));
  hash.add(clipped(field_of(kept, 17, 38)));
  hash.add(std::string_view("", 1));
  hash.add(clipped(field_of(kept, 55, 38)));
  return hash.value();
}

// How many times each identity has come so far, so that equal notes are told apart by their
// place among the equal ones: the hashes in open addressing over at least twice as many places
// as there are notes. Notes whose identities differ but whose hashes are equal are numbered as
// equal ones, so that their UIDs differ all the same.
class Occurrences {
 public:
  explicit Occurrences(int notes) {
    std::size_t places = 16;
    while (places < 2 * static_cast<std::size_t>(notes))
      places *= 2;
    hashes_.resize(places);
    counts_.resize(places);
  }
  // The how-manieth time the hash comes, 1 the first.
  std::uint32_t next(std::uint64_t hash) {
    const std::size_t mask = hashes_.size() - 1;
    std::size_t at = static_cast<std::size_t>(hash) & mask;
    while (counts_[at] != 0 && hashes_[at] != hash)
      at = (at + 1) & mask;
    hashes_[at] = hash;
    return ++counts_[at];
  }

 private:
  std::vector<std::uint64_t> hashes_;
  std::vector<std::uint32_t> counts_;
};

// The hash as 16 hexadecimal digits, a byte's two at a time.
void append_hex(std::string& out, std::uint64_t hash) {
  static constexpr auto kHexPairs = [] {
    constexpr std::string_view kHex = "0123456789abcdef";
    std::array<char, 512> pairs{};
    for (std::size_t byte = 0; byte < 256; ++byte) {
      pairs[2 * byte] = kHex[byte >> 4];
      pairs[2 * byte + 1] = kHex[byte & 0xF];
    }
    return pairs;
  }();
  char digits[16];
  for (int shift = 56, at = 0; shift >= 0; shift -= 8, at += 2)
    std::memcpy(digits + at, &kHexPairs[2 * (hash >> shift & 0xFF)], 2);
  out.append(digits, sizeof digits);
}

// The UID of the hash's occurrence: 16 hexadecimal digits, its number, the program's name.
void make_uid(std::string& uid, std::uint64_t hash, std::uint32_t occurrence) {
  uid.clear();
  append_hex(uid, hash);
  char number[16];
  const auto written = std::to_chars(number, number + sizeof number, occurrence);
  uid += '-';
  uid.append(number, written.ptr);
  uid += "@agendor9";
}

// Identifies the notes of a list in its order: the UID of each is its identity's hash and its
// place among the equal ones before it.
class NoteIdentifier {
 public:
  explicit NoteIdentifier(int notes) : occurrences_(notes) {}
  // Fills known for the note that known.note holds, whose characters up to the last non-blank
  // one (or all of them) are kept; false when loading on day today drops it.
  bool identify(std::string_view kept, std::int32_t today, IdentifiedNote& known) {
    if (store::expired(kept, today)) return false;
    known.stored_day = store::stored_day_number(kept.substr(0, 5));
    known.next_day = known.stored_day;
    // Only a day number before today moves: loading takes it to its next anniversary.
    if (today != store::kNoDay && known.stored_day != 0 && known.stored_day < today) {
      store::NOTE_REC aged = known.note;
      store::age(aged, today);
      known.next_day = store::stored_day_number(std::as_const(aged).NOTE_DATE());
    }
    known.uid.clear();
    if (known.stored_day == 0) return true;
    known.stored_date = {.year = static_cast<int>(values::YEAR(known.stored_day)),
                         .month = static_cast<int>(values::MONTH(known.stored_day)),
                         .day = static_cast<int>(values::DAY(known.stored_day))};
    const std::uint64_t hash = identity(kept, known.stored_date);
    make_uid(known.uid, hash, occurrences_.next(hash));
    return true;
  }

 private:
  Occurrences occurrences_;
};

// "agendor9: a save of AGENDO.FIL was interrupted; ..."
std::string interrupted_save_notice(const store::FileName& data_name) {
  return "agendor9: a save of " + store::clipped(data_name) +
         " was interrupted; the notes are read as the next start of the screens will keep them\n";
}

}  // namespace

std::string output_failure_text(std::string_view reason) {
  std::string text = "agendor9: cannot write to standard output: ";
  text += reason;
  text += '\n';
  return text;
}

ReadOnlyNotes::ReadOnlyNotes(platform::FileSystem& files, std::int32_t today)
    : files_(files), store_(files_, ".", store::Access::kReadOnly) {
  // Where the screens would show the stop box, the file was not read in full: the first reason
  // is the message.
  store_.LOAD_NOTES(
      today, [](store::DataFile&, const store::NOTE_REC&) {},
      [this](std::string_view error_text) {
        if (!trouble_.empty()) return;
        trouble_ = "agendor9: cannot read ";
        trouble_ += store::clipped(store_.DATA_NAME);
        trouble_ += ": ";
        trouble_ += error_text;
        trouble_ += '\n';
      });
  if (store_.interrupted_save_waits() && trouble_.empty())
    notice_ = interrupted_save_notice(store_.DATA_NAME);
  if (const std::optional<platform::FileStatus> kept = store_.interrupted_run())
    notice_ += interrupted_run_notice(*kept);
}

std::string printed_note(const store::NOTE_REC& note, std::int32_t date) {
  std::string line;
  append_line(line, note, date);
  return line;
}

int print_notes(platform::FileSystem& files, platform::SystemDate& date, int days,
                const ShellStreams& streams) {
  const std::int32_t today = values::TODAY(date);
  const ReadOnlyNotes notes(files, today);
  if (!notes.notice().empty()) streams.err(notes.notice());
  if (!notes.trouble().empty()) {
    streams.err(notes.trouble());
    return kExitTrouble;
  }
  const store::NoteList& list = notes.list();
  const std::int32_t last = today + days;
  const bool five_digit_days = today >= kFirstFiveDigitDay;
  int n = 1;
  if (five_digit_days) {
    char today_digits[8];
    const auto digits = std::to_chars(today_digits, today_digits + sizeof today_digits, today);
    n = list.first_not_before({today_digits, static_cast<std::size_t>(digits.ptr - today_digits)});
  }
  // Each day a note falls on in the window: a permanent note on its next anniversary and, in a
  // window of a year, on the one after it too (as loading would move it on that day). A note
  // whose date is no day number falls on no day.
  struct Occurrence {
    std::int32_t day;
    int n;
  };
  std::vector<Occurrence> occurrences;
  for (; n <= list.LIST_COUNT(); ++n) {
    const store::NOTE_REC note = list.entry(n);
    if (five_digit_days && store::five_digit_day(note.NOTE_DATE()) > last) break;
    std::int32_t day = store::stored_day_number(note.NOTE_DATE());
    if (day < today || day > last) continue;
    occurrences.push_back({day, n});
    if (note.NOTE_KIND()[0] == 'S') continue;
    store::NOTE_REC later = note;
    for (;;) {
      store::age(later, day + 1);
      const std::int32_t next = store::stored_day_number(std::as_const(later).NOTE_DATE());
      if (next <= day || next > last) break;
      occurrences.push_back({next, n});
      day = next;
    }
  }
  // In date order; on one day the notes keep the list's order.
  std::stable_sort(occurrences.begin(), occurrences.end(),
                   [](const Occurrence& a, const Occurrence& b) { return a.day < b.day; });
  OutputBlocks out(streams);
  for (const Occurrence& occurrence : occurrences) {
    append_line(out.block(), list.entry(occurrence.n), occurrence.day);
    if (!out.written_when_full()) break;
  }
  return out.finish(occurrences.empty() ? kExitNothing : kExitPrinted);
}

std::string shown(std::string_view cp437) {
  std::string text;
  append_shown(text, cp437);
  return text;
}

std::string digest_text(std::string_view bytes) {
  Fnv1a hash;
  hash.add(bytes);
  std::string digest;
  append_hex(digest, hash.value());
  return digest;
}

void for_each_identified_note(const ReadOnlyNotes& notes, std::int32_t today,
                              const EachNote& each) {
  const store::NoteList& list = notes.list();
  NoteIdentifier identifier(list.LIST_COUNT());
  IdentifiedNote known;
  for (int n = 1; n <= list.LIST_COUNT(); ++n) {
    // Read where the list keeps it, blank behind its kept characters.
    known.note = list.entry(n);
    const std::string_view kept = list.kept_text(n);
    if (identifier.identify(kept, today, known)) each(known, kept);
  }
}

IdentifiedNotes identified_notes(platform::FileSystem& files, std::int32_t today,
                                 const std::function<bool(const IdentifiedNote&)>& wanted) {
  const ReadOnlyNotes notes(files, store::kNoDay);
  IdentifiedNotes identified{.notes = {}, .trouble = notes.trouble(), .notice = notes.notice()};
  if (!identified.trouble.empty()) return identified;
  for_each_identified_note(notes, today,
                           [&identified, &wanted](const IdentifiedNote& note, std::string_view) {
                             if (wanted(note)) identified.notes.push_back(note);
                           });
  return identified;
}

std::vector<IdentifiedNote> identify(const std::vector<store::NOTE_REC>& notes,
                                     std::int32_t today) {
  std::vector<IdentifiedNote> identified;
  NoteIdentifier identifier(static_cast<int>(notes.size()));
  IdentifiedNote known;
  for (const store::NOTE_REC& note : notes) {
    known.note = note;
    if (identifier.identify(note.all(), today, known)) identified.push_back(known);
  }
  return identified;
}

CalendarEvent event_of(const IdentifiedNote& known, bool alarms) {
  return {.start = known.stored_day,
          .yearly = known.note.NOTE_KIND()[0] != 'S',
          .summary = shown(known.note.NOTE_TEXT()),
          .description = shown(known.note.NOTE_COMMENT()),
          .uid = known.uid,
          .alarm = alarms};
}

int export_notes(platform::FileSystem& files, platform::SystemDate& date,
                 const platform::UtcTime& now, std::string_view version, bool alarms,
                 const ShellStreams& streams) {
  const ReadOnlyNotes notes(files, store::kNoDay);
  if (!notes.notice().empty()) streams.err(notes.notice());
  if (!notes.trouble().empty()) {
    streams.err(notes.trouble());
    return kExitTrouble;
  }
  OutputBlocks out(streams);
  const std::string stamp = utc_value(now);
  append_calendar_start(out.block(), version);
  // One event for every note: its texts' room stays from one note to the next.
  CalendarEvent event{
      .start = 0, .yearly = false, .summary = {}, .description = {}, .uid = {}, .alarm = alarms};
  for_each_identified_note(
      notes, values::TODAY(date), [&](const IdentifiedNote& known, std::string_view kept) {
        if (out.failed()) return;
        if (known.stored_day == 0) {
          std::string left_out = "agendor9: a note without a valid date is left out: ";
          append_shown(left_out, kept);
          streams.err(left_out + "\n");
          return;
        }
        event.start = known.stored_day;
        event.yearly = kind_of(kept) != 'S';
        event.summary.clear();
        append_shown(event.summary, field_of(kept, 17, 38));
        event.description.clear();
        append_shown(event.description, field_of(kept, 55, 38));
        event.uid = known.uid;
        append_event(out.block(), event, stamp);
        out.written_when_full();
      });
  append_calendar_end(out.block());
  return out.finish(kExitPrinted);
}

}  // namespace app
