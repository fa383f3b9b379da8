#include "profiles/private_profile.h"

#include <QFile>
#include <QSaveFile>

#include <optional>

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

struct IniText {
  QStringList lines;
  QString lineEnd = QStringLiteral("\r\n");
};

// CR, LF and CR LF all end a line. A file written with bare LF keeps that.
std::optional<IniText> LoadIni(const QString& file) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
  QByteArray bytes = f.readAll();
  if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
  const QString text = QString::fromUtf8(bytes);
  IniText ini;
  if (!text.contains(u'\r') && text.contains(u'\n')) ini.lineEnd = QStringLiteral("\n");
  QString current;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == u'\r' || c == u'\n') {
      ini.lines.append(current);
      current.clear();
      if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    } else {
      current.append(c);
    }
  }
  if (!current.isEmpty()) ini.lines.append(current);
  return ini;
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

QString ReadProfileString(const QString& file, const QString& section, const QString& key, const QString& defaultValue,
                          int room) {
  QString fallback = defaultValue;
  while (!fallback.isEmpty() && IsBlank(fallback.back())) fallback.chop(1);
  const auto ini = LoadIni(file);
  if (!ini) return CutToRoom(fallback, room);
  if (const qsizetype at = FindKeyLine(ini->lines, section, key); at >= 0)
    return CutToRoom(Unquote(ParseLine(ini->lines[at]).value), room);
  return CutToRoom(fallback, room);
}

QStringList ReadSectionNames(const QString& file) {
  QStringList names;
  const auto ini = LoadIni(file);
  if (!ini) return names;
  for (const QString& raw : ini->lines) {
    const IniLine line = ParseLine(raw);
    if (line.kind == IniLine::Section && !line.name.isEmpty() && !names.contains(line.name, Qt::CaseInsensitive))
      names.append(line.name);
  }
  return names;
}

bool WriteProfileString(const QString& file, const QString& section, const QString& key, const QString& value) {
  if (section.isEmpty() || TrimBlanks(key).isEmpty() || HasLineBreak(section) || HasLineBreak(key) ||
      HasLineBreak(value))
    return false;
  const auto loaded = LoadIni(file);
  if (!loaded && QFile::exists(file)) return false;  // unreadable: never clobber it
  IniText ini = loaded.value_or(IniText{});
  const QString keyLine = TrimBlanks(key) + u'=' + value;

  const qsizetype existing = FindKeyLine(ini.lines, section, key);
  if (existing >= 0) {
    ini.lines[existing] = keyLine;
  } else if (const qsizetype at = NewKeyPlace(ini.lines, section); at >= 0) {
    ini.lines.insert(at, keyLine);
  } else {
    ini.lines.append(u'[' + section + u']');
    ini.lines.append(keyLine);
  }

  QSaveFile out(file);
  if (!out.open(QIODevice::WriteOnly)) return false;
  const QByteArray bytes = (ini.lines.join(ini.lineEnd) + ini.lineEnd).toUtf8();
  if (out.write(bytes) != bytes.size()) return false;
  return out.commit();
}

}  // namespace kiru::profiles
