/*
 * Checks that CREATE<T>::With builds an object from its arguments, calls initialize() on it once
 * and returns the owning handle, or lets the exception out and frees the object when initialize()
 * fails.
 */
#include "numerics/CREATE.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace Qor {
namespace {

class Base : public std::enable_shared_from_this<Base> {
public:
    virtual ~Base() = default;
    virtual void initialize() { calls.push_back("Base"); }
    std::vector<std::string> calls;
};

// initialize() reaches the most derived override, which can already hand out shared pointers to the
// object.
class Derived : public Base {
public:
    Derived(const std::string& name, std::unique_ptr<int> token) : name(name), token(std::move(token)) {}
    void initialize() override {
        calls.push_back("Derived");
        // The temporary handle from shared_from_this() counts too, giving 2; the call works only
        // because a shared_ptr already owns the object by now.
        selfUseCount = shared_from_this().use_count();
    }
    std::string name;
    std::unique_ptr<int> token;
    long selfUseCount = 0;
};

TEST(Create, WithForwardsArgumentsAndRunsTheMostDerivedInitializeOnce) {
    // A unique_ptr can only be moved, so With has to forward its arguments rather than copy them.
    auto obj = CREATE<Derived>::With("crank", std::make_unique<int>(7));
    EXPECT_EQ(obj->name, "crank");
    ASSERT_NE(obj->token, nullptr);
    EXPECT_EQ(*obj->token, 7);
    EXPECT_EQ(obj->calls, (std::vector<std::string>{"Derived"}));
    EXPECT_EQ(obj->selfUseCount, 2); // the factory's handle and the one made inside initialize()
    EXPECT_EQ(obj.use_count(), 1);
}

class Listed {
public:
    explicit Listed(std::initializer_list<double> list) : values(list) {}
    void initialize() { ++initialized; }
    std::vector<double> values;
    int initialized = 0;
};

TEST(Create, WithBracedList) {
    // A braced list has no type that a forwarding parameter could deduce, so With must accept an
    // initializer_list itself.
    auto obj = CREATE<Listed>::With({1.0, 2.5, -3.0});
    EXPECT_EQ(obj->values, (std::vector<double>{1.0, 2.5, -3.0}));
    EXPECT_EQ(obj->initialized, 1);
}

// Weak, so that it can tell whether the object still lives without keeping it alive.
std::weak_ptr<Base> lastFailed;

class Failing : public Base {
public:
    void initialize() override {
        lastFailed = weak_from_this();
        throw std::runtime_error("initialisation failed");
    }
};

TEST(Create, FailedInitializeReleasesTheObject) {
    try {
        CREATE<Failing>::With();
        ADD_FAILURE() << "nothing raised";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "initialisation failed");
    }
    EXPECT_TRUE(lastFailed.expired());
}

} // namespace
} // namespace Qor
