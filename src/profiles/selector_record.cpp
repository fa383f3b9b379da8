/*
 * Reads and writes the binary component-stream records a library file is made of, one per
 * selector. Each record holds "TPF0", a class name and a component name, then named typed
 * properties up to an empty name, then an empty child list. StreamReader moves a position over the
 * bytes and keeps the first error; a failed read returns false, and each caller passes that up at
 * once. Only Items.Strings, ItemIndex, Text and Enabled are kept; every other property is skipped
 * by its type. StreamWriter writes the same layout, putting in each optional property only when it
 * is set and carries a value worth writing.
 */
#include "profiles/selector_record.h"

#include <QFile>
#include <QFileInfo>
#include <cstdint>
#include <cstring>
#include <limits>

#include "platform/file_replace.h"
#include "profiles/eight_bit_text.h"

namespace kiru::profiles {
namespace {

// Value types of the component stream.
enum ValueType : std::uint8_t {
  // Types missing from this list (5, 10 and above 12) are neither read nor skipped, so a file that
  // uses them fails with "unknown value type".
  vaNull = 0,
  vaList = 1,
  vaInt8 = 2,
  vaInt16 = 3,
  vaInt32 = 4,
  vaString = 6,
  vaIdent = 7,
  vaFalse = 8,
  vaTrue = 9,
  vaSet = 11,
  vaLString = 12,
};

// Compared and written as exactly four bytes; the literal's terminating zero is never part of the
// stream.
constexpr char Signature[] = "TPF0";
// Lists inside lists; the selector's own properties never nest.
constexpr int NestingLimit = 16;

// Reads forward over a borrowed view, whose bytes must outlive the reader.
class StreamReader {
 public:
  explicit StreamReader(QByteArrayView bytes) : bytes_(bytes) {}

  const QString& error() const { return error_; }
  bool failed() const { return !error_.isEmpty(); }

  // Only the first message is kept, so the error names the earliest failure; it always returns
  // false, so callers can write return fail(...).
  bool fail(const QString& why) {
    if (error_.isEmpty()) error_ = why;
    return false;
  }

  bool take(qsizetype n, QByteArrayView& out) {
    // Written as n > size - pos so the sum cannot overflow; a negative n from a bad length fails
    // the same way.
    if (n < 0 || n > bytes_.size() - pos_) return fail(QStringLiteral("the file ends too early"));
    out = bytes_.sliced(pos_, n);
    pos_ += n;
    return true;
  }

  bool byte(std::uint8_t& out) {
    QByteArrayView b;
    if (!take(1, b)) return false;
    out = static_cast<std::uint8_t>(b[0]);
    return true;
  }

  bool shortBytes(QByteArrayView& out) {
    std::uint8_t length = 0;
    // The length byte is unsigned, so a short string holds 0 to 255 bytes.
    return byte(length) && take(length, out);
  }

  bool shortText(QString& out) {
    QByteArrayView b;
    if (!shortBytes(b)) return false;
    out = DecodeText(b);
    return true;
  }

  bool integer(std::uint8_t type, std::int32_t& out) {
    QByteArrayView b;
    switch (type) {
      case vaInt8:
        if (!take(1, b)) return false;
        out = static_cast<std::int8_t>(b[0]);
        return true;
      case vaInt16: {
        if (!take(2, b)) return false;
        // Little-endian: bytes 01 FF give 0xFF01, which as int16 is -255.
        std::uint16_t v = std::uint8_t(b[0]) | std::uint16_t(std::uint8_t(b[1])) << 8;
        out = static_cast<std::int16_t>(v);
        return true;
      }
      case vaInt32: {
        if (!take(4, b)) return false;
        std::uint32_t v = 0;
        // Built from the last byte down, so b[0] ends up lowest: little-endian, like the 16-bit
        // case.
        for (int i = 3; i >= 0; --i) v = v << 8 | std::uint8_t(b[i]);
        out = static_cast<std::int32_t>(v);
        return true;
      }
      default:
        return fail(QStringLiteral("a number was expected"));
    }
  }

  // A text value of type 6 or 12.
  bool text(std::uint8_t type, QString& out) {
    QByteArrayView b;
    if (type == vaString) {
      if (!shortBytes(b)) return false;
    } else if (type == vaLString) {
      std::int32_t length = 0;
      if (!integer(vaInt32, length)) return false;
      // A length past the remaining bytes is caught by take; only a negative one needs its own
      // message.
      if (length < 0) return fail(QStringLiteral("a text has a negative length"));
      if (!take(length, b)) return false;
    } else {
      return fail(QStringLiteral("a text was expected"));
    }
    out = DecodeText(b);
    return true;
  }

