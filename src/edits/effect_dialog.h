// The volume dialog: one job's audio level, 0 to 400 percent of the source's.
#pragma once

#include <QList>

#include "jobs/start_record.h"
#include "skin/skin_form.h"

class QGroupBox;
class QLabel;
class QSlider;

namespace kiru {

namespace skin {
class PictureButton;
}

class TEffectFrm : public skin::SkinForm {
  Q_OBJECT
 public:
  explicit TEffectFrm(QWidget* parent);

  QGroupBox* volumeGroup;
  QSlider* TrackBar1;               // the volume, 0 to 400 %
  QList<QLabel*> percentLabels;     // "0%" to "400%"
  QLabel* vsize;                    // the volume's figure beside the slider
  skin::PictureButton* suiButton4;  // Reset
  skin::PictureButton* okBtn;
  skin::PictureButton* suiButton3;  // Cancel

  void load(const jobs::TStartRecord& job);
  void store(jobs::TStartRecord& job) const;

  void TrackBar1Change(int value);
  void TrackBar1Exit();
  void suiButton4Click();

  // Where the number label stands in the group box for a slider value: to
  // the right of the thumb on the left half, closer towards the right end so
  // it stays inside the box.
  static int NumberLabelLeft(int value);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

inline const QString EffectCaption = QStringLiteral("Effect");
inline constexpr int VolumeMaximum = 400;
inline constexpr int VolumeDefault = 100;

}  // namespace kiru
