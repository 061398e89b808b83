// The frame loop. Sections, in order:
//   state         the session's lists (live, pending start, scheduled, doomed) and the hooks by
//                 phase, both in the engine context
//   EngineAccess  lifecycle calls, routines, invokes and destruction over private members
//   the frame     Engine::Step (the order of one frame) and RunFor
//   bookkeeping   what the object model reports (live, dead, start, destroy)
//   hooks         AddHook/RemoveHook, the clock, Reset, application messages
#include "engine/core/Engine.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <typeinfo>

#include "engine/core/Behaviour.h"
#include "engine/core/EngineContext.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace engine {

// ---- state --------------------------------------------------------------------------------------

void ResetScenesForEngine();

namespace {

// Pairs a raw pointer with the object's handle so that an entry may outlast the object. Check
// alive() before following b.
struct Tracked {
    Behaviour* b;
    std::shared_ptr<detail::Handle> h;
    bool alive() const { return h && h->target; }
};

struct TrackedMono {
    MonoBehaviour* b;
    std::shared_ptr<detail::Handle> h;
    bool alive() const { return h && h->target; }
};

struct Doomed {
    Object* o;
    std::shared_ptr<detail::Handle> h;
    double due;
};

struct HookEntry {
    int token;
    FramePhase phase;
    int order;
    int seq;
    Engine::Hook fn;
};

// Counts on FrameEnd being the last phase: one declared after it would index past the end of
// phaseLists.
constexpr std::size_t kPhaseCount = static_cast<std::size_t>(FramePhase::FrameEnd) + 1;
// A phase's hooks in running order, rebuilt only when a hook is added or removed.
using PhaseList = std::shared_ptr<const std::vector<Engine::Hook>>;

// The object model's lists: a session's, made fresh by Reset.
struct FrameLists {
    // A behaviour that leaves has its slot set to null instead of erased, so indices stay valid
    // while a pass is running. The holes field counts those nulls until Compact closes them.
    std::vector<Behaviour*> live;
    size_t holes = 0;
    std::vector<Tracked> pendingStart;
    std::vector<Tracked> startBatch;  // the starts being run; kept for its capacity
    std::vector<TrackedMono> scheduled;
    std::vector<Doomed> doomed;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    bool quitRequested = false;
};

// Frame hooks and the kind of clock outlive Reset: the runners install them once.
struct FrameHooks {
    static constexpr Lifetime lifetime = Lifetime::Process;
    std::vector<HookEntry> hooks;  // sorted by phase, order, addition
    std::array<PhaseList, kPhaseCount> phaseLists;
    std::vector<Engine::Hook> resetHooks;
    int nextToken = 1;
    int seq = 0;
    bool virtualClock = true;
};

FrameLists& L() { return Context().Get<FrameLists>(); }
FrameHooks& H() { return Context().Get<FrameHooks>(); }

std::string Describe(const Object* o) {
    const std::string type = Log::TypeName(typeid(*o));
    if (auto* c = dynamic_cast<const Component*>(o); c && c->gameObject())
        return type + " on '" + c->gameObject()->GetName() + "'";
    return type + " '" + o->GetName() + "'";
}

// Runs a callback so that a std::exception it throws is logged with the object's description and
// the rest of the frame goes on. Other thrown types pass through.
template <class F>
void Guarded(Object* o, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Log::Exception(e, Describe(o));
    }
}

// The hooks are already sorted, so filtering by phase keeps their running order. A phase without
// hooks is stored as null, which RunHooks takes as nothing to do.
void RebuildPhaseList(FramePhase phase) {
    auto list = std::make_shared<std::vector<Engine::Hook>>();
    for (const HookEntry& h : H().hooks)
        if (h.phase == phase) list->push_back(h.fn);
    H().phaseLists[static_cast<std::size_t>(phase)] = list->empty() ? nullptr : std::move(list);
}

