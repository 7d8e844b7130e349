#pragma once

#include <memory>
#include <string>

#include "model/EndFrameqct.h"

namespace Qor {

// A time-driven end frame whose rotation relative to its marker comes from a general Euler-angle
// object of expressions (any rotation order) held in phiThePsiBlks; its rates and second rates
// (pPhiThePsiptBlks, ppPhiThePsiptptBlks) are the angle object's derivatives.
class EndFrameqct2 : public EndFrameqct {
public:
    EndFrameqct2();
    explicit EndFrameqct2(const std::string& str);

    void initpPhiThePsiptBlks() override;
    void initppPhiThePsiptptBlks() override;
    void evalAme() override;
    void evalpAmept() override;
    void evalppAmeptpt() override;
};

} // namespace Qor
