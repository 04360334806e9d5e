#pragma once
// The game's view spaces: a table from a model's exact class to a view
// creator. The space remembers the 3D views it made, in the order it made
// them, so that it can walk them.

#include "engine/View.h"

#include <qapf/Environment.h>
#include <qapf/SmartPtr.h>
#include <qapf/TypeAssociatedFactory.h>

#include <algorithm>
#include <typeinfo>
#include <vector>

namespace ov {

class Ogre3DBaseView;

class MVCRendererBasic : public qapf::Environment::ViewSpace {
  QAPF_TYPE_RECORD(MVCRendererBasic, qapf::Environment::ViewSpace)
 public:
  MVCRendererBasic() = default;
  ~MVCRendererBasic() override;

  // The 3D views this space made and that still live, oldest first.
  const std::vector<Ogre3DBaseView*>& get_views() const { return views_; }
  void forget_view(Ogre3DBaseView* view);

 protected:
  void remember_view(Ogre3DBaseView* view);

 private:
  std::vector<Ogre3DBaseView*> views_;
};

// A view space whose creators take the parameter record P.
template <class P>
class MVCRenderer : public qapf::TypeAssociatedFactory<View*(const P&)>, public MVCRendererBasic {
 public:
  using Params = P;
  using Factory = qapf::TypeAssociatedFactory<View*(const P&)>;

  // The creator for models whose class is exactly M.
  template <class M>
  void register_creator(typename Factory::Creator creator) {
    Factory::template set<M>(std::move(creator));
  }

 protected:
  // The view the creator registered for the model's exact class makes with
  // the parameters and the model; null without a model or a creator.
  qapf::SmartPtr<View> make_view(qapf::SmartPtr<qapf::GenericModel> model, P params) {
    if (!model) return nullptr;
    const qapf::GenericModel& m = *model;
    auto creator = Factory::get(typeid(m));
    if (!creator) return nullptr;
    params.model = model;
    return qapf::SmartPtr<View>(creator(params));
  }
};

}  // namespace ov
