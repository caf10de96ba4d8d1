// The note record and NOTE_LIST: fields at their columns, day names, insertion in date order
// behind equal dates, the current entry, the error texts, the 65535 places, memory running out,
// each note kept up to its last non-blank character, and loading a whole file in one go in
// exactly the order of inserting note by note.
#include "store/note_list.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/note_fixtures.hpp"

namespace {

// How many of the test program's next allocations fail, as when memory has run out. Every form
// of new and delete is replaced, so that the sanitizer build's own ones never meet ours.
int g_refused_allocations = 0;

void* allocate(std::size_t size) {
  if (g_refused_allocations > 0) {
    --g_refused_allocations;
    return nullptr;
  }
  return std::malloc(size == 0 ? 1 : size);
}

void* allocate_or_throw(std::size_t size) {
  if (void* memory = allocate(size)) return memory;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) {
  return allocate_or_throw(size);
}
void* operator new[](std::size_t size) {
  return allocate_or_throw(size);
}
void* operator new(std::size_t size, const std::nothrow_t& /*unused*/) noexcept {
  return allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t& /*unused*/) noexcept {
  return allocate(size);
}
void operator delete(void* memory) noexcept {
  std::free(memory);
}
void operator delete[](void* memory) noexcept {
  std::free(memory);
}
void operator delete(void* memory, std::size_t /*size*/) noexcept {
  std::free(memory);
}
void operator delete[](void* memory, std::size_t /*size*/) noexcept {
  std::free(memory);
}
void operator delete(void* memory, const std::nothrow_t& /*unused*/) noexcept {
  std::free(memory);
}
void operator delete[](void* memory, const std::nothrow_t& /*unused*/) noexcept {
  std::free(memory);
}

namespace store {
namespace {

using test_support::texts;

// The records of the list in its order, whole.
std::vector<std::string> records(const NoteList& list) {
  std::vector<std::string> all;
  for (int n = 1; n <= list.LIST_COUNT(); ++n) {
    const NOTE_REC entry = list.entry(n);
    all.emplace_back(std::as_const(entry).all());
  }
  return all;
}

NOTE_REC note(std::string_view date, std::string_view text = "") {
  NOTE_REC record;
  values::assign(record.NOTE_DATE(), date);
  values::assign(record.NOTE_TEXT(), text);
  return record;
}

// Loads the record as loading does, saying what loading knows of it: the day its date names,
// and how many of its characters may be other than blanks (all of them, or just as many).
bool load(NoteList& list, const NOTE_REC& record, bool say_the_length = true) {
  const std::string_view all = record.all();
  const std::size_t length = all.find_last_not_of(' ') + 1;
  return list.add_unsorted(record, five_digit_day(record.NOTE_DATE()),
                           say_the_length ? length : kRecordWidth);
}

TEST(NoteRec, FieldsLieAtTheirColumnsAndDayNamesFollowTheWeek) {
  NOTE_REC record;
  EXPECT_EQ(std::as_const(record).all(), std::string(93, ' '));
  std::string line = "69393PDEC 25, MARBoda";
  std::copy(line.begin(), line.end(), record.chars.begin());
  values::assign(record.NOTE_COMMENT(), "fin");
  EXPECT_EQ(std::as_const(record).NOTE_DATE(), "69393");
  EXPECT_EQ(std::as_const(record).NOTE_KIND(), "P");
  EXPECT_EQ(std::as_const(record).NOTE_DAY(), "DEC 25, MAR");
  EXPECT_EQ(std::as_const(record).NOTE_TEXT(), values::fixed("Boda", 38));
  EXPECT_EQ(std::as_const(record).all().substr(55), values::fixed("fin", 38));

  EXPECT_EQ(DAY_NAMES.size(), 21u);
  const struct {
    std::int32_t day;
    std::string_view name;
  } weekdays[] = {{69393, "MAR"}, {69394, "MIE"}, {69397, "SAB"}, {69398, "DOM"},
                  {69399, "LUN"}, {4, "JUE"},     {7, "DOM"},     {0, "DOM"}};
  for (const auto& w : weekdays) {
    SCOPED_TRACE(w.day);
    EXPECT_EQ(day_name(w.day), w.name);
  }
}

TEST(NoteRec, OnlyFiveDigitsAreADayNumberOfFiveDigits) {
  const struct {
    std::string_view date;
    int day;
  } cases[] = {{"69393", 69393}, {"00000", 0},  {"99999", 99999}, {"10000", 10000},
               {"6939 ", -1},    {" 6939", -1}, {"6939", -1},     {"693930", -1},
               {"6939:", -1},    {"/9393", -1}, {"69\2713", -1},  {{"6\000939", 5}, -1},
               {"+6939", -1},    {"", -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.date);
    EXPECT_EQ(five_digit_day(c.date), c.day);
  }
}

TEST(NoteList, InsertsInDateOrderBehindEqualDatesAndMakesTheNewEntryCurrent) {
  NOTE_REC buffer;
  NoteList list(buffer);
  const struct {
    const char* date;
    const char* text;
    int position;  // LIST_POSITION after the insertion
  } steps[] = {
      {"69400", "b1", 1}, {"69393", "a1", 1}, {"69400", "b2", 3}, {"70000", "c1", 4},
      {"69393", "a2", 2}, {"", "blank", 1},   {"69400", "b3", 6},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.text);
    buffer = note(step.date, step.text);
    ASSERT_EQ(list.LIST_ADD(), "");
    EXPECT_EQ(list.LIST_POSITION(), step.position);
  }
  EXPECT_EQ(texts(list), (std::vector<std::string>{"blank", "a1", "a2", "b1", "b2", "b3", "c1"}));
}

TEST(NoteList, GetDeleteAndClearWorkOnTheBufferAndTheCurrentEntry) {
  NOTE_REC buffer;
  NoteList list(buffer);
  for (const char* text : {"uno", "dos", "tres"}) {
    buffer = note("69393", text);
    ASSERT_EQ(list.LIST_ADD(), "");
  }
  ASSERT_EQ(list.LIST_GET(2), "");
  EXPECT_EQ(values::CLIP(std::as_const(buffer).NOTE_TEXT()), "dos");
  EXPECT_EQ(list.LIST_POSITION(), 2);

  for (int outside : {0, 4, -1}) {
    SCOPED_TRACE(outside);
    buffer = note("1", "kept");
    EXPECT_EQ(list.LIST_GET(outside), "ENTRY NOT FOUND");
    EXPECT_EQ(values::CLIP(std::as_const(buffer).NOTE_TEXT()), "kept");
    EXPECT_EQ(list.LIST_POSITION(), 0);
    EXPECT_EQ(list.LIST_DELETE(), "ENTRY NOT AVAILABLE");
  }

  ASSERT_EQ(list.LIST_GET(1), "");
  EXPECT_EQ(list.LIST_DELETE(), "");
  EXPECT_EQ(list.LIST_POSITION(), 0);
  EXPECT_EQ(list.LIST_DELETE(), "ENTRY NOT AVAILABLE");
  EXPECT_EQ(texts(list), (std::vector<std::string>{"dos", "tres"}));

  // A correction left unfinished goes back behind the other entries of its date.
  ASSERT_EQ(list.LIST_GET(1), "");
  ASSERT_EQ(list.LIST_DELETE(), "");
  ASSERT_EQ(list.LIST_ADD(), "");
  EXPECT_EQ(texts(list), (std::vector<std::string>{"tres", "dos"}));
  EXPECT_EQ(list.LIST_POSITION(), 2);

  list.CLEAR_REC();
  EXPECT_EQ(buffer, NOTE_REC{});
  EXPECT_EQ(list.LIST_COUNT(), 2);
}

TEST(NoteList, HoldsAtMost65535Entries) {
  NOTE_REC buffer;
  NoteList list(buffer);
  for (int i = 0; i < NoteList::kMaxEntries; ++i)
    ASSERT_TRUE(load(list, note("70000", "lleno")));
  EXPECT_FALSE(load(list, note("70000", "de mas")));
  list.sort_added();
  ASSERT_EQ(list.LIST_COUNT(), 65535);
  buffer = note("69393", "de mas");
  EXPECT_EQ(list.LIST_ADD(), "INSUFFICIENT MEMORY");
  EXPECT_EQ(list.LIST_COUNT(), 65535);
  const NOTE_REC first = list.entry(1);
  EXPECT_EQ(values::CLIP(first.NOTE_TEXT()), "lleno");
  ASSERT_EQ(list.LIST_GET(65535), "");
  ASSERT_EQ(list.LIST_DELETE(), "");
  buffer = note("69393", "de mas");
  EXPECT_EQ(list.LIST_ADD(), "");
  EXPECT_EQ(list.LIST_POSITION(), 1);
}

// Without memory for a note the list refuses it and stays as it was: when there is no room for
// its characters, and when they have found room but its place in the order has not.
TEST(NoteList, WithoutMemoryANoteIsRefusedAndTheListStays) {
  NOTE_REC buffer;
  NoteList list(buffer);
  buffer = note("69393", "primera");
  g_refused_allocations = 1;
  const std::string no_room = list.LIST_ADD();
  EXPECT_EQ(no_room, "INSUFFICIENT MEMORY");
  EXPECT_EQ(list.LIST_COUNT(), 0);

  ASSERT_EQ(list.LIST_ADD(), "");
  buffer = note("69000", "segunda");
  g_refused_allocations = 1;
  const std::string no_place = list.LIST_ADD();
  EXPECT_EQ(no_place, "INSUFFICIENT MEMORY");
  EXPECT_EQ(texts(list), (std::vector<std::string>{"primera"}));
  EXPECT_EQ(list.LIST_POSITION(), 1);
}

// A whole file loads into an empty list: room in the list's order is made for twice as many
// notes at a time, and a new block for their characters when the last is full. Each time one of
// them is refused the note is, and loading it again goes on: the list holds every note, once.
TEST(NoteList, WithoutMemoryALoadedNoteIsRefusedAndTheListStays) {
  NOTE_REC buffer;
  NoteList list(buffer);
  std::vector<std::string> loaded;
  int refusals = 0;
  for (int i = 0; i < 2000; ++i) {
    NOTE_REC added = note("69393", "nota " + std::to_string(i));
    values::assign(added.NOTE_COMMENT(), std::string(38, 'c'));
    g_refused_allocations = 1;
    const bool kept = load(list, added);
    const bool refused = g_refused_allocations == 0;
    g_refused_allocations = 0;
    if (!kept) {
      ASSERT_TRUE(refused);
      ++refusals;
      ASSERT_TRUE(load(list, added));
    }
    loaded.push_back("nota " + std::to_string(i));
  }
  list.sort_added();
  EXPECT_EQ(texts(list), loaded);
  // The order's room at 0, 64, 128 ... 1024 notes, and two more blocks past the first.
  EXPECT_EQ(refusals, 8);
}

// Each note is kept up to its last non-blank character, its date's five at least: whatever
// character ends it and wherever it stands, nothing is lost and nothing more is kept.
TEST(NoteList, EachNoteIsKeptUpToItsLastNonBlankCharacter) {
  for (const char last : {'x', '!', '\x01', '\xFF'})
    for (std::size_t at = 1; at <= kRecordWidth; ++at) {
      SCOPED_TRACE(testing::Message() << "character " << int{last} << " at " << at);
      NOTE_REC buffer;
      buffer.chars[at - 1] = last;
      const NOTE_REC added = buffer;
      NoteList list(buffer);
      ASSERT_EQ(list.LIST_ADD(), "");
      EXPECT_EQ(records(list), (std::vector<std::string>{std::string(added.all())}));
      char copy[kRecordWidth];
      EXPECT_EQ(list.copy_kept(1, copy), std::max<std::size_t>(at, 5));
    }
}

// Dates that are no day numbers (a damaged file) sort on their five characters' codes: a line
// of four characters has a blank fifth, a code above 127 lies above every digit.
TEST(NoteList, OddDatesSortOnTheirCodesLoadedAsAdded) {
  const std::vector<NOTE_REC> notes = {note("1234"), note("1", "c"), note("0\xC8", "b"),
                                       note("00001", "a"), note("\x01\xFF", "d")};
  NOTE_REC one_buffer;
  NoteList one_by_one(one_buffer);
  NOTE_REC all_buffer;
  NoteList all_at_once(all_buffer);
  for (const NOTE_REC& added : notes) {
    one_buffer = added;
    ASSERT_EQ(one_by_one.LIST_ADD(), "");
    ASSERT_TRUE(load(all_at_once, added));
  }
  all_at_once.sort_added();
  std::vector<std::string> dates;
  for (const std::string& record : records(all_at_once))
    dates.push_back(record.substr(0, 5));
  EXPECT_EQ(dates,
            (std::vector<std::string>{"\x01\xFF   ", "00001", "0\xC8   ", "1    ", "1234 "}));
  EXPECT_EQ(records(all_at_once), records(one_by_one));
}

TEST(NoteList, LoadingAllAtOnceGivesTheOrderOfAddingOneByOne) {
  // Few distinct dates, so that most entries share theirs with others: day numbers only (as
  // every saved file has them, the first and last five-digit ones among them), and with blank
  // and odd dates too.
  const std::vector<std::string> day_numbers = {"69393", "69400", "00000", "99999", "70000"};
  const std::vector<std::string> odd_dates = {"69393", "69400", "",         "12ab",  "70000",
                                              "9",     "ABCDE", "\xA4\xA4", "69393 "};
  std::mt19937 random(20240229);
  for (const std::vector<std::string>* dates : {&day_numbers, &odd_dates})
    for (int size : {0, 1, 2, 7, 500, 3000}) {
      SCOPED_TRACE(testing::Message() << size << (dates == &day_numbers ? "" : " odd dates"));
      NOTE_REC one_buffer;
      NoteList one_by_one(one_buffer);
      NOTE_REC all_buffer;
      NoteList all_at_once(all_buffer);
      for (int i = 0; i < size; ++i) {
        one_buffer = note((*dates)[random() % dates->size()], std::to_string(i));
        // Comments of every length: the notes fill several of the list's blocks.
        values::assign(one_buffer.NOTE_COMMENT(),
                       std::string(static_cast<std::size_t>(i % 39), '*'));
        ASSERT_EQ(one_by_one.LIST_ADD(), "");
        ASSERT_TRUE(load(all_at_once, one_buffer, i % 2 == 0));
      }
      all_at_once.sort_added();
      EXPECT_EQ(records(all_at_once), records(one_by_one));
      EXPECT_EQ(all_at_once.LIST_POSITION(), one_by_one.LIST_POSITION());
    }
}

}  // namespace
}  // namespace store
