#pragma once
// A controller of one model of class M: it holds the model while it is an M
// and nothing otherwise.

#include "engine/IGameController.h"

#include <qapf/SmartPtr.h>

namespace ov {

template <class M>
class GameController : public IGameController {
  QAPF_TYPE_RECORD(GameController, IGameController)
 public:
  explicit GameController(qapf::SmartPtr<qapf::GenericModel> model = nullptr)
      : IGameController(only_m(std::move(model))) {}

  // A model that is not an M leaves the controller without one.
  void set_model(qapf::SmartPtr<qapf::GenericModel> model, bool quiet) override {
    IGameController::set_model(only_m(std::move(model)), quiet);
  }
  M* get_controlled() const { return dynamic_cast<M*>(get_model()); }

 private:
  static qapf::SmartPtr<qapf::GenericModel> only_m(qapf::SmartPtr<qapf::GenericModel> model) {
    if (!dynamic_cast<M*>(model.get())) return qapf::SmartPtr<qapf::GenericModel>();
    return model;
  }
};

}  // namespace ov
