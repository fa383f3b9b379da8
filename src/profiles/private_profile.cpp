#include "profiles/private_profile.h"

#include <QFile>
#include <QSet>
#include <optional>

#include "platform/file_replace.h"
#include "profiles/eight_bit_text.h"

namespace kiru::profiles {
namespace {

bool IsBlank(QChar c) { return c == u' ' || c == u'\t'; }

QString TrimBlanks(QStringView s) {
  qsizetype b = 0;
  qsizetype e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return s.mid(b, e - b).toString();
}

// One line of a profile file as the reader sees it.
struct IniLine {
  enum Kind { Other, Section, Key } kind = Other;
  QString name;   // section name or key, blanks removed
  QString value;  // key value, blanks removed
};

IniLine ParseLine(const QString& raw) {
  const QString line = TrimBlanks(raw);
  IniLine parsed;
  if (line.startsWith(u'[')) {
    const qsizetype close = line.indexOf(u']');
    parsed.kind = IniLine::Section;
    parsed.name = TrimBlanks(QStringView(line).mid(1, close < 0 ? -1 : close - 1));
    return parsed;
  }
  if (line.startsWith(u';')) return parsed;
  const qsizetype eq = line.indexOf(u'=');
  if (eq <= 0) return parsed;
  parsed.kind = IniLine::Key;
  parsed.name = TrimBlanks(QStringView(line).left(eq));
  parsed.value = TrimBlanks(QStringView(line).mid(eq + 1));
  return parsed;
}

// A file as lines with their own endings and the encoding it came in, so that
// writing one key gives back every other byte as it was.
struct IniText {
  QStringList lines;
  QStringList ends;                          // each line's ending; the last may have none
  QString lineEnd = QStringLiteral("\r\n");  // for lines we add
  bool byteOrderMark = false;
  bool windows1252 = false;  // the file was not valid UTF-8
};

// CR, LF and CR LF all end a line. New lines take the file's first ending.
IniText ParseIni(QByteArray bytes) {
  IniText ini;
  ini.byteOrderMark = bytes.startsWith("\xEF\xBB\xBF");
  if (ini.byteOrderMark) bytes.remove(0, 3);
  ini.windows1252 = !IsValidUtf8(bytes);
  const QString text = ini.windows1252 ? FromWindows1252(bytes) : QString::fromUtf8(bytes);
  bool endSeen = false;
  qsizetype start = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c != u'\r' && c != u'\n') continue;
    const qsizetype endLength = (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ? 2 : 1;
    ini.lines.append(text.mid(start, i - start));
    ini.ends.append(text.mid(i, endLength));
    if (!endSeen) ini.lineEnd = ini.ends.back();
    endSeen = true;
    i += endLength - 1;
    start = i + 1;
  }
  if (start < text.size()) {
    ini.lines.append(text.mid(start));
    ini.ends.append(QString());
  }
  return ini;
}

std::optional<QByteArray> LoadBytes(const QString& file) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
  return f.readAll();
}

void InsertLine(IniText& ini, qsizetype at, const QString& line) {
  if (at > 0 && ini.ends[at - 1].isEmpty()) ini.ends[at - 1] = ini.lineEnd;
  ini.lines.insert(at, line);
  ini.ends.insert(at, ini.lineEnd);
}

// The file's bytes in the encoding it was read in; empty when a text holds a
// character that encoding can't store.
std::optional<QByteArray> EncodeIni(const IniText& ini) {
  QString text;
  for (qsizetype i = 0; i < ini.lines.size(); ++i) text += ini.lines[i] + ini.ends[i];
  std::optional<QByteArray> bytes = ini.windows1252 ? ToWindows1252(text) : std::optional(text.toUtf8());
  if (bytes && ini.byteOrderMark) bytes->prepend("\xEF\xBB\xBF");
  return bytes;
}

bool SameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

QString CutToRoom(QString s, int room) {
  if (s.size() <= room) return s;
  qsizetype n = qMax(room, 0);
  if (n == 0) return QString();
  if (s[n - 1].isHighSurrogate()) --n;  // never leave half a character
  return s.left(n);
}

QString Unquote(const QString& v) {
  if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
    return v.mid(1, v.size() - 2);
  return v;
}

