// The eight selectors of the Advanced Profile Settings dialog: their names in
// library-file order, their choice lists and their first choices. The dialog
// is built from this table and the built-in library files are generated from
// it, so the lists live here only.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "profiles/selector_record.h"

namespace kiru::profiles {

// Positions in a library file.
enum SelectorSlot {
  ResolutionSlot,
  FrameRateSlot,
  VideoBitRateSlot,
  VideoCodecSlot,
  AudioCodecSlot,
  ChannelsSlot,
  SampleRateSlot,
  AudioBitRateSlot,
};

struct SelectorChoices {
  QString name;        // the control's name
  QStringList items;   // the choices in order
  int initial = -1;    // the choice before any library file is read
  bool typed = false;  // accepts typed text (the frame size)
};

// All eight, in library-file order.
const QList<SelectorChoices>& SelectorTable();

// A profile's own values as its library file shows them.
struct ProfileChoices {
  QString videoSize;               // VideoSize
  QString frameRate;               // VFR
  QString videoBitRate;            // VBRN
  QString videoCodec;              // VideoCodec
  QString audioCodec;              // AudioCodec
  QString channels;                // AC
  QString sampleRate;              // ASR
  QString audioBitRate;            // ABRN
  bool resolutionEnabled = false;  // ResolutionMuti is "T"
};

// The normal-quality values of a profile section with their defaults.
ProfileChoices ReadProfileChoices(const QString& iniFile, const QString& profileName);

struct BuiltLibrary {
  QList<SelectorRecord> records;
  QString error;  // a value that is none of its selector's choices
};

// The library records of a profile: the table's lists with the profile's
// own values chosen. A frame size that is not in the list is shown as typed
// text; any other value outside its list is an error, so that the shipped
// lists and config.ini cannot drift apart.
BuiltLibrary LibraryFor(const ProfileChoices& choices);

}  // namespace kiru::profiles
