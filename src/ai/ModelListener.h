#pragma once
// A listener of the AI's view space: the AI tells its listeners about the
// models it watches. Every hook is empty here; listeners override what they
// need. The AI's view space keeps its listeners in a ModelListenerRegistrar.

#include <qapf/GenericListenerRegistrar.h>

namespace ov {
namespace ai {

class ModelListener {
 public:
  virtual ~ModelListener() = default;
};

using ModelListenerRegistrar = qapf::GenericListenerRegistrar<ModelListener>;

}  // namespace ai
}  // namespace ov
