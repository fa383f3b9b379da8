// Routes the destination field's key, focus and mouse events to the main
// window's handlers of that field.
#pragma once

#include <QObject>

namespace kiru {

class TForm1;

namespace output {

class DestinationFieldEvents : public QObject {
 public:
  DestinationFieldEvents(TForm1* form, QObject* parent) : QObject(parent), form_(form) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TForm1* form_;
};

}  // namespace output
}  // namespace kiru
