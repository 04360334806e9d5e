#pragma once
#include "qapf/TypeRecord.h"

namespace qapf {

class Environment;

// Base of everything that lives in one environment (models, views). The
// environment is not held: each holder is known to its environment while
// both live, and when the environment dies first it clears the pointer of
// every holder still alive, listed or detached, so none is left naming
// freed memory.
class GenericEnvironmentHolder {
  QAPF_ROOT_TYPE_RECORD(GenericEnvironmentHolder)
 public:
  explicit GenericEnvironmentHolder(Environment* environment);
  GenericEnvironmentHolder(const GenericEnvironmentHolder& other);
  GenericEnvironmentHolder& operator=(const GenericEnvironmentHolder& other);
  virtual ~GenericEnvironmentHolder();
  virtual Environment* get_environment() const { return environment_; }

 private:
  friend class Environment;
  void join();
  void leave();

  Environment* environment_;
};

}  // namespace qapf
