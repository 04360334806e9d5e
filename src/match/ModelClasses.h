#pragma once
// The model classes of the match in the class registry: one table, fixed
// names and numbers (888 onwards), as snapshots and replays store them.

namespace ov {

// Registers the table once; later calls do nothing.
void register_model_classes();

}  // namespace ov
