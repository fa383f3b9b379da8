// The player's top-level window "Preview" and what it shows: a video picture
// scaled to the window keeping its shape (black bars), a dark picture for a
// source without video, or a short plain message. Drawing goes straight into
// the window's own surface, so another program may re-parent and resize the
// window at any time: the next draw simply uses the new size.
#pragma once

#include <SDL.h>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/av_ptr.h"

namespace kiru::preview {

class PictureWindow {
 public:
  PictureWindow() = default;
  ~PictureWindow();
  PictureWindow(const PictureWindow&) = delete;
  PictureWindow& operator=(const PictureWindow&) = delete;

  bool create(const char* title, int width, int height, std::string& error);
  SDL_Window* window() const { return window_; }

  // Pictures are turned this many quarter turns clockwise before showing.
  void setQuarterTurns(int turns) { quarterTurns_ = turns; }
  void showPicture(av::FramePtr frame);
  void showDark();
  void showMessage(std::string text);
  // Draws what is shown again, at the window's present size.
  void redraw();

 private:
  enum class Content { Dark, Picture, Message };

  bool drawPicture(SDL_Surface* surface);
  bool drawTurned(const AVFrame* frame, SDL_Surface* surface, const SDL_Rect& area);
  void drawMessage(SDL_Surface* surface);

  SDL_Window* window_ = nullptr;
  Content content_ = Content::Dark;
  av::FramePtr picture_;
  std::string message_;
  av::SwsPtr scaler_;
  int quarterTurns_ = 0;
  std::vector<uint32_t> scaled_;  // the scaled picture before it is turned
};

}  // namespace kiru::preview
