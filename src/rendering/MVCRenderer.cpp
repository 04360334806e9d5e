/*
 * Keeps a space's list of views and the views' back pointers in step, so that a dying space leaves
 * no view pointing at it.
 */
#include "rendering/MVCRenderer.h"

#include "rendering/Ogre3DBaseView.h"

namespace ov {

MVCRendererBasic::~MVCRendererBasic() {
  for (Ogre3DBaseView* view : views_) view->set_view_space(nullptr);
}

void MVCRendererBasic::remember_view(Ogre3DBaseView* view) {
  // A view belongs to one space at a time.
  if (view->get_view_space()) view->get_view_space()->forget_view(view);
  view->set_view_space(this);
  views_.push_back(view);
}

void MVCRendererBasic::forget_view(Ogre3DBaseView* view) {
  auto it = std::find(views_.begin(), views_.end(), view);
  if (it != views_.end()) views_.erase(it);
  if (view->get_view_space() == this) view->set_view_space(nullptr);
}

}  // namespace ov
