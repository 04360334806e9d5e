/*
 * Keeps a pointer to an environment that turns null when the environment goes away. Each holder
 * lists itself with its environment for as long as it points there, so every change of the pointer
 * has to go through leave() and join().
 */
#include "qapf/EnvironmentHolder.h"

#include "qapf/Environment.h"

namespace qapf {

GenericEnvironmentHolder::GenericEnvironmentHolder(Environment* environment)
    : environment_(environment) {
  join();
}

GenericEnvironmentHolder::GenericEnvironmentHolder(const GenericEnvironmentHolder& other)
    : environment_(other.environment_) {
  join();
}

GenericEnvironmentHolder& GenericEnvironmentHolder::operator=(
    const GenericEnvironmentHolder& other) {
  if (this != &other && environment_ != other.environment_) {
    leave();
    environment_ = other.environment_;
    join();
  }
  return *this;
}

GenericEnvironmentHolder::~GenericEnvironmentHolder() {
  leave();
}

void GenericEnvironmentHolder::join() {
  if (environment_) environment_->holders_.push_back(this);
}

void GenericEnvironmentHolder::leave() {
  // Has to run before the pointer is cleared, which would lose the way to the list.
  if (environment_) environment_->forget_holder(this);
  environment_ = nullptr;
}

}  // namespace qapf