bool HasLineBreak(const QString& s) { return s.contains(u'\r') || s.contains(u'\n'); }

// Index of the line that a read of key in section would find, or -1.
qsizetype FindKeyLine(const QStringList& lines, const QString& section, const QString& key) {
  bool inSection = false;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const IniLine line = ParseLine(lines[i]);
    if (line.kind == IniLine::Section)
      inSection = SameName(line.name, section);
    else if (inSection && line.kind == IniLine::Key && SameName(line.name, key))
      return i;
  }
  return -1;
}

// Where a new key of section goes: after the last key line of the first
// section of that name (after its header when it has none); -1 without one.
qsizetype NewKeyPlace(const QStringList& lines, const QString& section) {
  qsizetype place = -1;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const IniLine line = ParseLine(lines[i]);
    if (line.kind == IniLine::Section) {
      if (place >= 0) break;
      if (SameName(line.name, section)) place = i + 1;
    } else if (place >= 0 && line.kind == IniLine::Key) {
      place = i + 1;
    }
  }
  return place;
}

}  // namespace

QString ProfileStringOf(QByteArrayView bytes, const QString& section, const QString& key, const QString& defaultValue,
                        int room) {
  const IniText ini = ParseIni(bytes.toByteArray());
  if (const qsizetype at = FindKeyLine(ini.lines, section, key); at >= 0)
    return CutToRoom(Unquote(ParseLine(ini.lines[at]).value), room);
  QString fallback = defaultValue;
  while (!fallback.isEmpty() && IsBlank(fallback.back())) fallback.chop(1);
  return CutToRoom(fallback, room);
}

QStringList SectionNamesOf(QByteArrayView bytes) {
  QStringList names;
  QSet<QString> seen;  // folded names: a hand-made file may hold thousands
  for (const QString& raw : ParseIni(bytes.toByteArray()).lines) {
    const IniLine line = ParseLine(raw);
    if (line.kind != IniLine::Section || line.name.isEmpty()) continue;
    const QString folded = line.name.toCaseFolded();
    if (seen.contains(folded)) continue;
    seen.insert(folded);
    names.append(line.name);
  }
  return names;
}

std::optional<QByteArray> WithProfileString(QByteArrayView bytes, const QString& section, const QString& key,
                                            const QString& value) {
  if (section.isEmpty() || TrimBlanks(key).isEmpty() || HasLineBreak(section) || HasLineBreak(key) ||
      HasLineBreak(value))
    return std::nullopt;
  IniText ini = ParseIni(bytes.toByteArray());
  const QString keyLine = TrimBlanks(key) + u'=' + value;
  const qsizetype existing = FindKeyLine(ini.lines, section, key);
  if (existing >= 0) {
    ini.lines[existing] = keyLine;
  } else if (const qsizetype at = NewKeyPlace(ini.lines, section); at >= 0) {
    InsertLine(ini, at, keyLine);
  } else {
    InsertLine(ini, ini.lines.size(), u'[' + section + u']');
    InsertLine(ini, ini.lines.size(), keyLine);
  }
  return EncodeIni(ini);
}

QString ReadProfileString(const QString& file, const QString& section, const QString& key, const QString& defaultValue,
                          int room) {
  return ProfileStringOf(LoadBytes(file).value_or(QByteArray()), section, key, defaultValue, room);
}

QStringList ReadSectionNames(const QString& file) { return SectionNamesOf(LoadBytes(file).value_or(QByteArray())); }

bool WriteProfileString(const QString& file, const QString& section, const QString& key, const QString& value,
                        QString* problem) {
  const auto fail = [problem](const QString& why) {
    if (problem) *problem = why;
    return false;
  };
  const auto loaded = LoadBytes(file);
  if (!loaded && QFile::exists(file)) return fail(QStringLiteral("it can't be read"));  // never clobber it
  const std::optional<QByteArray> bytes = WithProfileString(loaded.value_or(QByteArray()), section, key, value);
  if (!bytes) return fail(QStringLiteral("the value can't be kept in the file"));
  if (const std::optional<QString> failure = platform::ReplaceFileContent(file, *bytes)) return fail(*failure);
  return true;
}

}  // namespace kiru::profiles
