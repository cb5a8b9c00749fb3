#pragma once

#include "client/event/FaultEvents.h"
#include "platform/events/EventDispatcher.h"

#include <functional>
#include <memory>
#include <type_traits>

namespace client {

class MiraboApi;

// A result callback returns true to stop the callbacks after it.
using ResultCallback = std::function<bool(platform::Event&)>;
using FaultCallback = std::function<bool(QuarnFaultEvent&)>;

namespace detail {

// The parameter of a callable that takes one argument (lambdas, function pointers).
template <typename F>
struct CallbackArg : CallbackArg<decltype(&F::operator())> {};
template <typename R, typename C, typename A>
struct CallbackArg<R (C::*)(A) const> {
    using type = A;
};
template <typename R, typename C, typename A>
struct CallbackArg<R (C::*)(A)> {
    using type = A;
};
template <typename R, typename A>
struct CallbackArg<R (*)(A)> {
    using type = A;
};

template <typename Fn, typename E>
bool invokeCallback(Fn& fn, E& event) {
    if constexpr (std::is_void_v<std::invoke_result_t<Fn&, E&>>) {
        fn(event);
        return false; // a callback that returns nothing lets the next one run
    } else {
        return bool(fn(event));
    }
}

// Callbacks may take the base event or a class derived from it; one given an event of another
// class is passed over.
template <typename Base, typename F>
std::function<bool(Base&)> adaptCallback(F&& callback) {
    using Fn = std::decay_t<F>;
    if constexpr (std::is_invocable_v<Fn&, Base&>) {
        return [fn = Fn(std::forward<F>(callback))](Base& event) mutable {
            return invokeCallback(fn, event);
        };
    } else {
        using E = std::remove_cvref_t<typename CallbackArg<Fn>::type>;
        static_assert(std::is_base_of_v<Base, E>, "a callback takes the event or a subclass of it");
        return [fn = Fn(std::forward<F>(callback))](Base& event) mutable {
            auto* typed = dynamic_cast<E*>(&event);
            return typed ? invokeCallback(fn, *typed) : false;
        };
    }
}

} // namespace detail

// A server call as an object. Commands are held through std::shared_ptr; addCallback and
// addFaultCallback return the command so that screens chain them, and shared() turns the end of
// such a chain back into an owner:
//   context.call(std::make_shared<GetFolders>(...)->addCallback(onFolders).shared());
class ICommand : public platform::EventDispatcher, public std::enable_shared_from_this<ICommand> {
public:
    ~ICommand() override = default;

    virtual void call(MiraboApi& api, unsigned mode) = 0;

    template <typename F>
    ICommand& addCallback(F&& callback) {
        return appendCallback(detail::adaptCallback<platform::Event>(std::forward<F>(callback)));
    }
    template <typename F>
    ICommand& addFaultCallback(F&& callback) {
        return appendFaultCallback(detail::adaptCallback<QuarnFaultEvent>(std::forward<F>(callback)));
    }

    // Drops both callback lists.
    virtual void cancel() = 0;

    std::shared_ptr<ICommand> shared() { return shared_from_this(); }

protected:
    virtual ICommand& appendCallback(ResultCallback callback) = 0;
    virtual ICommand& appendFaultCallback(FaultCallback callback) = 0;
};

using CommandPtr = std::shared_ptr<ICommand>;

} // namespace client
