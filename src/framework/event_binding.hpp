#pragma once
// Binding a component's event to the method of the object that handles it.

#include <utility>

namespace mkw::framework {

// Sets the event so that it calls the method on its owner with the event's own arguments. The owner outlives the
// component: a module's handlers and its components live and die together.
template <class Event, class Owner, class Method> void bindEvent(Event& event, Owner& owner, Method method)
{
    event = [&owner, method](auto&&... args) { (owner.*method)(std::forward<decltype(args)>(args)...); };
}

} // namespace mkw::framework
