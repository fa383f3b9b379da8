/*
 * Runs the player tool inside a panel's native window and keeps track of it. start goes through
 * StartPlayer and records the player's process and window; pause, resume and quit send the
 * player's keys and stop or run the one-second clock. What each tick means is left to the owner.
 * window_ and process_ are 0 whenever no player is known, and sendKey then does nothing.
 */
#include "preview/embedded_player.h"

#include <QCoreApplication>
#include <QTimer>
#include <QWidget>

#include "app/tool_command.h"
#include "platform/platform.h"
#include "preview/player_start.h"
#include "tools/tool_contract.h"

namespace kiru::preview {

EmbeddedPlayer::EmbeddedPlayer(platform::Platform& platform, const platform::LaunchRecord& launch, QWidget& panel,
                               int looks, bool trailingBlank, QObject* parent)
    : QObject(parent),
      platform_(platform),
      launch_(launch),
      panel_(panel),
      looks_(looks),
      trailingBlank_(trailingBlank),
      clock_(new QTimer(this)) {
  // The panel gets a native window of its own for the player to live in,
  // and only the panel: native ancestors and siblings (which the toolkit
  // makes by default) would take the presses meant for the window's
  // background and throw the window's drag off.
  QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
  // Set in the constructor, before start calls winId(), so the panel alone becomes native.
  panel_.setAttribute(Qt::WA_DontCreateNativeAncestors);
  panel_.setAttribute(Qt::WA_NativeWindow);
  clock_->setInterval(1000);
  clock_->setTimerType(Qt::PreciseTimer);
  connect(clock_, &QTimer::timeout, this, &EmbeddedPlayer::ticked);
}

EmbeddedPlayer::Start EmbeddedPlayer::start(int second, const QString& source) {
  clock_->stop();
  window_ = 0;
  process_ = 0;
  position_ = second;
  // winId() creates the panel's native window if it has none yet. The player is parented to that
  // window and searched for among its children.
  const auto panel = static_cast<platform::ForeignWindowId>(panel_.winId());
  const PlayerRun run = StartPlayer(platform_.processes, platform_.foreignWindows, launch_,
                                    PlayerCommandLine(second, panel, source, trailingBlank_), looks_, panel);
  // On a failed start, window_, process_ and the clock keep the cleared state set above.
  if (!run.process) return Start::NotStarted;
  if (!run.window) return Start::NoWindow;
  process_ = run.process;
  window_ = run.window;
  clock_->start();
  return Start::Playing;
}

void EmbeddedPlayer::pause() {
  sendKey(tools::PlayerPauseKey);
  clock_->stop();
}

void EmbeddedPlayer::resume() {
  clock_->start();
  sendKey(tools::PlayerPauseKey);
}

void EmbeddedPlayer::quit() {
  // Q must go before forget(), which clears window_ and would make sendKey skip the key.
  sendKey(tools::PlayerQuitKey);
  forget();
}

void EmbeddedPlayer::forget() {
  clock_->stop();
  window_ = 0;
  process_ = 0;
}

void EmbeddedPlayer::end() {
  forget();
  // Ends players by program file name, so every player this program started goes, not only the one
  // known here.
  platform_.processes.endStarted(ToolFileName(tools::PlayerName));
}

bool EmbeddedPlayer::clockRuns() const { return clock_->isActive(); }

void EmbeddedPlayer::sendKey(int key) {
  // The key's result is not checked; a key that fails to arrive changes no state here.
  if (window_) platform_.foreignWindows.sendKey(window_, key);
}

// Example: playing set to true shows and enables Pause, and hides and disables Play.
void ShowPlayOrPause(QWidget& play, QWidget& pause, bool playing) {
  play.setVisible(!playing);
  play.setEnabled(!playing);
  pause.setVisible(playing);
  pause.setEnabled(playing);
}

}  // namespace kiru::preview
