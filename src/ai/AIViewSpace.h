#pragma once
// The AI's view space: attached to a game, it gives every ball, player and
// team model a bridge view that picks the notifications the AI cares about
// (a new ball holder, a player taking up his team's state, a team switching
// between attack and defence) and relays them to every registered listener,
// in registration order.

#include "engine/View.h"
#include "player/ModelListener.h"

#include <qapf/Environment.h>
#include <qapf/SmartPtr.h>
#include <qapf/TypeAssociatedFactory.h>

namespace ov::ai {

class AIViewSpace;

// What a bridge view is made from.
struct tAIViewBaseParameter {
  qapf::SmartPtr<qapf::GenericModel> model;
  AIViewSpace* space = nullptr;
};

class AIViewSpace : public qapf::Environment::ViewSpace,
                    public ModelListenerRegistrar,
                    public ModelListener {
  QAPF_TYPE_RECORD(AIViewSpace, qapf::Environment::ViewSpace)
 public:
  using Creator = qapf::SmartPtr<View>(const tAIViewBaseParameter&);

  // Creators for the ball, the player and the team model (their exact classes).
  AIViewSpace();

  // The bridge view for a model of exactly one of the three classes; none
  // for every other class, subclasses included.
  qapf::SmartPtr<qapf::GenericView> create_view(qapf::SmartPtr<qapf::GenericModel> model) override;

  // The relay to every listener.
  void on_ball_holder_changed(BallCollector* holder) override;
  void on_team_member_state_changed(TeamMember* member, eTeamState state) override;
  void on_team_state_changed(TeamModel* team, eTeamState state) override;

 private:
  qapf::TypeAssociatedFactory<Creator> creators_;
};

// A bridge view: no resources, nothing to show; notifications are ignored
// unless a subclass picks them.
class AIBaseView : public View {
  QAPF_TYPE_RECORD(AIBaseView, View)
 public:
  explicit AIBaseView(const tAIViewBaseParameter& parameter)
      : View(parameter.model), space_(parameter.space) {}
  void hide() override {}
  void show() override {}

 protected:
  AIViewSpace* space_;  // outlives its views
};

// A new ball holder (ball notification kind 1).
class AIBallView : public AIBaseView {
  QAPF_TYPE_RECORD(AIBallView, AIBaseView)
 public:
  using AIBaseView::AIBaseView;
  void notify(qapf::tNotifyViewParameter* parameter) override;
};

// The player took up his team's state (member notification kind 0).
class AIPlayerModelView : public AIBaseView {
  QAPF_TYPE_RECORD(AIPlayerModelView, AIBaseView)
 public:
  using AIBaseView::AIBaseView;
  void notify(qapf::tNotifyViewParameter* parameter) override;
};

// The team switched its state (team notification kind 0).
class AITeamModelView : public AIBaseView {
  QAPF_TYPE_RECORD(AITeamModelView, AIBaseView)
 public:
  using AIBaseView::AIBaseView;
  void notify(qapf::tNotifyViewParameter* parameter) override;
};

}  // namespace ov::ai
