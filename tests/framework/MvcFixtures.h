/*
 * Gives tests a model, views, a controller and a command whose calls can be checked afterwards.
 * TestModel and the views write a line to a shared Journal for each call, so a test can compare
 * the order of events across objects, and TestCommand keeps the model it was given. The Journal is
 * held by plain pointer: it may be null, which turns logging off, and otherwise must outlive the
 * objects, since their destructors write to it too.
 */
#pragma once
// Small model/view/controller classes shared by the framework tests.
#include <functional>
#include <string>
#include <vector>

#include "qapf/Environment.h"
#include "qapf/Game.h"
#include "qapf/GameView.h"
#include "qapf/GenericController.h"
#include "qapf/ModelCommand.h"

namespace vtest {

// Log of events in the order they happened.
struct Journal {
  std::vector<std::string> lines;
  void add(const std::string& s) { lines.push_back(s); }
};

class TestModel : public qapf::GameModel {
  QAPF_TYPE_RECORD(TestModel, qapf::GameModel)
 public:
  TestModel(qapf::Environment* env, Journal* journal = nullptr, std::string name = "m")
      : qapf::GameModel(env), journal_(journal), name_(std::move(name)) {}
  ~TestModel() override {
    if (journal_) journal_->add("~" + name_);
  }
  void update(float) override {
    if (journal_) journal_->add("update " + name_);
    // Runs after the line is logged, so anything the hook logs comes after "update m".
    if (on_update) on_update(this);
  }
  const std::string& name() const { return name_; }
  std::function<void(TestModel*)> on_update;

 private:
  Journal* journal_;
  std::string name_;
};

// A model whose constructor wants the game, not just the environment.
class GameOnlyModel : public qapf::GameModel {
 public:
  GameOnlyModel(qapf::Game* game, int value) : qapf::GameModel(game), value(value) {}
  int value;
};

struct tPing : qapf::tNotifyViewParameter {
  int value = 0;
};

class TestView : public qapf::GameView {
 public:
  TestView(qapf::SmartPtr<qapf::GenericModel> model, Journal* journal, std::string name)
      : qapf::GameView(model), journal_(journal), name_(std::move(name)) {}
  ~TestView() override {
    if (journal_) journal_->add("~view " + name_);
  }
  void notify(qapf::tNotifyViewParameter* p) override {
    // Other parameter types give a null cast and leave no line. A tPing of 7 sent to a view named
    // v logs "notify v 7".
    if (auto* ping = dynamic_cast<tPing*>(p))
      if (journal_) journal_->add("notify " + name_ + " " + std::to_string(ping->value));
  }
  void create_resources() override {
    if (journal_) journal_->add("create " + name_);
  }
  void destroy_resources() override {
    if (journal_) journal_->add("destroy " + name_);
  }
  void update(float) override {
    if (journal_) journal_->add("view update " + name_);
  }

 private:
  Journal* journal_;
  std::string name_;
};

// A view that runs a hook when it is notified or updated (after logging it).
class HookView : public TestView {
 public:
  using TestView::TestView;
  void notify(qapf::tNotifyViewParameter* p) override {
    TestView::notify(p);
    if (on_call) on_call(this);
  }
  void update(float interpolation) override {
    TestView::update(interpolation);
    if (on_call) on_call(this);
  }
  // One hook serves both notify and update, so a hook meant to act once has to keep track of that
  // itself.
  std::function<void(HookView*)> on_call;
};

// Makes one TestView per TestModel, named after the model.
class TestViewSpace : public qapf::Environment::ViewSpace {
 public:
  explicit TestViewSpace(Journal* journal) : journal_(journal) {}
  qapf::SmartPtr<qapf::GenericView> create_view(qapf::SmartPtr<qapf::GenericModel> model) override {
    auto* m = dynamic_cast<TestModel*>(model.get());
    // A model that is not a TestModel, such as GameOnlyModel, gets no view.
    if (!m) return nullptr;
    return qapf::SmartPtr<qapf::GenericView>(new TestView(model, journal_, m->name()));
  }

 private:
  Journal* journal_;
};

// Adds only the inherited constructors to the base, bound to TestModel and Game.
class TestController : public qapf::SpecializedController<TestModel, qapf::Game> {
 public:
  using qapf::SpecializedController<TestModel, qapf::Game>::SpecializedController;
};

class TestCommand : public qapf::ModelCommand<TestModel> {
 public:
  void Dispatch(TestModel* model) override {
    // A plain pointer that holds no reference: it is good for comparing, but does not keep the
    // model alive.
    received = model;
    ++calls;
  }
  TestModel* received = nullptr;
  int calls = 0;
};

}  // namespace vtest
