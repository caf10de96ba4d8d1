// File services that model a power cut at any moment, as storage engines test themselves: every
// call goes on to the real files of one directory, and a model beside them keeps what of it the
// disk holds for sure. Afterwards a cut after any call gives the directory as a power cut there
// could leave it, by a survivor pattern.
#pragma once

#include <cerrno>
#include <compare>
#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/file_system.hpp"
#include "platform/forwarding_files.hpp"

namespace platform::headless {

// The pieces in which a cut keeps or loses what was written since a file's last fsync.
inline constexpr std::size_t kCutBlockSize = 4096;

// What a block written since the last fsync of its file holds after a cut: the bytes written,
// the bytes the disk held there before, or zeros.
enum class BlockFate : char { kKept, kLost, kZeros };

// Which of the changes that no fsync made durable survive a cut.
struct SurvivorPattern {
  std::string name;  // in words, for the messages of a failing test
  // How many of the directory changes not yet durable survive, counted from the first: the
  // directory is journaled in order, so undoing one undoes every later one with it.
  std::size_t directory_changes = 0;
  // One fate for each block not yet durable, in the order of the cut's blocks.
  std::vector<BlockFate> blocks;
  // One for each file whose length is not yet durable: whether its new length survives (else
  // it has the length the disk held).
  std::vector<bool> lengths;
};

// A file as it survives a cut: which file of the model it is (names of one file share it) and
// its bytes.
struct SurvivingFile {
  std::size_t file = 0;
  std::string bytes;
  friend auto operator<=>(const SurvivingFile&, const SurvivingFile&) = default;
};
// The directory as it survives a cut, by name.
using SurvivingDirectory = std::map<std::string, SurvivingFile>;

// Puts the surviving files into an existing empty directory; names of one file become hard
// links of each other.
void write_surviving(const SurvivingDirectory& files, const std::string& directory);

// One change that a call made, as the model replays it.
struct FileChange {
  enum class Kind : char {
    kNone,
    kCreate,
    kTruncate,
    kWrite,
    kSyncFile,
    kLink,
    kRename,
    kRemove,
    kSyncDirectory,
  };
  Kind kind = Kind::kNone;
  std::size_t file = 0;    // create, truncate, write, sync of a file
  std::size_t offset = 0;  // write
  std::string bytes{};     // write
  std::string name{};      // create, remove; link's existing name, rename's old one
  std::string other{};     // link's new name, rename's new one
};

// The files and the names of the directory, as the program sees them and as the disk holds
// them for sure; the directory changes since its last fsync in their order.
struct DiskModel {
  struct File {
    std::string durable;
    std::string current;
    std::set<std::size_t> unsynced_blocks;
  };
  std::vector<File> files;
  std::map<std::string, std::size_t> names;
  std::map<std::string, std::size_t> durable_names;
  std::vector<FileChange> journal;

  void apply(const FileChange& change);
};

// The state at one cut: what is not yet durable, the patterns that decide what of it survives,
// and what each leaves.
class PowerCut {
 public:
  explicit PowerCut(DiskModel at_cut);

  std::size_t directory_changes() const { return model_.journal.size(); }
  std::size_t blocks() const { return blocks_.size(); }
  std::size_t lengths() const { return lengths_.size(); }

  // All kept; all lost; zeros read back; each single block lost; each directory change undone
  // with those after it; and random patterns drawn from the seed, each change kept or lost.
  std::vector<SurvivorPattern> patterns(int random, unsigned seed) const;
  SurvivingDirectory survivors(const SurvivorPattern& pattern) const;

 private:
  std::string bytes_of(std::size_t file, const SurvivorPattern& pattern) const;
  std::string name_of(std::size_t file) const;

  DiskModel model_;
  std::vector<std::pair<std::size_t, std::size_t>> blocks_;  // (file, block) not yet durable
  std::vector<std::size_t> lengths_;                         // files of a new length
};

class PowerCutFiles final : public ForwardingFiles {
 public:
  // The directory's regular files count as durable as they are now (names of one file as hard
  // links); only its own files are followed, a path elsewhere is only passed on. Their fsyncs
  // and the directory's are the model's and reach no disk.
  PowerCutFiles(FileSystem& next, std::string directory);

  // The calls so far, of every kind, and each in words.
  std::size_t calls() const { return changes_.size(); }
  const std::string& call_text(std::size_t n) const { return texts_.at(n - 1); }
  // Whether the nth call changed something (else a cut after it is the cut before it), and the
  // number of the last call that did (0 when none did).
  bool changed_at(std::size_t n) const {
    return changes_.at(n - 1).kind != FileChange::Kind::kNone;
  }
  std::size_t last_change() const;
  // The state after the first n calls (0: before any).
  PowerCut cut_after(std::size_t n) const;

  int open(const std::string& path, int flags, unsigned mode) override;
  long write(int fd, const void* buffer, std::size_t size) override;
  int sync(int fd) override;
  int close(int fd) override;
  int remove(const std::string& path) override;
  int rename(const std::string& from, const std::string& to) override;
  int link(const std::string& existing, const std::string& new_path) override;
  int sync_directory(const std::string& path) override;
  // Takes no lock: a test starts the program many times in one process, and a lock lasts as
  // long as the process.
  int lock(const std::string&, int&) override { return -ENOSYS; }

 private:
  int before(const FileRequest& request) override;
  // The name in the directory that the path stands for; empty for a path elsewhere.
  std::string name_in(const std::string& path) const;
  // The change the last call made, in the place of its announcement.
  void record(FileChange change);

  std::string directory_;
  DiskModel initial_;
  DiskModel live_;
  std::vector<FileChange> changes_;
  std::vector<std::string> texts_;
  std::map<int, std::size_t> open_files_;  // descriptor -> file
};

}  // namespace platform::headless
