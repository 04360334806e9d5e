#pragma once

namespace qapf {

// Base of every notification record a model sends to its views; receivers
// test the dynamic type and ignore records they do not know.
struct tNotifyViewParameter {
  virtual ~tNotifyViewParameter() = default;
};

}  // namespace qapf
