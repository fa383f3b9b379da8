/*
 * Turns the job list into an indented JSON document and reads one back. Each document carries a
 * format name, a version, the closed-normally flag and one object per row. The two field tables
 * drive both directions, so every key written is a key that is read. Reading checks size, syntax,
 * format, version and then each row in turn, and it stops at the first problem with a message for
 * the user. RestoredStatus and SetAsideName serve the start of a run that finds a saved list.
 */
#include "jobs/job_list_file.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <limits>

namespace kiru::jobs {

namespace {

// Says whose file it is, so another program's JSON is never taken for ours.
const QString FormatName = QStringLiteral("KIRU dEdo Video Converter job list");
// Reading demands exactly this value, so a file with any other version is refused as written by
// another version.
constexpr int FormatVersion = 1;
// Far more than any real list (a row is under 2 KiB); a bigger file is not ours.
constexpr qsizetype MaxFileBytes = 64 * 1024 * 1024;
// Matches the five JobColumn columns; a saved row with any other count of texts is refused.
constexpr int ColumnCount = 5;

// One JSON key with a getter and a setter, so one table serves both writing and reading.
struct TextField {
  const char* name;
  QString (*get)(const TStartRecord&);
  void (*set)(TStartRecord&, const QString&);
};

// Member is a pointer to a member; QString(r.*Member) reads a QString and a ShortText alike, and
// the setter's assignment goes through ShortText's cutting operator=.
template <auto Member>
constexpr TextField Text(const char* name) {
  return {name, [](const TStartRecord& r) { return QString(r.*Member); },
          [](TStartRecord& r, const QString& value) { r.*Member = value; }};
}

// The record's texts, in its own order; a longer text than a field holds is
// cut as any assignment to it cuts.
const TextField TextFields[] = {
    Text<&TStartRecord::SourcePath>("SourcePath"),   Text<&TStartRecord::SourceDuration>("SourceDuration"),
    Text<&TStartRecord::StartTime>("StartTime"),     Text<&TStartRecord::ClipLength>("ClipLength"),
    Text<&TStartRecord::ProfileName>("ProfileName"), Text<&TStartRecord::OutputExt>("OutputExt"),
    Text<&TStartRecord::VideoSize>("VideoSize"),     Text<&TStartRecord::FrameRate>("FrameRate"),
    Text<&TStartRecord::VideoCodec>("VideoCodec"),   Text<&TStartRecord::VideoBitRate>("VideoBitRate"),
    Text<&TStartRecord::SampleRate>("SampleRate"),   Text<&TStartRecord::Channels>("Channels"),
    Text<&TStartRecord::AudioCodec>("AudioCodec"),   Text<&TStartRecord::AudioBitRate>("AudioBitRate"),
    Text<&TStartRecord::CropTop>("CropTop"),         Text<&TStartRecord::CropLeft>("CropLeft"),
    Text<&TStartRecord::CropRight>("CropRight"),     Text<&TStartRecord::CropBottom>("CropBottom"),
    Text<&TStartRecord::OutputPath>("OutputPath"),
};

// Bounds are inclusive: a value equal to least or most is accepted.
struct NumberField {
  const char* name;
  std::int32_t TStartRecord::*member;
  std::int32_t least;
  std::int32_t most;
};

// The record's numbers with the values the rest of the program can take.
const NumberField NumberFields[] = {
    {"SourceWidth", &TStartRecord::SourceWidth, 0, std::numeric_limits<std::int32_t>::max()},
    {"SourceHeight", &TStartRecord::SourceHeight, 0, std::numeric_limits<std::int32_t>::max()},
    {"ZoomMode", &TStartRecord::ZoomMode, ZoomFullScreen, Zoom4by3},
    {"Volume", &TStartRecord::Volume, 0, 400},
};

// One to six digits and a percent sign: "57%" and "100%" match, while "%", "57 %" and "1234567%"
// do not.
bool IsPercentage(const QString& status) {
  static const QRegularExpression percentage(QStringLiteral("^[0-9]{1,6}%$"));
  return percentage.match(status).hasMatch();
}

// StatusDone ("100%") and StatusStarted ("0%") pass as percentages.
bool IsStatusWord(const QString& status) {
  return status == StatusReady || status == StatusFailed || IsPercentage(status);
}

QJsonObject RecordObject(const TStartRecord& record) {
  QJsonObject object;
  for (const TextField& field : TextFields) object.insert(QLatin1String(field.name), field.get(record));
  for (const NumberField& field : NumberFields) object.insert(QLatin1String(field.name), record.*field.member);
  return object;
}

// The record of one row, or the name of the first field that is missing or
// out of shape.
std::optional<TStartRecord> ReadRecord(const QJsonObject& object, QString& wrong) {
  TStartRecord record;
  for (const TextField& field : TextFields) {
    const QJsonValue value = object.value(QLatin1String(field.name));
    // A missing key gives an undefined value, which is not a string, so a missing field and a
    // field of the wrong type fail alike.
    if (!value.isString()) {
      wrong = QLatin1String(field.name);
      return std::nullopt;
    }
    field.set(record, value.toString());
  }
  for (const NumberField& field : NumberFields) {
    const QJsonValue value = object.value(QLatin1String(field.name));
    // The default only fills in for a missing key, and isDouble rejects that case anyway; the
    // floor test rejects fractions, so Volume 100.5 fails, 400 passes and 401 fails.
    const double number = value.toDouble(-1.0);
    if (!value.isDouble() || number != std::floor(number) || number < field.least || number > field.most) {
      wrong = QLatin1String(field.name);
      return std::nullopt;
    }
    // The bounds lie within int32, so the cast keeps the value exactly.
    record.*field.member = static_cast<std::int32_t>(number);
  }
  // Without these the row could not convert at all.
  if (record.SourcePath.isEmpty()) wrong = QStringLiteral("SourcePath");
  // When both paths are empty, the name reported is OutputPath, because it is set last.
  if (record.OutputPath.isEmpty()) wrong = QStringLiteral("OutputPath");
  if (!wrong.isEmpty()) return std::nullopt;
  return record;
}

JobListReading Problem(const QString& problem) { return {std::nullopt, problem}; }

}  // namespace

// Rows are written in list order; the texts go out as they are, without checking their count.
QByteArray WriteJobList(const SavedJobList& list) {
  QJsonArray rows;
  for (const SavedRow& row : list.rows) {
    QJsonObject object;
    object.insert(QStringLiteral("texts"), QJsonArray::fromStringList(row.texts));
    object.insert(QStringLiteral("hint"), row.hint);
    object.insert(QStringLiteral("record"), RecordObject(row.record));
    rows.append(object);
  }
  QJsonObject root;
  root.insert(QStringLiteral("format"), FormatName);
  root.insert(QStringLiteral("version"), FormatVersion);
  root.insert(QStringLiteral("closedNormally"), list.closedNormally);
  root.insert(QStringLiteral("rows"), rows);
  return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

JobListReading ReadJobList(const QByteArray& bytes) {
  // Checked before parsing, so an oversized file is never parsed.
  if (bytes.size() > MaxFileBytes) return Problem(QStringLiteral("the file is far too big for a job list"));
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
  if (error.error != QJsonParseError::NoError) {
    return Problem(QStringLiteral("the file is damaged (%1 at byte %2)").arg(error.errorString()).arg(error.offset));
  }
  // object() of a document that is not an object is empty; the isObject test in the same condition
  // refuses that case.
  const QJsonObject root = document.object();
  if (!document.isObject() || root.value(QStringLiteral("format")).toString() != FormatName) {
    return Problem(QStringLiteral("the file is not a job list of this program"));
  }
  // A missing version reads as 0, so it is reported as another version.
  if (root.value(QStringLiteral("version")).toDouble() != FormatVersion) {
    return Problem(QStringLiteral("the job list was written by another version of this program"));
  }
  const QJsonValue closed = root.value(QStringLiteral("closedNormally"));
  const QJsonValue rows = root.value(QStringLiteral("rows"));
  if (!closed.isBool() || !rows.isArray()) return Problem(QStringLiteral("the file is damaged (no list of rows)"));

  SavedJobList list;
  list.closedNormally = closed.toBool();
  const QJsonArray array = rows.toArray();
  // The first bad row ends the whole reading; no partial list is returned.
  for (qsizetype i = 0; i < array.size(); ++i) {
    // Rows are counted from 1; each message closes the parenthesis itself.
    const QString where = QStringLiteral("the file is damaged (row %1").arg(i + 1);
    const QJsonObject object = array.at(i).toObject();
    const QJsonArray texts = object.value(QStringLiteral("texts")).toArray();
    const QJsonValue hint = object.value(QStringLiteral("hint"));
    SavedRow row;
    // Filled before the checks; the size check below guarantees that ColStatus (4) is in range
    // when it is read.
    for (const QJsonValue& text : texts) row.texts << text.toString();
    if (!array.at(i).isObject() || texts.size() != ColumnCount ||
        !std::all_of(texts.begin(), texts.end(), [](const QJsonValue& v) { return v.isString(); }) ||
        !hint.isString()) {
      return Problem(where + QStringLiteral(")"));
    }
    if (!IsStatusWord(row.texts.at(ColStatus))) return Problem(where + QStringLiteral(": its status)"));
    QString wrong;
    // A missing "record" gives an empty object, which fails on SourcePath, the first text field.
    std::optional<TStartRecord> record = ReadRecord(object.value(QStringLiteral("record")).toObject(), wrong);
    if (!record) return Problem(where + QStringLiteral(": ") + wrong + u')');
    row.hint = hint.toString();
    row.record = std::move(*record);
    list.rows.push_back(std::move(row));
  }
  // An empty problem goes with a list.
  return {std::move(list), QString()};
}

// "100%" and the failed word are kept; "57%", "0%" and "ready" all give StatusReady.
QString RestoredStatus(const QString& saved) {
  return saved == StatusDone || saved == StatusFailed ? saved : StatusReady;
}

// Tries "<path>.unreadable", then "<path>.unreadable-2" up to "-1000", which makes a thousand
// names in all.
QString SetAsideName(const QString& path, const std::function<bool(const QString&)>& taken) {
  const QString first = path + QStringLiteral(".unreadable");
  if (!taken(first)) return first;
  for (int n = 2; n <= 1000; ++n) {
    if (const QString name = first + QStringLiteral("-%1").arg(n); !taken(name)) return name;
  }
  return {};
}

}  // namespace kiru::jobs
