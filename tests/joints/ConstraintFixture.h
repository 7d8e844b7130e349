#pragma once

// End frames for the constraint tests: the pose and partials of each frame are written from first
// principles (kinetest::PoseFrame), and the frame sits on a marker of a part so that it reports the
// part's equation numbers, rates, B matrix and marker offset like a frame of a model.

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "kinematics/PoseFixture.h"
#include "model/MarkerFrame.h"
#include "model/Part.h"
#include "model/PartFrame.h"
#include "numerics/EulerParameters.h"
#include "numerics/EulerParametersDot.h"
#include "numerics/SparseMatrix.h"

namespace constrainttest {

using namespace Qor;
using kinetest::Kind;
using kinetest::PoseFrame;

// An end frame whose pose is written from first principles (PoseFrame), carried by a marker on a
// part so that it reports the part's equation numbers and velocities.
struct Carrier {
    PoseFrame pose;
    std::shared_ptr<Part> part;
    std::shared_ptr<MarkerFrame> marker;

    Carrier(Kind kind, const std::string& name, size_t iqX) : pose(kind) {
        part = CREATE<Part>::With(name);
        marker = CREATE<MarkerFrame>::With(name + "M");
        part->partFrame->addMarkerFrame(marker);
        marker->addEndFrame(pose.frame);
        part->iqX(iqX);
        part->iqE(iqX + 3);
    }

    // Writes the pose at time t into the frame, and its part coordinates and marker offset into the
    // part and the marker (for what the constraints read there: B, dA/dE, rpep).
    void apply(double t = 0.0) {
        pose.apply(t);
        auto qE = std::make_shared<FullColumn<double>>(4);
        for (size_t k = 0; k < 4; k++) {
            qE->at(k) = pose.E[k];
        }
        part->setqE(qE);
        part->qE()->calcABC();
        part->qE()->calcpApE();
        marker->setrpmp(kinetest::column(pose.rpmp));
        marker->setaApm(kinetest::matrix(pose.aApm));
    }
};

inline double uniform(std::mt19937& rng, double a, double b) {
    return std::uniform_real_distribution<double>(a, b)(rng);
}

inline kinetest::Mat3 randomRotation(std::mt19937& rng) {
    kinetest::Quat e{uniform(rng, -1, 1), uniform(rng, -1, 1), uniform(rng, -1, 1), uniform(rng, -1, 1)};
    double s = std::sqrt(e[0] * e[0] + e[1] * e[1] + e[2] * e[2] + e[3] * e[3]);
    for (auto& x : e) {
        x /= s;
    }
    return kinetest::rotationBCt(e);
}

inline std::vector<double> randomVector(std::mt19937& rng, size_t m, double a, double b) {
    std::vector<double> v(m);
    for (auto& x : v) {
        x = uniform(rng, a, b);
    }
    return v;
}

// Euler parameters of length between 0.8 and 1.2: the partials are those of A = B·Cᵀ.
inline void randomE(std::mt19937& rng, std::vector<double>& q, size_t at) {
    double s = 0.0;
    for (size_t k = 0; k < 4; k++) {
        q[at + k] = uniform(rng, -1, 1);
        s += q[at + k] * q[at + k];
    }
    double len = uniform(rng, 0.8, 1.2);
    for (size_t k = 0; k < 4; k++) {
        q[at + k] *= len / std::sqrt(s);
    }
}

inline double entry(const std::shared_ptr<SparseMatrix<double>>& m, size_t i, size_t j) {
    const auto& row = m->at(i);
    auto it = row->find(j);
    return it == row->end() ? 0.0 : it->second;
}

} // namespace constrainttest