void RunHooks(FramePhase phase) {
    // Holding the list keeps it whole while a hook adds or removes hooks: those changes build a
    // new list, which the next run of the phase sees.
    const PhaseList list = H().phaseLists[static_cast<std::size_t>(phase)];
    if (!list) return;
    for (const Engine::Hook& f : *list) {
        try {
            f();
        } catch (const std::exception& e) {
            Log::Exception(e, "frame hook");
        }
    }
}

bool Usable(Behaviour* b) { return b && b->isActiveAndEnabled() && !b->IsDestroyed(); }

enum class RoutinePhase { Frame, Fixed, End };

// Tells whether a waiting routine may resume in this phase. For the frame waits waitFrame is
// compared with the frame count, so a wait begun in frame 10 ends in frame 11 at the earliest,
// even if its time is already up. NextFixedStep compares it with the fixed step count instead. The
// 1e-6 keeps rounding in the summed time from costing an extra frame.
bool Ready(const detail::RoutineTask& t, RoutinePhase phase) {
    const int frame = Time::frameCount();
    switch (t.wait) {
        case WaitKind::Seconds:
            return phase == RoutinePhase::Frame && t.waitFrame < frame && Time::timeAsDouble() + 1e-6 >= t.wakeAt;
        case WaitKind::Realtime:
            return phase == RoutinePhase::Frame && t.waitFrame < frame &&
                   Time::realtimeSinceStartup() + 1e-6 >= t.wakeAt;
        case WaitKind::NextFrame:
            return phase == RoutinePhase::Frame && t.waitFrame < frame;
        case WaitKind::NextFixedStep:
            return phase == RoutinePhase::Fixed && t.waitFrame < Time::fixedStepCount();
        case WaitKind::EndOfFrame:
            return phase == RoutinePhase::End;
        case WaitKind::None:
            return false;
    }
    return false;
}

}  // namespace

// ---- EngineAccess: lifecycle, routines, invokes and destruction over the private lists -------

// Routine and invoke processing needs MonoBehaviour's private lists.
struct EngineAccess {
    // Walks the list by index because a resumed routine can start others, and ListScheduled then
    // appends to this same vector; entries added that way are reached in the same pass. The
    // routines themselves sit in a std::list, whose iterators survive additions.
    static void ResumeRoutines(RoutinePhase phase) {
        auto& list = L().scheduled;
        for (size_t i = 0; i < list.size(); ++i) {
            if (!list[i].alive()) continue;
            MonoBehaviour* mb = list[i].b;
            if (mb->IsDestroyed()) continue;
            for (auto it = mb->routines_.begin(); it != mb->routines_.end(); ++it) {
                detail::RoutineTask& t = **it;
                if (t.cancelled || t.done || !Ready(t, phase)) continue;
                // Cleared before resuming, since the routine sets its next wait while it runs and
                // clearing afterwards would wipe that out.
                t.wait = WaitKind::None;
                t.current.resume();
                if (t.done || t.root.done()) {
                    t.done = true;
                    // An exception that ended the routine is kept in its promise, so it is
                    // rethrown here just to be logged against the behaviour.
                    if (auto err = t.root.promise().error) {
                        try {
                            std::rethrow_exception(err);
                        } catch (const std::exception& e) {
                            Log::Exception(e, Describe(mb));
                        }
                    }
                }
                // The resumed code may have destroyed the behaviour, and its routine list with it,
                // so this must be checked before the iterator advances.
                if (!list[i].alive() || mb->IsDestroyed()) break;
            }
            // Finished tasks are removed only after the loop, because erasing them inside it could
            // invalidate the iterator.
            if (list[i].alive()) Sweep(mb);
        }
    }

