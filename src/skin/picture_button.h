// A button drawn from pictures: one each for normal, mouse over, pressed and
// disabled. An optional caption is drawn over the picture. Tab reaches it
// (a click does not take the focus), it marks the focus, and Space, Enter or
// Return press it.
#pragma once

#include <QAbstractButton>
#include <QPixmap>
#include <array>
#include <functional>

#include "skin/skin_art.h"

namespace kiru::skin {

class PictureButton : public QAbstractButton {
  Q_OBJECT
 public:
  explicit PictureButton(QWidget* parent = nullptr);

  void setPicture(ButtonState state, const QPixmap& picture);
  QPixmap picture(ButtonState state) const;
  // Replaces one state's picture by a picture file; false (picture kept)
  // when the file can't be read.
  bool loadPicture(ButtonState state, const QString& path);
  // Draws all four pictures at the button's current size.
  void setArt(const std::function<QPixmap(ButtonState)>& draw);
  // The picture shown now, by the button's state.
  ButtonState shownState() const;

  // Room kept free at the left of the caption, for a symbol in the picture.
  void setCaptionInset(int left);

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  std::array<QPixmap, 4> pictures_;
  int captionInset_ = 0;
};

// The kinds of picture buttons in the skin, placed at their rectangles. A
// caption button is named for screen readers by its caption without the
// blanks that pad it; the others need a name from their callers.
PictureButton* MakeToolButton(QWidget* parent, const char* name, Glyph glyph, QRect place);
PictureButton* MakeCaptionButton(QWidget* parent, const char* name, const QString& caption, QRect place,
                                 Glyph leading = Glyph::None);
PictureButton* MakeIconButton(QWidget* parent, const char* name, Glyph glyph, QRect place);
PictureButton* MakeFrameButton(QWidget* parent, const char* name, Glyph glyph, QRect place);

}  // namespace kiru::skin
