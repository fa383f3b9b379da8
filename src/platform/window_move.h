// Moving a borderless window with the mouse: the window manager's own move
// (_NET_WM_MOVERESIZE), started from the press that asked for it; and
// knowing where a window manager moved a window to.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QHash>
#include <QPoint>
#include <cstdint>

class QWidget;

namespace kiru::platform {

// Asks the window manager to move the top-level window with the pointer,
// counting the move from `pressedAt` (global, in the toolkit's units), where
// the button went down. False when there is no window manager that moves
// windows on request: the window then has to follow the mouse itself.
bool startSystemMove(QWidget& window, QPoint pressedAt);

// While alive, keeps the toolkit told where the window manager has put this
// program's top-level windows. A manager that moves a window's frame should
// tell the window with a synthetic ConfigureNotify in root coordinates; some
// (Weston's for X clients) do not, and the toolkit then opens drop-down lists
// and tool tips where the window was before. The watch follows the frames
// itself and tells the window when the toolkit's idea of its place is stale.
class MovedWindowWatch : public QAbstractNativeEventFilter {
 public:
  MovedWindowWatch();
  ~MovedWindowWatch() override;
  MovedWindowWatch(const MovedWindowWatch&) = delete;
  MovedWindowWatch& operator=(const MovedWindowWatch&) = delete;

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  void frameMoved(std::uint32_t client);

  QHash<std::uint32_t, std::uint32_t> clientOfFrame_;
};

}  // namespace kiru::platform
