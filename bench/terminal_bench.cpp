// Bytes written to the terminal: the first frame of the list screen, one line of scrolling on a
// full list, and the calendar opened with F10 and closed with Esc. The screens run on the
// headless machine with a display that renders every frame as the real terminal would.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "app/calendar.hpp"
#include "app/list_screen.hpp"
#include "forms/form_service.hpp"
#include "forms/keys.hpp"
#include "forms/national.hpp"
#include "platform/headless/headless_machine.hpp"
#include "platform/terminal/frame_renderer.hpp"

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
  forms::FormService forms{machine, forms::built_in_settings()};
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
  for (auto _ : state) {
    bench.down();
    bench.display.bytes = 0;
    bench.display.present();
    bytes = bench.display.bytes;
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_DownOnAFullList);

void BM_CalendarF10ThenEsc(benchmark::State& state) {
  Bench bench;
  bench.display.present();
  std::size_t bytes = 0;
  for (auto _ : state) {
    bench.headless.keyboard.push(forms::key::kEsc);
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
