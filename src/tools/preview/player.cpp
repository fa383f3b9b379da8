#include "tools/preview/player.h"

#include <SDL_syswm.h>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tools/tool_contract.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace kiru::player {
namespace {
constexpr std::size_t QueuedPictures = 4;
constexpr int IdleWaitMs = 50;
constexpr int StartingWaitMs = 2;  // first picture shown, sound device still opening

XErrorHandler previousErrorHandler = nullptr;

// A window can go while events about it are still on their way: the panel
// we play inside (and our window with it) when the main window closes, or a
// window manager's frame of a top-level window. SDL asks the server about
// such windows while handling the events; Xlib's default answer to the
// resulting error is to end the program.
int SurviveGoneWindows(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow || error->error_code == BadDrawable) return 0;
  return previousErrorHandler ? previousErrorHandler(display, error) : 0;
}
}  // namespace

Player::Player(PlayerArgs args) : args_(std::move(args)) {}

Player::~Player() { stopPipeline(); }

int Player::run() {
  // Plain X11 drawing into the window: no OpenGL stack to load at start-up,
  // and no GL context that a re-parented window could lose.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "preview: no display: %s\n", SDL_GetError());
    return 1;
  }
  // The keys come from another program as X11 key events sent to the window,
  // without focus; they are read from the raw events so none is lost.
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  // No text input: an input method must not take the key events first.
  SDL_StopTextInput();
  pictureEvent_ = SDL_RegisterEvents(1);

  // Before the window: a parent window that is already gone fails the
  // start with a message instead of ending it in Xlib.
  previousErrorHandler = XSetErrorHandler(&SurviveGoneWindows);
  const std::string title(tools::PlayerWindowTitle);
  std::string error;
  if (!window_.create(title.c_str(), args_.width, args_.height, args_.parent, error)) {
    std::fprintf(stderr, "preview: cannot open a window: %s\n", error.c_str());
    return 1;
  }
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  x11Keys_ = SDL_GetWindowWMInfo(window_.window(), &info) && info.subsystem == SDL_SYSWM_X11;

  if (openSource(error)) {
    playable_ = true;
    startPipeline();
  } else {
    std::fprintf(stderr, "preview: cannot play \"%s\": %s\n", args_.source.c_str(), error.c_str());
    window_.showMessage("Cannot play this file. " + error);
  }

  for (;;) {
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, millisecondsToWait())) {
      do {
        if (!handle(event)) {
          // Gone from the screen (and the panel it plays in) at once; the
          // threads and the sound device end before the process does.
          SDL_HideWindow(window_.window());
          stopPipeline();
          return 0;
        }
      } while (SDL_PollEvent(&event));
    }
    if (!window_.followParent()) {
      // The window we played inside is gone, and ours with it.
      stopPipeline();
      return 0;
    }
    if (!playable_) continue;
    if (!started_) {
      tryStart();
    } else if (!paused_) {
      presentDue();
    }
  }
}

bool Player::openSource(std::string& error) {
  input_ = MediaInput::open(args_.source, static_cast<double>(args_.startSecond), error);
  if (!input_) return false;
  const double start = static_cast<double>(args_.startSecond);
  buffer_ = std::make_unique<PacketBuffer>(input_->audioStream() != nullptr, input_->videoStream() != nullptr);
  std::string partError;
  if (input_->videoStream()) {
    window_.setQuarterTurns(input_->videoQuarterTurns());
    video_ = std::make_unique<VideoDecoder>(*input_, start);
    if (!video_->open(partError)) {
      std::fprintf(stderr, "preview: %s\n", partError.c_str());
      video_.reset();
      buffer_->closeLane(Lane::Video);
    }
  }
  if (input_->audioStream()) {
    audio_ = std::make_unique<AudioOutput>(*input_, start, *buffer_);
    if (!audio_->open(partError)) {
      std::fprintf(stderr, "preview: %s; playing without sound\n", partError.c_str());
      audio_.reset();
      buffer_->closeLane(Lane::Audio);
    }
  }
  if (!video_ && !audio_) {
    error = partError;
    return false;
  }
  if (audio_) {
    clock_ = audio_.get();
  } else {
    wallClock_ = std::make_unique<WallClock>(start);
    clock_ = wallClock_.get();
  }
  return true;
}

