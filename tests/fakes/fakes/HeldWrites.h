#pragma once
// The safe writes of one file held at their start, as on a disk that stops answering: each write
// that begins is counted and waits until the test lets it go. A write still held after a minute is
// let go by itself, so that a test that would wait on it fails rather than hangs.
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>

#include "platform/SafeWrite.h"

namespace fakes {

class HeldWrites {
public:
    // Holds the writes of `target` from now on (through the safe write's step hook).
    explicit HeldWrites(std::filesystem::path target) : state_(std::make_shared<State>()) {
        platform::testing::setWriteStepHook(
            [state = state_, target = std::move(target)](platform::WriteStep step, const std::filesystem::path& file) {
                if (step != platform::WriteStep::Open || file != target) return;
                std::unique_lock<std::mutex> lock(state->mutex);
                ++state->begun;
                state->changed.notify_all();
                if (!state->changed.wait_for(lock, std::chrono::minutes(1), [&] { return !state->hold; }))
                    state->hold = false;
            });
    }
    // Lets every write go and takes the hook away; a write let go may still be finishing then.
    ~HeldWrites() {
        LetGo();
        platform::testing::setWriteStepHook(nullptr);
    }
    HeldWrites(const HeldWrites&) = delete;
    HeldWrites& operator=(const HeldWrites&) = delete;

    // Whether n writes have begun, waiting up to a minute for them.
    bool WaitForBegun(int n) {
        std::unique_lock<std::mutex> lock(state_->mutex);
        return state_->changed.wait_for(lock, std::chrono::minutes(1), [&] { return state_->begun >= n; });
    }
    // The writes begun so far.
    int Begun() const {
        const std::lock_guard<std::mutex> lock(state_->mutex);
        return state_->begun;
    }
    // Lets the held writes go on, and every write after them.
    void LetGo() {
        const std::lock_guard<std::mutex> lock(state_->mutex);
        state_->hold = false;
        state_->changed.notify_all();
    }

private:
    // Shared with the hook, which a writer's thread may still run after the test let it go.
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        bool hold = true;
        int begun = 0;
    };
    std::shared_ptr<State> state_;
};

}  // namespace fakes