    static void RunInvokes() {
        auto& list = L().scheduled;
        const double now = Time::timeAsDouble();
        for (size_t i = 0; i < list.size(); ++i) {
            if (!list[i].alive()) continue;
            MonoBehaviour* mb = list[i].b;
            if (mb->IsDestroyed()) continue;
            for (auto it = mb->invokes_.begin(); it != mb->invokes_.end(); ++it) {
                auto& s = *it;
                if (s.cancelled || s.due > now + 1e-6) continue;
                // The entry is updated before the call, which may destroy the behaviour and the
                // entry with it. A repeat counts from its due time, not from now, so lateness does
                // not add up: due at 2.0 with a rate of 0.5 and run at 2.1, it is next due at 2.5.
                // Each pass makes at most one call per entry, so a backlog is worked off one call
                // per frame. A rate of 0 is put just after now.
                if (s.rate < 0)
                    s.cancelled = true;
                else
                    s.due = s.rate > 0 ? s.due + s.rate : now + 1e-4;
                // The copy keeps the function and its captures alive if the call removes its own
                // entry.
                auto call = s.call;
                Guarded(mb, [&] { call(); });
                if (!list[i].alive() || mb->IsDestroyed()) break;
            }
            if (list[i].alive()) Sweep(mb);
        }
    }

    static void Sweep(MonoBehaviour* mb) {
        mb->routines_.remove_if([](auto& t) { return t->cancelled || t->done; });
        mb->invokes_.remove_if([](auto& s) { return s.cancelled; });
    }

