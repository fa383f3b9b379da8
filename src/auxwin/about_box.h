// The about box: product line, banner and two links that open the support
// page and the home page in the user's web browser.
#pragma once

#include "skin/skin_form.h"

class QLabel;

namespace kiru {

namespace platform {
class Shell;
}

class TaboutFrm : public skin::SkinForm {
  Q_OBJECT
 public:
  TaboutFrm(platform::Shell& shell, QWidget* parent);

  QLabel* bannerImage;
  QLabel* productLabel;
  QLabel* supportLabel;
  QLabel* HomepageLabel;

  void supportLabelMouseEnter();
  void supportLabelMouseLeave();
  void supportLabelClick();
  void HomepageLabelMouseEnter();
  void HomepageLabelMouseLeave();
  void HomepageLabelClick();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  platform::Shell& shell_;
};

inline const QString AboutCaption = QStringLiteral("About - KIRU  dEdo Video Converter");

}  // namespace kiru
