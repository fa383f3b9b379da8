// Recording stand-in for the single-instance rendezvous.
#pragma once

#include <QStringList>
#include <utility>
#include <vector>

#include "platform/single_instance.h"

namespace kiru::fakes {

class FakeSingleInstance : public platform::SingleInstance {
 public:
  bool acquire(const QString& name) override {
    acquired << name;
    return firstCopy;
  }
  bool postToWindowOfClass(const QString& windowClass, std::uint32_t message) override {
    posted.emplace_back(windowClass, message);
    return windowFound;
  }

  bool firstCopy = true;    // what acquire() answers
  bool windowFound = true;  // what postToWindowOfClass() answers
  QStringList acquired;
  std::vector<std::pair<QString, std::uint32_t>> posted;
};

}  // namespace kiru::fakes
