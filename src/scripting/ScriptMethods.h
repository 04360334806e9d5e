#pragma once
// The one gateway through which game code calls script functions: a plain
// value that refers to the binding whose scripts it calls. The binding holds
// one pointing back at itself; callers may keep copies while it lives.

namespace ov {
namespace bind {

class PythonBinding;

struct tScriptMethods {
  // Not owned; null for a gateway that belongs to no binding.
  PythonBinding* binding = nullptr;
};

}  // namespace bind
}  // namespace ov
