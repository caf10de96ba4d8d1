// The power-cut model, rule by rule, each on a tiny script of file calls in a directory of the
// test's own: what no fsync made durable may be kept, lost or read back as zeros, block by
// block; a directory change undone takes every later one with it; an fsync makes durable what
// it covers and nothing else; and the patterns of a cut try every change both ways.
#include "platform/headless/power_cut_files.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace platform::headless {
namespace {

namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;

// Runs short scripts of file calls through a PowerCutFiles over a real temporary directory and
// checks what would be left if the power failed after a given call. A Script hands its calls to
// PowerCutFiles, which carries them out on the real files and counts them. cut_after(n) then gives
// a PowerCut, whose patterns name possible outcomes, and survivors turns one pattern into the
// names and bytes left. in_words flattens that into a plain map for comparing. Files meant to
// count as durable from the start must be on disk before the PowerCutFiles is constructed.
const std::string kBlockOfO(kCutBlockSize, 'o');
const std::string kBlockOfN(kCutBlockSize, 'n');

// The calls of a script, each on a name in the test's directory.
class Script {
 public:
  // The script keeps a reference, so the PowerCutFiles must outlive it.
  Script(PowerCutFiles& files, std::string directory)
      : files_(files), directory_(std::move(directory)) {}
  // The mode matters only when the flags create a file. A failed open marks the test as failed,
  // but the script goes on with the negative descriptor.
  int open(const std::string& name, int flags) {
    const int fd = files_.open(at(name), flags, 0644);
    EXPECT_GE(fd, 0) << name;
    return fd;
  }
  // A short write counts as a failure, because the expected contents assume that all bytes went
  // out in one call.
  void write(int fd, const std::string& bytes) {
    EXPECT_EQ(files_.write(fd, bytes.data(), bytes.size()), static_cast<long>(bytes.size()));
  }
  void fsync(int fd) { EXPECT_EQ(files_.sync(fd), 0); }
  void close(int fd) { EXPECT_EQ(files_.close(fd), 0); }
  // A new file with the bytes, flushed or not, closed.
  void make(const std::string& name, const std::string& bytes, bool flushed) {
    // O_EXCL makes the open fail on an existing name, so a make that succeeds has added a name to
    // the directory.
    const int fd = open(name, O_WRONLY | O_CREAT | O_EXCL);
    write(fd, bytes);
    // The flush is a call of its own: a flushed make takes four calls, an unflushed one three, and
    // the cut numbers in the tests depend on that.
    if (flushed) fsync(fd);
    close(fd);
  }
  void rename(const std::string& from, const std::string& to) {
    EXPECT_EQ(files_.rename(at(from), at(to)), 0);
  }
  void link(const std::string& existing, const std::string& name) {
    EXPECT_EQ(files_.link(at(existing), at(name)), 0);
  }
  void remove(const std::string& name) { EXPECT_EQ(files_.remove(at(name)), 0); }
  void flush_directory() { EXPECT_EQ(files_.sync_directory(directory_), 0); }
  std::size_t calls() const { return files_.calls(); }

 private:
  std::string at(const std::string& name) const { return directory_ + "/" + name; }
  PowerCutFiles& files_;
  std::string directory_;
};

// The surviving names with their bytes; a second name of a file as "same file as" the first.
Files in_words(const SurvivingDirectory& surviving) {
  Files words;
  std::map<std::size_t, std::string> first_names;
  for (const auto& [name, file] : surviving) {
    // try_emplace keeps the first name met for a file number. If c and d carry the same number and
    // c comes first, c gets the bytes and d becomes "same file as c".
    const auto [first, is_first] = first_names.try_emplace(file.file, name);
    words[name] = is_first ? file.bytes : "same file as " + first->second;
  }
  return words;
}

class PowerCutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X's, so this has to be a writable array.
    char pattern[] = "/tmp/agendor9-power-cut-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
  }
  void TearDown() override { fs::remove_all(root_); }
  // Writes straight to disk, past the model, so these files belong to the start state and add
  // nothing to the call count.
  void put(const Files& files) const {
    for (const auto& [name, bytes] : files)
      std::ofstream(root_ + "/" + name, std::ios::binary) << bytes;
  }
  std::string root_;
};

// What a cut leaves by the pattern of that name.
Files left_by(const PowerCut& cut, const std::string& pattern_name) {
  // The name must match the pattern's own spelling exactly. A wrong one adds a failure, because
  // the empty result alone would satisfy a case that expects an empty directory.
  for (const SurvivorPattern& pattern : cut.patterns(0, 0))
    if (pattern.name == pattern_name) return in_words(cut.survivors(pattern));
  ADD_FAILURE() << "no pattern named " << pattern_name;
  return {};
}

// What a cut after some calls of a script leaves by one pattern.
struct Expected {
  int after;  // calls; -1 for all of the script
  const char* pattern;
  Files files;
};

