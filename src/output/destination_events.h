// Routes the destination field's key, focus and mouse events to the main
// window's handlers of that field.
#pragma once

#include <QObject>
#include <functional>

namespace kiru::output {

struct DestinationFieldHandlers {
  std::function<void()> enter;         // Enter or Return; the key goes no further
  std::function<void(int key)> keyUp;  // a key let go (a held key's repeats are not)
  std::function<void()> left;          // the focus went to another control of the window
  std::function<void()> mouseUp;       // a mouse button let go over the field
};

class DestinationFieldEvents : public QObject {
 public:
  DestinationFieldEvents(DestinationFieldHandlers handlers, QObject* parent)
      : QObject(parent), handlers_(std::move(handlers)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  DestinationFieldHandlers handlers_;
};

}  // namespace kiru::output
