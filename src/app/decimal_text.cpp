#include "app/decimal_text.h"

namespace kiru {

int64_t RoundHalfEven(int64_t num, int64_t den) {
  if (den < 0) {
    num = -num;
    den = -den;
  }
  int64_t q = num / den;
  int64_t r = num % den;
  // Bring the remainder to 0 <= r < den so the comparisons below hold for
  // negative numerators too.
  if (r < 0) {
    q -= 1;
    r += den;
  }
  if (2 * r > den || (2 * r == den && q % 2 != 0)) {
    q += 1;
  }
  return q;
}

std::optional<int64_t> ReadDecimal(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty() || t.size() > 18) {
    return std::nullopt;
  }
  int64_t value = 0;
  for (QChar c : t) {
    if (c < u'0' || c > u'9') {
      return std::nullopt;
    }
    value = value * 10 + (c.unicode() - u'0');
  }
  return value;
}

}  // namespace kiru
