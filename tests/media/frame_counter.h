// The test pattern's burnt-in frame counter: five block digits, each a 3x5
// grid of cells, in a black box across the middle of the picture. Positions
// are fractions of the picture, so the number stays readable after scaling.
// mediagen draws it with drawFrameCounter; tests read it back from a decoded
// frame (plane, RGB or BMP pixels) with readFrameCounter*.
//
// Pattern layout (fractions of the picture's width and height):
//   top 25%     eight colour bars: white yellow cyan green magenta red blue grey
//   32%..68%    black box 5%..95% wide holding the digits (white cells)
//   elsewhere   mid grey (luma 100); a white box moves along the bottom band
#pragma once

#include <array>
#include <cstdint>
#include <functional>

namespace kiru::testmedia {

inline constexpr int CounterDigits = 5;
inline constexpr int GlyphCols = 3;
inline constexpr int GlyphRows = 5;
// Columns of the whole counter: each digit plus one gap column, less the last gap.
inline constexpr int CounterCols = CounterDigits * (GlyphCols + 1) - 1;

// Counter cell area as fractions of the picture.
inline constexpr double CounterLeft = 0.10, CounterRight = 0.90;
inline constexpr double CounterTop = 0.36, CounterBottom = 0.64;
// The black box around it.
inline constexpr double BoxLeft = 0.05, BoxRight = 0.95;
inline constexpr double BoxTop = 0.32, BoxBottom = 0.68;
inline constexpr double BarsBottom = 0.25;

// mediagen --ramp: the luma of row r of an h-row picture.
inline double RampLuma(double r, int h) { return 40.0 + 180.0 * r / (h - 1); }

// Rows of each glyph, top first; bit 2 is the left column.
inline constexpr std::array<std::array<uint8_t, GlyphRows>, 10> Glyphs = {{
    {7, 5, 5, 5, 7},  // 0
    {2, 6, 2, 2, 7},  // 1
    {7, 1, 7, 4, 7},  // 2
    {7, 1, 7, 1, 7},  // 3
    {5, 5, 7, 1, 1},  // 4
    {7, 4, 7, 1, 7},  // 5
    {7, 4, 7, 5, 7},  // 6
    {7, 1, 1, 1, 1},  // 7
    {7, 5, 7, 5, 7},  // 8
    {7, 5, 7, 1, 7},  // 9
}};

// Pixel rectangle [x0,x1) x [y0,y1) of counter cell (col,row) in a w x h picture.
struct CellRect {
  int x0, y0, x1, y1;
};
inline CellRect counterCell(int col, int row, int w, int h) {
  const double cw = (CounterRight - CounterLeft) * w / CounterCols;
  const double ch = (CounterBottom - CounterTop) * h / GlyphRows;
  const double left = CounterLeft * w + col * cw;
  const double top = CounterTop * h + row * ch;
  return {int(left), int(top), int(left + cw), int(top + ch)};
}

// Calls lit(cell) for every cell of the number that is white.
inline void forEachLitCell(int number, int w, int h, const std::function<void(CellRect)>& lit) {
  int digits[CounterDigits];
  for (int d = CounterDigits - 1; d >= 0; --d, number /= 10) digits[d] = number % 10;
  for (int d = 0; d < CounterDigits; ++d)
    for (int r = 0; r < GlyphRows; ++r)
      for (int c = 0; c < GlyphCols; ++c)
        if (Glyphs[digits[d]][r] & (4 >> c)) lit(counterCell(d * (GlyphCols + 1) + c, r, w, h));
}

// Reads the number from a picture of w x h pixels; brightness(x, y) gives
// 0..255 for a pixel of that picture. Returns -1 when a digit is unreadable.
inline int readFrameCounterWith(const std::function<int(int, int)>& brightness, int w, int h) {
  int number = 0;
  for (int d = 0; d < CounterDigits; ++d) {
    std::array<uint8_t, GlyphRows> rows{};
    for (int r = 0; r < GlyphRows; ++r)
      for (int c = 0; c < GlyphCols; ++c) {
        const CellRect cell = counterCell(d * (GlyphCols + 1) + c, r, w, h);
        const int cx = (cell.x0 + cell.x1) / 2, cy = (cell.y0 + cell.y1) / 2;
        int sum = 0;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) sum += brightness(cx + dx, cy + dy);
        if (sum / 9 > 128) rows[r] |= uint8_t(4 >> c);
      }
    int digit = -1;
    for (int g = 0; g < 10; ++g)
      if (Glyphs[g] == rows) digit = g;
    if (digit < 0) return -1;
    number = number * 10 + digit;
  }
  return number;
}

// From a luma (or grey) plane. (x0, y0, w, h) is where the source picture
// lies in the plane, e.g. inside pads.
inline int readFrameCounter(const uint8_t* plane, int stride, int x0, int y0, int w, int h) {
  return readFrameCounterWith([&](int x, int y) { return int(plane[(y0 + y) * stride + x0 + x]); }, w, h);
}

// From packed pixels of bytesPerPixel bytes (RGB, BGR, BGRA...): the mean of
// the first three bytes. A negative stride walks a bottom-up picture.
inline int readFrameCounterPacked(const uint8_t* firstRow, long stride, int bytesPerPixel, int x0, int y0, int w,
                                  int h) {
  return readFrameCounterWith(
      [&](int x, int y) {
        const uint8_t* p = firstRow + (y0 + y) * stride + long(x0 + x) * bytesPerPixel;
        return (int(p[0]) + p[1] + p[2]) / 3;
      },
      w, h);
}

}  // namespace kiru::testmedia
