// What the notifications have given so far: for each occurrence notified, its day and the note's
// UID (the one the export gives it), as the small text file that keeps them between runs.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <utility>

namespace notify {

class NotifiedRecord {
 public:
  // The record that the text of the file holds: one "YYYY-MM-DD UID" a line. A line that says
  // nothing of the kind is left out: the record only spares notifications, and rebuilds itself.
  static NotifiedRecord from_text(std::string_view text);
  // The text of the file, the occurrences in day order.
  std::string text() const;

  bool holds(std::int32_t day, const std::string& uid) const;
  void add(std::int32_t day, const std::string& uid);
  // Forgets the occurrences of the days before today, which come no more.
  void forget_before(std::int32_t today);
  bool operator==(const NotifiedRecord&) const = default;

 private:
  std::set<std::pair<std::int32_t, std::string>> occurrences_;
};

}  // namespace notify
