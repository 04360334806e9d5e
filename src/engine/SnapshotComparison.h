#pragma once
// Comparison of a stored snapshot's model records with the current ones, and
// the log text that tells where they part.

#include "engine/Snapshot.h"

#include <cstddef>
#include <string>
#include <vector>

namespace ov {

class Model;

namespace snapshot {

enum eComparisonReason : int {
  CR_EQUAL = 0,
  CR_CLASS = 1,    // the model's class differs
  CR_COUNT = 2,    // the snapshots hold different numbers of models
  CR_MISSING = 3,  // no current model has the stored instance id
  CR_LENGTH = 10,  // the data lengths differ
  CR_BYTES = 100,  // data bytes differ
};

struct tComparison {
  int reason = CR_EQUAL;
  int stored_index = -1;                 // the stored entry that failed
  int current_index = -1;                // its current counterpart, -1 when there is none
  std::vector<std::size_t> differences;  // differing byte positions (CR_BYTES)
};

// Whether every stored entry has a current entry of the same instance id,
// class and data. Stops at the first entry that differs (all its differing
// bytes are listed).
bool compare_snapshots(const std::vector<tModelRecord>& stored,
                       const std::vector<tModelRecord>& current, tComparison& result);

// The log text of a failed comparison: the reason, the model, for differing
// bytes the first differing value of the model (`model`, the current model,
// names it; may be null) and the dump of every data byte.
std::string describe_failure(const tComparison& result, const std::vector<tModelRecord>& stored,
                             const std::vector<tModelRecord>& current, Model* model);

}  // namespace snapshot
}  // namespace ov
