// The frame renderer: a copy of what the terminal shows, compared cell by cell with the display;
// the changed runs are written with as few cursor moves and colour changes as the rules allow.
#include "platform/terminal/frame_renderer.hpp"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string_view>

#include "platform/cp437.hpp"
#include "platform/terminal/terminal_sequences.hpp"

namespace platform::terminal {
namespace {

using sequence::kCsi;
// Unchanged cells between two changed ones are rewritten rather than skipped when there are at
// most this many (a cursor move costs about as much).
constexpr int kLongestRewrittenGap = 4;

// The SGR colour number of a PC colour: PC colours count blue as 1 and red as 4, SGR colours the
// other way round (bits 0 and 2 swapped).
int sgr_colour(int pc) {
  return ((pc & 1) << 2) | (pc & 2) | ((pc & 4) >> 2);
}

struct Rgb {
  int r, g, b;
};
// The CGA palette; colour 6 is brown (AA5500), not dark yellow.
constexpr Rgb kPalette[16] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};

// By std::to_chars rather than the printf family: the renderer writes numbers in every frame,
// and the printf code would be paged in at the start for them alone.
std::string number(int value) {
  char text[12];
  return {text, std::to_chars(text, text + sizeof text, value).ptr};
}

// Pieces appended one by one: GCC 12 warns wrongly about chains of string additions.
void append(std::string& out, std::initializer_list<std::string_view> pieces) {
  for (std::string_view piece : pieces)
    out.append(piece);
}

std::string rgb(int base, int pc) {
  const Rgb& c = kPalette[pc];
  std::string text = number(base);
  append(text, {";2;", number(c.r), ";", number(c.g), ";", number(c.b)});
  return text;
}

std::string foreground(std::uint8_t attribute, ColourMode colours) {
  int pc = attribute & 0x0F;
  if (colours == ColourMode::kTrueColour) return rgb(38, pc);
  return number((pc & 8 ? 90 : 30) + sgr_colour(pc & 7));
}

std::string background(std::uint8_t attribute, ColourMode colours) {
  int pc = (attribute >> 4) & 7;
  if (colours == ColourMode::kTrueColour) return rgb(48, pc);
  return number(40 + sgr_colour(pc));
}

// The looks of the monochrome display, by the same rule the screens use to map their colours.
enum class Look : std::uint8_t { kNormal, kUnderline, kReverse, kInvisible };

Look monochrome_look(std::uint8_t attribute) {
  int colours = attribute & 0x77;
  bool intense = attribute & 0x08;
  int fore = colours & 7;
  int back = colours >> 4;
  if (colours == 0x01) return Look::kUnderline;
  if (back == 7) return Look::kReverse;
  if (!intense && fore == back) return Look::kInvisible;
  if (!intense && fore == 0) return Look::kReverse;
  return Look::kNormal;
}

// The attribute a cell is sent in: a blank (space, 0x00, 0xFF) goes without blink. On the PC a
// blinking blank shows nothing of the blink; a terminal that shows blink as a bright background
// (the Linux console) would show it as a bright panel.
std::uint8_t sent_attribute(const Cell& cell) {
  const bool blank = cell.ch == ' ' || cell.ch == 0x00 || cell.ch == 0xFF;
  return blank ? static_cast<std::uint8_t>(cell.attr & 0x7F) : cell.attr;
}

// Rows that the display shows moved by whole rows from where the terminal shows them: the
// region of rows top to bottom scrolls up by lines (down for a negative count).
struct RowScroll {
  int top = 0;
  int bottom = 0;
  int lines = 0;
};

// A row as its first cell; the row's cells follow it.
using Row = const Cell*;

int cells_alike(Row a, Row b) {
  int alike = 0;
  for (int column = 0; column < kColumns; ++column)
    alike += a[column] == b[column];
  return alike;
}

std::size_t row_hash(Row row) {
  static_assert(sizeof(Cell) == 2);
  return std::hash<std::string_view>{}(
      std::string_view(reinterpret_cast<const char*>(row), kColumns * sizeof(Cell)));
}

// The shifts worth trying: those that put some changed row of the display exactly in place.
std::array<bool, 2 * kRows> whole_row_shifts(const std::array<Row, kRows>& display,
                                             const std::array<Row, kRows>& shown,
                                             const std::array<int, kRows + 2>& in_place,
                                             int first_row) {
  std::array<std::size_t, kRows> shown_hashes{};
  for (int row = first_row; row <= kRows; ++row)
    shown_hashes[row - 1] = row_hash(shown[row - 1]);
  std::array<bool, 2 * kRows> tried{};  // by lines + kRows
  for (int row = first_row; row <= kRows; ++row) {
    if (in_place[row] == kColumns) continue;
    const std::size_t hash = row_hash(display[row - 1]);
    for (int source = first_row; source <= kRows; ++source)
      if (shown_hashes[source - 1] == hash &&
          cells_alike(display[row - 1], shown[source - 1]) == kColumns)
        tried[source - row + kRows] = true;
  }
  return tried;
}

// A scroll costs about this many bytes; it must spare more cells than that.
constexpr int kScrollCost = 16;

// The scroll that spares the most cells: each shift by whole rows that puts a whole changed row
// in place is tried, and for each the band of rows that gains most by it (the cells a row would
// have in place after the shift less those it has in place now), less the cells in place now in the
// rows the scroll blanks. Rows before first_row lie outside the window and take no part.
std::optional<RowScroll> best_row_scroll(const std::array<Row, kRows>& display,
                                         const std::array<Row, kRows>& shown, int first_row) {
  std::array<int, kRows + 2> in_place{};  // by row number, 0 and kRows + 1 outside
  int changed_rows = 0;
  for (int row = first_row; row <= kRows; ++row) {
    in_place[row] = cells_alike(display[row - 1], shown[row - 1]);
    changed_rows += in_place[row] < kColumns;
  }
  if (changed_rows < 2) return std::nullopt;
  const std::array<bool, 2 * kRows> tried = whole_row_shifts(display, shown, in_place, first_row);
  std::optional<RowScroll> best;
  int best_worth = kScrollCost;
  for (int lines = -(kRows - 1); lines <= kRows - 1; ++lines) {
    if (lines == 0 || !tried[lines + kRows]) continue;
    const int shift = std::abs(lines);
    // The band's rows are those whose source row lies on the display: for a scroll up the
    // band is rows 1 to kRows - shift, for one down rows 1 + shift to kRows.
    const int first = lines > 0 ? first_row : first_row + shift;
    const int last = lines > 0 ? kRows - shift : kRows;
    int band_start = first;
    int band_gain = 0;
    for (int row = first; row <= last; ++row) {
      const int gain = cells_alike(display[row - 1], shown[row + lines - 1]) - in_place[row];
      if (band_gain <= 0) {
        band_start = row;
        band_gain = 0;
      }
      band_gain += gain;
      // The rows the scroll blanks: those after the band (up) or before it (down).
      const int blank_from = lines > 0 ? row + 1 : band_start - shift;
      int blanked_in_place = 0;
      for (int blank = blank_from; blank < blank_from + shift; ++blank)
        blanked_in_place += in_place[blank];
      const int worth = band_gain - blanked_in_place;
      if (worth > best_worth) {
        best_worth = worth;
        best = lines > 0 ? RowScroll{band_start, row + shift, lines}
                         : RowScroll{band_start - shift, row, lines};
      }
    }
  }
  return best;
}

void append_parameter(std::string& out, const std::string& parameter) {
  if (!out.empty()) out += ';';
  out += parameter;
}

// The SGR parameters of the surround in a border colour (0 to 15: the border had all sixteen).
// The monochrome display had no border: its surround takes the terminal's own background, as
// the display's black does there.
std::string surround_parameters(std::uint8_t border, const RenderOptions& options) {
  int pc = border & 0x0F;
  switch (options.colours) {
    case ColourMode::kMonochrome:
      return "0";
    case ColourMode::kTrueColour:
      return "0;" + rgb(48, pc);
    case ColourMode::kPalette16:
      break;
  }
  // The Linux console ignores the bright backgrounds 100-107.
  int base = pc & 8 && !options.linux_console ? 100 : 40;
  return "0;" + number(base + sgr_colour(pc & 7));
}

// Blanks in the colour already set, from a cell of the terminal's window on.
void surround_blanks(std::string& out, int terminal_row, int terminal_column, int count) {
  if (count <= 0) return;
  append(out, {kCsi, number(terminal_row), ";", number(terminal_column), "H"});
  out.append(static_cast<std::size_t>(count), ' ');
}

}  // namespace

