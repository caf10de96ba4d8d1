// Reading the notes file: a file of 65535 lines read through Read next, beside a plain read of
// the same file into memory in one block for comparison.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "store/data_file.hpp"

namespace {

constexpr int kLines = 65535;

// A directory with AGENDO.FIL of kLines notes of ordinary lengths, removed at the end.
class NotesFile {
 public:
  NotesFile() {
    // mkdtemp replaces the X's in place, so the pattern has to be a writable string, and the
    // directory's name is known only after the call.
    std::string pattern = "/tmp/agendor9-bench-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    directory_ = pattern;
    std::string bytes;
    for (int i = 0; i < kLines; ++i) {
      // The number keeps five digits: it runs from 60000 to 99999 and starts again at i = 40000.
      // The longest text is 5 + 1 + 11 + 32 + 5 = 54 characters, so the padding to 55 never cuts a
      // note.
      std::string record = std::to_string(60000 + i % 40000) + (i % 3 ? "P" : "S") + "DEC 25, MAR" +
                           "Cumpleanos de la persona numero " + std::to_string(i);
      record.resize(55, ' ');
      // Odd lines carry a comment from offset 55 on; even ones end in the padding, so the lines
      // differ in length.
      record += i % 2 ? "Comentario largo de la nota" : "";
      store::append_line(bytes, record);
    }
    int fd = ::open(path().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
      std::abort();
    ::close(fd);
    size_ = bytes.size();
  }
  ~NotesFile() { std::filesystem::remove_all(directory_); }
  const std::string& directory() const { return directory_; }
  std::string path() const { return directory_ + "/AGENDO.FIL"; }
  std::size_t size() const { return size_; }

 private:
  std::string directory_;
  std::size_t size_ = 0;
};

const NotesFile& notes_file() {
  // Built by whichever benchmark asks first and shared by both, so making the file stays outside
  // the timed loops; its destructor removes the directory at exit.
  static NotesFile file;
  return file;
}

void BM_ReadNext65535Lines(benchmark::State& state) {
  const NotesFile& notes = notes_file();
  // Exactly ten characters, with no terminating null.
  std::array<char, 10> name{'A', 'G', 'E', 'N', 'D', 'O', '.', 'F', 'I', 'L'};
  std::array<char, store::kRecordWidth> buffer{};
  store::DataFile file(platform::system_files(), notes.directory(), name, buffer);
  for (auto _ : state) {
    file.open();
    file.position();
    int lines = 0;
    while (!file.end_of_file()) {
      file.read_next();
      benchmark::DoNotOptimize(buffer);
      ++lines;
    }
    file.close();
    // A run that stops early or reads too much is reported as an error instead of giving a
    // misleading time.
    if (lines != kLines) state.SkipWithError("wrong number of lines");
  }
  state.SetItemsProcessed(state.iterations() * kLines);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(notes.size()));
}
BENCHMARK(BM_ReadNext65535Lines)->Unit(benchmark::kMillisecond);

void BM_PlainReadIntoMemory(benchmark::State& state) {
  const NotesFile& notes = notes_file();
  // Allocated once, so the loop times no allocation.
  std::string bytes(notes.size(), '\0');
  for (auto _ : state) {
    int fd = ::open(notes.path().c_str(), O_RDONLY);
    ssize_t got = ::read(fd, bytes.data(), bytes.size());
    ::close(fd);
    benchmark::DoNotOptimize(bytes);
    // A failed open ends here too, since read then returns -1.
    if (got != static_cast<ssize_t>(bytes.size())) state.SkipWithError("short read");
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(notes.size()));
}
BENCHMARK(BM_PlainReadIntoMemory)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
