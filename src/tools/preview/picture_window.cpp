/*
 * Draws into an SDL window that is either top-level or wrapped around an X child window made on a
 * second X connection. create picks the kind; the show calls store the content and redraw paints
 * it into the window surface fetched anew each time, so a resized window is filled at its new
 * size. followParent must be polled to keep a child window sized like its parent, and
 * finishDrawing waits for the server. Pictures go through one cached libswscale context, either
 * straight into the surface or through an intermediate buffer that is turned and blitted.
 */
#include "tools/preview/picture_window.h"

#include <SDL_syswm.h>
#include <SDL_test_font.h>
#include <unistd.h>
#include <algorithm>
#include <cstring>
#include <vector>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace kiru::player {
namespace {

// Grey for a source without video and for a picture that fails to draw, so it differs from the
// pure black bars.
constexpr Uint8 DarkLevel = 16;

// The libswscale format that writes the surface's pixels as they are; none
// for an unusual surface, which then gets a converted copy.
AVPixelFormat scalerFormatFor(Uint32 sdlFormat) {
  // AV_PIX_FMT_RGB32 and its kin are native-endian packed 32-bit words, the same layout as SDL's
  // packed formats, so libswscale can write into the surface directly.
  switch (sdlFormat) {
    case SDL_PIXELFORMAT_ARGB8888:
      return AV_PIX_FMT_RGB32;
    case SDL_PIXELFORMAT_RGB888:
      return AV_PIX_FMT_0RGB32;
    case SDL_PIXELFORMAT_ABGR8888:
      return AV_PIX_FMT_BGR32;
    case SDL_PIXELFORMAT_BGR888:
      return AV_PIX_FMT_0BGR32;
    case SDL_PIXELFORMAT_RGB565:
      return AV_PIX_FMT_RGB565;
    default:
      return AV_PIX_FMT_NONE;
  }
}

// The largest rectangle of the picture's shape that fits, centred.
SDL_Rect fitted(const AVFrame* frame, bool sideways, int width, int height) {
  // 1920x1080 with square pixels in 320x240: aspect 1.778, w = 320, h = int(180 + 0.5) = 180, rect
  // {0, 30, 320, 180}. Sideways, aspect 0.5625 gives h = 569 > 240, so h = 240, w = 135, rect {92,
  // 0, 135, 240}.
  double aspect = static_cast<double>(frame->width) / frame->height;
  // A zero or negative ratio means unknown and is treated as square pixels.
  if (frame->sample_aspect_ratio.num > 0 && frame->sample_aspect_ratio.den > 0) {
    aspect *= av_q2d(frame->sample_aspect_ratio);
  }
  if (sideways) aspect = 1.0 / aspect;
  int w = width;
  int h = static_cast<int>(w / aspect + 0.5);
  if (h > height) {
    h = height;
    w = static_cast<int>(h * aspect + 0.5);
  }
  // At least one pixel each way, so the scaler is never asked for an empty picture.
  w = std::clamp(w, 1, width);
  h = std::clamp(h, 1, height);
  return {(width - w) / 2, (height - h) / 2, w, h};
}

// Breaks text into lines of at most `columns` characters at blanks.
std::vector<std::string> wrapped(const std::string& text, std::size_t columns) {
  // With columns 3, "abcdefgh ij" gives "abc", "def", "gh", "ij": long words are cut into
  // full-width pieces and the last piece starts the next line.
  std::vector<std::string> lines;
  std::string line;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find(' ', pos);
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(pos, end - pos);
    pos = end + 1;
    while (word.size() > columns) {
      if (!line.empty()) lines.push_back(std::move(line));
      line.clear();
      lines.push_back(word.substr(0, columns));
      word.erase(0, columns);
    }
    if (!line.empty() && line.size() + 1 + word.size() > columns) {
      lines.push_back(std::move(line));
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += word;
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

}  // namespace

// The SDL window goes first; closing our own connection then lets the X server destroy the child
// window made on it.
PictureWindow::~PictureWindow() {
  if (window_) SDL_DestroyWindow(window_);
  if (ownDisplay_) XCloseDisplay(ownDisplay_);
}

bool PictureWindow::create(const char* title, int width, int height, unsigned long parent, std::string& error) {
  if (parent != 0) {
    if (!createInside(title, parent, error)) return false;
  } else {
    window_ = SDL_CreateWindow(title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                               SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    if (!window_) {
      error = SDL_GetError();
      return false;
    }
  }
  // A new window shows the dark grey until the first picture arrives.
  showDark();
  return true;
}

bool PictureWindow::createInside(const char* title, unsigned long parent, std::string& error) {
  ownDisplay_ = XOpenDisplay(nullptr);
  // On the failure paths below ownDisplay_ stays open; the destructor closes it.
  if (!ownDisplay_) {
    error = "no X display for a child window";
    return false;
  }
  Display* display = ownDisplay_;
  XWindowAttributes around{};
  if (!XGetWindowAttributes(display, parent, &around)) {
    error = "the parent window is gone";
    return false;
  }
  parent_ = parent;
  // The parent's size and end reach us as its structure events.
  XSelectInput(display, parent, StructureNotifyMask);
  XSetWindowAttributes attributes{};
  attributes.background_pixel = BlackPixel(display, DefaultScreen(display));
  // Sized like the parent at birth; X refuses a zero width or height, hence the minimum of 1.
  child_ = XCreateWindow(display, parent, 0, 0, static_cast<unsigned>(std::max(around.width, 1)),
                         static_cast<unsigned>(std::max(around.height, 1)), 0, CopyFromParent, InputOutput,
                         CopyFromParent, CWBackPixel, &attributes);
  XMapWindow(display, child_);
  // The window must exist on the server before SDL refers to it from its own connection.
  XSync(display, False);

  window_ = SDL_CreateWindowFrom(reinterpret_cast<const void*>(child_));
  if (!window_) {
    error = SDL_GetError();
    return false;
  }
  // SDL's own connection hears the keys sent to the window, its exposures
  // and its new sizes.
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window_, &info) && info.subsystem == SDL_SYSWM_X11) {
    XWindowAttributes own{};
    XGetWindowAttributes(info.info.x11.display, child_, &own);
    // X keeps a separate event mask per connection, so the key events are asked for on SDL's
    // connection, keeping the bits SDL already selected.
    XSelectInput(info.info.x11.display, child_,
                 own.your_event_mask | KeyPressMask | KeyReleaseMask | ExposureMask | StructureNotifyMask);
    XSync(info.info.x11.display, False);
  }
  // Found by its title and process, as a top-level player window is. Named
  // last: the main window sends keys as soon as it finds the window, and a
  // key sent before SDL's connection listens for keys would be lost.
  XStoreName(display, child_, title);
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  XChangeProperty(display, child_, XInternAtom(display, "_NET_WM_NAME", False), utf8, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(title), static_cast<int>(std::strlen(title)));
  const long pid = static_cast<long>(getpid());
  // For format 32, Xlib reads the data as C longs, so the pid is passed as a long.
  XChangeProperty(display, child_, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&pid), 1);
  XSync(display, False);
  return true;
}

