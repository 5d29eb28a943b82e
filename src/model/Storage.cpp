/*
 * Hands out the storage implementations held in one process-wide Storage record; each accessor
 * goes through Installed, which raises "object not set" while its pointer is still null.
 */
#include "model/Storage.h"

#include "platform/RunTimeError.h"

namespace orv {

namespace {
template <typename T>
T& Installed(T* implementation) {
    if (implementation == nullptr) platform::Raise(platform::err::ObjectNotSet);
    return *implementation;
}
}  // namespace

Storage& storage() {
    // Built on first call, so installing may come before any accessor runs.
    static Storage installed;
    return installed;
}

CountdownStorage& countdownStorage() { return Installed(storage().countdowns); }
FormStorage& formStorage() { return Installed(storage().forms); }
TemplateStorage& templateStorage() { return Installed(storage().templates); }

}  // namespace orv