    static void SweepScheduledList() {
        auto& list = L().scheduled;
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [](TrackedMono& t) {
                                      if (!t.alive()) return true;
                                      if (t.b->routines_.empty() && t.b->invokes_.empty()) {
                                          // Without this reset, ListScheduled would take the
                                          // behaviour as still listed, and its later routines and
                                          // invokes would not run.
                                          t.b->scheduledListed_ = false;
                                          return true;
                                      }
                                      return false;
                                  }),
                   list.end());
    }

    static void RunPendingStarts() {
        FrameLists& lists = L();
        // Starts queued by a Start run in the same pass. The two lists trade places and keep
        // their capacity, so a warm frame that queues starts allocates nothing.
        while (!lists.pendingStart.empty()) {
            std::vector<Tracked> batch = std::move(lists.startBatch);
            batch.clear();
            batch.swap(lists.pendingStart);
            // A Start that enables other behaviours queues them in pendingStart, not in this
            // batch, so the batch does not change under the loop.
            for (auto& t : batch) {
                if (!t.alive()) continue;
                Behaviour* b = t.b;
                b->startQueued_ = false;
                if (b->started_ || !Usable(b)) continue;  // a later OnEnable queues it again
                // Set before the call, so a Start that throws is not run again and the behaviour
                // still gets its frame calls.
                b->started_ = true;
                Guarded(b, [&] { b->Start(); });
            }
            batch.clear();
            lists.startBatch = std::move(batch);
        }
    }

    // The count is taken once, so behaviours that go live during the pass are appended beyond it
    // and wait for the next pass. Slots are read by index each time because such an append can
    // reallocate the list. Behaviours whose Start has not run yet are passed over.
    static void ForEachLive(void (Behaviour::*hook)()) {
        auto& live = L().live;
        const size_t n = live.size();
        for (size_t i = 0; i < n; ++i) {
            Behaviour* b = live[i];
            if (!b || !b->started_ || b->IsDestroyed()) continue;
            Guarded(b, [&] { (b->*hook)(); });
        }
    }

    // Brings a behaviour into the live set: Awake the first time, then OnEnable, then a queued
    // Start. Awake runs even when the behaviour is disabled, because the enabled test comes after
    // it.
    static void Live(Behaviour* b) {
        GameObject* go = b->gameObject();
        if (!b->awoken_) {
            b->awoken_ = true;
            Guarded(b, [&] { b->Awake(); });
        }
        // Tested after Awake, which may itself have deactivated the object, disabled or destroyed
        // the behaviour, or already brought it live through a nested call.
        if (!go->activeInHierarchy() || !b->enabled_ || b->live_ || b->IsDestroyed()) return;
        // Set before OnEnable, so a nested call from inside it returns at the test above and does
        // not deliver OnEnable twice.
        b->live_ = true;
        // Behaviours of a type that skips frame calls are live without a slot in the list.
        if (!b->quietType_ || typeid(*b) != *b->quietType_) {
            b->liveIndex_ = static_cast<int>(L().live.size());
            L().live.push_back(b);
        }
        Guarded(b, [&] { b->OnEnable(); });
        // OnEnable may have disabled the behaviour again, hence the second look at live_. The
        // other two flags keep Start to one queued entry at a time and one run in all.
        if (b->live_ && !b->started_ && !b->startQueued_) Queue(b);
    }

    static void Queue(Behaviour* b) {
        b->startQueued_ = true;
        L().pendingStart.push_back({b, b->handle()});
    }

    // Takes a behaviour out of the live set. The live_ flag drops before OnDisable, so a nested
    // call does not deliver it twice. A behaviour without a slot has index -1 and leaves no hole.
    static void Dead(Behaviour* b) {
        if (b->live_) {
            b->live_ = false;
            if (b->liveIndex_ >= 0 &&
                ENGINE_ASSERT(b->liveIndex_ < static_cast<int>(L().live.size()) && L().live[b->liveIndex_] == b,
                              "a listed live behaviour sits at its index in the live list")) {
                L().live[b->liveIndex_] = nullptr;
                ++L().holes;
            }
            b->liveIndex_ = -1;
            Guarded(b, [&] { b->OnDisable(); });
        }
        GameObject* go = b->gameObject();
        // Disabling just the behaviour leaves its routines and invokes running; they stop when the
        // object is inactive. DestroyNow clears the active flag of a whole subtree before calling
        // Dead, so they stop there too.
        if (go && !go->activeInHierarchy()) b->StopScheduled();
    }

    // Closes the holes and renumbers the slots: [A, null, B] becomes [A, B], and B's index goes
    // from 2 to 1. It must not run during ForEachLive, which relies on slots staying put, so Step
    // calls it last.
    static void Compact() {
        auto& live = L().live;
        if (L().holes == 0) return;
        size_t w = 0;
        for (size_t r = 0; r < live.size(); ++r) {
            if (!live[r]) continue;
            live[r]->liveIndex_ = static_cast<int>(w);
            live[w++] = live[r];
        }
        live.resize(w);
        L().holes = 0;
    }

    // Only sets flags on the object, its components and its descendants. QueueDestroy uses it to
    // mark them at once, while the freeing waits for FlushDestroyed.
    static void MarkDestroyed(GameObject* go) {
        go->destroyRequested_ = true;
        for (auto& c : go->components_) c->destroyRequested_ = true;
        for (auto& child : go->children_) MarkDestroyed(child.get());
    }

    static void CollectSubtree(GameObject* go, std::vector<GameObject*>& out) {
        out.push_back(go);
        for (auto& child : go->children_) CollectSubtree(child.get(), out);
    }

    // Tears down and frees at once. A GameObject goes with its whole subtree: the objects are made
    // inactive, then come OnDisable, OnDestroy and the release from the owner. A single component
    // goes through the same calls and leaves its object in place.
    static void DestroyNow(Object* o) {
        if (auto* go = dynamic_cast<GameObject*>(o)) {
            MarkDestroyed(go);
            std::vector<GameObject*> subtree;
            CollectSubtree(go, subtree);
            // Leaving the hierarchy: OnDisable for whatever was live, parents first.
            for (GameObject* g : subtree) g->activeInHierarchy_ = false;
            // Components are read by index because a callback may add one to the object, which
            // would invalidate iterators.
            for (GameObject* g : subtree)
                for (size_t i = 0; i < g->components_.size(); ++i)
                    if (auto* b = detail::ComponentIndex::Cast<Behaviour>(g->components_[i].get())) Dead(b);
            // A separate pass, so that OnDisable has reached the whole subtree before the first
            // OnDestroy. Behaviours that never had Awake get no OnDestroy.
            for (GameObject* g : subtree)
                for (size_t i = 0; i < g->components_.size(); ++i)
                    if (auto* b = detail::ComponentIndex::Cast<Behaviour>(g->components_[i].get()); b && b->awoken_) {
                        b->awoken_ = false;
                        Guarded(b, [&] { b->OnDestroy(); });
                    }
            // Free it: out of its parent's children or its scene's roots.
            Transform::NoteHierarchyChange();
            if (GameObject* p = go->parent_) {
                auto& list = p->children_;
                auto it = std::find_if(list.begin(), list.end(), [&](auto& c) { return c.get() == go; });
                if (it != list.end()) {
                    // Moved out before the erase, so the parent's list is already consistent when
                    // the object's destructor runs at the end of this block.
                    auto owned = std::move(*it);
                    list.erase(it);
                }
            } else if (Scene* s = go->scene_) {
                auto owned = s->TakeRoot(go);
            } else {
                delete go;  // a detached build
            }
            return;
        }
        auto* c = dynamic_cast<Component*>(o);
        if (!c) {
            delete o;
            return;
        }
        // A Transform is refused and its destroy flag cleared, so it carries on as a live
        // component.
        if (dynamic_cast<Transform*>(c)) {
            Log::Error("Destroying a Transform is not allowed; destroy its GameObject instead.");
            c->destroyRequested_ = false;
            return;
        }
        c->destroyRequested_ = true;
        if (auto* b = dynamic_cast<Behaviour*>(c)) {
            Dead(b);
            // Dead stops scheduled work only when the object is inactive, and here the object may
            // well stay active.
            b->StopScheduled();
            if (b->awoken_) {
                b->awoken_ = false;
                Guarded(b, [&] { b->OnDestroy(); });
            }
        }
        GameObject* go = c->gameObject();
        auto& comps = go->components_;
        auto it = std::find_if(comps.begin(), comps.end(), [&](auto& x) { return x.get() == c; });
        Transform::NoteHierarchyChange();
        if (it != comps.end()) {
            auto owned = std::move(*it);
            comps.erase(it);
        }
    }

    // Repeats until a round frees nothing, so objects that an OnDestroy queues without delay go in
    // the same flush. Ready entries are first moved to their own list, because DestroyNow can lead
    // to new entries in the doomed list while it is being walked.
    static void FlushDestroyed() {
        auto& doomed = L().doomed;
        const double now = Time::timeAsDouble();
        bool any = true;
        while (any) {
            any = false;
            std::vector<Doomed> ready;
            for (auto it = doomed.begin(); it != doomed.end();) {
                if (it->due <= now + 1e-6) {
                    ready.push_back(*it);
                    it = doomed.erase(it);
                } else {
                    ++it;
                }
            }
            for (auto& d : ready) {
                // The target is gone when the object was freed earlier, for example together with
                // its parent or through a second request.
                if (!d.h->target) continue;
                any = true;
                DestroyNow(d.o);
            }
        }
    }
};

