// A text with a fixed capacity: storing a longer text keeps its first
// Capacity characters and drops the rest, silently.
#pragma once

#include <QString>
#include <cstddef>

#include "app/characters.h"

namespace kiru::jobs {

template <std::size_t Capacity>
class ShortText {
 public:
  static constexpr std::size_t capacity = Capacity;

  ShortText() = default;
  ShortText(const QString& text) : text_(Cut(text)) {}                 // NOLINT: cuts on assignment by design
  ShortText(const char* text) : ShortText(QString::fromUtf8(text)) {}  // NOLINT
  ShortText& operator=(const QString& text) {
    text_ = Cut(text);
    return *this;
  }
  ShortText& operator=(const char* text) { return *this = QString::fromUtf8(text); }

  const QString& text() const { return text_; }
  operator const QString&() const { return text_; }  // NOLINT: reads like the text it holds
  bool isEmpty() const { return text_.isEmpty(); }
  qsizetype size() const { return text_.size(); }

  friend bool operator==(const ShortText& a, const ShortText& b) { return a.text_ == b.text_; }
  friend bool operator==(const ShortText& a, const QString& b) { return a.text_ == b; }

 private:
  static QString Cut(const QString& text) { return kiru::LeftCharacters(text, static_cast<qsizetype>(Capacity)); }

  QString text_;
};

}  // namespace kiru::jobs
