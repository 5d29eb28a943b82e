#pragma once
// Synchronous multicast event. raise() runs the handlers in connection order over a copy of the
// list, so a handler may connect, disconnect or call back into the object that raised it.
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace platform {

template <typename... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;
    using Connection = std::size_t;

    Event() = default;
    // Copying an object must not copy who listens to it.
    Event(const Event&) : Event() {}
    Event& operator=(const Event&) { return *this; }

    Connection connect(Handler handler) {
        const Connection id = ++lastId_;
        slots_.push_back(std::make_shared<Slot>(Slot{id, std::move(handler), true}));
        return id;
    }

    void disconnect(Connection id) {
        for (auto it = slots_.begin(); it != slots_.end(); ++it) {
            if ((*it)->id == id) {
                (*it)->alive = false;
                slots_.erase(it);
                return;
            }
        }
    }

    void disconnectAll() {
        for (auto& s : slots_) s->alive = false;
        slots_.clear();
    }

    void raise(Args... args) const {
        const auto snapshot = slots_;
        for (const auto& s : snapshot) {
            if (s->alive) s->handler(args...);
        }
    }

    std::size_t handlerCount() const { return slots_.size(); }

private:
    struct Slot {
        Connection id;
        Handler handler;
        bool alive;
    };
    std::vector<std::shared_ptr<Slot>> slots_;
    Connection lastId_ = 0;
};

}  // namespace platform
