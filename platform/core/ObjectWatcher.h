#pragma once

namespace core {

class GameObject;

// Told at once, on the main thread, of anything that may change where an object is in the
// world or whether it takes part: its transform or a parent's set, a new parent, being shown,
// hidden or destroyed, a component added, enabled, disabled or destroyed, and the object
// being freed. The physics world keeps its bodies in line this way instead of looking at every
// object each step. A watcher only takes note: the object may be half way through a change.
class ObjectWatcher {
public:
    virtual void objectChanged(GameObject& object) = 0;

protected:
    ObjectWatcher() = default;
    ObjectWatcher(const ObjectWatcher&) = default;
    ObjectWatcher& operator=(const ObjectWatcher&) = default;
    ~ObjectWatcher() = default;
};

}  // namespace core
