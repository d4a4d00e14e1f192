// State machines over an enumeration whose states run as frame routines of the same name.
// Each actor keeps one table from state to member routine (states without a routine, such
// as NotReady, are listed with none); the loop starts the current state's routine, waits
// for it to end, runs the one-shot callback, and starts whatever state is current then.
#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/loop/routine.h"
#include "platform/scene/component.h"

namespace qs {

// Observer of state changes, for traces: (actor name, state name); one per runtime.
class FSMTrace {
 public:
  using Observer = std::function<void(const char* actor, const char* state)>;
  static void SetObserver(Observer o);
  static void Notify(const char* actor, const char* state);
};

// The per-actor table: enumerator -> (its name, the member routine of that name or none).
template <class Actor, class T>
class FSMTable {
 public:
  using Fn = Routine (Actor::*)();
  struct Entry {
    T state;
    const char* name;
    Fn routine;
  };
  FSMTable(std::initializer_list<Entry> entries) : entries_(entries) {}

  const Entry* Find(T state) const {
    for (auto& e : entries_) {
      if (e.state == state) return &e;
    }
    return nullptr;
  }
  std::optional<Routine> Make(Actor* actor, T state) const {
    const Entry* e = Find(state);
    if (!e || !e->routine) return std::nullopt;
    return (actor->*(e->routine))();
  }
  const char* NameOf(T state) const {
    const Entry* e = Find(state);
    return e ? e->name : "?";
  }

 private:
  std::vector<Entry> entries_;
};

namespace fsm_detail {
// The loop shared by both machines; `waitFirst` is the one-frame start of a component machine.
template <class Machine>
Routine Loop(Machine* m, bool waitFirst) {
  // A callback or a state routine may end the machine; the loop must not touch it afterwards.
  const std::weak_ptr<char> alive = m->LifeToken();
  if (waitFirst) co_await NextFrame{};
  for (;;) {
    // Waiting on a routine costs at least one frame, even if it ended at once; a state
    // without a routine gives an empty handle, which waits one frame too.
    RoutineHandle h = m->StartStateRoutine(m->currentState());
    if (alive.expired()) {  // the routine's first step ended the machine
      h.Stop();
      co_return;
    }
    co_await h;
    if (m->callback) {
      auto cb = std::move(m->callback);
      m->callback = nullptr;
      cb();
      if (alive.expired()) co_return;
    }
  }
}
}  // namespace fsm_detail

// A scene component that is itself the state machine.
template <class T>
class FSM : public Component {
 public:
  T currentState() const { return currentState_; }

  // Sets the state; starts the loop if none runs. A running state routine is not touched:
  // the new state takes effect when it ends.
  virtual void ChangeState(T nextState) {
    SetCurrentState(nextState);
    if (!fsmSet_) {
      fsm = StartRoutine(fsm_detail::Loop(this, true));
      fsmSet_ = fsm.IsRunning();
    }
  }

  // For the loop: starts the state's routine on this component (an empty handle for none).
  RoutineHandle StartStateRoutine(T state) {
    std::optional<Routine> r = StateRoutine(state);
    return r ? StartRoutine(std::move(*r)) : RoutineHandle();
  }
  std::function<void()> callback;

 protected:
  // Writes the state without ChangeState (the loop starts it when the running routine ends).
  void SetCurrentState(T s) {
    if (s != currentState_ || !traced_) {
      currentState_ = s;
      traced_ = true;
      if (const char* actor = TraceName()) FSMTrace::Notify(actor, StateName(s));
    }
  }
  // Stops the loop; a state routine that is running goes on to its end, then nothing more.
  void StopFSM() {
    fsm.Stop();
    fsm = RoutineHandle();
    fsmSet_ = false;
  }

  // The actor's table look-up (TableFSM writes both for an actor with a table).
  virtual std::optional<Routine> StateRoutine(T state) = 0;
  virtual const char* StateName(T state) const = 0;
  // Actors whose state changes go into traces return their name.
  virtual const char* TraceName() const { return nullptr; }

  RoutineHandle fsm;

 private:
  T currentState_{};
  bool fsmSet_ = false;  // set stays true when deactivation ends the loop, as it must
  bool traced_ = false;
};

// An FSM<T> run from its actor's table: the actor passes its `kStates` (and, when its state
// changes go into traces, its name) to this base instead of writing the look-ups itself.
//   class Ship : public TableFSM<Ship, ShipStates> {
//    public:
//     Ship() : TableFSM(kStates, "Ship") {}
template <class Actor, class T>
class TableFSM : public FSM<T> {
 protected:
  explicit TableFSM(const FSMTable<Actor, T>& states, const char* traceName = nullptr)
      : states_(states), traceName_(traceName) {}

  std::optional<Routine> StateRoutine(T state) override { return states_.Make(static_cast<Actor*>(this), state); }
  const char* StateName(T state) const override { return states_.NameOf(state); }
  const char* TraceName() const override { return traceName_; }

 private:
  const FSMTable<Actor, T>& states_;
  const char* traceName_;
};

// The same machine held by a plain object and run on an owning component. The loop and the
// state routine it started point at this object, so they end when it is destroyed.
template <class T>
class FSMObject {
 public:
  explicit FSMObject(Component* owner) : owner_(owner) {}
  FSMObject(const FSMObject&) = delete;
  FSMObject& operator=(const FSMObject&) = delete;
  virtual ~FSMObject() {
    life_.reset();
    // The loop first: stopping the state routine would otherwise wake the loop it waits in.
    fsm.Stop();
    stateRoutine_.Stop();
  }

  T currentState() const { return currentState_; }
  virtual void ChangeState(T nextState) {
    currentState_ = nextState;
    if (fsmSet_) return;
    // Marked before the start: the loop runs its first state routine inside this call, and a
    // ChangeState in that routine's first step must not start a second loop.
    fsmSet_ = true;
    fsm = owner_->StartRoutine(fsm_detail::Loop(this, false));
    fsmSet_ = fsm.IsRunning();
  }

  // For the loop.
  RoutineHandle StartStateRoutine(T state) {
    std::optional<Routine> r = StateRoutine(state);
    if (!r) return stateRoutine_ = RoutineHandle();
    const std::weak_ptr<char> alive = life_;
    RoutineHandle h = owner_->StartRoutine(std::move(*r));
    if (!alive.expired()) stateRoutine_ = h;  // its first step may have ended this machine
    return h;
  }
  std::weak_ptr<char> LifeToken() const { return life_; }
  std::function<void()> callback;

 protected:
  void SetCurrentState(T s) { currentState_ = s; }
  virtual std::optional<Routine> StateRoutine(T state) = 0;

  RoutineHandle fsm;

 private:
  Component* owner_;
  T currentState_{};
  bool fsmSet_ = false;
  RoutineHandle stateRoutine_;
  std::shared_ptr<char> life_ = std::make_shared<char>(0);
};

}  // namespace qs
