#pragma once
// Type-keyed publish/subscribe bus. A receiver is any object identity (pass `this`); each
// receiver holds at most one handler per message type. Delivery is synchronous, to the handlers
// of exactly the published type, over a copy of the receivers taken when publishing starts.
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Exceptions.h"
#include "game/core/IBusMessageHandler.h"
#include "game/core/Singleton.h"

namespace Modules::Patterns {

class MessageBus : public Singleton<MessageBus> {
public:
    // Sets the receiver's handler for T, replacing an earlier one of the same receiver (which
    // keeps its place in the delivery order).
    template <class T>
    void Subscribe(const void* receiver, IBusMessageHandler<T> handler) {
        if (receiver == nullptr) throw engine::ArgumentNullException("receiver");
        Receivers<T>& list = Ensure<T>();
        auto shared = std::make_shared<IBusMessageHandler<T>>(std::move(handler));
        for (auto& entry : list.entries) {
            if (entry.receiver == receiver) {
                entry.handler = std::move(shared);
                return;
            }
        }
        list.entries.push_back({receiver, std::move(shared)});
    }

    // Delivers to every receiver subscribed to T when the publish starts. Receivers removed
    // meanwhile are skipped; receivers added meanwhile get only later publishes.
    template <class T>
    void Publish(const T& message, const std::string& sender = {}) {
        Receivers<T>* list = Find<T>();
        if (list == nullptr) return;
        std::vector<const void*> snapshot;
        snapshot.reserve(list->entries.size());
        for (const auto& entry : list->entries) snapshot.push_back(entry.receiver);
        for (const void* receiver : snapshot) {
            std::shared_ptr<IBusMessageHandler<T>> handler;
            for (const auto& entry : list->entries) {
                if (entry.receiver == receiver) {
                    handler = entry.handler;
                    break;
                }
            }
            // Held by value so a handler that unsubscribes itself stays alive while it runs.
            if (handler && *handler) (*handler)(message, sender);
        }
    }

    template <class T>
    void Unsubscribe(const void* receiver) {
        Receivers<T>* list = Find<T>();
        if (list == nullptr) return;
        std::erase_if(list->entries, [receiver](const auto& e) { return e.receiver == receiver; });
    }

    template <class T>
    void UnsubscribeAll() {
        Receivers<T>* list = Find<T>();
        if (list != nullptr) list->entries.clear();
    }

    // Number of receivers currently subscribed to T.
    template <class T>
    std::size_t ReceiverCount() const {
        auto it = messageDict.find(std::type_index(typeid(T)));
        if (it == messageDict.end()) return 0;
        return static_cast<const Receivers<T>*>(it->second.get())->entries.size();
    }

private:
    struct ReceiversBase {
        virtual ~ReceiversBase() = default;
    };
    template <class T>
    struct Receivers : ReceiversBase {
        struct Entry {
            const void* receiver;
            std::shared_ptr<IBusMessageHandler<T>> handler;
        };
        std::vector<Entry> entries;  // subscription order
    };

    template <class T>
    Receivers<T>* Find() {
        auto it = messageDict.find(std::type_index(typeid(T)));
        return it == messageDict.end() ? nullptr : static_cast<Receivers<T>*>(it->second.get());
    }

    template <class T>
    Receivers<T>& Ensure() {
        auto& slot = messageDict[std::type_index(typeid(T))];
        if (!slot) slot = std::make_unique<Receivers<T>>();
        return *static_cast<Receivers<T>*>(slot.get());
    }

    std::unordered_map<std::type_index, std::unique_ptr<ReceiversBase>> messageDict;

    friend class Singleton<MessageBus>;
    MessageBus() = default;
};

}  // namespace Modules::Patterns
