// A skinned dialog frame: a window without the system's frame that draws its
// own title bar (caption, optional application icon, close button) and a thin
// border, and moves when its title bar is dragged. The client area begins
// right below the title bar, DialogTitleHeight pixels from the top.
#pragma once

#include <QDialog>
#include <QPoint>

namespace kiru::skin {

class PictureButton;

class SkinForm : public QDialog {
  Q_OBJECT
 public:
  SkinForm(const QString& caption, bool withIcon, QWidget* parent = nullptr);

  QString caption() const { return caption_; }
  PictureButton* titleCloseButton() const { return closeButton_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QString caption_;
  bool withIcon_;
  PictureButton* closeButton_;
  // Where the title bar was grabbed, when the window manager can't move us.
  QPoint dragOffset_;
  bool dragging_ = false;
};

}  // namespace kiru::skin
