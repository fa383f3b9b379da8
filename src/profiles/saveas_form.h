// The name prompt of Save as: made at start-up and kept, so its field shows
// the last name typed.
#pragma once

#include "skin/picture_button.h"
#include "skin/skin_form.h"

class QLabel;
class QLineEdit;

namespace kiru {

inline const QString SaveasCaption = QStringLiteral("Save AS");

class TsaveasFrm : public skin::SkinForm {
  Q_OBJECT
 public:
  explicit TsaveasFrm(QWidget* parent);

  QLabel* Label1;  // "Please name this new profile:"
  QLineEdit* profileEdit1;
  skin::PictureButton* okBtn;
  skin::PictureButton* cancelBtn;

  void FormShow();

 signals:
  // After FormShow, each time the prompt is shown.
  void shown();

 protected:
  void showEvent(QShowEvent* event) override;
};

}  // namespace kiru
