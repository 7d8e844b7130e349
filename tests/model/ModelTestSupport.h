#pragma once

// Small builders shared by the model tests.

#include <cmath>
#include <memory>

#include "model/MarkerFrame.h"
#include "model/Part.h"
#include "model/PartFrame.h"
#include "numerics/CREATE.h"
#include "numerics/EulerParameters.h"
#include "numerics/EulerParametersDot.h"
#include "numerics/FullColumn.h"
#include "numerics/FullMatrix.h"

namespace Qor::testing_support {

inline std::shared_ptr<FullColumn<double>> column(std::initializer_list<double> values) {
    return std::make_shared<FullColumn<double>>(values);
}

// A part whose frame has the given origin and (not necessarily unit) Euler parameters, with one
// marker at rpmp turned by aApm.
struct PartWithMarker {
    std::shared_ptr<Part> part;
    std::shared_ptr<PartFrame> frame;
    std::shared_ptr<MarkerFrame> marker;

    PartWithMarker(std::initializer_list<double> qX, std::initializer_list<double> qE,
                   std::initializer_list<double> rpmp, std::shared_ptr<FullMatrix<double>> aApm) {
        part = CREATE<Part>::With("part");
        frame = part->partFrame;
        part->setqX(column(qX));
        part->setqE(column(qE));
        marker = CREATE<MarkerFrame>::With("marker");
        marker->setrpmp(column(rpmp));
        marker->setaApm(aApm);
        frame->addMarkerFrame(marker);
        refresh();
    }

    // Sets qE[k] and recomputes the frame and marker kinematics.
    void setE(size_t k, double value) {
        frame->qE->at(k) = value;
        refresh();
    }
    void refresh() {
        frame->calcPostDynCorrectorIteration();
        marker->calcPostDynCorrectorIteration();
    }
};

// A rotation by angle about the unit axis (x, y, z): a proper orthonormal matrix.
inline std::shared_ptr<FullMatrix<double>> rotation(double x, double y, double z, double angle) {
    auto axis = column({x, y, z});
    auto qE = std::make_shared<EulerParameters<double>>(axis, angle);
    return qE->aA;
}

} // namespace Qor::testing_support