Placement place_display(int rows, int columns) {
  return {.rows = rows,
          .columns = columns,
          .row_shift = rows >= kRows ? (rows - kRows) / 2 : rows - kRows,
          .column_shift = columns >= kColumns ? (columns - kColumns) / 2 : 0};
}

std::string sgr_parameters(std::uint8_t attribute, ColourMode colours) {
  std::string out;
  if (colours == ColourMode::kMonochrome) {
    if (attribute & 0x08) append_parameter(out, "1");
    Look look = monochrome_look(attribute);
    if (look == Look::kUnderline) append_parameter(out, "4");
    if (look == Look::kReverse) append_parameter(out, "7");
  } else {
    append_parameter(out, foreground(attribute, colours));
    append_parameter(out, background(attribute, colours));
  }
  if (attribute & 0x80) append_parameter(out, "5");
  return out;
}

FrameRenderer::FrameRenderer(RenderOptions options) : options_(options) {
  for (int byte = 0; byte < 256; ++byte) {
    char32_t shown = byte == 0 ? U' '
                     : options_.font_slots && (byte < 0x20 || byte > 0x7E)
                         ? 0xF000 + static_cast<char32_t>(byte)
                         : cp437_to_unicode(static_cast<std::uint8_t>(byte));
    append_utf8(glyphs_[byte], shown);
  }
}