  // Reads past one value of the given type.
  bool skip(std::uint8_t type, int depth = 0) {
    QByteArrayView b;
    std::int32_t n = 0;
    QString s;
    switch (type) {
      case vaList: {
        // depth counts list levels, and NestingLimit bounds the recursion a deeply nested file
        // could cause.
        if (depth >= NestingLimit) return fail(QStringLiteral("lists are nested too deeply"));
        for (;;) {
          std::uint8_t inner = 0;
          if (!byte(inner)) return false;
          // A zero byte ends the list; any other byte is the type of the next element.
          if (inner == vaNull) return true;
          if (!skip(inner, depth + 1)) return false;
        }
      }
      case vaInt8:
      case vaInt16:
      case vaInt32:
        return integer(type, n);
      case vaString:
      case vaLString:
        return text(type, s);
      case vaIdent:
        return shortBytes(b);
      case vaFalse:
      case vaTrue:
        return true;
      case vaSet:
        // A set is a run of short names ended by an empty one.
        for (;;) {
          if (!shortBytes(b)) return false;
          if (b.isEmpty()) return true;
        }
      default:
        return fail(QStringLiteral("unknown value type %1").arg(type));
    }
  }

  bool items(std::uint8_t type, QStringList& out) {
    if (type != vaList) return fail(QStringLiteral("Items.Strings is not a list"));
    for (;;) {
      std::uint8_t inner = 0;
      if (!byte(inner)) return false;
      if (inner == vaNull) return true;
      // The limit is checked before each append, so a list of exactly SelectorItemLimit choices
      // still reads.
      if (out.size() >= SelectorItemLimit) return fail(QStringLiteral("the list of choices is too long"));
      QString item;
      if (!text(inner, item)) return false;
      out.append(item);
    }
  }

  bool record(SelectorRecord& out) {
    QByteArrayView signature;
    if (!take(4, signature)) return false;
    // Records follow one another with no separator, so each must begin with the signature.
    if (signature != QByteArrayView(Signature, 4)) return fail(QStringLiteral("a record does not begin with TPF0"));
    if (!shortText(out.className) || !shortText(out.name)) return false;
    for (;;) {
      QByteArrayView nameBytes;
      if (!shortBytes(nameBytes)) return false;
      // An empty property name ends the property list.
      if (nameBytes.isEmpty()) break;
      const QString property = QString::fromLatin1(nameBytes);
      std::uint8_t type = 0;
      if (!byte(type)) return false;
      // Names match without case; a repeated property replaces the earlier value.
      if (property.compare(QStringLiteral("Items.Strings"), Qt::CaseInsensitive) == 0) {
        QStringList list;
        if (!items(type, list)) return false;
        out.items = list;
      } else if (property.compare(QStringLiteral("ItemIndex"), Qt::CaseInsensitive) == 0) {
        std::int32_t index = 0;
        if (!integer(type, index)) return false;
        out.itemIndex = index;
      } else if (property.compare(QStringLiteral("Text"), Qt::CaseInsensitive) == 0) {
        QString shown;
        if (!text(type, shown)) return false;
        out.text = shown;
      } else if (property.compare(QStringLiteral("Enabled"), Qt::CaseInsensitive) == 0) {
        // Enabled carries its value in the type byte itself, with no payload after it.
        if (type != vaFalse && type != vaTrue) return fail(QStringLiteral("Enabled is not true or false"));
        out.enabled = type == vaTrue;
      } else if (!skip(type)) {
        return false;
      }
    }
    std::uint8_t children = 0;
    if (!byte(children)) return false;
    // After the properties only an empty child list may follow; a record with child components is
    // refused.
    if (children != vaNull) return fail(QStringLiteral("the end marker of a record is missing"));
    return true;
  }

 private:
  QByteArrayView bytes_;
  qsizetype pos_ = 0;
  QString error_;
};

class StreamWriter {
 public:
  void byte(std::uint8_t b) { out_.append(static_cast<char>(b)); }

  // Names of classes, components and properties; never longer than 255.
  void shortString(const QByteArray& s) {
    // The cast keeps only the low byte of the size, so callers pass at most 255 bytes; NameBytes
    // ensures that for names.
    byte(static_cast<std::uint8_t>(s.size()));
    out_.append(s);
  }

