// The player: opens the source, runs demuxer, decoders and sound, shows each
// picture when the clock reaches it and obeys the keys P (pause) and Q (quit).
#pragma once

#include <SDL.h>
#include <memory>
#include <string>

#include "tools/preview/audio_output.h"
#include "tools/preview/frame_queue.h"
#include "tools/preview/media_input.h"
#include "tools/preview/packet_buffer.h"
#include "tools/preview/picture_window.h"
#include "tools/preview/playback_clock.h"
#include "tools/preview/playback_trace.h"
#include "tools/preview/player_args.h"
#include "tools/preview/video_decoder.h"

namespace kiru::player {

class Player {
 public:
  explicit Player(PlayerArgs args);
  ~Player();
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  // The program's exit code.
  int run();

 private:
  enum class Key { Other, Pause, Quit };

  bool openSource(std::string& error);
  void startPipeline();
  void stopPipeline();
  // False when the program should end.
  bool handle(const SDL_Event& event);
  Key keyOf(const SDL_Event& event) const;
  void togglePause();
  void tryStart();
  void presentDue();
  int millisecondsToWait() const;

  PlayerArgs args_;
  PictureWindow window_;
  PlaybackTrace trace_;
  bool x11Keys_ = false;
  Uint32 pictureEvent_ = 0;

  std::unique_ptr<MediaInput> input_;
  std::unique_ptr<PacketBuffer> buffer_;
  std::unique_ptr<FrameQueue> frames_;
  std::unique_ptr<AudioOutput> audio_;
  std::unique_ptr<WallClock> wallClock_;
  std::unique_ptr<VideoDecoder> video_;
  PlaybackClock* clock_ = nullptr;

  bool playable_ = false;
  bool firstShown_ = false;
  bool started_ = false;
  bool paused_ = false;
  long dropped_ = 0;
};

}  // namespace kiru::player
