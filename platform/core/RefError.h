#pragma once

#include <typeinfo>

namespace core {

// Reaching through a Ref whose target is gone (or was never set): a std::logic_error that
// names the target's type, so the script guard's log line says which reference it was.
class RefError {
public:
    [[noreturn]] static void throwEmpty(const std::type_info& target);
};

}  // namespace core
