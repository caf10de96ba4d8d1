// Bytes written to the terminal: the first frame of the list screen, one line of scrolling on a
// full list (beside its floor), and the calendar opened with F10 and closed with Esc. The
// screens run on the headless machine with a display that renders every frame as the real
// terminal would.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "app/calendar.hpp"
#include "app/list_screen.hpp"
#include "forms/form_service.hpp"
#include "forms/keys.hpp"
#include "platform/cp437.hpp"
#include "platform/headless/headless_machine.hpp"
#include "platform/terminal/frame_renderer.hpp"
#include "values/national.hpp"

namespace {

using platform::terminal::FrameRenderer;

// A display that renders each frame as the terminal display does and counts the bytes.
class CountingDisplay final : public platform::Display {
 public:
  bool monochrome() const override { return false; }
  void present() override { bytes += renderer.frame(*this).size(); }
  FrameRenderer renderer{{}};
  std::size_t bytes = 0;
};

using Cells = std::array<platform::Cell, platform::kRows * platform::kColumns>;

Cells cells_of(const platform::Display& display) {
  Cells cells;
  for (int row = 1; row <= platform::kRows; ++row)
    for (int column = 1; column <= platform::kColumns; ++column)
      cells[static_cast<std::size_t>((row - 1) * platform::kColumns + column - 1)] =
          display.at(row, column);
  return cells;
}

std::size_t digits(int n) {
  return std::to_string(n).size();
}

// The least a terminal can be sent to go from one frame to the next: over every scroll of a
// band of rows by whole rows (with DECSTBM and SU/SD, "CSI t;b r CSI n S CSI r") or none, the
// scroll's bytes, then each cell that still differs (every cell of a row the scroll blanks) as
// its UTF-8 glyph, at least 3 bytes of cursor move before each run of such cells but the first
// (or the skipped cells themselves, when fewer), and at least 4 bytes of SGR wherever the colour
// changes from one written cell to the next.
std::size_t floor_bytes(const Cells& before, const Cells& after) {
  constexpr int kRows = platform::kRows;
  constexpr int kColumns = platform::kColumns;
  auto at = [](const Cells& cells, int row, int column) -> const platform::Cell& {
    return cells[static_cast<std::size_t>((row - 1) * kColumns + column - 1)];
  };
  auto cost = [&](int top, int bottom, int lines) {
    std::size_t bytes = 0;
    if (lines != 0)
      bytes = 2 + digits(top) + 1 + digits(bottom) + 1 + 2 +
              (std::abs(lines) > 1 ? digits(std::abs(lines)) : 0) + 1 + 3;
    int last_row = 0, last_column = 0;
    std::optional<std::uint8_t> colour;
    for (int row = 1; row <= kRows; ++row) {
      const bool in_band = lines != 0 && row >= top && row <= bottom;
      const int source = in_band ? row + lines : row;
      const bool blanked = in_band && (source < top || source > bottom);
      for (int column = 1; column <= kColumns; ++column) {
        const platform::Cell& wanted = at(after, row, column);
        if (!blanked && wanted == at(before, source, column)) continue;
        if (last_row != 0) bytes += last_row == row ? std::min(3, column - last_column - 1) : 3;
        if (colour != wanted.attr) bytes += colour ? 4 : 0;
        colour = wanted.attr;
        std::string glyph;
        platform::append_utf8(glyph, wanted.ch == 0 ? U' ' : platform::cp437_to_unicode(wanted.ch));
        bytes += glyph.size();
        last_row = row;
        last_column = column;
      }
    }
    return bytes;
  };
  std::size_t least = cost(0, 0, 0);
  for (int lines = -(kRows - 1); lines < kRows; ++lines)
    for (int top = 1; lines != 0 && top <= kRows; ++top)
      for (int bottom = top + std::abs(lines); bottom <= kRows; ++bottom)
        least = std::min(least, cost(top, bottom, lines));
  return least;
}

struct Bench {
  platform::headless::HeadlessMachine headless;
  CountingDisplay display;
  platform::Machine machine{display,
                            headless.keyboard,
                            headless.timer,
                            headless.speaker,
                            headless.date,
                            headless.memory,
                            headless.commands,
                            headless.machine().files,
                            headless.environment,
                            headless.process};
  forms::FormService forms{machine, values::built_in_settings()};
  int top = 1;

