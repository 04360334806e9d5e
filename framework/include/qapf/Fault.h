#pragma once
// Faults found where raising is not allowed (destructors): they are logged
// as errors on ov::g_log and handed to an optional handler instead of ending
// the process.
#include <exception>
#include <functional>

namespace qapf {

using FaultHandler = std::function<void(const std::exception&)>;

// Installs the handler that hears every reported fault; returns the old one.
FaultHandler set_fault_handler(FaultHandler handler);

// Logs the fault's message as an error and calls the handler, if any.
// Never raises.
void report_fault(const std::exception& fault) noexcept;

}  // namespace qapf
