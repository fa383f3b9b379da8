// Asking the system to power off, hibernate or stand by (the after-done
// actions of a batch).
#pragma once

namespace kiru::platform {

class Power {
 public:
  virtual ~Power() = default;
  // Each returns whether the system accepted the request.
  virtual bool PowerOff() = 0;
  virtual bool Hibernate() = 0;
  virtual bool Suspend() = 0;
};

}  // namespace kiru::platform