void Player::startPipeline() {
  frames_ = std::make_unique<FrameQueue>(QueuedPictures);
  if (video_) {
    const Uint32 type = pictureEvent_;
    video_->start(*buffer_, *frames_, *clock_, [type] {
      SDL_Event ready{};
      ready.type = type;
      SDL_PushEvent(&ready);
    });
  }
  input_->start(*buffer_);
  if (audio_) audio_->beginOpeningDevice();
}

void Player::stopPipeline() {
  if (buffer_) buffer_->abort();
  if (frames_) frames_->abort();
  // The picture thread reads the sound's clock: it stops first.
  video_.reset();
  audio_.reset();
  input_.reset();
}

Player::Key Player::keyOf(const SDL_Event& event) const {
  KeySym symbol = NoSymbol;
  if (x11Keys_ && event.type == SDL_SYSWMEVENT && event.syswm.msg->subsystem == SDL_SYSWM_X11) {
    XEvent& raw = event.syswm.msg->msg.x11.event;
    if (raw.type != KeyPress) return Key::Other;
    symbol = XLookupKeysym(&raw.xkey, 0);
  } else if (!x11Keys_ && event.type == SDL_KEYDOWN) {
    symbol = event.key.keysym.sym == SDLK_p ? XK_p : event.key.keysym.sym == SDLK_q ? XK_q : 0;
  }
  if (symbol == XK_p || symbol == XK_P) return Key::Pause;
  if (symbol == XK_q || symbol == XK_Q) return Key::Quit;
  return Key::Other;
}

bool Player::handle(const SDL_Event& event) {
  if (event.type == SDL_QUIT) return false;
  switch (keyOf(event)) {
    case Key::Quit:
      return false;
    case Key::Pause:
      togglePause();
      return true;
    case Key::Other:
      break;
  }
  if (event.type == SDL_WINDOWEVENT) {
    switch (event.window.event) {
      case SDL_WINDOWEVENT_SIZE_CHANGED:
      case SDL_WINDOWEVENT_EXPOSED:
      case SDL_WINDOWEVENT_SHOWN:
        window_.redraw();
        break;
      default:
        break;
    }
  }
  return true;
}

void Player::togglePause() {
  paused_ = !paused_;
  if (started_ && clock_) clock_->setPaused(paused_);
  // The picture held from now on is on the screen before the note says so.
  window_.finishDrawing();
  // Each key is one line, so a test can tell that none was lost or merged.
  if (trace_) trace_.note(paused_ ? "paused" : "playing");
}

void Player::tryStart() {
  if (!firstShown_) {
    if (video_) {
      if (frames_->size() == 0 && !frames_->drained()) return;
      if (frames_->size() > 0) window_.showPicture(frames_->pop().frame);
    }
    // Without video the dark picture shown at the start stays.
    firstShown_ = true;
    trace_.firstPicture();
  }
  if (audio_) {
    if (!audio_->deviceSettled()) return;  // the clock starts with the sound
    std::string error;
    if (!audio_->finishOpeningDevice(error)) {
      // Not even the dummy driver: silent, on the wall clock.
      std::fprintf(stderr, "preview: no sound: %s\n", error.c_str());
      buffer_->closeLane(Lane::Audio);
    } else if (audio_->onDummyDevice()) {
      trace_.note("audio dummy");
    }
  }
  started_ = true;
  if (!paused_) clock_->setPaused(false);
}

void Player::presentDue() {
  const double now = clock_->now();
  double pts = 0.0;
  while (frames_->ptsAt(0, pts) && pts <= now) {
    double following = 0.0;
    if (frames_->ptsAt(1, following) && following <= now) {
      // Decoding fell behind: skip to the newest picture that is due.
      frames_->pop();
      ++dropped_;
      continue;
    }
    window_.showPicture(frames_->pop().frame);
    if (trace_) trace_.picture(pts, clock_->now(), dropped_);
    break;
  }
}

int Player::millisecondsToWait() const {
  if (firstShown_ && !started_) return StartingWaitMs;
  if (!playable_ || !started_ || paused_) return IdleWaitMs;
  double pts = 0.0;
  if (!frames_->ptsAt(0, pts)) return IdleWaitMs;  // a new picture posts an event
  const double wait = (pts - clock_->now()) * 1000.0;
  return std::clamp(static_cast<int>(std::ceil(wait)), 0, IdleWaitMs);
}

}  // namespace kiru::player
