/*
 * Checks the reader and writer of selector library files. Each file is a run of component records:
 * "TPF0", a class name and an object name as short strings, then typed properties ended by two
 * zero bytes. The reader keeps a selector's name, class, items, item index, text and enabled flag,
 * and steps past every other value type. At the first damage it stops, returning the records read
 * so far and an error naming the failing selector. Written records must read back equal and write
 * again to the same bytes. Files on disk, including the shipped built-in ones, are compared with
 * the choice table and config.ini.
 */
#include "profiles/selector_record.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

#include "profiles/private_profile.h"
#include "profiles/profile_library.h"
#include "profiles/selector_choices.h"

using namespace kiru::profiles;

namespace {

// Builds component-stream bytes by hand, so the tests don't lean on the writer.
struct Bytes {
  // Builder for record bytes. Each method appends and returns itself so that calls chain.
  QByteArray b;
  Bytes& raw(const QByteArray& s) {
    b += s;
    return *this;
  }
  Bytes& u8(int v) {
    b += char(v);
    return *this;
  }
  Bytes& i32(qint32 v) {
    // Little-endian, low byte first: i32(7) appends 07 00 00 00 and i32(-1) appends four FF bytes.
    for (int i = 0; i < 4; ++i) b += char(quint32(v) >> (8 * i));
    return *this;
  }
  // A short string has one length byte, so it holds at most 255 bytes.
  Bytes& sstr(const QByteArray& s) { return u8(int(s.size())).raw(s); }
  Bytes& head(const QByteArray& name) { return raw("TPF0").sstr("TsuiComboBox").sstr(name); }
  // Writes only the property name and type byte; the caller appends the value.
  Bytes& prop(const QByteArray& name, int type) { return sstr(name).u8(type); }
  Bytes& end() { return u8(0).u8(0); }
};

// An unset optional stands for a property absent from the record.
SelectorRecord Record(const QString& name, QStringList items, std::optional<int> index, std::optional<QString> text,
                      std::optional<bool> enabled) {
  SelectorRecord r;
  r.name = name;
  r.items = std::move(items);
  r.itemIndex = index;
  r.text = std::move(text);
  r.enabled = enabled;
  return r;
}

TEST(SelectorRecord, EverySelectorRoundTrips) {
  QList<SelectorRecord> records;
  for (const SelectorChoices& s : SelectorTable()) {
    // A negative initial picks the first item, and the text is always the chosen item.
    const int index = s.initial >= 0 ? s.initial : 0;
    records.append(Record(s.name, s.items, index, s.items[index], std::nullopt));
  }
  // The resolution slot has no index, a text not among its items, and an explicit false, so absent
  // and false both make a round trip.
  records[ResolutionSlot] = Record(records[ResolutionSlot].name, SelectorTable()[ResolutionSlot].items, std::nullopt,
                                   QStringLiteral("400*300"), false);
  // Non-ASCII, a text longer than a short string holds, an index past 127.
  QStringList many;
  for (int i = 0; i < 300; ++i) many << QString::number(i);
  // 300 items put the index at 299, past 127, and 300 characters exceed a short string's 255, so
  // the writer must use a long string.
  records[VideoBitRateSlot] = Record(QStringLiteral("VBitRateCombox"), many, 299, QString(300, u'x'), std::nullopt);
  records[ChannelsSlot] =
      Record(QStringLiteral("AChannelCombox"), {QString::fromUtf8("Kan\xC3\xA4le \xE5\xA3\xB0\xE9\x81\x93"), QString()},
             1, std::nullopt, std::nullopt);

  const QByteArray bytes = WriteSelectorRecords(records);
  const LibraryReading back = ReadSelectorRecords(bytes);
  EXPECT_EQ(back.error, QString());
  EXPECT_EQ(back.records, records);
  // Writing what was read must reproduce the same bytes exactly.
  EXPECT_EQ(WriteSelectorRecords(back.records), bytes);
}

TEST(SelectorRecord, ReadsPastEveryValueTypeAndAppliesStateProperties) {
  Bytes b;
  // ItemIndex comes before the items and is still applied. Left, Width, Hint, Style, ParentFont,
  // ShowHint, Anchors, Font.Name and Extra.Strings, including its nested list, are skipped by
  // their types alone. Enabled written with type 8 reads as false.
  b.head("VresolutionCombox")
      .prop("ItemIndex", 3)
      .raw(QByteArray("\x01\x00", 2))  // int16 1, before the items
      .prop("Left", 2)
      .u8(0xF6)  // int8 -10
      .prop("Width", 4)
      .i32(-70000)  // int32
      .prop("Hint", 6)
      .sstr("caf\xE9")  // Windows-1252 text
      .prop("Style", 7)
      .sstr("csDropDown")     // identifier
      .prop("ParentFont", 8)  // false
      .prop("ShowHint", 9)    // true
      .prop("Anchors", 11)
      .sstr("akLeft")
      .sstr("akTop")
      .u8(0)  // set
      .prop("Font.Name", 12)
      .i32(5)
      .raw("Arial")  // long string
      .prop("Extra.Strings", 1)
      .u8(1)
      .u8(2)
      .u8(5)
      .u8(0)
      .u8(6)
      .sstr("x")
      .u8(0)  // nested list
      .prop("Items.Strings", 1)
      .u8(6)
      .sstr("Auto")
      .u8(12)
      .i32(7)
      .raw("320*240")
      .u8(0)
      .prop("Text", 12)
      .i32(7)
      .raw("400*300")
      .prop("Enabled", 8)
      .end();
  const LibraryReading r = ReadSelectorRecords(b.b, 1);
  ASSERT_EQ(r.error, QString());
  ASSERT_EQ(r.records.size(), 1);
  EXPECT_EQ(r.records[0], Record("VresolutionCombox", {"Auto", "320*240"}, 1, QStringLiteral("400*300"), false));
  EXPECT_EQ(r.records[0].className, QStringLiteral("TsuiComboBox"));

  Bytes c;
  // An int32 index of -1 is kept as -1, not taken as absent. A text whose bytes are valid UTF-8 is
  // read as UTF-8. Items and Enabled were not written, so both stay unset.
  c.head("X").prop("ItemIndex", 4).i32(-1).prop("Hint", 6).sstr("caf\xE9").prop("Text", 6).sstr("caf\xC3\xA9").end();
  const LibraryReading s = ReadSelectorRecords(c.b, 1);
  ASSERT_EQ(s.records.size(), 1);
  EXPECT_EQ(s.records[0].itemIndex, -1);
  EXPECT_EQ(s.records[0].text, QString::fromUtf8("caf\xC3\xA9"));
  EXPECT_FALSE(s.records[0].items.has_value());
  EXPECT_FALSE(s.records[0].enabled.has_value());
}

// A damaged or hostile file keeps the records before the damage and says why.
TEST(SelectorRecord, DamagedFilesStopWithAReason) {
  // One complete record with a single item "x", used as the good part before each damage.
  const QByteArray good = Bytes().head("A").prop("Items.Strings", 1).u8(6).sstr("x").u8(0).end().b;
  QByteArray hugeList = Bytes().head("B").prop("Items.Strings", 1).b;
  // One more item than SelectorItemLimit, each a type-6 short string "y".
  for (int i = 0; i <= SelectorItemLimit; ++i) hugeList += QByteArray("\x06\x01y", 3);
  // 100 list-type bytes in a row, each opening a list inside the one before.
  QByteArray deep = Bytes().head("B").prop("Deep", 1).b + QByteArray(100, '\x01');
  struct Case {
    const char* what;
    QByteArray bytes;
    int kept;
    const char* reason;
  } cases[] = {
      {"empty file", {}, 0, "ends too early"},
      {"not a stream", "PK\x03\x04zip", 0, "TPF0"},
      {"cut in a record", (good + good).left(good.size() + 9), 1, "ends too early"},
      {"short string past the end", good + Bytes().raw("TPF0").u8(200).raw("Tsui").b, 1, "ends too early"},
      {"long string past the end", good + Bytes().head("B").prop("Text", 12).i32(0x7FFFFFFF).raw("abc").b, 1,
       "ends too early"},
      {"negative length", Bytes().head("B").prop("Text", 12).i32(-5).end().b, 0, "negative"},
      {"unknown type", good + good + Bytes().head("C").prop("Left", 5).raw("0123456789").end().b, 2,
       "unknown value type 5"},
      {"huge list", good + hugeList, 1, "too long"},
      {"deep lists", deep, 0, "nested"},
      {"missing end marker", Bytes().head("B").u8(0).raw("TPF0").b, 0, "end marker"},
      {"no end at all", good + Bytes().head("B").prop("ShowHint", 9).b, 1, "ends too early"},
      {"items not a list", Bytes().head("B").prop("Items.Strings", 6).sstr("x").end().b, 0, "not a list"},
      {"item not a text", Bytes().head("B").prop("Items.Strings", 1).u8(9).u8(0).end().b, 0, "text"},
      {"index not a number", Bytes().head("B").prop("ItemIndex", 6).sstr("1").end().b, 0, "number"},
      {"enabled not true or false", Bytes().head("B").prop("Enabled", 2).u8(0).end().b, 0, "true or false"},
  };
  // Each error starts with "selector N of 8", where N is one past the kept count, i.e. the record
  // that failed.
  for (const Case& c : cases) {
    const LibraryReading r = ReadSelectorRecords(c.bytes);
    EXPECT_EQ(r.records.size(), c.kept) << c.what;
    EXPECT_TRUE(r.error.contains(QString::fromLatin1(c.reason))) << c.what << ": " << r.error.toStdString();
    EXPECT_TRUE(r.error.startsWith(QStringLiteral("selector %1 of 8").arg(c.kept + 1))) << c.what;
  }
}

// LibraryFor builds one record per selector. WriteLibraryFile returns nullopt on success and an
// error otherwise.
TEST(SelectorRecord, LibraryFilesOnDisk) {
  QTemporaryDir dir;
  const QString path = dir.filePath("My dEdo");
  const QList<SelectorRecord> records = LibraryFor(ProfileChoices{"400*300", "Auto", "512 kbps", "mpeg4", "libfaac",
                                                                  "2 Channels Stereo", "44100 Hz", "128 kbps", true})
                                            .records;
  ASSERT_EQ(records.size(), SelectorCount);
  EXPECT_EQ(WriteLibraryFile(path, records), std::nullopt);
  EXPECT_EQ(ReadLibraryFile(path).records, records);

  EXPECT_NE(WriteLibraryFile(dir.filePath("no/such/folder/x"), records), std::nullopt);
  EXPECT_FALSE(ReadLibraryFile(dir.filePath("missing")).error.isEmpty());
  EXPECT_TRUE(ReadLibraryFile(dir.path()).error.contains("not a regular file"));
  QFile big(dir.filePath("big"));
  ASSERT_TRUE(big.open(QIODevice::WriteOnly));
  // resize gives a file one byte over LibraryFileLimit without writing content.
  big.resize(LibraryFileLimit + 1);
  big.close();
  EXPECT_TRUE(ReadLibraryFile(big.fileName()).error.contains("too large"));
}

// The built-in library files that ship are the choice table with each
// profile's own values from config.ini chosen.
TEST(SelectorRecord, ShippedLibraryFilesHoldTheTable) {
  const QString config = QStringLiteral(KIRU_SOURCE_DIR "/data/Config/config.ini");
  for (const QString& profile : BuiltInProfileNames()) {
    SCOPED_TRACE(profile.toStdString());
    // Position 0 marks the config filename as built-in, so it is joined onto KIRU_APPDIR.
    const QString file = LibraryFileOf(0, ReadProfileString(config, profile, "filename", ""), KIRU_APPDIR);
    const LibraryReading shipped = ReadLibraryFile(file);
    ASSERT_EQ(shipped.error, QString()) << file.toStdString();
    ASSERT_EQ(shipped.records, LibraryFor(ReadProfileChoices(config, profile)).records);

    // Listed in slot order. Only VFR falls back to "Auto"; the others fall back to empty.
    const QString own[SelectorCount] = {
        ReadProfileString(config, profile, "VideoSize", ""),  ReadProfileString(config, profile, "VFR", "Auto"),
        ReadProfileString(config, profile, "VBRN", ""),       ReadProfileString(config, profile, "VideoCodec", ""),
        ReadProfileString(config, profile, "AudioCodec", ""), ReadProfileString(config, profile, "AC", ""),
        ReadProfileString(config, profile, "ASR", ""),        ReadProfileString(config, profile, "ABRN", "")};
    for (int slot = 0; slot < SelectorCount; ++slot) {
      const SelectorRecord& r = shipped.records[slot];
      EXPECT_EQ(r.name, SelectorTable()[slot].name);
      EXPECT_EQ(r.items, SelectorTable()[slot].items);
      ASSERT_TRUE(r.itemIndex.has_value()) << r.name.toStdString();
      EXPECT_EQ(r.items->at(*r.itemIndex), own[slot]) << r.name.toStdString();
    }
    const bool enabled = ReadProfileString(config, profile, "ResolutionMuti", "F") == "T";
    // The resolution selector carries an explicit false only when ResolutionMuti is not "T". With
    // "T" the flag is absent.
    EXPECT_EQ(shipped.records[ResolutionSlot].enabled, enabled ? std::nullopt : std::optional(false));
  }
}

}  // namespace
