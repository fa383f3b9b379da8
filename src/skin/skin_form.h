// A skinned dialog frame: a window without the system's frame that draws its
// own title bar (caption, optional application icon, close button) and a thin
// border, and moves when its title bar is dragged. The client area begins
// right below the title bar, DialogTitleHeight pixels from the top: a dialog
// made with a client size puts its controls on client() in client coordinates,
// on the skin's dark body.
#pragma once

#include <QDialog>
#include <QPoint>

class QAbstractButton;

namespace kiru::skin {

class PictureButton;

class SkinForm : public QDialog {
  Q_OBJECT
 public:
  SkinForm(const QString& caption, bool withIcon, QWidget* parent = nullptr);
  // A fixed-size dialog whose client area, below the title bar, is clientSize.
  SkinForm(const QString& caption, bool withIcon, QSize clientSize, QWidget* parent = nullptr);

  // Centred horizontally over `main` (truncated toward zero), its top 94 pixels
  // below the top of `main`: where every dialog of the main window opens.
  void placeOver(const QWidget& main);

  QString caption() const { return caption_; }
  PictureButton* titleCloseButton() const { return closeButton_; }
  // The area below the title bar; null for a form made without a client size.
  QWidget* client() const { return client_; }

  // The button that Enter presses, unless the focus is on another button,
  // which Enter then presses instead.
  void setDefaultButton(QAbstractButton* button) { defaultButton_ = button; }
  QAbstractButton* defaultButton() const { return defaultButton_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QString caption_;
  bool withIcon_;
  PictureButton* closeButton_;
  QWidget* client_ = nullptr;
  QAbstractButton* defaultButton_ = nullptr;
  // Where the title bar was grabbed, when the window manager can't move us.
  QPoint dragOffset_;
  bool dragging_ = false;
};

}  // namespace kiru::skin