void FrameRenderer::invalidate() {
  shown_valid_ = false;
  attribute_.reset();
  row_ = 0;
  cursor_visible_.reset();
  cursor_shape_.reset();
  surround_.reset();
}

void FrameRenderer::set_window(int rows, int columns) {
  placement_ = place_display(rows, columns);
  invalidate();
}

// Rows and columns are the display's; the sequences name the terminal's.
void FrameRenderer::move_to(std::string& out, int row, int column) {
  if (row_ == row && column_ == column) return;
  const int terminal_row = row + placement_.row_shift;
  const int terminal_column = column + placement_.column_shift;
  if (row_ == row && column_ < column) {
    append(out, {kCsi, number(column - column_), "C"});
  } else if (terminal_column == 1) {
    append(out, {kCsi, number(terminal_row), "H"});
  } else {
    append(out, {kCsi, number(terminal_row), ";", number(terminal_column), "H"});
  }
  row_ = row;
  column_ = column;
}

// Blanks in the border colour on every cell of the window outside the display: written once
// per repaint or change of the border colour, never with the frames of ordinary changes.
void FrameRenderer::paint_surround(std::string& out, std::uint8_t border) {
  surround_ = border;
  const Placement& p = placement_;
  if (p.rows <= kRows && p.columns <= kColumns) return;
  if (cursor_visible_ != false) out += sequence::kHideCursor;
  cursor_visible_ = false;
  append(out, {kCsi, surround_parameters(border, options_), "m"});
  for (int terminal_row = 1; terminal_row <= p.rows; ++terminal_row) {
    const int row = terminal_row - p.row_shift;
    if (row < 1 || row > kRows)
      surround_blanks(out, terminal_row, 1, p.columns);
    else
      paint_side_bands(out, terminal_row);
  }
  attribute_.reset();
  row_ = 0;
}

// The blanks left and right of the display on one row of the window.
void FrameRenderer::paint_side_bands(std::string& out, int terminal_row) const {
  const Placement& p = placement_;
  surround_blanks(out, terminal_row, 1, p.column_shift);
  surround_blanks(out, terminal_row, p.column_shift + kColumns + 1,
                  p.columns - p.column_shift - kColumns);
}

