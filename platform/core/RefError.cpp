/*
 * Throws the exception for an empty Ref, naming the target's type in readable form where
 * demangling succeeds.
 */
#include "platform/core/RefError.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

namespace core {

void RefError::throwEmpty(const std::type_info& target) {
    int status = 0;
    // __cxa_demangle returns malloc'ed memory, so std::free must release it.
    const std::unique_ptr<char, void (*)(void*)> readable(abi::__cxa_demangle(target.name(), nullptr, nullptr, &status),
                                                          std::free);
    const std::string name = status == 0 && readable ? readable.get() : target.name();
    throw std::logic_error("Ref<" + name + "> used after its target was destroyed (or while it was never set)");
}

}  // namespace core