  // Notes of differing dates and texts, so that neighbouring lines share few cells.
  static std::string day(int n) {
    static const char* const kMonths[] = {"JAN", "MAR", "MAY", "JUL", "SEP", "NOV", "DEC"};
    static const char* const kDays[] = {"DOM", "LUN", "MAR", "MIE", "JUE", "VIE", "SAB"};
    char text[16];
    std::snprintf(text, sizeof text, "%s %2d, %s", kMonths[n % 7], (n * 11) % 28 + 1,
                  kDays[(n * 3) % 7]);
    return text;
  }
  static std::string note(int n) {
    static const char* const kNotes[] = {
        "Cumplea\xA4os de Mar\xA1"
        "a",
        "Aniversario de boda de Pedro y Luisa",
        "Dentista a las 10",
        "Pagar el alquiler del piso",
        "Santo de Jos\x82",
        "Reuni\xA2n de antiguos alumnos",
        "Llamar a la t\xA1"
        "a Carmen"};
    char text[48];
    std::snprintf(text, sizeof text, "%s (%d)", kNotes[(n * 5) % 7], n);
    return text;
  }

  // The list screen over the black display, twelve notes shown, as at the end of start-up.
  Bench() {
    forms.SET_COLOURS(7, 0);
    forms.BLANK_AREA();
    forms.SET_COLOURS();
    forms.OPEN_SCREEN(app::LIST_SCREEN);
    forms.ASSIGN(app::LIST_SCREEN, app::kTodayField, 69393);
    for (int line = 1; line <= app::kListAreaRows; ++line)
      scroll_in(line);
    forms.ASSIGN(app::LIST_SCREEN, app::kTopDay, day(1));
    forms.ASSIGN(app::LIST_SCREEN, app::kTopText, note(1));
  }

  // One line up: the area scrolls and the note that comes in is written on the bottom line.
  void scroll_in(int n) {
    forms.SCROLL_AREA(app::kListAreaRow, app::kListAreaColumn, app::kListAreaRows,
                      app::kListAreaColumns, 1);
    forms.ASSIGN(app::LIST_SCREEN, app::kBottomDay, day(n));
    forms.ASSIGN(app::LIST_SCREEN, app::kBottomText, note(n));
  }
  void down() {
    ++top;
    scroll_in(top + app::kListAreaRows - 1);
    forms.ASSIGN(app::LIST_SCREEN, app::kTopDay, day(top));
    forms.ASSIGN(app::LIST_SCREEN, app::kTopText, note(top));
  }
};

void BM_FirstFrame(benchmark::State& state) {
  Bench bench;
  std::size_t bytes = 0;
  for (auto _ : state) {
    bench.display.renderer.invalidate();
    bytes = bench.display.renderer.frame(bench.display).size();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_FirstFrame);

void BM_DownOnAFullList(benchmark::State& state) {
  Bench bench;
  bench.display.present();
  std::size_t bytes = 0;
  Cells before{}, after{};
  for (auto _ : state) {
    before = cells_of(bench.display);
    bench.down();
    bench.display.bytes = 0;
    bench.display.present();
    bytes = bench.display.bytes;
  }
  after = cells_of(bench.display);
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["floor_bytes"] = static_cast<double>(floor_bytes(before, after));
}
BENCHMARK(BM_DownOnAFullList);

void BM_CalendarF10ThenEsc(benchmark::State& state) {
  Bench bench;
  bench.display.present();
  std::size_t bytes = 0;
  for (auto _ : state) {
    bench.headless.keyboard.press(forms::key::kEsc);
    bench.display.bytes = 0;
    app::CALENDAR(bench.forms);
    bench.display.present();
    bytes = bench.display.bytes;
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_CalendarF10ThenEsc);

}  // namespace

BENCHMARK_MAIN();
