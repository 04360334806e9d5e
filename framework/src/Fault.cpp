#include "qapf/Fault.h"

#include "qapf/LogStream.h"

namespace qapf {

namespace {
FaultHandler& handler_slot() {
  static FaultHandler handler;
  return handler;
}
}  // namespace

FaultHandler set_fault_handler(FaultHandler handler) {
  FaultHandler old = std::move(handler_slot());
  handler_slot() = std::move(handler);
  return old;
}

void report_fault(const std::exception& fault) noexcept {
  try {
    ov::g_log << fault.what() << logging::error;
    if (handler_slot()) handler_slot()(fault);
  } catch (...) {
    // A fault report must never raise out of a destructor.
  }
}

}  // namespace qapf
