// Reading the data file through file services that refuse every change.
#include "greeting/birthday_notes.hpp"

#include <utility>

#include "app/birthday.hpp"
#include "platform/read_only_files.hpp"
#include "store/data_file.hpp"
#include "store/note_rec.hpp"
#include "values/values.hpp"

namespace greeting {

std::vector<std::string> birthday_texts(platform::FileSystem& files, std::int32_t today,
                                        const values::NationalSettings& settings) {
  platform::ReadOnlyFiles read_only(files);
  store::FileName name = store::kDataFileName;
  store::NOTE_REC record;
  store::DataFile file(read_only, ".", name, record.all());
  // Only a regular file: opening a pipe would wait for a writer.
  platform::FileStatus status;
  if (read_only.status(file.path(), status) != 0 || !status.is_regular) return {};
  file.open();  // refused for writing, so opened for reading only
  std::vector<std::string> texts;
  if (!file.is_open()) return texts;
  file.position();
  while (!file.end_of_file() && file.read_next().empty()) {
    if (today > 0 && values::to_number(std::as_const(record).NOTE_DATE()) == today &&
        app::is_birthday(record, settings))
      texts.push_back(values::CLIP(std::as_const(record).NOTE_TEXT()));
  }
  file.close();
  return texts;
}

}  // namespace greeting
