#pragma once

// The object factory. CREATE<T>::With(args...) makes a shared T from the constructor arguments and
// then runs its virtual initialize(), so that no caller can hold an object whose initialisation
// has not run. Objects deriving from std::enable_shared_from_this already hold their self-reference
// when initialize() runs. An exception from the constructor or from initialize() passes to the
// caller unchanged, and the half-made object is released on the way out.

#include <initializer_list>
#include <memory>
#include <utility>

namespace Qor {

class Constraint;

template <typename T> class CREATE {
public:
    CREATE() = delete;

    template <typename... Args> static std::shared_ptr<T> With(Args&&... args) {
        auto inst = std::make_shared<T>(std::forward<Args>(args)...);
        inst->initialize();
        return inst;
    }

    // With({a, b, c}): a braced list of elements (numbers, or expression handles).
    template <typename E> static std::shared_ptr<T> With(std::initializer_list<E> list) {
        auto inst = std::make_shared<T>(list);
        inst->initialize();
        return inst;
    }

    // Makes the time-dependent variant of the constraint family T when end frame I (the first
    // argument) is time-driven and T itself otherwise, initialises it and returns it as a
    // Constraint. Declared here only: the constraint families define it (as an out-of-class
    // definition of this member template, or specialisations of it), so the numerics do not depend
    // on them. Callers include the header of the family.
    template <typename... Args> static std::shared_ptr<Constraint> ConstraintWith(Args&&... args);
};

} // namespace Qor
