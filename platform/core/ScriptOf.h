#pragma once

#include "platform/core/Script.h"

#include <memory>
#include <string_view>
#include <type_traits>

namespace core {

// Writes the boilerplate of a script class: its name for bindings (T::kClassName) and its
// clone. The class lists its bound operations in `static void bind(core::Bindings&)`.
//   class GameManager : public core::ScriptOf<GameManager> {
//   public:
//       static constexpr std::string_view kClassName = "GameManager";
//       static void bind(core::Bindings& b) { b.add("restart", &GameManager::restart); }
//   };
template <class T>
class ScriptOf : public Script {
public:
    std::string_view className() const override { return T::kClassName; }
    std::string_view typeName() const override { return T::kClassName; }
    std::shared_ptr<Component> cloneComponent() const override {
        return std::make_shared<T>(static_cast<const T&>(*this));
    }

protected:
    ScriptOf() { declareSteps(); }
    ScriptOf(const ScriptOf& other) : Script(other) { declareSteps(); }

private:
    // A step the class does not override is known when it is compiled: such a script never
    // joins that step's list, so a thousand playlist rows are not visited even once a frame.
    // Only the base's own step is reachable from here; an override, protected in T, is not.
    using Step = void (Script::*)();
    template <class U>
    static constexpr bool inheritsFixedStep() {
        if constexpr (requires { &U::onFixedUpdate; }) return std::is_same_v<decltype(&U::onFixedUpdate), Step>;
        else return false;
    }
    template <class U>
    static constexpr bool inheritsFrameStep() {
        if constexpr (requires { &U::onUpdate; }) return std::is_same_v<decltype(&U::onUpdate), Step>;
        else return false;
    }
    template <class U>
    static constexpr bool inheritsLateStep() {
        if constexpr (requires { &U::onLateUpdate; }) return std::is_same_v<decltype(&U::onLateUpdate), Step>;
        else return false;
    }
    void declareSteps() { withoutSteps(inheritsFixedStep<T>(), inheritsFrameStep<T>(), inheritsLateStep<T>()); }
};

}  // namespace core
