#pragma once
// The rule every raising setter of the countdown's parts follows: compare the new value with the
// stored one exactly (texts code unit by code unit, singles by floating-point equality); when
// they differ store the new value and report true so the caller raises its event afterwards.
#include <utility>

namespace orv::detail {

template <typename T, typename U>
bool StoreIfChanged(T& field, U&& newValue) {
    if (field == newValue) return false;
    field = std::forward<U>(newValue);
    return true;
}

}  // namespace orv::detail
