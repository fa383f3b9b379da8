// The INI reader and writer on any file: no crash; a key written reads back,
// no section is lost, and a file written once writes the same way again.
#include "fuzz/fuzz_input.h"
#include "profiles/private_profile.h"

using namespace kiru::profiles;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArrayView before(data, qsizetype(size));
  const QStringList sections = SectionNamesOf(before);
  if (!sections.isEmpty()) ProfileStringOf(before, sections.back(), QStringLiteral("VBRN"), QStringLiteral("x"));
  ProfileStringOf(before, QStringLiteral("Fz"), QStringLiteral("k"), QStringLiteral(" dflt "), 3);

  const std::optional<QByteArray> after = WithProfileString(before, QStringLiteral("Fz"), QStringLiteral("k"), "v");
  if (!after) return 0;
  kiru::fuzz::Require(ProfileStringOf(*after, QStringLiteral("fz"), QStringLiteral("K"), QString()) == "v");
  const QStringList kept = SectionNamesOf(*after);
  for (const QString& section : sections) kiru::fuzz::Require(kept.contains(section));
  kiru::fuzz::Require(WithProfileString(*after, QStringLiteral("Fz"), QStringLiteral("k"), "v") == after);
  return 0;
}
