/*
 * Holds an end frame's partials by its part's four Euler parameters and hands them out by
 * component or by axis. On a marker, the partial members point to the marker's own containers, not
 * to copies: the second partials are bound at global initialisation, the first ones at each pose
 * update. Coordinates and their rates are forwarded to the marker. The per-axis getters either
 * make a new result or refill a target kept by the caller.
 */
#include "model/EndFrameqc.h"

#include <stdexcept>

#include "model/EndFrameqct.h"
#include "model/EndFrameqct2.h"
#include "model/MarkerFrame.h"
#include "numerics/CREATE.h"
#include "numerics/EulerParametersDot.h"
#include "numerics/FullColumn.h"
#include "numerics/FullMatrix.h"
#include "numerics/FullRow.h"

namespace Qor {

EndFrameqc::EndFrameqc() : EndFramec() {}

EndFrameqc::EndFrameqc(const std::string& str) : EndFramec(str) {}

// The containers of pointers start with empty slots, which is why the getters below test the first
// entry as well as the container.
void EndFrameqc::initialize() {
    prOeOpE = std::make_shared<FullMatrix<double>>(3, 4);
    pprOeOpEpE = std::make_shared<FullMatrix<std::shared_ptr<FullColumn<double>>>>(4, 4);
    pAOepE = std::make_shared<FullColumn<std::shared_ptr<FullMatrix<double>>>>(4);
    ppAOepEpE = std::make_shared<FullMatrix<std::shared_ptr<FullMatrix<double>>>>(4, 4);
}

void EndFrameqc::initializeGlobally() {
    if (markerFrame == nullptr) {
        // Without a marker the containers of initialize() stay in place, and the second-partial
        // getters go on raising.
        return;
    }
    pprOeOpEpE = marker().pprOmOpEpE;
    ppAOepEpE = marker().ppAOmpEpE;
}

void EndFrameqc::calcPostDynCorrectorIteration() {
    if (markerFrame == nullptr) {
        return;
    }
    EndFramec::calcPostDynCorrectorIteration();
    // The pointers are taken afresh after each base update, so the frame follows the marker even
    // if it has put other containers in place since.
    prOeOpE = marker().prOmOpE;
    pAOepE = marker().pAOmpE;
}

void EndFrameqc::attachTwin(const std::shared_ptr<EndFrameqct>& twin) {
    endFrameqct = twin;
    // Off a marker the twin is only held here; this call does not arrange for it to be put on one
    // later.
    if (markerFrame != nullptr) {
        marker().addEndFrame(twin);
    }
}

void EndFrameqc::initEndFrameqct() {
    attachTwin(CREATE<EndFrameqct>::With(name));
}

void EndFrameqc::initEndFrameqct2() {
    attachTwin(CREATE<EndFrameqct2>::With(name));
}

EndFrameqc::ColPtr EndFrameqc::rpep() {
    return marker().rpmp;
}

EndFrameqc::ColOfMatPtr EndFrameqc::pAOppE() {
    return marker().pAOppE();
}

EndFrameqc::MatPtr EndFrameqc::aBOp() {
    return marker().aBOp();
}

bool EndFrameqc::isEndFrameqc() {
    return true;
}

size_t EndFrameqc::iqX() {
    return marker().iqX();
}

size_t EndFrameqc::iqE() {
    return marker().iqE();
}

EndFrameqc::ColPtr EndFrameqc::qXdot() {
    return marker().qXdot();
}

std::shared_ptr<EulerParametersDot<double>> EndFrameqc::qEdot() {
    return marker().qEdot();
}

EndFrameqc::ColPtr EndFrameqc::qXddot() {
    return marker().qXddot();
}

EndFrameqc::ColPtr EndFrameqc::qEddot() {
    return marker().qEddot();
}

EndFrameqc::RowPtr EndFrameqc::priOeOpE(size_t i) {
    return prOeOpE->at(i);
}

EndFrameqc::MatPtr EndFrameqc::ppriOeOpEpE(size_t i) {
    // The second partials are the marker's, taken over at the global initialisation.
    if (!pprOeOpEpE || !pprOeOpEpE->at(0)->at(0)) {
        throw std::invalid_argument("EndFrameqc::ppriOeOpEpE needs the frame initialised globally.");
    }
    auto answer = std::make_shared<FullMatrix<double>>(4, 4);
    for (size_t k = 0; k < 4; k++) {
        auto& rowk = pprOeOpEpE->at(k);
        for (size_t l = 0; l < 4; l++) {
            // For i = 2, entry (0, 3) is the third component of the column d2 rOeO / dE[0] dE[3].
            answer->atijput(k, l, rowk->at(l)->at(i));
        }
    }
    return answer;
}

EndFrameqc::MatPtr EndFrameqc::pAjOepET(size_t j) {
    if (!pAOepE || !pAOepE->at(0)) {
        throw std::invalid_argument("EndFrameqc::pAjOepET needs a pose update first.");
    }
    auto answer = std::make_shared<FullMatrix<double>>(4, 3);
    pAjOepETInto(j, *answer);
    return answer;
}

void EndFrameqc::pAjOepETInto(size_t j, FullMatrix<double>& answer) const {
    for (size_t k = 0; k < 4; k++) {
        const FullMatrix<double>& pAOepEk = *pAOepE->at(k);
        FullRow<double>& row = answer.rowAt(k);
        for (size_t m = 0; m < 3; m++) {
            // The matrix column becomes a row: for j = 2, row 1 is (A(0,2), A(1,2), A(2,2)) with A
            // = pAOepE[1].
            row[m] = pAOepEk.rowAt(m)[j];
        }
    }
}

EndFrameqc::MatOfColPtr EndFrameqc::ppAjOepEpE(size_t j) {
    if (!ppAOepEpE || !ppAOepEpE->at(0)->at(0)) {
        throw std::invalid_argument("EndFrameqc::ppAjOepEpE needs the frame initialised globally.");
    }
    auto answer = std::make_shared<FullMatrix<std::shared_ptr<FullColumn<double>>>>(4, 4);
    for (size_t k = 0; k < 4; k++) {
        auto& rowk = ppAOepEpE->at(k);
        // The order of differentiation does not matter, so 4 + 3 + 2 + 1 = 10 columns are made and
        // each is entered at (k, l) and (l, k).
        for (size_t l = k; l < 4; l++) {
            auto column = rowk->at(l)->column(j);
            answer->atijput(k, l, column);
            answer->atijput(l, k, column);
        }
    }
    return answer;
}

void EndFrameqc::pAjOepETKept(size_t j, MatPtr& target) {
    if (!target || target->size() != 4 || !target->at(0) || target->at(0)->size() != 3) {
        target = pAjOepET(j);
        return;
    }
    // The refill path bypasses pAjOepET, so it repeats that method's test before reading the
    // partials.
    if (!pAOepE || !pAOepE->at(0)) {
        throw std::invalid_argument("EndFrameqc::pAjOepET needs a pose update first.");
    }
    pAjOepETInto(j, *target);
}

void EndFrameqc::ppAjOepEpEKept(size_t j, MatOfColPtr& target) {
    bool fits = target && target->size() == 4;
    for (size_t k = 0; fits && k < 4; k++) {
        const auto& row = target->at(k);
        fits = row && row->size() == 4;
        for (size_t l = 0; fits && l < 4; l++) {
            // The shared (k, l) and (l, k) objects are part of the required shape: the refill
            // writes the upper triangle only, and separate lower columns would keep old values.
            // The loops stop at the first misfit, before a null row or column is read.
            fits = row->at(l) && row->at(l)->size() == 3 && target->at(l) && target->at(l)->size() == 4 &&
                   target->at(l)->at(k) == row->at(l);
        }
    }
    if (!fits) {
        target = ppAjOepEpE(j);
        return;
    }
    if (!ppAOepEpE || !ppAOepEpE->at(0)->at(0)) {
        throw std::invalid_argument("EndFrameqc::ppAjOepEpE needs the frame initialised globally.");
    }
    ppAjOepEpEInto(j, *target);
}

void EndFrameqc::ppAjOepEpEInto(size_t j, FullMatrix<std::shared_ptr<FullColumn<double>>>& answer) const {
    for (size_t k = 0; k < 4; k++) {
        const auto& rowk = ppAOepEpE->rowAt(k);
        // Starting at l = k is enough, because the lower entries are the same column objects.
        for (size_t l = k; l < 4; l++) {
            const FullMatrix<double>& ppAOepEpEkl = *rowk.at(l);
            FullColumn<double>& column = *answer.rowAt(k).at(l);
            for (size_t i = 0; i < ppAOepEpEkl.size(); i++) {
                column[i] = ppAOepEpEkl.rowAt(i)[j];
            }
        }
    }
}

} // namespace Qor
