/*
 * Exercises the exception types by throwing them, catching them through different handlers and
 * inspecting what they carry. A table pairs each type name with a function that throws that type,
 * and one test crosses this table with a list of handlers by index, so both lists must stay in the
 * same order. The remaining tests cover an empty message and the shared pointers that two of the
 * types carry, which a copied exception must still point to.
 */
#include "numerics/Exceptions.h"

#include <gtest/gtest.h>

#include "numerics/FullColumn.h"

#include <functional>

namespace Qor {
namespace {

// Each of the nine types is raised with a message; a handler for std::runtime_error sees the
// message, and a handler for any other of the nine types does not catch it.
template <typename E> void throwWith(const std::string& message) {
    throw E(message);
}
// The constructor used for this type takes a second argument besides the message, so the general
// form E(message) is replaced here. The specialization has to stand before raisers(), whose table
// is the first use of it.
template <> void throwWith<DiscontinuityError>(const std::string& message) {
    throw DiscontinuityError(message, nullptr);
}

// The inner handler answers for E and the outer one for a runtime_error of another type. An
// exception outside the std::runtime_error family passes both and reaches the caller.
template <typename E> bool caughtAs(const std::function<void()>& raise) {
    try {
        try {
            raise();
        } catch (const E&) {
            return true;
        }
    } catch (const std::runtime_error&) {
        return false;
    }
    // Reached when raise() returns normally, so a raiser that throws nothing also counts as not
    // caught.
    return false;
}

struct Raiser {
    const char* name;
    std::function<void(const std::string&)> raise;
};

// The table is built on the first call and then shared by the tests through a const reference.
const std::vector<Raiser>& raisers() {
    static const std::vector<Raiser> all = {
        {"SimulationStoppingError", throwWith<SimulationStoppingError>},
        {"SingularMatrixError", throwWith<SingularMatrixError>},
        {"MaximumIterationError", throwWith<MaximumIterationError>},
        {"NotKinematicError", throwWith<NotKinematicError>},
        {"DiscontinuityError", throwWith<DiscontinuityError>},
        {"TooSmallStepSizeError", throwWith<TooSmallStepSizeError>},
        {"TooManyTriesError", throwWith<TooManyTriesError>},
        {"NewtonRaphsonError", throwWith<NewtonRaphsonError>},
        {"SyntaxError", throwWith<SyntaxError>},
    };
    return all;
}

TEST(Exceptions, RuntimeErrorHandlerCatchesEveryTypeWithItsMessage) {
    for (const auto& r : raisers()) {
        SCOPED_TRACE(r.name);
        try {
            r.raise("To be implemented.");
            ADD_FAILURE() << "nothing raised";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "To be implemented.");
        }
    }
}

TEST(Exceptions, EachHandlerCatchesItsOwnTypeOnly) {
    using Catcher = std::function<bool(const std::function<void()>&)>;
    const std::vector<Catcher> catchers = {
        caughtAs<SimulationStoppingError>, caughtAs<SingularMatrixError>, caughtAs<MaximumIterationError>,
        caughtAs<NotKinematicError>,       caughtAs<DiscontinuityError>,  caughtAs<TooSmallStepSizeError>,
        caughtAs<TooManyTriesError>,       caughtAs<NewtonRaphsonError>,  caughtAs<SyntaxError>,
    };
    const auto& all = raisers();
    // Stops the test when a type was added to one list but not the other, since comparing i with j
    // would then mean nothing.
    ASSERT_EQ(all.size(), catchers.size());
    for (size_t i = 0; i < all.size(); ++i) {
        for (size_t j = 0; j < catchers.size(); ++j) {
            const bool caught = catchers[j]([&] { all[i].raise("m"); });
            // Raiser 1 throws SingularMatrixError: handler 1 must return true and handler 0 false.
            // If one of the types were derived from another, the handler of its base would catch
            // it too and this line would fail.
            EXPECT_EQ(caught, i == j) << all[i].name << " caught by handler " << j;
        }
    }
}

TEST(Exceptions, EmptyMessageIsKept) {
    try {
        throw MaximumIterationError("");
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "");
    }
}

TEST(Exceptions, SingularMatrixErrorRedundantEquationNumbers) {
    SingularMatrixError plain("singular");
    EXPECT_EQ(plain.getRedundantEqnNos(), nullptr);

    auto eqnos = std::make_shared<FullColumn<size_t>>(2);
    eqnos->atiput(0, 7);
    eqnos->atiput(1, 12);
    SingularMatrixError withNos("singular", eqnos);
    auto got = withNos.getRedundantEqnNos();
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(*got, (std::vector<size_t>{7, 12}));

    // The error holds the caller's sequence, and a copy of the error shares it.
    SingularMatrixError copied(withNos);
    // The change comes after the copy is made, so reading 13 through the copy shows that the
    // sequence was not duplicated.
    eqnos->atiput(1, 13);
    EXPECT_EQ(copied.getRedundantEqnNos()->at(1), 13u);
    EXPECT_EQ(copied.getRedundantEqnNos(), got);
    EXPECT_STREQ(copied.what(), "singular");
}

TEST(Exceptions, DiscontinuityErrorCopiesShareTheList) {
    auto kinds = std::make_shared<std::vector<DiscontinuityType>>(2);
    DiscontinuityError e("", kinds);
    DiscontinuityError copy(e);
    // This compares the pointers themselves, so an equal list at another address would fail.
    EXPECT_EQ(copy.discontinuityTypes, kinds);
    EXPECT_EQ(copy.discontinuityTypes->size(), 2u);
    EXPECT_STREQ(copy.what(), "");
}

} // namespace
} // namespace Qor
