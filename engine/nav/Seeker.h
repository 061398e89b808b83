#pragma once
// Per-object path requester. StartPath queues a request; the path (or an error) reaches the
// listeners in a later frame, from this component's Update, searched on the active graph of
// NavWorld at that moment. A new request replaces one still waiting.
#include <functional>
#include <optional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/nav/Path.h"

namespace engine::nav {

class Seeker : public MonoBehaviour {
public:
    using PathCallback = std::function<void(const Path&)>;

    // Returns a token for RemovePathListener.
    int AddPathListener(PathCallback callback);
    void RemovePathListener(int token);

    void StartPath(const Vector3& start, const Vector3& end);
    void CancelPath() { pending_.reset(); }
    // True while no request waits for delivery.
    bool IsDone() const { return !pending_.has_value(); }

    void Update() override;

private:
    struct Request {
        Vector3 start, end;
        int frame;
    };
    std::optional<Request> pending_;
    std::vector<std::pair<int, PathCallback>> listeners_;
    int nextToken_ = 1;
};

}  // namespace engine::nav