bool PictureWindow::followParent() {
  // A top-level window has no parent to follow.
  if (!ownDisplay_) return true;
  Display* display = ownDisplay_;
  bool alive = true;
  // XPending only counts what is already queued, so the loop never blocks waiting for the server.
  while (XPending(display) > 0) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == DestroyNotify && event.xdestroywindow.window == parent_) {
      alive = false;
    } else if (event.type == ConfigureNotify && event.xconfigure.window == parent_) {
      XResizeWindow(display, child_, static_cast<unsigned>(std::max(event.xconfigure.width, 1)),
                    static_cast<unsigned>(std::max(event.xconfigure.height, 1)));
    }
  }
  // Sends the resize requests now rather than when the connection next flushes.
  XFlush(display);
  return alive;
}

void PictureWindow::showPicture(av::FramePtr frame) {
  picture_ = std::move(frame);
  content_ = Content::Picture;
  redraw();
}

void PictureWindow::showDark() {
  content_ = Content::Dark;
  redraw();
}

void PictureWindow::showMessage(std::string text) {
  message_ = std::move(text);
  content_ = Content::Message;
  redraw();
}

void PictureWindow::redraw() {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!surface) return;
  const Uint32 dark = SDL_MapRGB(surface->format, DarkLevel, DarkLevel, DarkLevel);
  switch (content_) {
    case Content::Picture:
      // A frame that cannot be drawn leaves the dark grey instead of stale pixels.
      if (drawPicture(surface)) break;
      SDL_FillRect(surface, nullptr, dark);
      break;
    case Content::Dark:
      SDL_FillRect(surface, nullptr, dark);
      break;
    case Content::Message:
      drawMessage(surface);
      break;
  }
  SDL_UpdateWindowSurface(window_);
}