// ---- the frame ------------------------------------------------------------------------------

void Engine::Step(float unscaledDeltaTime) {
    auto& t = Time::S();
    const float dt = unscaledDeltaTime > 0 ? unscaledDeltaTime : 0;
    t.unscaledDeltaTime = dt;
    // The step is capped first and scaled after: with a cap of 0.1 and a scale of 0.5, a frame of
    // 0.4 advances game time by 0.05, while unscaled time still gains 0.4.
    t.deltaTime = std::min(dt, t.maximumDeltaTime) * t.timeScale;
    t.time += t.deltaTime;
    t.unscaledTime += dt;
    if (H().virtualClock)
        t.realtime += dt;
    else
        t.realtime = std::chrono::duration<double>(std::chrono::steady_clock::now() - L().start).count();
    ++t.frameCount;

    RunHooks(FramePhase::Input);
    // Runs ahead of the fixed steps and Update, because ForEachLive skips a behaviour until it has
    // started.
    EngineAccess::RunPendingStarts();

    t.fixedAccumulator += t.deltaTime;
    // Spends the accumulated time in whole fixed steps and carries the rest over: with a step of
    // 0.02, a frame of 0.05 runs two steps and leaves 0.01. The small tolerance keeps rounding
    // from putting off a step that is due. The fixed step must be above zero for the loop to end.
    while (t.fixedAccumulator + 1e-7 >= t.fixedDeltaTime) {
        t.fixedAccumulator -= t.fixedDeltaTime;
        t.fixedTime += t.fixedDeltaTime;
        // Advanced before the routines resume, so a routine that began its wait in one step is
        // ready in the next.
        ++t.fixedStepCount;
        t.inFixed = true;
        EngineAccess::ForEachLive(&Behaviour::FixedUpdate);
        RunHooks(FramePhase::Physics);
        EngineAccess::ResumeRoutines(RoutinePhase::Fixed);
        RunHooks(FramePhase::FixedLate);
        t.inFixed = false;
    }

    EngineAccess::ForEachLive(&Behaviour::Update);
    // Routines and invokes run between Update and LateUpdate, so LateUpdate sees what they changed
    // in this frame.
    EngineAccess::ResumeRoutines(RoutinePhase::Frame);
    EngineAccess::RunInvokes();
    RunHooks(FramePhase::Animators);
    RunHooks(FramePhase::Tweens);
    EngineAccess::ForEachLive(&Behaviour::LateUpdate);
    RunHooks(FramePhase::GameLogic);
    RunHooks(FramePhase::Render);
    RunHooks(FramePhase::Audio);
    EngineAccess::ResumeRoutines(RoutinePhase::End);
    RunHooks(FramePhase::Network);
    RunHooks(FramePhase::FrameEnd);
    // Destruction comes first because it leaves dead entries in the scheduled list and holes in
    // the live list, which the next two calls clear.
    EngineAccess::FlushDestroyed();
    EngineAccess::SweepScheduledList();
    EngineAccess::Compact();
}

