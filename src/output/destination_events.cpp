#include "output/destination_events.h"

#include <QFocusEvent>
#include <QKeyEvent>

namespace kiru::output {

bool DestinationFieldEvents::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress: {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        handlers_.enter();
        return true;
      }
      break;
    }
    case QEvent::KeyRelease: {
      // Holding a key down repeats the press only; one release ends it.
      const auto* key = static_cast<QKeyEvent*>(event);
      if (!key->isAutoRepeat()) handlers_.keyUp(key->key());
      break;
    }
    case QEvent::FocusOut: {
      // Leaving the field means another control of the window took the
      // focus; a box or another window coming up is no leaving.
      const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
      if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) handlers_.left();
      break;
    }
    case QEvent::MouseButtonRelease:
      handlers_.mouseUp();
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace kiru::output
