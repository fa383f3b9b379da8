/*
 * Holds the fixed choice lists of the eight selectors and turns a profile section into selector
 * records. ReadProfileChoices reads the normal-level values and the ResolutionMuti flag;
 * LibraryFor walks the table in slot order, pairs each slot with the matching field, and makes one
 * record per selector, or stops at the first value that an untyped selector does not list. The
 * table's order must match the SelectorSlot enum, because slots index it directly.
 */
#include "profiles/selector_choices.h"

#include "profiles/private_profile.h"
#include "profiles/profile_library.h"

namespace kiru::profiles {

const QList<SelectorChoices>& SelectorTable() {
  // Each entry is name, items, initial index and, only for the resolution selector, typed = true;
  // an initial of -1 leaves both bit-rate selectors with no choice.
  static const QList<SelectorChoices> table = {
      {QStringLiteral("VresolutionCombox"),
       {QStringLiteral("Auto"), QStringLiteral("128*96"), QStringLiteral("176*144"), QStringLiteral("320*240"),
        QStringLiteral("352*240"), QStringLiteral("352*288"), QStringLiteral("480*320"), QStringLiteral("640*480"),
        QStringLiteral("704*576"), QStringLiteral("720*406")},
       3,
       true},
      {QStringLiteral("VframeRateCombox"),
       {QStringLiteral("Auto"), QStringLiteral("8"), QStringLiteral("10"), QStringLiteral("12"), QStringLiteral("15"),
        QStringLiteral("20"), QStringLiteral("23.97"), QStringLiteral("24"), QStringLiteral("25"),
        QStringLiteral("29.97"), QStringLiteral("30")},
       0},
      {QStringLiteral("VBitRateCombox"),
       {QStringLiteral("256 kbps"), QStringLiteral("512 kbps"), QStringLiteral("768 kbps"), QStringLiteral("1000 kbps"),
        QStringLiteral("1200 kbps"), QStringLiteral("1500 kbps"), QStringLiteral("2500 kbps")},
       -1},
      {QStringLiteral("VencoderCombox"), {QStringLiteral("mpeg4"), QStringLiteral("h264")}, 0},
      {QStringLiteral("AencoderCombox"), {QStringLiteral("libfaac")}, 0},
      {QStringLiteral("AChannelCombox"), {QStringLiteral("1 Channel Mono"), QStringLiteral("2 Channels Stereo")}, 1},
      {QStringLiteral("AsampleRateCombox"),
       {QStringLiteral("8000 Hz"), QStringLiteral("16000 Hz"), QStringLiteral("22050 Hz"), QStringLiteral("32000 Hz"),
        QStringLiteral("44100 Hz"), QStringLiteral("48000 Hz"), QStringLiteral("54000 Hz"), QStringLiteral("96000 Hz")},
       4},
      {QStringLiteral("ABitRateCombox"),
       {QStringLiteral("32 kbps"), QStringLiteral("40 kbps"), QStringLiteral("48 kbps"), QStringLiteral("56 kbps"),
        QStringLiteral("64 kbps"), QStringLiteral("80 kbps"), QStringLiteral("96 kbps"), QStringLiteral("112 kbps"),
        QStringLiteral("128 kbps"), QStringLiteral("160 kbps"), QStringLiteral("192 kbps"), QStringLiteral("224 kbps"),
        QStringLiteral("256 kbps"), QStringLiteral("320 kbps")},
       -1},
  };
  return table;
}

ProfileChoices ReadProfileChoices(const QString& iniFile, const QString& profileName) {
  // Both levels are Normal, so the bit rates come from the VBRN and ABRN keys.
  const ProfileValues v = ReadProfileValues(iniFile, profileName, QualityLevel::Normal, QualityLevel::Normal);
  ProfileChoices c;
  c.videoSize = v.videoSize;
  c.frameRate = v.frameRate;
  c.videoBitRate = v.videoBitRate;
  c.videoCodec = v.videoCodec;
  c.audioCodec = v.audioCodec;
  c.channels = v.channels;
  c.sampleRate = v.sampleRate;
  c.audioBitRate = v.audioBitRate;
  // Only an exact, case-sensitive "T" enables the selector; a missing key reads as the default
  // "F".
  c.resolutionEnabled = ReadProfileString(iniFile, profileName, QStringLiteral("ResolutionMuti"),
                                          QStringLiteral("F")) == QStringLiteral("T");
  return c;
}

BuiltLibrary LibraryFor(const ProfileChoices& choices) {
  // This array must follow the SelectorSlot order of the table, or a value would be checked
  // against another selector's list.
  const QString values[SelectorCount] = {choices.videoSize,  choices.frameRate,   choices.videoBitRate,
                                         choices.videoCodec, choices.audioCodec,  choices.channels,
                                         choices.sampleRate, choices.audioBitRate};
  BuiltLibrary built;
  for (int slot = 0; slot < SelectorCount; ++slot) {
    const SelectorChoices& selector = SelectorTable()[slot];
    SelectorRecord record;
    record.name = selector.name;
    record.items = selector.items;
    // An empty value leaves text unset, so the record gets no Text property when written.
    if (!values[slot].isEmpty()) record.text = values[slot];
    // Exact, case-sensitive match: "1200 kbps" finds index 4 in the video bit-rate list. An empty
    // value matches nothing, so an empty codec becomes an error, while an empty frame size gives a
    // record with neither text nor index.
    const int index = selector.items.indexOf(values[slot]);
    if (index >= 0) {
      record.itemIndex = index;
    } else if (!selector.typed) {
      // The build stops at the first bad slot; the records appended before it are returned
      // together with the error.
      built.error = QStringLiteral("\"%1\" is not a choice of %2").arg(values[slot], selector.name);
      return built;
    }
    // Only a disabled selector says so; an enabled one keeps its state.
    if (slot == ResolutionSlot && !choices.resolutionEnabled) record.enabled = false;
    built.records.append(record);
  }
  return built;
}

}  // namespace kiru::profiles
