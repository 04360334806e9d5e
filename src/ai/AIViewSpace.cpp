/*
 * Turns model notifications into listener calls. create_view() picks a creator by the model's
 * runtime class and hands it the model and this space. The resulting view's notify() casts the
 * parameter, filters it by kind and calls back into the space, which repeats the event to its
 * listeners. A notification of another type or kind falls through without effect.
 */
#include "ai/AIViewSpace.h"

#include "ball/BallModel.h"
#include "player/PlayerModel.h"
#include "player/TeamMember.h"
#include "player/TeamModel.h"

#include <typeinfo>

namespace ov::ai {

namespace {

template <class V>
qapf::SmartPtr<View> make_view(const tAIViewBaseParameter& parameter) {
  return qapf::SmartPtr<View>(new V(parameter));
}

}  // namespace

AIViewSpace::AIViewSpace() {
  creators_.set<BallModel>(&make_view<AIBallView>);
  creators_.set<PlayerModel>(&make_view<AIPlayerModelView>);
  creators_.set<TeamModel>(&make_view<AITeamModelView>);
}

qapf::SmartPtr<qapf::GenericView> AIViewSpace::create_view(
    qapf::SmartPtr<qapf::GenericModel> model) {
  if (!model) return {};
  // typeid on the dereferenced model yields its runtime class, so the null check has to come
  // first.
  const auto creator = creators_.get(typeid(*model));
  if (!creator) return {};
  // The creator's temporary pointer lives to the end of this statement, so the view still exists
  // when the GenericView pointer is built from its raw address.
  return qapf::SmartPtr<qapf::GenericView>(creator({model, this}).get());
}

void AIViewSpace::on_ball_holder_changed(BallCollector* holder) {
  for_each_listener([&](ModelListener* l) { l->on_ball_holder_changed(holder); });
}

void AIViewSpace::on_team_member_state_changed(TeamMember* member, eTeamState state) {
  for_each_listener([&](ModelListener* l) { l->on_team_member_state_changed(member, state); });
}

void AIViewSpace::on_team_state_changed(TeamModel* team, eTeamState state) {
  for_each_listener([&](ModelListener* l) { l->on_team_state_changed(team, state); });
}

void AIBallView::notify(qapf::tNotifyViewParameter* parameter) {
  auto* ball = dynamic_cast<tNotifyBallParameter*>(parameter);
  if (ball && ball->kind == 1) space_->on_ball_holder_changed(ball->collector);
}

void AIPlayerModelView::notify(qapf::tNotifyViewParameter* parameter) {
  auto* notice = dynamic_cast<tTeamMemberNotifyParameter*>(parameter);
  // The member is dereferenced below to read his adopted state at the moment of the relay, hence
  // the null check.
  if (notice && notice->kind == 0 && notice->member)
    space_->on_team_member_state_changed(notice->member, notice->member->get_adopted_team_state());
}

void AITeamModelView::notify(qapf::tNotifyViewParameter* parameter) {
  auto* team = dynamic_cast<tTeamModelViewParameter*>(parameter);
  // Unlike the player's view, this one takes the new state from the notification itself, as a
  // number cast to eTeamState.
  if (team && team->kind == 0)
    space_->on_team_state_changed(team->team, static_cast<eTeamState>(team->new_team_state));
}

}  // namespace ov::ai
