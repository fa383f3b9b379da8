// Recording stand-in for the single-instance rendezvous.
#pragma once

#include <QStringList>
#include <functional>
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
  bool offerFileHandover(const QString& serviceName, std::function<void(const QStringList&)> onFiles) override {
    offeredAs = serviceName;
    handover = std::move(onFiles);
    return offerTaken;
  }
  bool handOverFiles(const QString& serviceName, const QStringList& files) override {
    handedOver.emplace_back(serviceName, files);
    return handoverTaken;
  }

  bool firstCopy = true;      // what acquire() answers
  bool windowFound = true;    // what postToWindowOfClass() answers
  bool offerTaken = true;     // what offerFileHandover() answers
  bool handoverTaken = true;  // what handOverFiles() answers
  QStringList acquired;
  std::vector<std::pair<QString, std::uint32_t>> posted;
  QString offeredAs;
  std::function<void(const QStringList&)> handover;  // the offer's receiver: a test plays a later start with it
  std::vector<std::pair<QString, QStringList>> handedOver;
};

}  // namespace kiru::fakes
