#pragma once

#include "platform/core/Script.h"

#include <memory>
#include <string_view>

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
    ScriptOf() = default;
    ScriptOf(const ScriptOf& other) : Script(other) {}
};

}  // namespace core
