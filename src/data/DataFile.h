#pragma once
// Reading and writing the game's data files. Each file is exactly one
// serialized message of its root type: no header, no length prefix.

#include <google/protobuf/message_lite.h>

#include <string>

namespace ov {

// Outcome of reading a data file; the message is usable in every case.
enum eDataFileResult {
  DFR_OK = 0,         // the whole file parsed
  DFR_MISSING = 1,    // the file could not be opened: the message is empty
  DFR_DAMAGED = 2,    // the file stops or breaks: the message holds what parsed before the fault
  DFR_INCOMPLETE = 3  // parsed, but required fields are missing: they read as their defaults
};

// Clears the message and parses the file into it. Anything but DFR_OK is
// logged as an error naming the file; nothing is thrown.
eDataFileResult read_data_file(const std::string& file_name,
                               google::protobuf::MessageLite& message);

// Writes the message to the file (created or truncated). Required fields that
// are not set are written as missing, never aborting the program. Returns
// false, after logging an error, when the file cannot be written.
bool write_data_file(const std::string& file_name, const google::protobuf::MessageLite& message);

// Logs an error of the game data to the game's log.
void log_data_error(const std::string& text);

}  // namespace ov
