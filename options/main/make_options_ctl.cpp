// Builds an OPTIONS.CTL file from its readable source: make_options_ctl SOURCE OUTPUT.
#include <fstream>
#include <iterator>
#include <string>

#include "options/settings_source.hpp"
#include "platform/shell_run.hpp"
#include "values/national.hpp"

// Turns a readable settings source into the binary settings file. The whole source is read and
// checked before the output is opened, so a source that is refused leaves an existing output file
// untouched. Exit code 2 means wrong arguments, 1 a failed read, check or write.
int main(int argc, char** argv) {
  if (argc != 3) {
    platform::write_standard_error("usage: make_options_ctl SOURCE OUTPUT\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    platform::write_standard_error("make_options_ctl: cannot read " + std::string(argv[1]) + "\n");
    return 1;
  }
  const std::string source{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::string error;
  const auto settings = options::read_settings_source(source, error);
  if (!settings) {
    platform::write_standard_error(std::string(argv[1]) + ": " + error + "\n");
    return 1;
  }
  const std::vector<std::uint8_t> bytes = values::options_file_bytes(*settings);
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  // Closing flushes what the stream still buffers, so a full disk may show in its state only
  // afterwards.
  out.close();
  if (!out) {
    platform::write_standard_error("make_options_ctl: cannot write " + std::string(argv[2]) + "\n");
    return 1;
  }
  return 0;
}