void PictureWindow::finishDrawing() {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  // XSync returns only after the server has handled every request sent on SDL's connection.
  if (window_ && SDL_GetWindowWMInfo(window_, &info) && info.subsystem == SDL_SYSWM_X11)
    XSync(info.info.x11.display, False);
}

bool PictureWindow::drawPicture(SDL_Surface* surface) {
  const AVFrame* frame = picture_.get();
  if (!frame || frame->width <= 0 || frame->height <= 0) return false;
  const bool sideways = quarterTurns_ % 2 == 1;
  const SDL_Rect area = fitted(frame, sideways, surface->w, surface->h);

  // Black bars: only the parts of the window the picture leaves free.
  const Uint32 black = SDL_MapRGB(surface->format, 0, 0, 0);
  // Top, bottom, left and right of the picture; for rect {0, 30, 320, 180} in 320x240 the top and
  // bottom bars are 320x30 and the side bars are empty and skipped.
  const SDL_Rect bars[] = {{0, 0, surface->w, area.y},
                           {0, area.y + area.h, surface->w, surface->h - area.y - area.h},
                           {0, area.y, area.x, area.h},
                           {area.x + area.w, area.y, surface->w - area.x - area.w, area.h}};
  for (const SDL_Rect& bar : bars) {
    if (bar.w > 0 && bar.h > 0) SDL_FillRect(surface, &bar, black);
  }
  if (quarterTurns_ != 0) return drawTurned(frame, surface, area);

  const AVPixelFormat direct = scalerFormatFor(surface->format->format);
  const AVPixelFormat target = direct != AV_PIX_FMT_NONE ? direct : AV_PIX_FMT_RGB32;
  // sws_getCachedContext returns the same context when nothing changed and otherwise frees it and
  // makes a new one, so ownership is released into the call and taken back from its result.
  scaler_.reset(sws_getCachedContext(scaler_.release(), frame->width, frame->height,
                                     static_cast<AVPixelFormat>(frame->format), area.w, area.h, target, SWS_BILINEAR,
                                     nullptr, nullptr, nullptr));
  if (!scaler_) return false;

  SDL_Surface* into = surface;
  SDL_Surface* copy = nullptr;
  if (direct == AV_PIX_FMT_NONE) {
    // For other surface formats the picture is scaled into an ARGB copy and SDL converts it while
    // blitting.
    copy = SDL_CreateRGBSurfaceWithFormat(0, area.w, area.h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!copy) return false;
    into = copy;
  }
  if (SDL_MUSTLOCK(into)) SDL_LockSurface(into);
  uint8_t* pixels = static_cast<uint8_t*>(into->pixels);
  // Drawn straight into the surface, writing starts at the picture's corner; a copy starts at its
  // own origin.
  if (!copy) pixels += area.y * into->pitch + area.x * into->format->BytesPerPixel;
  uint8_t* planes[4] = {pixels, nullptr, nullptr, nullptr};
  int pitches[4] = {into->pitch, 0, 0, 0};
  // sws_scale returns the number of output rows written; 0 counts as failure.
  const int rows = sws_scale(scaler_.get(), frame->data, frame->linesize, 0, frame->height, planes, pitches);
  if (SDL_MUSTLOCK(into)) SDL_UnlockSurface(into);
  if (copy) {
    SDL_Rect place = area;
    SDL_BlitSurface(copy, nullptr, surface, &place);
    SDL_FreeSurface(copy);
  }
  return rows > 0;
}

