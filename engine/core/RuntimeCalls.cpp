// Calls by name (methods, messages, scheduled calls) and routines: phase 6 of the frame.
#include <algorithm>

#include "engine/core/Runtime.h"

namespace eng {

// Looks the method up on the target's type, checks the argument, then calls it or starts it as a
// routine. True means only that the method was found and the argument fitted: a routine that
// startRoutine refuses because the object is inactive still gives true.
bool Runtime::callMethod(Component& target, std::string_view method, const Value& arg) {
    const MethodInfo* m = target.type().findMethod(method);
    if (!m) {
        log_.error(target.type().name + " on \"" + target.gameObject().name() +
                   "\" has no method \"" + std::string(method) + "\"");
        return false;
    }
    // A method that declares no argument skips this check, so whatever `arg` holds is accepted for
    // it.
    if (m->argType.kind != ValueKind::None && !valueFits(arg, m->argType)) {
        log_.error("Method \"" + std::string(method) + "\" of " + target.type().name + " takes a " +
                   std::string(toString(m->argType.kind)) + ", not a " +
                   std::string(toString(arg.kind())));
        return false;
    }
    if (m->isRoutine) {
        // Registered under the reflected name, which is what stopRoutines(owner, name) compares
        // with.
        startRoutine(target, m->routine(target, arg), m->name);
    } else {
        m->call(target, arg);
    }
    return true;
}

void Runtime::sendMessage(GameObject& target, std::string_view method, const Value& arg) {
    // The receivers are gathered before the first call, because a called method may add or remove
    // components and upset a walk over components_. One that is gone by its turn reads as null
    // below and is skipped.
    std::vector<Ref<Component>> receivers;
    for (const auto& c : target.components_) {
        if (c->type().findMethod(method)) receivers.emplace_back(c.get());
    }
    if (receivers.empty()) {
        log_.error("SendMessage " + std::string(method) + " has no receiver on \"" + target.name() +
                   "\"");
        return;
    }
    for (auto& r : receivers) {
        if (Component* c = r.get()) callMethod(*c, method, arg);
    }
}

// Schedules one call on the game clock. The name is checked here, so a wrong one is reported at
// the place that scheduled it and nothing is queued.
void Runtime::invoke(Component& owner, std::string_view method, float delay) {
    if (!owner.type().findMethod(method)) {
        log_.error("Trying to invoke " + std::string(method) + " on " + owner.type().name +
                   " of \"" + owner.gameObject().name() + "\", which has no such method");
        return;
    }
    // The negative interval marks a single call; runInvokes tests for it.
    invokes_.push_back({Ref<Component>(owner), std::string(method), time_.time + delay, -1.0});
}

void Runtime::invokeRepeating(Component& owner, std::string_view method, float delay,
                              float interval) {
    // Zero would leave the due time where it is after each call, and a negative value would be
    // taken for a single call.
    if (interval <= 0.0f) {
        log_.error("invokeRepeating " + std::string(method) + ": the interval must be above 0");
        return;
    }
    if (!owner.type().findMethod(method)) {
        log_.error("Trying to invoke " + std::string(method) + " on " + owner.type().name +
                   " of \"" + owner.gameObject().name() + "\", which has no such method");
        return;
    }
    invokes_.push_back(
        {Ref<Component>(owner), std::string(method), time_.time + delay, double(interval)});
}

// Only marks the entries. A method called by runInvokes may cancel, and erasing here would shift
// the indices that loop is using; the marked entries are erased at its end.
void Runtime::cancelInvoke(Component& owner, std::string_view method) {
    for (auto& e : invokes_) {
        if (e.owner.get() == &owner && e.method == method) e.cancelled = true;
    }
}

void Runtime::cancelInvoke(Component& owner) {
    for (auto& e : invokes_) {
        if (e.owner.get() == &owner) e.cancelled = true;
    }
}

bool Runtime::isInvoking(const Component& owner, std::string_view method) const {
    return std::any_of(invokes_.begin(), invokes_.end(), [&](const Invoke& e) {
        return !e.cancelled && e.owner.get() == &owner && e.method == method;
    });
}

bool Runtime::isInvoking(const Component& owner) const {
    return std::any_of(invokes_.begin(), invokes_.end(),
                       [&](const Invoke& e) { return !e.cancelled && e.owner.get() == &owner; });
}

// Makes the calls that have come due, at most one per entry in a pass. Entries are reached by
// index throughout, since a called method may schedule more and reallocate the list.
void Runtime::runInvokes() {
    const std::size_t n = invokes_.size();  // calls scheduled now wait at least a frame
    for (std::size_t i = 0; i < n; ++i) {
        if (invokes_[i].cancelled) continue;
        Component* owner = invokes_[i].owner.get();
        if (!owner) {
            invokes_[i].cancelled = true;
            continue;
        }
        // The small tolerance keeps rounding in the summed time from pushing a call back a whole
        // frame.
        if (time_.time + kTimeEpsilon < invokes_[i].due) continue;
        // Copied, because callMethod takes a view and the entry's own string may move if the list
        // grows during the call.
        const std::string method = invokes_[i].method;
        if (invokes_[i].interval < 0.0) {
            // Marked before the call, so inside the method isInvoking no longer counts this entry
            // and the method may schedule itself again.
            invokes_[i].cancelled = true;
        } else {
            // Counted from the due time, not from now, so late frames do not add drift: due at 1.0
            // with interval 0.5 and run at 1.2, the next call is due at 1.5, not 1.7.
            invokes_[i].due += invokes_[i].interval;
        }
        callMethod(*owner, method);  // may add to invokes_: index again afterwards
    }
    std::erase_if(invokes_, [](const Invoke& e) { return e.cancelled; });
}

// ---------------------------------------------------------------- routines

RoutineId Runtime::startRoutine(Component& owner, Routine routine, std::string name) {
    // An invalid routine gives 0 without a log line. Real ids start at 1, so 0 can stand for
    // "none" here and in `parent` and `waitingOn`.
    if (!routine.valid()) return 0;
    if (!owner.gameObject().activeInHierarchy()) {
        log_.error("Routine " + (name.empty() ? std::string("(unnamed)") : name) +
                   " couldn't be started because \"" + owner.gameObject().name() +
                   "\" is inactive");
        return 0;
    }
    const RoutineId id = nextRoutine_++;
    std::shared_ptr<void> keep = routine.takeKeepAlive();
    routines_.push_back(
        {id, Ref<Component>(owner), routine.release(), std::move(keep), std::move(name)});
    // The entry must be in the list before the first pass, as afterStep works on it by index.
    // Entries are only appended while routines run, so the index holds.
    resumeAt(routines_.size() - 1);
    return id;
}

RoutineId Runtime::startRoutine(Component& owner, std::string_view method, const Value& arg) {
    const MethodInfo* m = owner.type().findMethod(method);
    if (!m || !m->isRoutine) {
        log_.error(owner.type().name + " on \"" + owner.gameObject().name() +
                   "\" has no routine \"" + std::string(method) + "\"");
        return 0;
    }
    if (m->argType.kind != ValueKind::None && !valueFits(arg, m->argType)) {
        log_.error("Routine \"" + std::string(method) + "\" takes a " +
                   std::string(toString(m->argType.kind)));
        return 0;
    }
    return startRoutine(owner, m->routine(owner, arg), m->name);
}

void Runtime::resumeAt(std::size_t index) {
    Routine::Handle h = routines_[index].handle;
    // The last wait is cleared first, so a routine that suspends without asking for a new one
    // simply goes on next frame.
    h.promise().wait = Routine::Wait::None;
    h.promise().until = nullptr;
    h.resume();  // may start routines: routines_ can grow, so index again below
    afterStep(index);
}

void Runtime::afterStep(std::size_t index) {
    RunningRoutine& r = routines_[index];
    Routine::Handle h = r.handle;
    if (h.done()) {
        // An error ends only the routine that threw it. It is logged here, and a waiting parent is
        // then resumed just as after a normal end.
        if (auto e = h.promise().exception) {
            try {
                std::rethrow_exception(e);
            } catch (const std::exception& ex) {
                log_.error("Routine " + r.name + " stopped by an error: " + ex.what());
            } catch (...) {
                log_.error("Routine " + r.name + " stopped by an error");
            }
        }
        r.dead = true;
        // A parent waiting for this one goes on right after its child's last step.
        const RoutineId self = r.id, parent = r.parent;
        // Clears the parent's wait and resumes it within this same call. For example, parent 5
        // waits on child 6; if 6 ends in its first pass, 5 takes its next step at once, without
        // losing a frame.
        for (std::size_t j = 0; parent && j < routines_.size(); ++j) {
            if (routines_[j].id == parent && !routines_[j].dead && routines_[j].waitingOn == self) {
                routines_[j].waitingOn = 0;
                resumeAt(j);
                break;
            }
        }
        return;
    }
    auto& promise = h.promise();
    if (promise.wait == Routine::Wait::Child) {
        const RoutineId child = nextRoutine_++;
        // Set before the child's first pass, since the child may end in it and must find its
        // parent waiting.
        r.waitingOn = child;
        RunningRoutine started{child, r.owner, std::exchange(promise.child, {}),
                               std::move(promise.childKeepAlive), r.name};
        started.parent = r.id;
        routines_.push_back(std::move(started));  // r is not valid past this line
        resumeAt(routines_.size() - 1);
        return;
    }
    // Every wait lasts at least until the next frame. Waiting 0.5 seconds from frame 10 at time
    // 2.0 gives frame 11 and time 2.5, and both must be reached; other waits get time 0, which
    // holds back nothing.
    r.dueFrame = time_.frameCount + 1;
    r.dueTime = promise.wait == Routine::Wait::Seconds ? time_.time + promise.seconds : 0.0;
}

// Marks the routine and, by recursion, the children below it; parents are left alone. Nothing is
// freed, so a routine may stop itself from its own body.
void Runtime::endRoutine(std::size_t index) {
    routines_[index].dead = true;
    const RoutineId id = routines_[index].id;
    for (std::size_t j = 0; j < routines_.size(); ++j) {
        if (routines_[j].parent == id && !routines_[j].dead) endRoutine(j);
    }
}

void Runtime::stopRoutine(RoutineId id) {
    for (std::size_t i = 0; i < routines_.size(); ++i) {
        if (routines_[i].id == id) endRoutine(i);
    }
}

void Runtime::stopRoutines(Component& owner) {
    for (std::size_t i = 0; i < routines_.size(); ++i) {
        if (routines_[i].owner.get() == &owner) endRoutine(i);
    }
}

void Runtime::stopRoutines(Component& owner, std::string_view name) {
    for (std::size_t i = 0; i < routines_.size(); ++i) {
        if (routines_[i].owner.get() == &owner && routines_[i].name == name) endRoutine(i);
    }
}

bool Runtime::isRoutineRunning(RoutineId id) const {
    return std::any_of(routines_.begin(), routines_.end(),
                       [&](const RunningRoutine& r) { return r.id == id && !r.dead; });
}

void Runtime::runRoutines() {
    // Routines started during the pass lie beyond `n`; they have already had their first step.
    const std::size_t n = routines_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (routines_[i].dead) continue;
        Component* owner = routines_[i].owner.get();
        // Deactivating the object ends its routines for good rather than pausing them. This comes
        // before the `waitingOn` test so that waiting parents end too.
        if (!owner || !owner->gameObject().activeInHierarchy()) {
            endRoutine(i);
            continue;
        }
        if (routines_[i].waitingOn != 0) continue;  // its child wakes it
        if (time_.frameCount < routines_[i].dueFrame) continue;
        if (time_.time + kTimeEpsilon < routines_[i].dueTime) continue;
        // The condition is asked once per pass, and only after the frame and time tests, so it is
        // first asked in the frame after the wait began.
        if (auto& until = routines_[i].handle.promise().until) {
            bool holds = false;
            try {
                holds = until();
            } catch (const std::exception& ex) {
                log_.error("Routine " + routines_[i].name + " stopped by an error: " + ex.what());
                endRoutine(i);
                continue;
            }
            if (!holds) continue;
        }
        resumeAt(i);
    }
    // A routine is freed only here, never while it might be running.
    for (auto& r : routines_) {
        if (r.dead && r.handle) {
            // The coroutine frame goes before `keepAlive` is released, so what that holds outlives
            // the frame.
            r.handle.destroy();
            r.handle = {};
            r.keepAlive.reset();
        }
    }
    std::erase_if(routines_, [](const RunningRoutine& r) { return r.dead; });
}

}  // namespace eng