void FrameRenderer::set_attribute(std::string& out, std::uint8_t attribute) {
  if (attribute_ == attribute) return;
  std::string parameters;
  if (!attribute_ || options_.colours == ColourMode::kMonochrome) {
    parameters = "0";
    std::string rest = sgr_parameters(attribute, options_.colours);
    if (!rest.empty()) append(parameters, {";", rest});
  } else {
    std::uint8_t old = *attribute_;
    if ((old & 0x0F) != (attribute & 0x0F))
      append_parameter(parameters, foreground(attribute, options_.colours));
    if ((old & 0x70) != (attribute & 0x70))
      append_parameter(parameters, background(attribute, options_.colours));
    if ((old & 0x80) != (attribute & 0x80))
      append_parameter(parameters, attribute & 0x80 ? "5" : "25");
  }
  append(out, {kCsi, parameters, "m"});
  attribute_ = attribute;
}

void FrameRenderer::put_cell(std::string& out, const Cell& cell) {
  set_attribute(out, sent_attribute(cell));
  bool invisible =
      options_.colours == ColourMode::kMonochrome && monochrome_look(cell.attr) == Look::kInvisible;
  out += invisible ? std::string(" ") : glyphs_[cell.ch];
  // With autowrap off the cursor stays on the last column: its place is then not column + 1.
  if (++column_ > kColumns) row_ = 0;
}

// The surround on both sides of a display row, which a scroll has blanked.
void FrameRenderer::paint_side_surround(std::string& out, int row) {
  const Placement& p = placement_;
  if (p.columns <= kColumns || !surround_) return;
  append(out, {kCsi, surround_parameters(*surround_, options_), "m"});
  attribute_.reset();
  paint_side_bands(out, row + p.row_shift);
  row_ = 0;
}

// The region's rows are moved by line feeds at its bottom margin or reverse line feeds at its
// top (VT100's own scrolling, which every terminal has, the Linux console included); the rows
// that come in blank are written whole afterwards.
void FrameRenderer::scroll_moved_rows(std::string& out, const Display& display) {
  std::array<Row, kRows> display_rows{}, shown_rows{};
  for (int row = 1; row <= kRows; ++row) {
    display_rows[row - 1] = &display.at(row, 1);
    shown_rows[row - 1] = &shown_[static_cast<std::size_t>((row - 1) * kColumns)];
  }
  const std::optional<RowScroll> scroll =
      best_row_scroll(display_rows, shown_rows, first_shown_row());
  if (!scroll) return;
  if (cursor_visible_ != false) out += sequence::kHideCursor;
  cursor_visible_ = false;
  const int lines = std::abs(scroll->lines);
  const bool up = scroll->lines > 0;
  const int shift = placement_.row_shift;
  append(out, {kCsi, number(scroll->top + shift), ";", number(scroll->bottom + shift), "r", kCsi,
               number((up ? scroll->bottom : scroll->top) + shift), "H"});
  for (int i = 0; i < lines; ++i)
    out += up ? sequence::kLineFeed : sequence::kReverseLineFeed;
  out += sequence::kWholeScreenRegion;
  row_ = 0;
  const int first_blank = up ? scroll->bottom - lines + 1 : scroll->top;
  for (int row = first_blank; row < first_blank + lines; ++row)
    paint_side_surround(out, row);
  auto shown_row = [this](int row) { return shown_.begin() + (row - 1) * kColumns; };
  if (up) {
    std::copy(shown_row(scroll->top + lines), shown_row(scroll->bottom + 1),
              shown_row(scroll->top));
    std::fill(stale_.begin() + scroll->bottom - lines, stale_.begin() + scroll->bottom, true);
  } else {
    std::copy_backward(shown_row(scroll->top), shown_row(scroll->bottom + 1 - lines),
                       shown_row(scroll->bottom + 1));
    std::fill(stale_.begin() + scroll->top - 1, stale_.begin() + scroll->top - 1 + lines, true);
  }
}

