/*
 * Builds the profile settings dialog: a profile list above two groups of four selectors, with Save
 * as, OK, Default and Cancel buttons. Choosing a profile, or pressing Default, finds that
 * profile's library file through the profile ini files and applies its records to the selectors in
 * the order of selectors_. Save as turns the selectors back into records, writes them to a library
 * file in the profile folder, then writes a section of the user profile ini from the source
 * profile's keys and the selectors' current texts. AppDir, ConfigIni, UserProfileIni and
 * ProfileDir are read from fields rather than passed in, and ProfilesChanged is set once a save
 * completes.
 */
#include "profiles/setting_form.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include "app/app_identity.h"
#include "platform/dialogs.h"
#include "profiles/private_profile.h"
#include "profiles/profile_library.h"
#include "profiles/saveas_form.h"
#include "profiles/selector_choices.h"
#include "skin/skin_controls.h"
#include "skin/skin_look.h"

namespace kiru {
namespace {

// A selector of the table in its group's left or right column and top or
// bottom row, with its caption left of it; the first choice is the table's.
enum Column { Left, Right };
QComboBox* MakeSelector(QWidget* group, profiles::SelectorSlot slot, const QString& caption, Column column, int row) {
  // Worked layout: right column, bottom row puts the caption at (198, 54) and the box at 198 + 64
  // = 262, 126 wide, ending at 388 inside the 400-wide group; left column boxes start at 10 + 74 =
  // 84 and end at 188, before the right column.
  const QPoint at(column == Left ? 10 : 198, 22 + 32 * row);
  const int captionWidth = column == Left ? 74 : 64;
  const int width = column == Left ? 104 : 126;  // "2 Channels Stereo" fits
  // The box's object name comes from the table entry, and SelectorState writes that object name as
  // the record's name.
  const profiles::SelectorChoices& choices = profiles::SelectorTable()[slot];
  QLabel* label =
      skin::MakeLabel(group, qPrintable(choices.name + QStringLiteral("Label")), caption, at + QPoint(0, 3));
  QComboBox* box = skin::MakeComboBox(group, qPrintable(choices.name),
                                      QRect(at + QPoint(captionWidth, 0), QSize(width, 21)), choices.items);
  // NoInsert keeps Enter in an editable box from adding the typed text to the list, so the list
  // stays what the table or a library record gave.
  box->setEditable(choices.typed);
  box->setInsertPolicy(QComboBox::NoInsert);
  // Named by its group and caption ("Video BitRate"): the captions repeat.
  label->setBuddy(box);
  // When the parent is not a group box the name is the caption alone; in the Video group "BitRate
  // :" becomes "Video BitRate".
  const auto* groupBox = qobject_cast<QGroupBox*>(group);
  box->setAccessibleName((groupBox ? groupBox->title().trimmed() + u' ' : QString()) +
                         caption.trimmed().remove(u':').trimmed());
  // Only editable boxes have a line edit; it gets the label font and the box's name so the edit
  // field is announced like the box.
  if (box->lineEdit()) {
    box->lineEdit()->setFont(skin::LabelFont());
    box->lineEdit()->setAccessibleName(box->accessibleName());
  }
  // The table's initial choice holds until a library record replaces it.
  box->setCurrentIndex(choices.initial);
  return box;
}

QGroupBox* MakeGroup(QWidget* parent, const char* name, const QString& caption, QRect place) {
  auto* group = new QGroupBox(caption, parent);
  group->setObjectName(QString::fromLatin1(name));
  group->setGeometry(place);
  return group;
}

// Each field present in the record changes only its own part of the box: items replace the whole
// list, an index selects, text sets the edit text or picks a matching entry, and Enabled sets the
// enabled state; an absent field leaves that part as it was.
void ApplyRecord(QComboBox* box, const profiles::SelectorRecord& record) {
  if (record.items) {
    box->clear();
    box->addItems(*record.items);
  }
  // The index is checked after the list is replaced, so it is compared with the new count: three
  // items with index 5 leave no choice (-1).
  if (record.itemIndex) {
    box->setCurrentIndex(*record.itemIndex < box->count() ? *record.itemIndex : -1);
  } else if (record.items) {
    box->setCurrentIndex(-1);
  }
  // On a non-editable box the text picks the entry whose text matches exactly, only when the
  // record gave no index, so a given index wins; no match gives -1.
  if (record.text) {
    if (box->isEditable())
      box->setEditText(*record.text);
    else if (!record.itemIndex)
      box->setCurrentIndex(box->findText(*record.text, Qt::MatchExactly));
  }
  // Records written by WriteSelectorRecord carry Enabled only as false, so applying one of them
  // never re-enables a selector.
  if (record.enabled) box->setEnabled(*record.enabled);
}

}  // namespace

TSettingFrm::TSettingFrm(platform::Dialogs& dialogs, TsaveasFrm& saveas, QWidget* parent)
    : skin::SkinForm(SettingCaption, true, QSize(420, 300), parent), dialogs_(dialogs), saveas_(saveas) {
  setObjectName(QStringLiteral("settingFrm"));
  setModal(true);
  QWidget* c = client();
  Label10 = skin::MakeLabel(c, "Label10", QStringLiteral("Profile:"), QPoint(14, 15));
  profileComBox = skin::MakeComboBox(c, "profileComBox", QRect(62, 12, 344, 21));
  profileComBox->setMaxVisibleItems(20);
  Label10->setBuddy(profileComBox);
  profileComBox->setAccessibleName(QStringLiteral("Profile"));

  videoGroup = MakeGroup(c, "videoGroup", QStringLiteral(" Video "), QRect(10, 44, 400, 88));
  VresolutionCombox = MakeSelector(videoGroup, profiles::ResolutionSlot, QStringLiteral(" Resolution:"), Left, 0);
  VframeRateCombox = MakeSelector(videoGroup, profiles::FrameRateSlot, QStringLiteral("Frame Rate:"), Right, 0);
  VencoderCombox = MakeSelector(videoGroup, profiles::VideoCodecSlot, QStringLiteral(" Encoder: "), Left, 1);
  VBitRateCombox = MakeSelector(videoGroup, profiles::VideoBitRateSlot, QStringLiteral("BitRate :"), Right, 1);

  audioGroup = MakeGroup(c, "audioGroup", QStringLiteral(" Audio "), QRect(10, 142, 400, 88));
  AsampleRateCombox = MakeSelector(audioGroup, profiles::SampleRateSlot, QStringLiteral("Sample Rate:"), Left, 0);
  AChannelCombox = MakeSelector(audioGroup, profiles::ChannelsSlot, QStringLiteral("Channel:"), Right, 0);
  AencoderCombox = MakeSelector(audioGroup, profiles::AudioCodecSlot, QStringLiteral(" Encoder: "), Left, 1);
  ABitRateCombox = MakeSelector(audioGroup, profiles::AudioBitRateSlot, QStringLiteral("BitRate :"), Right, 1);

  // This is the library file's record order, not the screen order (video: resolution, frame rate,
  // bit rate, encoder; audio: encoder, channels, sample rate, bit rate); ReadLibrary and
  // SelectorState pair record i with selectors_[i], so reordering breaks existing files.
  selectors_ = {VresolutionCombox, VframeRateCombox, VBitRateCombox,    VencoderCombox,
                AencoderCombox,    AChannelCombox,   AsampleRateCombox, ABitRateCombox};

  saveasBtn = skin::MakeCaptionButton(c, "saveasBtn", QStringLiteral("Save as"), QRect(10, 252, 80, 25));
  okBtn = skin::MakeCaptionButton(c, "okBtn", QStringLiteral("OK"), QRect(158, 252, 80, 25));
  defaultBtn = skin::MakeCaptionButton(c, "defaultBtn", QStringLiteral("Default"), QRect(244, 252, 80, 25));
  BitBtn3 = skin::MakeCaptionButton(c, "BitBtn3", QStringLiteral("Cancel"), QRect(330, 252, 80, 25));
  setDefaultButton(okBtn);

  // activated: the user's choice only.
  connect(profileComBox, &QComboBox::activated, this, &TSettingFrm::profileComBoxSelect);
  connect(saveasBtn, &QAbstractButton::clicked, this, &TSettingFrm::saveasBtnClick);
  connect(okBtn, &QAbstractButton::clicked, this, &QDialog::accept);
  connect(defaultBtn, &QAbstractButton::clicked, this, &TSettingFrm::defaultBtnClick);
  connect(BitBtn3, &QAbstractButton::clicked, this, &QDialog::reject);
}

void TSettingFrm::showEvent(QShowEvent* event) {
  skin::SkinForm::showEvent(event);
  // Emitted after the base handling, so listeners run once the form is shown.
  emit shown();
}

QString TSettingFrm::ProfileIniFor(int position) const {
  // Which ini holds the profile at a position is decided from ConfigIni and UserProfileIni by
  // profiles::ProfileIniFor.
  return profiles::ProfileIniFor(position, ConfigIni, UserProfileIni);
}

bool TSettingFrm::ReadLibrary(const QString& path) {
  const profiles::LibraryReading reading = profiles::ReadLibraryFile(path);
  // Records read before any damage are applied even when the reading ends in an error; the error
  // is reported after them.
  for (qsizetype i = 0; i < reading.records.size() && i < selectors_.size(); ++i)
    ApplyRecord(selectors_[i], reading.records[i]);
  if (reading.error.isEmpty()) return true;
  dialogs_.message(ApplicationTitle,
                   QStringLiteral("Cannot read the library file\r\n%1\r\n\r\n%2.").arg(path, reading.error),
                   platform::DialogIcon::Error);
  return false;
}

// Every record carries the full item list; the index only when a choice is made, the text only
// when not empty and Enabled only as false, so an enabled selector writes no Enabled at all.
QList<profiles::SelectorRecord> TSettingFrm::SelectorState() const {
  QList<profiles::SelectorRecord> records;
  for (QComboBox* box : selectors_) {
    profiles::SelectorRecord record;
    record.name = box->objectName();
    QStringList items;
    for (int i = 0; i < box->count(); ++i) items.append(box->itemText(i));
    record.items = items;
    if (box->currentIndex() >= 0) record.itemIndex = box->currentIndex();
    if (!box->currentText().isEmpty()) record.text = box->currentText();
    if (!box->isEnabled()) record.enabled = false;
    records.append(record);
  }
  return records;
}

// The item text at position is the profile's section name; its library file name comes from that
// section and is resolved against AppDir. A missing file or a folder is reported and the selectors
// stay unchanged; read errors are reported by ReadLibrary.
bool TSettingFrm::LoadProfileLibrary(int position) {
  const QString name = profileComBox->itemText(position);
  const QString filename = profiles::ReadLibraryFileName(ProfileIniFor(position), name);
  const QString path = profiles::LibraryFileOf(position, filename, AppDir);
  const QFileInfo file(path);
  if (!file.exists() || file.isDir()) {
    dialogs_.message(ApplicationTitle, LibraryMissingText);
    return false;
  }
  return ReadLibrary(path);
}

void TSettingFrm::profileComBoxSelect(int index) {
  // Nothing else changes when the library can't be loaded.
  if (!LoadProfileLibrary(index)) return;
  const QString muti = profiles::ReadProfileString(ProfileIniFor(index), profileComBox->itemText(index),
                                                   QStringLiteral("ResolutionMuti"), QStringLiteral("F"));
  // Only re-enables the resolution selector when the profile's ResolutionMuti reads "T" ("F" when
  // absent); disabling comes only from a library record's Enabled.
  if (muti == QStringLiteral("T")) VresolutionCombox->setEnabled(true);
}

// Reloads the current profile's library, dropping changes made in the selectors; unlike a profile
// choice it doesn't consult ResolutionMuti.
void TSettingFrm::defaultBtnClick() { LoadProfileLibrary(profileComBox->currentIndex()); }

void TSettingFrm::saveasBtnClick() {
  // Each continue opens the Save as dialog again so another name can be given; the method returns
  // on cancel, an empty name, a failed write or success.
  for (;;) {
    if (saveas_.exec() != QDialog::Accepted) return;
    const QString typed = saveas_.profileEdit1->text();
    const QString name = typed.trimmed();
    if (name.isEmpty()) return;
    const QString source = profileComBox->currentText();
    // The new entry keeps the source's "(*." suffix when it has one: source "DVD (*.mpg)" with
    // name "Mine" gives "Mine (*.mpg)"; otherwise the suffix is built from OutputExtOf.
    const qsizetype open = source.indexOf(QStringLiteral("(*."));
    const QString profileName =
        name + u' ' + (open >= 0 ? source.mid(open) : QStringLiteral("(*%1)").arg(profiles::OutputExtOf(source)));
    QStringList list;
    for (int i = 0; i < profileComBox->count(); ++i) list.append(profileComBox->itemText(i));
    const int listed = profiles::ProfilePositionOf(list, profileName);
    // Listed positions below BuiltInProfileCount are refused and the name is asked again.
    if (listed >= 0 && listed < profiles::BuiltInProfileCount) {
      dialogs_.message(ApplicationTitle, BuiltInNameText);
      continue;
    }
    // The profile file finds its sections without regard to case, so a listed
    // profile whose name differs only in case is the one this save rewrites:
    // it is replaced under its own spelling, in its own library file.
    const QString path = ProfileDir + u'/' + (listed >= 0 ? list[listed].left(name.size()) : name);
    // The name becomes a file name in the profile folder: it must stay there.
    if (const QString problem = profiles::LibraryNameProblem(name); !problem.isEmpty()) {
      dialogs_.message(ApplicationTitle,
                       QStringLiteral("Cannot create the library file\r\n%1\r\n\r\n%2.").arg(path, problem),
                       platform::DialogIcon::Error);
      continue;
    }
    // Asks only when the name is listed or the file already exists; any answer but Yes returns to
    // the name dialog.
    if ((listed >= 0 || QFileInfo::exists(path)) &&
        dialogs_.confirm(ApplicationTitle, ReplaceQuestionText + typed + QStringLiteral(" ?"),
                         platform::DialogButton::Yes | platform::DialogButton::No,
                         NoticeAt) != platform::DialogButton::Yes)
      continue;
    // The library file is written before the ini: a failed file write leaves the ini untouched,
    // while a failed ini write leaves the new file in place with the list unchanged.
    if (const auto error = profiles::WriteLibraryFile(path, SelectorState())) {
      dialogs_.message(ApplicationTitle,
                       QStringLiteral("Cannot create the library file\r\n%1\r\n\r\n%2.").arg(path, *error),
                       platform::DialogIcon::Error);
      return;
    }
    if (!WriteUserProfile(profileName, path)) return;
    // Replacing a profile that is listed already keeps its one entry.
    int at = listed;
    if (at < 0) {
      profileComBox->addItem(profileName);
      at = profileComBox->count() - 1;
    }
    // setCurrentIndex doesn't emit activated, so selecting the saved entry doesn't reload its
    // library.
    profileComBox->setCurrentIndex(at);
    ProfilesChanged = true;
    return;
  }
}

// Must run before the list changes: the source section and ini are taken from the current entry,
// which is still the profile the save started from.
bool TSettingFrm::WriteUserProfile(const QString& profileName, const QString& libraryPath) {
  const QString section = profileComBox->currentText();
  const QString sourceIni = ProfileIniFor(profileComBox->currentIndex());
  // Reads a key of the source section, with fallback when it is absent.
  const auto copied = [&](const char* key, const QString& fallback = QString()) {
    return profiles::ReadProfileString(sourceIni, section, QString::fromLatin1(key), fallback);
  };
  // Six keys and ResolutionMuti are copied from the source profile; eight come from the selectors'
  // current texts; filename records the library path.
  const std::pair<const char*, QString> keys[] = {
      {"VBRH", copied("VBRH")},
      {"VBRN", copied("VBRN")},
      {"VBRL", copied("VBRL")},
      {"ABRH", copied("ABRH")},
      {"ABRN", copied("ABRN")},
      {"ABRL", copied("ABRL")},
      {"VideoSize", VresolutionCombox->currentText()},
      {"VFR", VframeRateCombox->currentText()},
      {"VideoCodec", VencoderCombox->currentText()},
      {"VBR", VBitRateCombox->currentText()},
      {"AudioCodec", AencoderCombox->currentText()},
      {"ABR", ABitRateCombox->currentText()},
      {"AC", AChannelCombox->currentText()},
      {"ASR", AsampleRateCombox->currentText()},
      {"ResolutionMuti", copied("ResolutionMuti", QStringLiteral("F"))},
      {"filename", libraryPath},
  };
  // Stops at the first failing key, leaving keys already written in the section; false makes
  // saveasBtnClick return without adding the entry.
  for (const auto& [key, value] : keys) {
    QString problem;
    if (!profiles::WriteProfileString(UserProfileIni, profileName, QString::fromLatin1(key), value, &problem)) {
      dialogs_.message(ApplicationTitle,
                       QStringLiteral("Cannot save the profile in\r\n%1\r\n\r\n%2.").arg(UserProfileIni, problem),
                       platform::DialogIcon::Error);
      return false;
    }
  }
  return true;
}

}  // namespace kiru