  void integer(std::int32_t v) {
    // Picks the smallest form that holds v: 100 takes vaInt8 and one byte, 1000 takes vaInt16 with
    // bytes E8 03, 100000 takes vaInt32.
    if (v >= std::numeric_limits<std::int8_t>::min() && v <= std::numeric_limits<std::int8_t>::max()) {
      byte(vaInt8);
      byte(static_cast<std::uint8_t>(v));
    } else if (v >= std::numeric_limits<std::int16_t>::min() && v <= std::numeric_limits<std::int16_t>::max()) {
      byte(vaInt16);
      for (int i = 0; i < 2; ++i) byte(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
    } else {
      byte(vaInt32);
      raw32(static_cast<std::uint32_t>(v));
    }
  }

  void text(const QString& s) {
    const QByteArray utf8 = s.toUtf8();
    // Texts are always written as UTF-8: up to 255 bytes in the short form, longer ones after a
    // four-byte little-endian length.
    if (utf8.size() <= 255) {
      byte(vaString);
      shortString(utf8);
    } else {
      byte(vaLString);
      raw32(static_cast<std::uint32_t>(utf8.size()));
      out_.append(utf8);
    }
  }

  void property(const char* name) { shortString(QByteArray(name)); }

  // Moves the buffer out, leaving the writer empty.
  QByteArray take() { return std::move(out_); }

 private:
  void raw32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) byte(static_cast<std::uint8_t>(v >> (8 * i)));
  }

  QByteArray out_;
};

// Class and component names are identifiers; one read from a foreign file
// may be longer than a short string holds once in UTF-8, and is then cut
// between two characters, so it reads back as the name written.
QByteArray NameBytes(const QString& name) {
  const QByteArray utf8 = name.toUtf8();
  if (utf8.size() <= 255) return utf8;
  qsizetype n = 255;
  while (n > 0 && (static_cast<unsigned char>(utf8[n]) & 0xC0) == 0x80) --n;
  return utf8.left(n);
}

}  // namespace

// Stops at the first bad record and returns the records read so far, with an error that gives its
// 1-based position, e.g. "selector 3 of 8: the file ends too early"; bytes left after count
// records are not looked at.
LibraryReading ReadSelectorRecords(QByteArrayView bytes, int count) {
  LibraryReading reading;
  StreamReader reader(bytes);
  for (int i = 0; i < count; ++i) {
    SelectorRecord record;
    if (!reader.record(record)) {
      reading.error = QStringLiteral("selector %1 of %2: %3").arg(i + 1).arg(count).arg(reader.error());
      return reading;
    }
    reading.records.append(record);
  }
  return reading;
}

QByteArray WriteSelectorRecord(const SelectorRecord& record) {
  StreamWriter w;
  // The four signature characters go out without the literal's zero.
  for (char c : QByteArrayView(Signature, 4)) w.byte(static_cast<std::uint8_t>(c));
  w.shortString(NameBytes(record.className));
  w.shortString(NameBytes(record.name));
  if (record.items) {
    w.property("Items.Strings");
    w.byte(vaList);
    for (const QString& item : *record.items) w.text(item);
    w.byte(vaNull);
  }
  // A negative index (no choice) is left out, so it reads back as unset.
  if (record.itemIndex && *record.itemIndex >= 0) {
    w.property("ItemIndex");
    w.integer(*record.itemIndex);
  }
  if (record.text && !record.text->isEmpty()) {
    w.property("Text");
    w.text(*record.text);
  }
  // Only false is written; true and unset both write nothing and read back as unset.
  if (record.enabled && !*record.enabled) {
    w.property("Enabled");
    w.byte(vaFalse);
  }
  w.byte(vaNull);  // end of the properties
  w.byte(vaNull);  // no child components
  return w.take();
}

QByteArray WriteSelectorRecords(const QList<SelectorRecord>& records) {
  QByteArray bytes;
  for (const SelectorRecord& record : records) bytes += WriteSelectorRecord(record);
  return bytes;
}

LibraryReading ReadLibraryFile(const QString& path) {
  // A fifo or a device would block or never end.
  if (QFileInfo::exists(path) && !QFileInfo(path).isFile()) return {{}, QStringLiteral("it is not a regular file")};
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {{}, file.errorString()};
  // The size is checked before reading and again on the bytes read, since the file can grow in
  // between; reading one byte past the limit is enough to show that it is too long.
  if (file.size() > LibraryFileLimit) return {{}, QStringLiteral("the file is too large to be a library file")};
  const QByteArray bytes = file.read(LibraryFileLimit + 1);
  if (bytes.size() > LibraryFileLimit) return {{}, QStringLiteral("the file is too large to be a library file")};
  return ReadSelectorRecords(bytes);
}

std::optional<QString> WriteLibraryFile(const QString& path, const QList<SelectorRecord>& records) {
  // All records are serialized before the file is touched, and the result of the platform call is
  // returned unchanged.
  return platform::ReplaceFileContent(path, WriteSelectorRecords(records));
}

}  // namespace kiru::profiles
