/*
 * Holds at most one path request, stamped with its frame, and serves it from Update. The search
 * runs synchronously there, and listeners get the same Path in subscription order, errors
 * included, so they must check its flag.
 */
#include "engine/nav/Seeker.h"

#include <algorithm>
#include <exception>

#include "engine/assets/Reflection.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/nav/NavWorld.h"

namespace engine::nav {

int Seeker::AddPathListener(PathCallback callback) {
    const int token = nextToken_++;
    listeners_.push_back({token, std::move(callback)});
    return token;
}

void Seeker::RemovePathListener(int token) {
    listeners_.erase(
        std::remove_if(listeners_.begin(), listeners_.end(), [&](const auto& l) { return l.first == token; }),
        listeners_.end());
}

void Seeker::StartPath(const Vector3& start, const Vector3& end) { pending_ = Request{start, end, Time::frameCount()}; }

void Seeker::Update() {
    // A request made in frame 10 is skipped for the rest of frame 10 and served from frame 11 on.
    if (!pending_ || pending_->frame >= Time::frameCount()) return;
    const Request r = *pending_;
    // Cleared before the callbacks run, so a StartPath made by a listener stays queued.
    pending_.reset();
    const Path path = NavWorld::FindPath(r.start, r.end);
    // Listeners may subscribe, unsubscribe or ask again while being told.
    const auto listeners = listeners_;
    for (const auto& [token, callback] : listeners) {
        // The loop walks a copy, so the live list decides whether a listener removed by an earlier
        // one is skipped.
        const bool still = std::any_of(listeners_.begin(), listeners_.end(),
                                       [&wanted = token](const auto& l) { return l.first == wanted; });
        if (!still || IsDestroyed()) continue;
        try {
            callback(path);
        } catch (const std::exception& e) {
            Log::Exception(e, "Seeker path listener on " + gameObject()->GetName());
        }
    }
}

}  // namespace engine::nav

ENGINE_REGISTER_COMPONENT(engine::nav::Seeker)