TEST_F(PowerCutTest, EachRuleOnATinyScript) {
  const struct {
    const char* rule;
    Files before;
    std::function<void(Script&)> calls;
    // One run of the script serves several cuts, since the model can also be cut after a call
    // before the last.
    std::vector<Expected> cuts;
  } cases[] = {
      {"bytes written without an fsync may be kept, lost, lost block by block or zeros",
       {{"a", "old"}},
       [](Script& s) {
         // O_TRUNC empties the real file at once, yet "all lost" still expects "old": without an
         // fsync the truncation is no more durable than the write.
         const int fd = s.open("a", O_WRONLY | O_TRUNC);
         s.write(fd, "new!");
         s.close(fd);
       },
       {{-1, "all kept", {{"a", "new!"}}},
        {-1, "all lost", {{"a", "old"}}},
        {-1, "zeros read back", {{"a", std::string(4, '\0')}}},
        // The new length made it, the block did not: what was there, then a hole.
        {-1, "block 0 of a lost", {{"a", std::string("old\0", 4)}}}}},
      {"an fsync of a file makes its bytes durable",
       {{"a", "old"}},
       [](Script& s) {
         // Open and write are calls 1 and 2, so a cut after 2 falls before the fsync and can still
         // lose the new bytes.
         const int fd = s.open("a", O_WRONLY | O_TRUNC);
         s.write(fd, "new!");
         s.fsync(fd);
         s.close(fd);
       },
       {{-1, "all lost", {{"a", "new!"}}}, {2, "all lost", {{"a", "old"}}}}},
      {"a new file's name lasts only once an fsync of the directory follows",
       {},
       [](Script& s) {
         // The flushed make is calls 1 to 4 and the directory flush is call 5. After 4 the bytes
         // are durable but the name is not, so "all lost" leaves an empty directory.
         s.make("a", "x", true);
         s.flush_directory();
       },
       {{4, "all lost", {}}, {4, "all kept", {{"a", "x"}}}, {-1, "all lost", {{"a", "x"}}}}},
      {"a directory change undone undoes every later one",
       {{"a", "1"}, {"b", "2"}},
       [](Script& s) {
         // Pattern names count directory changes from 1. Undone from the 2. on, only the rename
         // stays: c holds "1", d does not exist yet and b is back.
         s.rename("a", "c");
         s.link("c", "d");
         s.remove("b");
       },
       {{-1, "all lost", {{"a", "1"}, {"b", "2"}}},
        {-1, "directory changes from the 1. on undone", {{"a", "1"}, {"b", "2"}}},
        {-1, "directory changes from the 2. on undone", {{"b", "2"}, {"c", "1"}}},
        {-1,
         "directory changes from the 3. on undone",
         {{"b", "2"}, {"c", "1"}, {"d", "same file as c"}}},
        {-1, "all kept", {{"c", "1"}, {"d", "same file as c"}}}}},
      {"an fsync of the directory makes the changes before it durable, not the later ones",
       {{"a", "1"}},
       [](Script& s) {
         // The flush fixes the first rename, so even "all lost" shows b; the second rename may
         // still be undone, but never back to a.
         s.rename("a", "b");
         s.flush_directory();
         s.rename("b", "c");
       },
       {{-1, "all lost", {{"b", "1"}}}, {-1, "all kept", {{"c", "1"}}}}},
      {"each single block may be lost alone",
       {{"big", kBlockOfO + kBlockOfO + kBlockOfO}},
       [](Script& s) {
         // Without O_TRUNC the write replaces blocks of a file whose length stays the same, so a
         // lost block shows its old o's between the new n's.
         const int fd = s.open("big", O_WRONLY);
         s.write(fd, kBlockOfN + kBlockOfN + kBlockOfN);
         s.close(fd);
       },
       {{-1, "block 1 of big lost", {{"big", kBlockOfN + kBlockOfO + kBlockOfN}}},
        {-1, "block 2 of big lost", {{"big", kBlockOfN + kBlockOfN + kBlockOfO}}}}},
      {"a rename between two names of one file changes nothing",
       {{"a", "x"}},
       [](Script& s) {
         // POSIX lets rename succeed and do nothing when both names already lead to one file. Both
         // names must therefore survive, even with the directory flushed.
         s.link("a", "b");
         s.rename("a", "b");
         s.flush_directory();
       },
       {{-1, "all lost", {{"a", "x"}, {"b", "same file as a"}}}}},
      {"a name removed and its file's unsynced bytes come back with the removal undone",
       {{"a", "old"}},
       [](Script& s) {
         // O_APPEND puts "er" behind "old". The last pattern undoes the removal but keeps the
         // written bytes, hence "older".
         const int fd = s.open("a", O_WRONLY | O_APPEND);
         s.write(fd, "er");
         s.close(fd);
         s.remove("a");
       },
       {{-1, "all kept", {}}, {-1, "directory changes from the 1. on undone", {{"a", "older"}}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rule);
    // Gives each case an empty directory. The test framework has already run SetUp once and runs
    // TearDown after the last case, so the pairs stay balanced.
    TearDown();
    SetUp();
    put(c.before);
    PowerCutFiles files(system_files(), root_);
    Script script(files, root_);
    c.calls(script);
    for (const Expected& cut : c.cuts) {
      SCOPED_TRACE(std::string(cut.pattern) + " after " + std::to_string(cut.after) + " calls");
      const std::size_t after = cut.after < 0 ? files.calls() : static_cast<std::size_t>(cut.after);
      EXPECT_EQ(left_by(files.cut_after(after), cut.pattern), cut.files);
    }
  }
}

TEST_F(PowerCutTest, TheRealFilesAreWhatTheProgramWroteAndACutBeforeAnyCallIsTheStart) {
  put({{"a", "1"}});
  PowerCutFiles files(system_files(), root_);
  Script s(files, root_);
  // Three calls (open, write, close), which makes the remove call 4; calls are numbered from 1.
  s.make("b", "2", false);
  s.remove("a");
  EXPECT_EQ(files.calls(), 4u);
  EXPECT_EQ(files.call_text(1), "open b");
  EXPECT_EQ(files.call_text(4), "remove a");
  EXPECT_EQ(files.last_change(), 4u);
  EXPECT_EQ(left_by(files.cut_after(0), "all kept"), (Files{{"a", "1"}}));
  EXPECT_EQ(left_by(files.cut_after(4), "all kept"), (Files{{"b", "2"}}));
  EXPECT_FALSE(fs::exists(root_ + "/a"));
  EXPECT_TRUE(fs::exists(root_ + "/b"));
  // The surviving files made real again, a second name as a hard link.
  PowerCutFiles linked(system_files(), root_);
  // The second model starts from the directory as it now stands, holding just b, so the link is
  // its call 1.
  Script more(linked, root_);
  more.link("b", "c");
  const std::string elsewhere = root_ + "/survivors";
  fs::create_directory(elsewhere);
  // The first pattern has to keep the link, or there would be no c to compare. The equivalence
  // check below asks for one file under two names, so a copy with equal bytes would fail.
  write_surviving(linked.cut_after(1).survivors(linked.cut_after(1).patterns(0, 0).front()),
                  elsewhere);
  EXPECT_TRUE(fs::equivalent(elsewhere + "/b", elsewhere + "/c"));
}

TEST_F(PowerCutTest, ThePatternsOfACutTryEveryChangeBothWays) {
  put({{"a", kBlockOfO}});
  PowerCutFiles files(system_files(), root_);
  Script s(files, root_);
  // Two full blocks and one byte make three blocks. Creating b, the rename and the link make three
  // directory changes, and b is the one file whose length changed.
  s.make("b", kBlockOfN + kBlockOfN + "n", false);
  s.rename("a", "c");
  s.link("b", "d");
  const PowerCut cut = files.cut_after(files.calls());
  ASSERT_EQ(cut.blocks(), 3u);
  ASSERT_EQ(cut.directory_changes(), 3u);
  ASSERT_EQ(cut.lengths(), 1u);
  const std::vector<SurvivorPattern> patterns = cut.patterns(8, 19);
  for (std::size_t block = 0; block < cut.blocks(); ++block) {
    SCOPED_TRACE("block " + std::to_string(block));
    for (BlockFate fate : {BlockFate::kKept, BlockFate::kLost, BlockFate::kZeros})
      EXPECT_TRUE(std::any_of(patterns.begin(), patterns.end(),
                              [&](const SurvivorPattern& p) { return p.blocks[block] == fate; }));
  }
  for (std::size_t change = 0; change < cut.directory_changes(); ++change) {
    SCOPED_TRACE("directory change " + std::to_string(change));
    // Reads directory_changes as the number of changes kept from the front: change 1 survives
    // where it is 2 or 3 and is undone where it is 0 or 1.
    EXPECT_TRUE(std::any_of(patterns.begin(), patterns.end(), [&](const SurvivorPattern& p) {
      return p.directory_changes > change;
    }));
    EXPECT_TRUE(std::any_of(patterns.begin(), patterns.end(), [&](const SurvivorPattern& p) {
      return p.directory_changes <= change;
    }));
  }
  for (bool length : {true, false})
    EXPECT_TRUE(std::any_of(patterns.begin(), patterns.end(),
                            [&](const SurvivorPattern& p) { return p.lengths[0] == length; }));
  // The random ones are drawn again the same from the same seed.
  const std::vector<SurvivorPattern> again = cut.patterns(8, 19);
  ASSERT_EQ(again.size(), patterns.size());
  // Compares what the patterns leave behind rather than the patterns' own fields.
  for (std::size_t n = 0; n < patterns.size(); ++n)
    EXPECT_EQ(in_words(cut.survivors(again[n])), in_words(cut.survivors(patterns[n])))
        << patterns[n].name;
}

}  // namespace
}  // namespace platform::headless
