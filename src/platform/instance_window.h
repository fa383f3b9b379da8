// The receiving side of the single-instance rendezvous: the main window's
// window class, the filter that catches the restore message, and bringing the
// window back to the front.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QString>
#include <cstdint>
#include <functional>

class QWidget;

namespace kiru::platform {

// Gives the window's native window the window class windowClass (both parts
// of X11's WM_CLASS), so a second start can find it. Creates the native
// window if needed; do it before the window is first shown.
void setWindowClass(QWidget& window, const QString& windowClass);

// Restores a minimised window, lifts it above the others and gives it the
// focus.
void restoreAndRaise(QWidget& window);

// While alive, calls onMessage on the GUI thread each time one of our windows
// receives the message number `message` posted by postToWindowOfClass.
class InstanceMessageFilter : public QAbstractNativeEventFilter {
 public:
  InstanceMessageFilter(std::uint32_t message, std::function<void()> onMessage);
  ~InstanceMessageFilter() override;
  InstanceMessageFilter(const InstanceMessageFilter&) = delete;
  InstanceMessageFilter& operator=(const InstanceMessageFilter&) = delete;

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  std::uint32_t message_;
  std::function<void()> onMessage_;
  std::uint32_t messageAtom_ = 0;
};

}  // namespace kiru::platform
