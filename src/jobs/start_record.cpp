/*
 * Gives the five column titles in JobColumn order, from ColSource to ColStatus.
 */
#include "jobs/start_record.h"

namespace kiru::jobs {

QStringList JobColumnTitles() {
  return {QStringLiteral("Source"), QStringLiteral("File Size"), QStringLiteral("Duration"),
          QStringLiteral("Destination"), QStringLiteral("Status")};
}

}  // namespace kiru::jobs
