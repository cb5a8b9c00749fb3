/*
 * Turns a type_info into a readable class name, falling back to the raw name when demangling
 * fails.
 */
#include "client/event/ResultEvent.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace client::detail {

QString qualifiedClassName(const std::type_info& type) {
    int status = 0;
    // The demangled text is allocated with malloc, so it needs std::free, not delete.
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return QString::fromLatin1(status == 0 && name ? name.get() : type.name());
}

} // namespace client::detail
