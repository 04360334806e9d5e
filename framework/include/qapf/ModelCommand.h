#pragma once
// Operations addressed to a model.
#include "qapf/GenericModel.h"
#include "qapf/LogStream.h"
#include "qapf/RefCounted.h"
#include "qapf/TypeRecord.h"

namespace qapf {

class GenericModelCommand : public virtual RefCounted {
  QAPF_ROOT_TYPE_RECORD(GenericModelCommand)
 public:
  ~GenericModelCommand() override = default;
  virtual void execute(GenericModel* model) = 0;
};

// Forwards execute to Dispatch(T*). A model of the wrong class is not
// dispatched to; the mismatch is logged as a warning.
template <class T>
class ModelCommand : public GenericModelCommand {
  QAPF_TYPE_RECORD(ModelCommand, GenericModelCommand)
 public:
  void execute(GenericModel* model) override {
    T* target = dynamic_cast<T*>(model);
    if (model && !target) {
      ov::g_log << "ModelCommand: model " << model->get_instance_id()
                << " is not of the command's model class; command skipped" << logging::warn;
      return;
    }
    Dispatch(target);
  }
  virtual void Dispatch(T* model) = 0;
};

}  // namespace qapf
