// The power-cut model: the calls passed on and replayed on a model of the disk, in which an
// fsync of a file makes its bytes durable and an fsync of the directory its names; a cut then
// keeps or loses, by pattern, each block, length and directory change that nothing made durable.
#include "platform/headless/power_cut_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>

namespace platform::headless {
namespace {

using Kind = FileChange::Kind;

// Rounds up, so a partly filled last block counts as one: 0 bytes give 0, 4096 give 1 and 4097
// give 2. Callers use the result as the end of a loop over block numbers.
std::size_t blocks_in(std::size_t bytes) {
  return (bytes + kCutBlockSize - 1) / kCutBlockSize;
}

// A change of the names, applied to one set of them. A rename between two names of one file
// changes nothing, as rename(2) does.
void apply_to_names(std::map<std::string, std::size_t>& names, const FileChange& change) {
  switch (change.kind) {
    case Kind::kCreate:
      names[change.name] = change.file;
      break;
    case Kind::kLink:
      // The existing name must be known, or at() throws; that holds as long as the changes are
      // replayed in the order in which they were made.
      names[change.other] = names.at(change.name);
      break;
    case Kind::kRename: {
      // The number is read before the erase below, which drops the entry holding it.
      const std::size_t file = names.at(change.name);
      const auto target = names.find(change.other);
      // If a and b both stand for file 3, renaming a to b leaves both names. Without this check
      // the erase would drop a.
      if (target != names.end() && target->second == file) break;
      names.erase(change.name);
      names[change.other] = file;
      break;
    }
    case Kind::kRemove:
      names.erase(change.name);
      break;
    default:
      assert(false && "only directory changes change names");
  }
}

std::string read_whole(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes(std::filesystem::file_size(path), '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

// Indexed by the value of the call, so the texts must stay in the order of FileCall's enumerators.
const char* call_name(FileCall call) {
  constexpr const char* kNames[kFileCallKinds] = {
      "open",   "read",       "write",  "seek", "fsync",
      "close",  "remove",     "rename", "link", "fsync of the directory",
      "status", "change mode"};
  return kNames[static_cast<std::size_t>(call)];
}

}  // namespace

// Changes of a file's content and the two fsyncs return from within the switch; create, link,
// rename and remove break out of it and reach the names and the journal at the end. This keeps one
// invariant: the journal replayed on durable_names gives names.
void DiskModel::apply(const FileChange& change) {
  switch (change.kind) {
    case Kind::kNone:
      return;
    case Kind::kCreate:
      // A file's number is its index in files. Entries are not taken out when a name goes, so
      // numbers held in the journal and by open descriptors stay valid.
      assert(change.file == files.size() && "a new file takes the next number");
      files.emplace_back();
      break;
    case Kind::kTruncate: {
      // Every block the disk holds may still come back until an fsync.
      File& file = files.at(change.file);
      // The durable bytes stay as they are; with 10000 of them, blocks 0, 1 and 2 are marked.
      for (std::size_t block = 0; block < blocks_in(file.durable.size()); ++block)
        file.unsynced_blocks.insert(block);
      file.current.clear();
      return;
    }
    case Kind::kWrite: {
      File& file = files.at(change.file);
      const std::size_t end = change.offset + change.bytes.size();
      // A write beyond the end fills the gap with zeros, as a file system reads back a hole.
      if (file.current.size() < end) file.current.resize(end, '\0');
      std::copy(change.bytes.begin(), change.bytes.end(),
                file.current.begin() + static_cast<std::ptrdiff_t>(change.offset));
      // A block touched in part is marked whole: 200 bytes at offset 4000 end at 4200 and mark
      // blocks 0 and 1.
      for (std::size_t block = change.offset / kCutBlockSize; block < blocks_in(end); ++block)
        file.unsynced_blocks.insert(block);
      return;
    }
    case Kind::kSyncFile: {
      File& file = files.at(change.file);
      // Makes the content durable but not the name: a new file synced here can still be missing
      // after a cut until its directory is synced too.
      file.durable = file.current;
      file.unsynced_blocks.clear();
      return;
    }
    case Kind::kSyncDirectory:
      // The reverse of a file's fsync: the names are now certain, while unsynced blocks of the
      // files they lead to can still be lost.
      durable_names = names;
      journal.clear();
      return;
    case Kind::kLink:
    case Kind::kRename:
    case Kind::kRemove:
      break;
  }
  apply_to_names(names, change);
  journal.push_back(change);
}

// Fixes the order of blocks_ and lengths_, by file number and then by block number. A pattern's
// fates are matched to them by position, so this order is what gives a pattern its meaning.
PowerCut::PowerCut(DiskModel at_cut) : model_(std::move(at_cut)) {
  for (std::size_t file = 0; file < model_.files.size(); ++file) {
    const DiskModel::File& f = model_.files[file];
    for (std::size_t block : f.unsynced_blocks)
      blocks_.emplace_back(file, block);
    // Where both lengths are equal, there is nothing for a pattern to decide.
    if (f.current.size() != f.durable.size()) lengths_.push_back(file);
  }
}

// Each pattern has exactly blocks() fates and lengths() flags, as survivors() demands. With 3
// blocks, 2 directory changes and random = 5 the list holds 2 + 1 + 3 + 2 + 5 = 13 patterns.
std::vector<SurvivorPattern> PowerCut::patterns(int random, unsigned seed) const {
  const std::size_t changes = directory_changes();
  auto uniform = [&](const char* name, std::size_t kept_changes, BlockFate fate, bool length) {
    return SurvivorPattern{name, kept_changes, std::vector<BlockFate>(blocks(), fate),
                           std::vector<bool>(lengths(), length)};
  };
  std::vector<SurvivorPattern> all{uniform("all kept", changes, BlockFate::kKept, true),
                                   uniform("all lost", 0, BlockFate::kLost, false)};
  // Without undecided blocks this would repeat "all kept".
  if (blocks() > 0) all.push_back(uniform("zeros read back", changes, BlockFate::kZeros, true));
  for (std::size_t n = 0; n < blocks(); ++n) {
    SurvivorPattern one = uniform("", changes, BlockFate::kKept, true);
    one.blocks[n] = BlockFate::kLost;
    const auto [file, block] = blocks_[n];
    one.name = "block " + std::to_string(block) + " of " + name_of(file) + " lost";
    all.push_back(std::move(one));
  }
  // Stops short of keeping all the changes, which is "all kept" again. With 3 changes, kept = 0 is
  // named "from the 1. on" and kept = 2 "from the 3. on".
  for (std::size_t kept = 0; kept < changes; ++kept) {
    SurvivorPattern undone = uniform("", kept, BlockFate::kKept, true);
    undone.name = "directory changes from the " + std::to_string(kept + 1) + ". on undone";
    all.push_back(std::move(undone));
  }
  // One generator serves all the random patterns, so a pattern depends on the draws before it.
  // Reordering the draws below (directory changes, blocks, lengths) would change what a seed
  // quoted in a test's message stands for.
  std::mt19937 draw(seed);
  for (int n = 1; n <= random; ++n) {
    SurvivorPattern drawn{"random " + std::to_string(n) + " of seed " + std::to_string(seed),
                          std::uniform_int_distribution<std::size_t>(0, changes)(draw),
                          {},
                          {}};
    // The range must match the values of BlockFate, 0 to 2, since the number drawn is cast to it.
    std::uniform_int_distribution<int> fate(0, 2);
    std::bernoulli_distribution coin;
    for (std::size_t b = 0; b < blocks(); ++b)
      drawn.blocks.push_back(static_cast<BlockFate>(fate(draw)));
    for (std::size_t l = 0; l < lengths(); ++l)
      drawn.lengths.push_back(coin(draw));
    all.push_back(std::move(drawn));
  }
  return all;
}

// Starts from the names the disk holds for sure and replays the first part of the journal on them.
// If a.tmp was created and then renamed over a durable a, keeping 0 changes leaves the old a, 1
// leaves the old a beside a.tmp, and 2 leaves the new bytes under a.
SurvivingDirectory PowerCut::survivors(const SurvivorPattern& pattern) const {
  assert(pattern.directory_changes <= directory_changes() && pattern.blocks.size() == blocks() &&
         pattern.lengths.size() == lengths() && "a pattern of this cut");
  std::map<std::string, std::size_t> names = model_.durable_names;
  for (std::size_t n = 0; n < pattern.directory_changes; ++n)
    apply_to_names(names, model_.journal[n]);
  SurvivingDirectory surviving;
  // Names of one file get the same number and the same bytes, on which write_surviving() relies to
  // link them.
  for (const auto& [name, file] : names)
    surviving[name] = {file, bytes_of(file, pattern)};
  return surviving;
}

// Settles the length first, then lays the surviving blocks over a string of zeros. Whatever no
// source covers therefore reads as zeros.
std::string PowerCut::bytes_of(std::size_t file, const SurvivorPattern& pattern) const {
  const DiskModel::File& f = model_.files[file];
  std::size_t length = f.current.size();
  // The file's position in lengths_ is also the position of its flag in the pattern; a file not
  // listed there keeps its current length.
  if (const auto at = std::find(lengths_.begin(), lengths_.end(), file); at != lengths_.end())
    if (!pattern.lengths[static_cast<std::size_t>(at - lengths_.begin())])
      length = f.durable.size();
  std::string bytes(length, '\0');
  for (std::size_t block = 0; block < blocks_in(length); ++block) {
    // A block that nothing changed since the last fsync is the same on disk as in the file,
    // as far as either reaches.
    const std::string* source = f.current.size() >= f.durable.size() ? &f.current : &f.durable;
    if (f.unsynced_blocks.contains(block)) {
      // The search succeeds because the constructor listed each unsynced block of each file.
      const auto at = std::find(blocks_.begin(), blocks_.end(), std::pair{file, block});
      const BlockFate fate = pattern.blocks[static_cast<std::size_t>(at - blocks_.begin())];
      source = fate == BlockFate::kKept   ? &f.current
               : fate == BlockFate::kLost ? &f.durable
                                          : nullptr;
    }
    if (!source) continue;
    const std::size_t from = block * kCutBlockSize;
    // Limits the copy to the block, the surviving length and the source's end. For block 1 with
    // length 5000 and a durable source of 4500 bytes, 4096 to 4499 are copied and 4500 to 4999
    // stay zeros.
    const std::size_t to = std::min({from + kCutBlockSize, length, source->size()});
    // A source that ends before the block starts gives to <= from, which is no valid range to
    // copy; the block stays zeros.
    if (from < to)
      std::copy(source->begin() + static_cast<std::ptrdiff_t>(from),
                source->begin() + static_cast<std::ptrdiff_t>(to),
                bytes.begin() + static_cast<std::ptrdiff_t>(from));
  }
  return bytes;
}

// The current names come first; the durable ones still name a file removed since the last fsync of
// the directory. A file both created and removed since then is in neither.
std::string PowerCut::name_of(std::size_t file) const {
  for (const auto* names : {&model_.names, &model_.durable_names})
    for (const auto& [name, named] : *names)
      if (named == file) return name;
  return "a file without a name";
}

void write_surviving(const SurvivingDirectory& files, const std::string& directory) {
  namespace fs = std::filesystem;
  // The path under which each file number was first written, as the target for links from its
  // further names.
  std::map<std::size_t, std::string> written;
  for (const auto& [name, file] : files) {
    const fs::path path = fs::path(directory) / name;
    if (const auto first = written.find(file.file); first != written.end()) {
      fs::create_hard_link(first->second, path);
      continue;
    }
    std::ofstream out(path, std::ios::binary);
    out.write(file.bytes.data(), static_cast<std::streamsize>(file.bytes.size()));
    written[file.file] = path.string();
  }
}

PowerCutFiles::PowerCutFiles(FileSystem& next, std::string directory)
    : ForwardingFiles(next), directory_(std::move(directory)) {
  namespace fs = std::filesystem;
  std::map<std::pair<std::uintmax_t, std::uintmax_t>, std::size_t> seen;  // (device, inode)
  for (const fs::directory_entry& entry : fs::directory_iterator(directory_)) {
    struct stat st {};
    if (!entry.is_regular_file() || ::stat(entry.path().c_str(), &st) != 0) continue;
    const auto identity = std::pair<std::uintmax_t, std::uintmax_t>{st.st_dev, st.st_ino};
    // Offers the next free number, which is taken just when the identity is new. With a and b
    // linked and c separate, visited in that order, a and b get 0 and c gets 1.
    auto [known, is_new] = seen.try_emplace(identity, initial_.files.size());
    if (is_new) {
      const std::string bytes = read_whole(entry.path());
      initial_.files.push_back({bytes, bytes, {}});
    }
    initial_.names[entry.path().filename().string()] = known->second;
  }
  // initial_ stays at this state as the start of each replay, while live_ follows the calls.
  initial_.durable_names = initial_.names;
  live_ = initial_;
}

// Calls are numbered from 1, so the change of call n is at index n - 1.
std::size_t PowerCutFiles::last_change() const {
  for (std::size_t n = changes_.size(); n > 0; --n)
    if (changes_[n - 1].kind != Kind::kNone) return n;
  return 0;
}

// Replays on a copy, so cuts can be asked for in any order and leave the recording as it was.
PowerCut PowerCutFiles::cut_after(std::size_t n) const {
  assert(n <= changes_.size() && "a cut after a call that was made");
  DiskModel model = initial_;
  for (std::size_t call = 0; call < n; ++call)
    model.apply(changes_[call]);
  return PowerCut(std::move(model));
}

// Adds an empty change and a text together, so that both lists keep the same numbering. A call
// that fails or changes nothing leaves its entry at kNone; record() fills it otherwise.
int PowerCutFiles::before(const FileRequest& request) {
  std::string text = call_name(request.call);
  // Shortens a path to its last part; without a slash, rfind gives npos, and npos + 1 is 0, so the
  // path is kept whole.
  for (std::string_view path : {request.path, request.other_path})
    if (!path.empty()) text += " " + std::string(path.substr(path.rfind('/') + 1));
  changes_.emplace_back();
  texts_.push_back(std::move(text));
  return 0;
}

// Compares by text: for the directory /d, /d/a gives a, while /dx/a, /d/ and /d/sub/a give an
// empty name. Paths must spell the directory as the constructor was given it.
std::string PowerCutFiles::name_in(const std::string& path) const {
  if (path.size() <= directory_.size() + 1 || path.compare(0, directory_.size(), directory_) != 0 ||
      path[directory_.size()] != '/')
    return {};
  std::string name = path.substr(directory_.size() + 1);
  return name.find('/') == std::string::npos ? name : std::string();
}

// Needs the entry that before() added for this same call, since it overwrites the last one. The
// model is updated first because the change is moved away afterwards.
void PowerCutFiles::record(FileChange change) {
  live_.apply(change);
  changes_.back() = std::move(change);
}

int PowerCutFiles::open(const std::string& path, int flags, unsigned mode) {
  const std::string name = name_in(path);
  const bool known = live_.names.contains(name);
  const int fd = ForwardingFiles::open(path, flags, mode);
  if (fd < 0 || name.empty()) return fd;
  if (!known) {
    // A file made by someone else meanwhile is not followed.
    if ((flags & O_CREAT) == 0) return fd;
    record({.kind = Kind::kCreate, .file = live_.files.size(), .name = name});
  } else if ((flags & O_TRUNC) != 0) {
    record({.kind = Kind::kTruncate, .file = live_.names.at(name)});
  }
  // Keeps the file's number, not its name, so that later writes and fsyncs reach the right file
  // after a rename or a remove.
  open_files_[fd] = live_.names.at(name);
  return fd;
}

long PowerCutFiles::write(int fd, const void* buffer, std::size_t size) {
  const long written = ForwardingFiles::write(fd, buffer, size);
  const auto file = open_files_.find(fd);
  // Nothing was written, or the file is not followed: the entry stays empty.
  if (written <= 0 || file == open_files_.end()) return written;
  // Where the bytes went, also for a file opened for appending.
  const long long end = next().seek(fd, 0, SEEK_CUR);
  const char* bytes = static_cast<const char*>(buffer);
  // Records the bytes accepted, which may be fewer than size. If 50 were written and the position
  // is now 150, they went to offset 100.
  record({.kind = Kind::kWrite,
          .file = file->second,
          .offset = static_cast<std::size_t>(end - written),
          .bytes = std::string(bytes, bytes + written)});
  return written;
}

// The fsyncs of the directory's files are the model's alone: the disk under a test has nothing
// to keep, and a real flush of it costs more than the whole model.
int PowerCutFiles::sync(int fd) {
  const auto file = open_files_.find(fd);
  if (file == open_files_.end()) return ForwardingFiles::sync(fd);
  // This path does not go through ForwardingFiles, so the call is announced here; without it
  // record() would overwrite the change of the call before.
  before({.call = FileCall::kSync, .fd = fd});
  record({.kind = Kind::kSyncFile, .file = file->second});
  return 0;
}

int PowerCutFiles::close(int fd) {
  // The system may give the number to the next file opened; an entry left behind would credit that
  // file's writes to this one.
  open_files_.erase(fd);
  return ForwardingFiles::close(fd);
}

int PowerCutFiles::remove(const std::string& path) {
  const std::string name = name_in(path);
  const int removed = ForwardingFiles::remove(path);
  // An empty name, for a path elsewhere, is never among the names and so records nothing.
  if (removed == 0 && live_.names.contains(name)) record({.kind = Kind::kRemove, .name = name});
  return removed;
}

int PowerCutFiles::rename(const std::string& from, const std::string& to) {
  const std::string old_name = name_in(from);
  const std::string new_name = name_in(to);
  const int renamed = ForwardingFiles::rename(from, to);
  // Renaming between two names of one file also succeeds and is recorded; apply_to_names() then
  // leaves both names in place.
  if (renamed == 0 && live_.names.contains(old_name) && !new_name.empty())
    record({.kind = Kind::kRename, .name = old_name, .other = new_name});
  return renamed;
}

int PowerCutFiles::link(const std::string& existing, const std::string& new_path) {
  const std::string name = name_in(existing);
  const std::string new_name = name_in(new_path);
  const int linked = ForwardingFiles::link(existing, new_path);
  // The new name shares the file's number, so a write through either name shows under both.
  if (linked == 0 && live_.names.contains(name) && !new_name.empty())
    record({.kind = Kind::kLink, .name = name, .other = new_name});
  return linked;
}

int PowerCutFiles::sync_directory(const std::string& path) {
  if (path != directory_) return ForwardingFiles::sync_directory(path);
  // Announced by hand, as in sync(), because the call is not passed on.
  before({.call = FileCall::kSyncDirectory, .path = path});
  record({.kind = Kind::kSyncDirectory});
  return 0;
}

}  // namespace platform::headless
