// A host program that links the installed library: it builds a rotation, turns it into Euler
// parameters and back, and checks that the round trip holds.
#include "numerics/EulerParameters.h"
#include "numerics/FullMatrix.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <memory>

int main() {
    auto axis = std::make_shared<Qor::FullColumn<double>>(Qor::ListD{1.0, 2.0, 2.0});
    auto qE = std::make_shared<Qor::EulerParameters<double>>(axis, 0.75);
    auto rebuilt = qE->aA->asEulerParameters();
    double worst = 0.0;
    for (size_t i = 0; i < 3; i++) {
        for (size_t j = 0; j < 3; j++) {
            worst = std::max(worst, std::abs(rebuilt->aA->at(i)->at(j) - qE->aA->at(i)->at(j)));
        }
    }
    std::cout << "rotation round trip error " << worst << '\n';
    return worst < 1e-12 ? 0 : 1;
}
