// The trim dialog: the user picks the part of a source to convert, typing a
// start and an end time or taking them from the position of a small player
// of the dialog's own (the player tool playing inside playpanel).
#pragma once

#include <QString>

#include "platform/processes.h"
#include "skin/skin_form.h"

class QLabel;
class QLineEdit;

namespace kiru {

namespace platform {
struct Platform;
}
namespace skin {
class ImagePanel;
class PictureButton;
class TrackBar;
}  // namespace skin
namespace edits {
class TimeMaskEdit;
}
namespace jobs {
struct TStartRecord;
}
namespace preview {
class EmbeddedPlayer;
}

inline constexpr QSize TrimClientSize{445, 369};

class TtrimFrm : public skin::SkinForm {
  Q_OBJECT
 public:
  TtrimFrm(platform::Platform& platform, const platform::LaunchRecord& playerLaunch, QWidget* parent = nullptr);

  // Fills the four fields below from the job, in their order.
  void load(const jobs::TStartRecord& job);
  // OK's result: the start field and the selected length.
  void store(jobs::TStartRecord& job) const;

  // Written only by load(), before the dialog is shown; what the user
  // changes goes to the fields and back to the job through store().
  QString DurationText;  // "hh:mm:ss", the source's whole seconds
  QString LengthText;
  QString StartText;
  QString SourceFile;

  // ---- Controls ----
  QWidget* leftPanel;
  QWidget* rightPanel;
  QWidget* bottomPanel;
  QLabel* startLabel;
  edits::TimeMaskEdit* edit1;
  QLabel* endLabel;
  edits::TimeMaskEdit* edit2;
  QLabel* lengthLabel;
  QLineEdit* Edit3;  // the selected length, "hh:mm:ss" (read-only)
  skin::PictureButton* resetBtn;
  skin::ImagePanel* playpanel;
  skin::PictureButton* playBtn;
  skin::PictureButton* pauseBtn;
  skin::PictureButton* startBtn;
  skin::PictureButton* endBtn;
  QLabel* StaticText1;           // the player's position, "hh:mm:ss"
  skin::TrackBar* TrackBar1;     // the player's position slider
  skin::PictureButton* BitBtn3;  // OK
  skin::PictureButton* BitBtn5;  // Cancel

  // ---- Handlers ----
  void FormActivate();
  void FormDeactivate();
  void edit1Change();
  void edit2Change();
  void TrackBar1Change();
  void playBtnClick();
  void pauseBtnClick();
  void startBtnClick();
  void endBtnClick();
  void resetBtnClick();
  void BitBtn3Click();
  void BitBtn5Click();
  void TrimTick();

  // ---- The dialog's player ----
  // Its window, process, position and the clock that raises TrimTick every
  // second while it plays.
  preview::EmbeddedPlayer& player() const { return *player_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void createTimeFields();
  void createPlayer();
  void createButtons();
  void connectHandlers();
  // The change rules of both fields: repair, accept or refuse, then the
  // length and the selection end of this field.
  void timeFieldChange(edits::TimeMaskEdit* field);
  // Sets a field's text as the program, running its change rules even when
  // the text stays the same, so the length always follows the two fields.
  void setFieldText(edits::TimeMaskEdit* field, const QString& text);
  void startPlayer();
  void endPlayer();

  preview::EmbeddedPlayer* player_;

  platform::Platform& platform_;
  const platform::LaunchRecord& playerLaunch_;
};

}  // namespace kiru
