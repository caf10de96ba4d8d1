// The program's words for what went wrong, each written once: its fixed error texts (upper-case
// English, as the stored files and the screens expect them; the program only ever asks whether
// a text is empty), a system error as one of those texts, and a system error in the system's own
// words for the messages of a run from a shell.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// System errors as the file and list operations report them.
inline constexpr std::string_view kFileNotFound = "FILE NOT FOUND";
inline constexpr std::string_view kPathNotFound = "PATH NOT FOUND";
inline constexpr std::string_view kAccessDenied = "ACCESS DENIED";
inline constexpr std::string_view kDiskWriteProtected = "DISK WRITE-PROTECTED";
inline constexpr std::string_view kTooManyOpenFiles = "TOO MANY OPEN FILES";
inline constexpr std::string_view kDiskFull = "DISK FULL";
inline constexpr std::string_view kFileIsADirectory = "FILE IS A DIRECTORY";
inline constexpr std::string_view kFileAlreadyExists = "FILE ALREADY EXISTS";
inline constexpr std::string_view kDiskReadWriteError = "DISK READ/WRITE ERROR";
inline constexpr std::string_view kInsufficientMemory = "INSUFFICIENT MEMORY";
inline constexpr std::string_view kFileNameTooLong = "FILE NAME TOO LONG";
inline constexpr std::string_view kTooManySymbolicLinks = "TOO MANY SYMBOLIC LINKS";
inline constexpr std::string_view kNotSameDevice = "NOT SAME DEVICE";
inline constexpr std::string_view kFileInUse = "FILE IN USE";
inline constexpr std::string_view kNotARegularFile = "NOT A REGULAR FILE";
inline constexpr std::string_view kNotSupported = "NOT SUPPORTED";
// The file operations' own.
inline constexpr std::string_view kFileAlreadyOpen = "FILE ALREADY OPEN";
inline constexpr std::string_view kFileOpenedReadOnly = "FILE OPENED READ-ONLY";
inline constexpr std::string_view kEndOfFile = "END OF FILE";
inline constexpr std::string_view kRecordNotAvailable = "RECORD NOT AVAILABLE";
inline constexpr std::string_view kFileTooLarge = "FILE TOO LARGE";
// The list operations' own.
inline constexpr std::string_view kEntryNotFound = "ENTRY NOT FOUND";
inline constexpr std::string_view kEntryNotAvailable = "ENTRY NOT AVAILABLE";
// The form service's program error: field entry with no screen open.
inline constexpr std::string_view kNoOpenScreen = "NO OPEN SCREEN";

// The program's text for a system error (a negative value counts as its errno): ENOENT "FILE
// NOT FOUND", ENOTDIR "PATH NOT FOUND", permission "ACCESS DENIED", no handles "TOO MANY OPEN
// FILES", a full disk (also a quota, a file-size limit) "DISK FULL", ... one without a text of
// its own "SYSTEM ERROR n"; empty for 0.
std::string error_text(int error_number);

// The system's own words for a system error ("No such file or directory"), for the messages the
// program writes on standard error.
std::string system_error_text(int error_number);

}  // namespace platform