std::string FrameRenderer::frame(const Display& display) {
  std::string out;
  bool everything = !shown_valid_;
  if (everything) {
    append(out, {sequence::kResetAttributes, sequence::kEraseScreen});
    attribute_.reset();
    row_ = 0;
  } else {
    scroll_moved_rows(out, display);
  }
  bool drawing = false;
  if (surround_ != display.border()) paint_surround(out, display.border());
  for (int row = first_shown_row(); row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      Cell& shown = shown_[(row - 1) * kColumns + (column - 1)];
      const Cell& cell = display.at(row, column);
      if (!everything && !stale_[row - 1] && cell == shown) continue;
      if (!drawing && cursor_visible_ != false) {
        out += sequence::kHideCursor;  // no cursor flickering over the cells being written
        cursor_visible_ = false;
      }
      drawing = true;
      // A short gap of unchanged cells in the colour in force is cheaper written than skipped.
      int gap = row_ == row ? column - column_ : -1;
      bool rewrite = gap > 0 && gap <= kLongestRewrittenGap;
      for (int c = column_; rewrite && c < column; ++c)
        rewrite = sent_attribute(display.at(row, c)) == attribute_ &&
                  glyphs_[display.at(row, c).ch].size() == 1;
      if (rewrite) {
        for (int c = column_; c < column; ++c)
          put_cell(out, display.at(row, c));
      }
      move_to(out, row, column);
      put_cell(out, cell);
      shown = cell;
    }
  }
  shown_valid_ = true;
  stale_.fill(false);
  place_cursor(out, display);
  return out;
}

void FrameRenderer::place_cursor(std::string& out, const Display& display) {
  CursorShape shape = display.cursor_shape();
  if (shape == CursorShape::kHidden) {
    if (cursor_visible_ != false) out += sequence::kHideCursor;
    cursor_visible_ = false;
    return;
  }
  int row = display.cursor_row() < first_shown_row() ? first_shown_row()
            : display.cursor_row() > kRows           ? kRows
                                                     : display.cursor_row();
  int column = display.cursor_column() < 1          ? 1
               : display.cursor_column() > kColumns ? kColumns
                                                    : display.cursor_column();
  if (row_ != row || column_ != column) {
    row_ = 0;  // an absolute move: the relative one assumes the cursor where the text left it
    move_to(out, row, column);
  }
  if (cursor_shape_ != shape) {
    // Insert mode shows an underline, overwrite a block, as DOS editors did.
    if (options_.linux_console)
      out += shape == CursorShape::kInsert ? sequence::kConsoleUnderlineCursor
                                           : sequence::kConsoleBlockCursor;
    else
      out += shape == CursorShape::kInsert ? sequence::kUnderlineCursor : sequence::kBlockCursor;
    cursor_shape_ = shape;
  }
  if (cursor_visible_ != true) out += sequence::kShowCursor;
  cursor_visible_ = true;
}

std::string FrameRenderer::size_message(int rows, int columns) {
  invalidate();
  std::string out;
  append(out, {sequence::kResetAttributes, sequence::kEraseScreen, sequence::kHideCursor});
  cursor_visible_ = false;
  char now[64];
  std::snprintf(now, sizeof now, "(ahora %d x %d; Ctrl-C termina sin grabar)", columns, rows);
  char needed[64];
  std::snprintf(needed, sizeof needed, "agendor9 necesita una ventana de al menos %d x %d",
                kColumns, kFewestRows);
  const std::string lines[2] = {needed, now};
  int top = rows / 2 > 0 ? rows / 2 : 1;
  for (int i = 0; i < 2 && top + i <= rows; ++i) {
    std::string text = lines[i].substr(0, static_cast<std::size_t>(columns > 0 ? columns : 0));
    int column = (columns - static_cast<int>(text.size())) / 2 + 1;
    append(out, {kCsi, number(top + i), ";", number(column), "H", text});
  }
  return out;
}

}  // namespace platform::terminal
