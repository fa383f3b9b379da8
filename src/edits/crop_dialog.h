// The crop and zoom dialog: how one job's picture fits the output frame and
// how many pixels are cut off at each edge of the source.
#pragma once

#include "jobs/start_record.h"
#include "skin/skin_form.h"

class QComboBox;
class QGroupBox;

namespace kiru {

namespace skin {
class PictureButton;
class SpinEdit;
}  // namespace skin

class TCropFrm : public skin::SkinForm {
  Q_OBJECT
 public:
  explicit TCropFrm(QWidget* parent);

  QComboBox* zoomCombox;
  skin::PictureButton* suiButton1;  // Reset
  QGroupBox* cropGroup;
  skin::SpinEdit* Upedit;
  skin::SpinEdit* leftedit;
  skin::SpinEdit* rightedit;
  skin::SpinEdit* downedit;
  skin::PictureButton* suiButton2;  // OK
  skin::PictureButton* suiButton3;  // Cancel

  // The controls := the job's zoom mode and crop margins.
  void load(const jobs::TStartRecord& job);
  // The job's zoom mode and crop margins := the controls.
  void store(jobs::TStartRecord& job) const;

  void suiButton1Click();
};

inline const QString CropCaption = QStringLiteral("Crop");
inline const QStringList ZoomModeNames = {QStringLiteral("Full Screen"), QStringLiteral("Keep Original"),
                                          QStringLiteral("16:9"), QStringLiteral("4:3")};

}  // namespace kiru
