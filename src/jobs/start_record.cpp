#include "jobs/start_record.h"

namespace kiru::jobs {

QString StatusPercent(int percent) { return QString::number(percent) + QLatin1Char('%'); }

QStringList JobColumnTitles() {
  return {QStringLiteral("Source"), QStringLiteral("File Size"), QStringLiteral("Duration"),
          QStringLiteral("Destination"), QStringLiteral("Status")};
}

}  // namespace kiru::jobs
