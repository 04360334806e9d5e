#pragma once
#include "qapf/TypeRecord.h"

namespace qapf {

class Environment;

// Base of everything that lives in one environment (models, views). The
// environment is not held; it clears the pointer when it dies first.
class GenericEnvironmentHolder {
  QAPF_ROOT_TYPE_RECORD(GenericEnvironmentHolder)
 public:
  explicit GenericEnvironmentHolder(Environment* environment) : environment_(environment) {}
  virtual ~GenericEnvironmentHolder() = default;
  virtual Environment* get_environment() const { return environment_; }

 private:
  friend class Environment;
  Environment* environment_;
};

}  // namespace qapf
