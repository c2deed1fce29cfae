#pragma once

#include "platform/core/Component.h"

#include <memory>
#include <string_view>

namespace core {

// Writes the boilerplate of a plain component: its type name (T::kTypeName) and its clone.
//   class Image : public core::ComponentOf<Image> { public: static constexpr std::string_view kTypeName = "Image"; };
template <class T, class Base = Component>
class ComponentOf : public Base {
public:
    std::string_view typeName() const override { return T::kTypeName; }
    std::shared_ptr<Component> cloneComponent() const override {
        return std::make_shared<T>(static_cast<const T&>(*this));
    }

protected:
    ComponentOf() = default;
    ComponentOf(const ComponentOf&) = default;
};

}  // namespace core
