// Loading and saving 65535 notes whose lines lie sorted, reversed or shuffled, beside plain
// reads of the same file into memory (one read(2) of the whole file; and line by line into
// strings), all in the same run. Loading also reports its peak heap use per note.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "store/note_store.hpp"
#include "values/dates.hpp"

// Heap use of the whole program, counted in the usable size of each block.
namespace {
// Bytes now held through operator new, and the highest that figure has stood since BM_Load last
// lowered it to the current use.
std::size_t heap_in_use = 0;
std::size_t heap_peak = 0;
}  // namespace

// Counting what malloc_usable_size gives, not the size asked for, lets delete take off the same
// amount from the pointer alone. A request for zero bytes becomes one byte, since malloc(0) may
// return null and that would be taken for a failure.
void* operator new(std::size_t size) {
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block == nullptr) throw std::bad_alloc();
  heap_in_use += malloc_usable_size(block);
  heap_peak = std::max(heap_peak, heap_in_use);
  return block;
}
void operator delete(void* block) noexcept {
  if (block == nullptr) return;
  // The usable size can only be asked while the block is still allocated, so this comes before the
  // free.
  heap_in_use -= malloc_usable_size(block);
  std::free(block);
}
// The size passed here is the one requested, not the usable one that was added, so it is ignored.
void operator delete(void* block, std::size_t) noexcept {
  operator delete(block);
}

namespace {

constexpr int kNotes = 65535;
const std::int32_t kToday = values::DATE(12, 23, 1995);

enum Order { kSorted, kReversed, kShuffled };

// A directory with AGENDO.FIL of kNotes notes of coming days (many notes share a day), in the
// order asked for, removed at the end.
class NotesDirectory {
 public:
  explicit NotesDirectory(Order order) {
    // mkdtemp writes the directory's name over the six X's, so the pattern has to be a writable
    // string.
    std::string pattern = "/tmp/agendor9-bench-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
    std::vector<std::string> lines;
    for (int i = 0; i < kNotes; ++i) {
      // Three notes in a row share a day: notes 0 to 2 fall on kToday + 1, and the last, 65534, on
      // kToday + 21845.
      std::int32_t day = kToday + 1 + i / 3;
      // With a five-digit day, the kind and the 11 characters after it end at column 16, so the
      // text starts at column 17.
      std::string record = std::to_string(day) + (i % 4 ? "P" : "S") + "DEC 25, MAR" +
                           "Cumplea\xA4os de la persona " + std::to_string(i);
      // The comment starts at column 55. The longest text ends well before that, so this only pads
      // and cuts nothing.
      record.resize(55, ' ');
      record += i % 2 ? "Comentario de la nota" : "";
      lines.emplace_back();
      store::append_line(lines.back(), record);
    }
    if (order == kReversed) std::reverse(lines.begin(), lines.end());
    // The fixed seed gives the same shuffle on every run, which keeps timings comparable.
    if (order == kShuffled) std::shuffle(lines.begin(), lines.end(), std::mt19937(1995));
    std::ofstream out(file(), std::ios::binary);
    for (const std::string& line : lines)
      out << line;
    size_ = static_cast<std::int64_t>(out.tellp());
  }
  ~NotesDirectory() { std::filesystem::remove_all(path_); }
  const std::string& path() const { return path_; }
  std::string file() const { return path_ + "/AGENDO.FIL"; }
  std::int64_t size() const { return size_; }

 private:
  std::string path_;
  std::int64_t size_ = 0;
};

// The first call builds all three directories and they last until the program exits. Callers ask
// before their timing loop, so the building is not timed, and they must leave the files as they
// are because later benchmarks read them again.
const NotesDirectory& notes(Order order) {
  static const NotesDirectory sorted(kSorted), reversed(kReversed), shuffled(kShuffled);
  return order == kSorted ? sorted : order == kReversed ? reversed : shuffled;
}

void load(store::NoteStore& store) {
  store.LOAD_NOTES(
      kToday, [](store::DataFile&, const store::NOTE_REC&) {}, [](std::string_view) {});
}

void BM_Load(benchmark::State& state) {
  const NotesDirectory& directory = notes(static_cast<Order>(state.range(0)));
  std::size_t peak_above = 0;
  for (auto _ : state) {
    const std::size_t before = heap_in_use;
    // Without this the peak of an earlier iteration or of the set-up would be reported as this
    // load's.
    heap_peak = heap_in_use;
    store::NoteStore store(platform::system_files(), directory.path());
    load(store);
    peak_above = std::max(peak_above, heap_peak - before);
    if (store.NOTE_LIST.LIST_COUNT() != kNotes) state.SkipWithError("notes missing");
    benchmark::DoNotOptimize(store.NOTE_LIST);
  }
  state.SetItemsProcessed(state.iterations() * kNotes);
  state.counters["peak_heap_per_note"] =
      static_cast<double>(peak_above) / static_cast<double>(kNotes);
}
BENCHMARK(BM_Load)->ArgName("order")->Arg(kSorted)->Arg(kReversed)->Arg(kShuffled)->Unit(
    benchmark::kMillisecond);

void BM_Save(benchmark::State& state) {
  // A directory of its own: the save puts the notes in date order.
  const NotesDirectory directory(static_cast<Order>(state.range(0)));
  store::NoteStore store(platform::system_files(), directory.path());
  // Loaded once, outside the loop, so that only the saves are timed.
  load(store);
  for (auto _ : state) {
    store::SaveOutcome outcome = store.SAVE_NOTES();
    if (!outcome.saved) state.SkipWithError(outcome.message.c_str());
  }
  state.SetItemsProcessed(state.iterations() * kNotes);
}
BENCHMARK(BM_Save)->ArgName("order")->Arg(kSorted)->Arg(kReversed)->Arg(kShuffled)->Unit(
    benchmark::kMillisecond);

void BM_PlainReadWhole(benchmark::State& state) {
  const NotesDirectory& directory = notes(kShuffled);
  // Allocated and filled before the loop, so the timing covers opening, reading and closing only.
  // A failed open also ends up as a short read, since read then returns -1.
  std::string bytes(static_cast<std::size_t>(directory.size()), '\0');
  for (auto _ : state) {
    int fd = ::open(directory.file().c_str(), O_RDONLY);
    ssize_t got = ::read(fd, bytes.data(), bytes.size());
    ::close(fd);
    benchmark::DoNotOptimize(bytes);
    if (got != directory.size()) state.SkipWithError("short read");
  }
  state.SetBytesProcessed(state.iterations() * directory.size());
}
BENCHMARK(BM_PlainReadWhole)->Unit(benchmark::kMillisecond);

void BM_PlainReadLines(benchmark::State& state) {
  const NotesDirectory& directory = notes(kShuffled);
  for (auto _ : state) {
    std::ifstream in(directory.file(), std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
      lines.push_back(line);
    if (lines.size() != static_cast<std::size_t>(kNotes)) state.SkipWithError("lines missing");
    benchmark::DoNotOptimize(lines);
  }
  state.SetItemsProcessed(state.iterations() * kNotes);
}
BENCHMARK(BM_PlainReadLines)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