void Engine::RunFor(float seconds, float dt) {
    if (dt <= 0) dt = 1.0f / 45.0f;
    // Rounds up to whole frames: 0.1 seconds at 0.03 gives 4. The 1e-4 stops a quotient that lands
    // just above a whole number from adding a frame.
    int frames = static_cast<int>(std::ceil(seconds / dt - 1e-4));
    for (int i = 0; i < frames && !quitRequested(); ++i) Step(dt);
}

// ---- bookkeeping for the object model --------------------------------------------------------

void Engine::OnBehaviourLive(Behaviour* b) {
    if (b) EngineAccess::Live(b);
}
void Engine::OnBehaviourDead(Behaviour* b) {
    if (b) EngineAccess::Dead(b);
}
void Engine::QueueStart(Behaviour* b) {
    if (b && !b->startQueued_) EngineAccess::Queue(b);
}

// Without a delay the object is flagged at once but freed at the next flush; with one it stays
// unflagged until its time comes. The due time of -1e300 lies before any clock value, so such an
// entry is ready at every flush.
void Engine::QueueDestroy(Object* obj, float delay) {
    if (!obj) return;
    if (delay <= 0) {
        ++obj->destroyRequestCount_;
        if (auto* go = dynamic_cast<GameObject*>(obj))
            EngineAccess::MarkDestroyed(go);
        else if (!dynamic_cast<Transform*>(obj))
            obj->destroyRequested_ = true;
        L().doomed.push_back({obj, obj->handle(), -1e300});
    } else {
        L().doomed.push_back({obj, obj->handle(), Time::timeAsDouble() + delay});
    }
}

// Frees before returning, so the caller's pointer is dead afterwards, except for a Transform,
// which is refused. An entry still queued for the object is skipped through its handle.
void Object::DestroyImmediate(Object* obj) {
    if (obj) EngineAccess::DestroyNow(obj);
}

