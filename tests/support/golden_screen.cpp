// The golden screens' one reader and writer.
#include "tests/support/golden_screen.hpp"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/machine.hpp"

namespace test_support {

namespace {

// Compares a screen with its stored file, or rewrites that file when the environment asks for it.
// matches_golden() first joins both planes into the file's own layout, so comparing and writing
// use the same string; read_golden() splits that layout back into rows. Both find the file through
// path_of() and take one that does not open as no golden at all.
std::string path_of(std::string_view name) {
  return std::string(AGENDOR9_TEST_DATA) + "/" + std::string(name) + ".screen";
}

std::optional<std::string> read_bytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  // Nothing, rather than an empty string, lets the callers tell a missing file from an empty one.
  if (!file) return std::nullopt;
  std::stringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

}  // namespace

::testing::AssertionResult matches_golden(std::string_view text, std::string_view attributes,
                                          std::string_view name) {
  const std::string path = path_of(name);
  const std::string actual = std::string(text) + "\n" + std::string(attributes) + "\n";
  // Being set is what counts: a value of 0, or an empty one, rewrites the file too.
  if (std::getenv("AGENDOR9_UPDATE_SCREENS")) {
    std::ofstream(path, std::ios::binary) << actual;
    return ::testing::AssertionSuccess() << "rewrote " << path;
  }
  const std::optional<std::string> expected = read_bytes(path);
  if (!expected) {
    return ::testing::AssertionFailure()
           << "no golden screen " << path << " (AGENDOR9_UPDATE_SCREENS=1 writes it)";
  }
  if (*expected == actual) return ::testing::AssertionSuccess();
  std::istringstream want(*expected);
  std::istringstream got(actual);
  std::string want_line;
  std::string got_line;
  auto failure = ::testing::AssertionFailure();
  failure << "display differs from " << path << "\n";
  // Goes on until both sides have ended, so surplus rows on either side are reported as well.
  for (int line = 1;; ++line) {
    const bool more_wanted = static_cast<bool>(std::getline(want, want_line));
    const bool more_got = static_cast<bool>(std::getline(got, got_line));
    if (!more_wanted && !more_got) break;
    if (want_line == got_line) continue;
    const bool in_text = line <= platform::kRows;
    failure << (in_text ? "text" : "attributes") << " row "
            << (in_text ? line : line - platform::kRows) << "\n  want: " << want_line
            << "\n  got:  " << got_line << "\n";
    // On a stream already at its end getline leaves the string untouched; clearing keeps a row
    // just reported from showing again for a side that has run out.
    want_line.clear();
    got_line.clear();
  }
  return failure;
}

::testing::AssertionResult matches_golden(const platform::headless::HeadlessDisplay& display,
                                          std::string_view name) {
  return matches_golden(display.text(), display.attributes(), name);
}

std::optional<GoldenScreen> read_golden(std::string_view name) {
  const std::optional<std::string> bytes = read_bytes(path_of(name));
  if (!bytes) return std::nullopt;
  GoldenScreen golden;
  std::istringstream lines(*bytes);
  std::string line;
  // The first kRows lines go to text and the rest to attributes, however many there are.
  while (std::getline(lines, line))
    (golden.text.size() < static_cast<std::size_t>(platform::kRows) ? golden.text
                                                                    : golden.attributes)
        .push_back(line);
  // Catches too few and too many lines alike, since text stops growing at kRows: 49 lines leave 24
  // attribute rows, 51 leave 26.
  if (golden.attributes.size() != static_cast<std::size_t>(platform::kRows)) return std::nullopt;
  return golden;
}

}  // namespace test_support
