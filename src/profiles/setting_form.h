// The Advanced Profile Settings dialog: one profile of the library as eight
// selectors whose choices come from the profile's library file, with Save as
// to keep them as a user profile. Made on first use and kept, so the
// selectors keep their lists and choices between openings.
#pragma once

#include <QList>
#include <QPoint>

#include "profiles/selector_record.h"
#include "skin/picture_button.h"
#include "skin/skin_form.h"

class QComboBox;
class QGroupBox;
class QLabel;

namespace kiru {

namespace platform {
class Dialogs;
}
class TsaveasFrm;

inline const QString SettingCaption = QStringLiteral("Advanced Profile Settings");
inline const QString LibraryMissingOnOpenText = QStringLiteral("Can't found  library file for selected profile!");
inline const QString LibraryMissingText = QStringLiteral("Cannot found  library file for selected profile!");
inline const QString BuiltInNameText = QStringLiteral("Default profile can't be overwritten, please use another name.");
inline const QString ReplaceQuestionText = QStringLiteral("Would you like to replace the existing profile  ");

class TSettingFrm : public skin::SkinForm {
  Q_OBJECT
 public:
  TSettingFrm(platform::Dialogs& dialogs, TsaveasFrm& saveas, QWidget* parent);

  QLabel* Label10;  // "Profile:"
  QComboBox* profileComBox;
  QGroupBox* videoGroup;
  QComboBox* VresolutionCombox;
  QComboBox* VframeRateCombox;
  QComboBox* VencoderCombox;
  QComboBox* VBitRateCombox;
  QGroupBox* audioGroup;
  QComboBox* AsampleRateCombox;
  QComboBox* AencoderCombox;
  QComboBox* AChannelCombox;
  QComboBox* ABitRateCombox;
  skin::PictureButton* saveasBtn;
  skin::PictureButton* okBtn;
  skin::PictureButton* defaultBtn;
  skin::PictureButton* BitBtn3;  // Cancel

  // Set on every opening.
  QString AppDir;
  QString ConfigIni;
  QString UserProfileIni;
  QString ProfileDir;
  bool ProfilesChanged = false;
  QPoint NoticeAt;  // where the replace question stands

  void profileComBoxSelect(int index);
  void defaultBtnClick();
  void saveasBtnClick();

  // The eight selectors in library-file order.
  const QList<QComboBox*>& Selectors() const { return selectors_; }
  // Reads the library file into the selectors, record by record. A damaged
  // file is reported; the selectors read before the damage keep their state.
  bool ReadLibrary(const QString& path);
  QList<profiles::SelectorRecord> SelectorState() const;
  QString ProfileIniFor(int position) const;

 signals:
  void shown();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // Steps shared by a profile choice and Default: false when the file is
  // missing or damaged (both reported).
  bool LoadProfileLibrary(int position);
  bool WriteUserProfile(const QString& profileName, const QString& libraryPath);

  platform::Dialogs& dialogs_;
  TsaveasFrm& saveas_;
  QList<QComboBox*> selectors_;
};

}  // namespace kiru