void Engine::ListScheduled(MonoBehaviour* b) {
    // A second entry for the same behaviour would have its routines and invokes visited twice in a
    // pass.
    if (!b || b->scheduledListed_) return;
    b->scheduledListed_ = true;
    L().scheduled.push_back({b, b->handle()});
}

void Engine::FlushDestroyed() { EngineAccess::FlushDestroyed(); }

// Behaviours of types that skip frame calls hold no slot, so they are not in this count.
int Engine::liveBehaviourCount() { return static_cast<int>(L().live.size() - L().holes); }

// ---- hooks, clock, reset, application messages -----------------------------------------------

int Engine::AddHook(FramePhase phase, Hook hook, int order) {
    auto& st = H();
    int token = st.nextToken++;
    st.hooks.push_back({token, phase, order, st.seq++, std::move(hook)});
    // Within a phase the lower order runs first, and equal orders run in the order they were
    // added.
    std::stable_sort(st.hooks.begin(), st.hooks.end(), [](const HookEntry& a, const HookEntry& b) {
        if (a.phase != b.phase) return a.phase < b.phase;
        if (a.order != b.order) return a.order < b.order;
        return a.seq < b.seq;
    });
    RebuildPhaseList(phase);
    return token;
}

void Engine::RemoveHook(int token) {
    auto& h = H().hooks;
    auto it = std::find_if(h.begin(), h.end(), [&](const HookEntry& e) { return e.token == token; });
    if (it == h.end()) return;
    // Copied out first, because the erase invalidates the iterator.
    const FramePhase phase = it->phase;
    h.erase(it);
    RebuildPhaseList(phase);
}

void Engine::UseVirtualClock(bool virtualClock) {
    H().virtualClock = virtualClock;
    // Sets the start back by the time already counted, so the clock does not jump: with realtime
    // at 12.5, the start lies 12.5 seconds ago and measuring goes on from there.
    L().start = std::chrono::steady_clock::now() - std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                       std::chrono::duration<double>(Time::S().realtime));
}

bool Engine::usesVirtualClock() { return H().virtualClock; }

void Engine::AddResetHook(Hook hook) { H().resetHooks.push_back(std::move(hook)); }

void Engine::Reset() {
    ResetScenesForEngine();
    // Runs over a copy, so a hook may add another reset hook; that one first runs at the next
    // Reset.
    for (auto& h : std::vector<Hook>(H().resetHooks)) h();
    // Scenes and reset hooks go first: their teardown still reaches the session's state.
    Context().EndSession();
}

// Only raises a flag. RunFor looks at it between frames, so the current frame is completed.
void Engine::RequestQuit() { L().quitRequested = true; }
bool Engine::quitRequested() { return L().quitRequested; }
void Engine::ClearQuitRequest() { L().quitRequested = false; }

namespace {
// Works on a copy with handles, because a callback may enable, disable or destroy behaviours.
// Unlike ForEachLive it also reaches behaviours whose Start has not run; one that is merely
// disabled during the pass still gets its call.
template <class F>
void ForEachLiveCopy(F&& f) {
    std::vector<Tracked> copy;
    for (Behaviour* b : L().live)
        if (b) copy.push_back({b, b->handle()});
    for (auto& t : copy)
        if (t.alive() && !t.b->IsDestroyed()) Guarded(t.b, [&] { f(t.b); });
}
}  // namespace

void Engine::SendApplicationPause(bool paused) {
    ForEachLiveCopy([&](Behaviour* b) { b->OnApplicationPause(paused); });
}
void Engine::SendApplicationFocus(bool focused) {
    ForEachLiveCopy([&](Behaviour* b) { b->OnApplicationFocus(focused); });
}
void Engine::SendApplicationQuit() {
    ForEachLiveCopy([&](Behaviour* b) { b->OnApplicationQuit(); });
}

}  // namespace engine