bool PictureWindow::drawTurned(const AVFrame* frame, SDL_Surface* surface, const SDL_Rect& area) {
  const bool sideways = quarterTurns_ % 2 == 1;
  // For the sideways rect 135x240 the picture is scaled to sw = 240 by sh = 135 and then turned to
  // fill 135x240.
  const int sw = sideways ? area.h : area.w;  // the scaled picture, not yet turned
  const int sh = sideways ? area.w : area.h;
  scaler_.reset(sws_getCachedContext(scaler_.release(), frame->width, frame->height,
                                     static_cast<AVPixelFormat>(frame->format), sw, sh, AV_PIX_FMT_RGB32, SWS_BILINEAR,
                                     nullptr, nullptr, nullptr));
  if (!scaler_) return false;
  // Kept between draws, so a picture of unchanged size needs no new allocation.
  scaled_.resize(static_cast<std::size_t>(sw) * sh);
  uint8_t* planes[4] = {reinterpret_cast<uint8_t*>(scaled_.data()), nullptr, nullptr, nullptr};
  int pitches[4] = {sw * 4, 0, 0, 0};
  if (sws_scale(scaler_.get(), frame->data, frame->linesize, 0, frame->height, planes, pitches) <= 0) {
    return false;
  }
  SDL_Surface* turned = SDL_CreateRGBSurfaceWithFormat(0, area.w, area.h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!turned) return false;
  SDL_LockSurface(turned);
  // Each output pixel reads its source pixel. With one turn, output (134, 0) reads source (0, 0):
  // the top-left corner goes to the top-right, a clockwise turn.
  for (int y = 0; y < area.h; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(turned->pixels) + y * turned->pitch);
    for (int x = 0; x < area.w; ++x) {
      int sx = x, sy = y;
      switch (quarterTurns_) {
        case 1:
          sx = y;
          sy = sh - 1 - x;
          break;  // clockwise
        case 2:
          sx = sw - 1 - x;
          sy = sh - 1 - y;
          break;  // upside down
        case 3:
          sx = sw - 1 - y;
          sy = x;
          break;  // counter-clockwise
        default:
          break;
      }
      row[x] = scaled_[static_cast<std::size_t>(sy) * sw + sx];
    }
  }
  SDL_UnlockSurface(turned);
  SDL_Rect place = area;
  SDL_BlitSurface(turned, nullptr, surface, &place);
  SDL_FreeSurface(turned);
  return true;
}

void PictureWindow::drawMessage(SDL_Surface* surface) {
  // Black ground, then text through a software renderer that draws into the same surface.
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  if (!renderer) return;
  // The built-in 8x8 font, doubled once the window is wide enough.
  const int scale = surface->w >= 320 ? 2 : 1;
  SDL_RenderSetScale(renderer, static_cast<float>(scale), static_cast<float>(scale));
  const int cell = FONT_CHARACTER_SIZE;
  // A 320-pixel window at scale 2 holds 320 / 2 / 8 − 2 = 18 columns, one cell of margin on each
  // side.
  const int columns = std::max(1, surface->w / scale / cell - 2);
  const std::vector<std::string> lines = wrapped(message_, static_cast<std::size_t>(columns));
  const int lineHeight = FONT_LINE_HEIGHT;
  // Centred vertically; text taller than the window starts at the top, clamped to 0 below.
  int y = (surface->h / scale - static_cast<int>(lines.size()) * lineHeight) / 2;
  SDL_SetRenderDrawColor(renderer, 230, 230, 230, 255);
  for (const std::string& line : lines) {
    const int x = (surface->w / scale - static_cast<int>(line.size()) * cell) / 2;
    SDLTest_DrawString(renderer, std::max(0, x), std::max(0, y), line.c_str());
    y += lineHeight;
  }
  // The software renderer writes into the surface here; redraw shows it in the window.
  SDL_RenderPresent(renderer);
  // The font keeps its glyphs as textures of this renderer: free them with it.
  SDLTest_CleanupTextDrawing();
  SDL_DestroyRenderer(renderer);
}

}  // namespace kiru::player
