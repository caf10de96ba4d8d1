// Whole files as the sync reads and writes them, through the file services: read up to a
// limit, and written under a temporary name that is flushed to disk and renamed over the file,
// so that a reader (vdirsyncer, the next sync) finds the old bytes or the new ones, never part.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/file_system.hpp"

namespace vdir_sync {

// Reads the regular file at the path into bytes, at most limit of them: empty, or why it could
// not (the program's error text, "NOT A REGULAR FILE" for anything else, "FILE TOO LARGE").
std::string read_whole_file(platform::FileSystem& files, const std::string& path, std::size_t limit,
                            std::string& bytes);

// How a write leaves the directory's entries: flushed to disk after the rename, or left for
// one flush after many writes (flush_directory).
enum class DirectoryFlush { kNow, kLater };

// Writes the bytes as the file name in the directory, through the temporary name (in the same
// directory): empty, or why not (the file is then as it was, and the temporary file removed).
std::string write_whole_file(platform::FileSystem& files, const std::string& directory,
                             const std::string& name, const std::string& temporary_name,
                             std::string_view bytes, DirectoryFlush flush = DirectoryFlush::kNow);

// Flushes the directory's entries to disk: empty, or why not.
std::string flush_directory(platform::FileSystem& files, const std::string& directory);

// The path of the name in the directory.
std::string path_in(const std::string& directory, std::string_view name);

}  // namespace vdir_sync
