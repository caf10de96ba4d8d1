// The vdir's files. A temporary name begins with a dot and does not end in ".ics", so that
// vdirsyncer, which takes every name of the vdir's extension for an event, never uploads one.
#include "sync/vdir.hpp"

#include <algorithm>

#include "sync/whole_files.hpp"

namespace vdir_sync {
namespace {

constexpr std::string_view kEventExtension = ".ics";
constexpr std::string_view kTemporaryEnd = ".agendor9-new";

bool ends_with(std::string_view name, std::string_view end) {
  return name.size() > end.size() && name.substr(name.size() - end.size()) == end;
}

std::string temporary_name(std::string_view name) {
  std::string temporary = ".";
  temporary += name;
  temporary += kTemporaryEnd;
  return temporary;
}

}  // namespace

Vdir::Vdir(platform::FileSystem& files, std::string path, std::string shown)
    : files_(files), path_(std::move(path)), shown_(std::move(shown)) {}

std::string Vdir::list(Listing& listing) {
  listing = {};
  const std::string named = "the vdir " + shown_;
  platform::FileStatus status;
  if (const int looked = files_.status(path_, status); looked < 0)
    return named + " cannot be read: " + platform::error_text(looked);
  if (!status.exists) return named + " does not exist";
  if (!status.is_directory) return named + " is not a directory";
  std::vector<std::string> names;
  if (const int listed = files_.list_directory(path_, names); listed < 0)
    return named + " cannot be read: " + platform::error_text(listed);
  for (std::string& name : names) {
    if (name.front() == '.' && ends_with(name, kTemporaryEnd))
      listing.left_over.push_back(std::move(name));
    else if (ends_with(name, kEventExtension))
      listing.events.push_back(std::move(name));
  }
  std::sort(listing.events.begin(), listing.events.end());
  std::sort(listing.left_over.begin(), listing.left_over.end());
  return {};
}

std::string Vdir::read(const std::string& name, std::string& bytes) {
  const std::string path = path_in(path_, name);
  // A link may lead out of the vdir: what it leads to is not the sync's to read or replace.
  if (!files_.link_target(path).empty()) {
    bytes.clear();
    return "A LINK";
  }
  return read_whole_file(files_, path, kLargestEventFile, bytes);
}

std::string Vdir::write(const std::string& name, std::string_view bytes) {
  return write_whole_file(files_, path_, name, temporary_name(name), bytes, DirectoryFlush::kLater);
}

std::string Vdir::flush() {
  return flush_directory(files_, path_);
}

std::string Vdir::remove(const std::string& name) {
  const int removed = files_.remove(path_in(path_, name));
  if (platform::cause_of(removed) == platform::Cause::kMissing) return {};
  return platform::error_text(removed);
}

}  // namespace vdir_sync
