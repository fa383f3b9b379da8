// The player's window "Preview" and what it shows: a video picture scaled to
// the window keeping its shape (black bars), a dark picture for a source
// without video, or a short plain message. Given a parent window, it is born
// as that window's child and keeps filling it, so no window manager or
// compositor ever sees it; otherwise it is a top-level window. Drawing goes
// straight into the window's own surface, so the next draw simply uses the
// window's present size.
#pragma once

#include <SDL.h>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/av_ptr.h"

// Xlib's Display, declared here so this header pulls in none of Xlib's macros.
struct _XDisplay;

namespace kiru::player {

class PictureWindow {
 public:
  PictureWindow() = default;
  ~PictureWindow();
  PictureWindow(const PictureWindow&) = delete;
  PictureWindow& operator=(const PictureWindow&) = delete;

  // A child of the X window `parent` filling it, or with parent 0 a
  // top-level window of width x height.
  bool create(const char* title, int width, int height, unsigned long parent, std::string& error);
  SDL_Window* window() const { return window_; }

  // Keeps a child window filling its parent; false once the parent (and with
  // it the window) is gone. Returns at once: it only reads what has arrived.
  bool followParent();

  // Pictures are turned this many quarter turns clockwise before showing.
  void setQuarterTurns(int turns) { quarterTurns_ = turns; }
  void showPicture(av::FramePtr frame);
  void showDark();
  void showMessage(std::string text);
  // Draws what is shown again, at the window's present size.
  void redraw();
  // Returns once the X server has drawn what was shown: a picture may still
  // wait in the toolkit's connection until it next looks for events.
  void finishDrawing();

 private:
  enum class Content { Dark, Picture, Message };

  bool drawPicture(SDL_Surface* surface);
  bool drawTurned(const AVFrame* frame, SDL_Surface* surface, const SDL_Rect& area);
  void drawMessage(SDL_Surface* surface);
  bool createInside(const char* title, unsigned long parent, std::string& error);

  SDL_Window* window_ = nullptr;
  // A child window is made on a connection of our own, which keeps it alive
  // and hears of the parent's size and end; SDL draws into it on its own.
  _XDisplay* ownDisplay_ = nullptr;
  unsigned long parent_ = 0;
  unsigned long child_ = 0;
  Content content_ = Content::Dark;
  av::FramePtr picture_;
  std::string message_;
  av::SwsPtr scaler_;
  int quarterTurns_ = 0;
  std::vector<uint32_t> scaled_;  // the scaled picture before it is turned
};

}  // namespace kiru::player
