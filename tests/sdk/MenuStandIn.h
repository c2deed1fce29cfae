#pragma once

namespace core {
class Engine;
class GameObject;
}  // namespace core

namespace sdk_test {

// A bright full-window canvas standing in for the menu under a service's overlay, so that a
// screenshot shows what the overlay covers and dims.
class MenuStandIn {
public:
    static core::GameObject& build(core::Engine& engine, int sortingOrder);
};

}  // namespace sdk_test
