// The note record and NOTE_LIST: fields at their columns, day names, insertion in date order
// behind equal dates, the current entry, the error texts, the 65535 places, and loading a whole
// file in one go in exactly the order of inserting note by note.
#include "store/note_list.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/note_fixtures.hpp"

namespace store {
namespace {

using test_support::texts;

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

// Every entry whole, in list order.
std::vector<std::string> records(const NoteList& list) {
  std::vector<std::string> all;
  for (int n = 1; n <= list.LIST_COUNT(); ++n) {
    const NOTE_REC entry = list.entry(n);
    all.emplace_back(entry.all());
  }
  return all;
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
