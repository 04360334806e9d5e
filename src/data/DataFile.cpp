#include "data/DataFile.h"

#include <qapf/LogStream.h>

#include <fstream>

namespace ov {

void log_data_error(const std::string& text) {
  g_log << text << qapf::logging::error;
}

eDataFileResult read_data_file(const std::string& file_name,
                               google::protobuf::MessageLite& message) {
  message.Clear();
  std::ifstream in(file_name, std::ios::in | std::ios::binary);
  if (!in.is_open()) {
    log_data_error("Data file \"" + file_name + "\" not found; using an empty " +
                   message.GetTypeName());
    return DFR_MISSING;
  }
  // The partial parse keeps messages that lack required fields; they are
  // used as they are, with the missing fields at their defaults.
  if (!message.ParsePartialFromIstream(&in)) {
    log_data_error("Data file \"" + file_name +
                   "\" is damaged; using what was read before the fault");
    return DFR_DAMAGED;
  }
  if (!message.IsInitialized()) {
    log_data_error("Data file \"" + file_name +
                   "\" lacks required fields: " + message.InitializationErrorString());
    return DFR_INCOMPLETE;
  }
  return DFR_OK;
}

bool write_data_file(const std::string& file_name, const google::protobuf::MessageLite& message) {
  std::ofstream out(file_name, std::ios::out | std::ios::binary | std::ios::trunc);
  if (!out.is_open()) {
    log_data_error("Cannot open data file \"" + file_name + "\" for writing");
    return false;
  }
  // The partial form writes a message with unset required fields instead
  // of aborting inside the library.
  if (!message.SerializePartialToOstream(&out)) {
    log_data_error("Cannot write data file \"" + file_name + "\"");
    return false;
  }
  out.close();
  if (!out) {
    log_data_error("Cannot write data file \"" + file_name + "\"");
    return false;
  }
  return true;
}

}  // namespace ov
