// The player tool playing inside a panel: the main window's preview and the
// trim dialog each hold one. It owns what both need: the panel's native
// window given to the player, the player's process and window, the second it
// is believed to be at, the one-second clock, and play, pause and quit.
// What a tick means (the end of the source, a moved bar) is the owner's.
#pragma once

#include <QObject>
#include <QString>
#include <cstdint>

#include "platform/foreign_window.h"
#include "platform/processes.h"

class QTimer;
class QWidget;

namespace kiru::platform {
struct Platform;
}

namespace kiru::preview {

class EmbeddedPlayer : public QObject {
  Q_OBJECT
 public:
  // `looks`: how many times a start looks for the player's window, 50 ms
  // apart; `trailingBlank`: the trim dialog's form of the command line.
  EmbeddedPlayer(platform::Platform& platform, const platform::LaunchRecord& launch, QWidget& panel, int looks,
                 bool trailingBlank, QObject* parent);

  enum class Start { Playing, NotStarted, NoWindow };
  // Ends every player this program started, starts one at `second` inside
  // the panel and looks for its window there; found, the clock runs from
  // `second`. A player whose window never shows is ended.
  Start start(int second, const QString& source);
  // P: the player holds its picture, the clock stops.
  void pause();
  // The clock runs again, P: the player goes on where it held.
  void resume();
  // Q when a player window is known, then forgets it; the clock stops.
  void quit();
  // Stops the clock and forgets the player without a key: a new start ends it.
  void forget();
  // Stops the clock and ends every player this program started.
  void end();

  platform::ForeignWindowId window() const { return window_; }
  platform::ProcessId process() const { return process_; }
  std::int32_t position() const { return position_; }
  void setPosition(std::int32_t second) { position_ = second; }
  bool clockRuns() const;
  QTimer* clock() const { return clock_; }

 signals:
  // Every second while playing; the owner moves the position on.
  void ticked();

 private:
  void sendKey(int key);

  platform::Platform& platform_;
  const platform::LaunchRecord& launch_;
  QWidget& panel_;
  int looks_;
  bool trailingBlank_;
  platform::ForeignWindowId window_ = 0;
  platform::ProcessId process_ = 0;
  std::int32_t position_ = 0;
  // Runs on the GUI thread, so a tick's work falls between two events like
  // any handler's.
  QTimer* clock_;
};

// Play or Pause, which share one place, on top and enabled; the other one
// hidden and disabled.
void ShowPlayOrPause(QWidget& play, QWidget& pause, bool playing);

}  // namespace kiru::preview
