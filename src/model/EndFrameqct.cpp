#include "model/EndFrameqct.h"

#include <bit>
#include <cstdint>

#include "model/MarkerFrame.h"
#include "model/System.h"
#include "numerics/CREATE.h"
#include "numerics/EulerAngleszxz.h"
#include "numerics/EulerParameters.h"
#include "numerics/FullColumn.h"
#include "numerics/FullMatrix.h"
#include "numerics/FullRow.h"
#include "symbolic/Symbolic.h"

namespace Qor {

EndFrameqct::EndFrameqct() : EndFrameqc() {}

EndFrameqct::EndFrameqct(const std::string& str) : EndFrameqc(str) {}

void EndFrameqct::initialize() {
    EndFrameqc::initialize();
    rmem = std::make_shared<FullColumn<double>>(3);
    prmempt = std::make_shared<FullColumn<double>>(3);
    pprmemptpt = std::make_shared<FullColumn<double>>(3);
    aAme = FullMatrix<double>::identitysptr(3);
    pAmept = std::make_shared<FullMatrix<double>>(3, 3);
    ppAmeptpt = std::make_shared<FullMatrix<double>>(3, 3);
    pprOeOpEpt = std::make_shared<FullMatrix<double>>(3, 4);
    pprOeOptpt = std::make_shared<FullColumn<double>>(3);
    // The time partials read as zero until the first phase computes them.
    prOeOpt = std::make_shared<FullColumn<double>>(3);
    pAOept = std::make_shared<FullMatrix<double>>(3, 3);
    ppAOepEpt = std::make_shared<FullColumn<std::shared_ptr<FullMatrix<double>>>>(4);
    for (size_t k = 0; k < 4; k++) {
        ppAOepEpt->at(k) = std::make_shared<FullMatrix<double>>(3, 3);
    }
    ppAOeptpt = std::make_shared<FullMatrix<double>>(3, 3);
}

void EndFrameqct::initializeLocally() {
    if (rmemBlks == nullptr) {
        rmem->zeroSelf();
        prmempt->zeroSelf();
        pprmemptpt->zeroSelf();
    }
    if (phiThePsiBlks == nullptr) {
        aAme->identity();
        pAmept->zeroSelf();
        ppAmeptpt->zeroSelf();
    }
}

void EndFrameqct::initializeGlobally() {
    if (rmemBlks != nullptr) {
        initprmemptBlks();
        initpprmemptptBlks();
    }
    if (phiThePsiBlks != nullptr) {
        initpPhiThePsiptBlks();
        initppPhiThePsiptptBlks();
    }
}

EndFrameqct::SymColPtr EndFrameqct::differentiated(const SymColPtr& blks) {
    System* sys = root();
    if (sys == nullptr || sys->time == nullptr) {
        throw SimulationStoppingError("End frame " + name + " is driven by time but belongs to no system.");
    }
    std::shared_ptr<Symbolic> t = sys->time;
    auto answer = std::make_shared<FullColumn<std::shared_ptr<Symbolic>>>(blks->size());
    for (size_t i = 0; i < blks->size(); i++) {
        auto derivative = blks->at(i)->differentiateWRT(t);
        answer->at(i) = derivative->simplified(derivative);
    }
    return answer;
}

void EndFrameqct::initprmemptBlks() {
    prmemptBlks = differentiated(rmemBlks);
}

void EndFrameqct::initpprmemptptBlks() {
    pprmemptptBlks = differentiated(prmemptBlks);
}

void EndFrameqct::initpPhiThePsiptBlks() {
    pPhiThePsiptBlks = differentiated(phiThePsiBlks);
}

void EndFrameqct::initppPhiThePsiptptBlks() {
    ppPhiThePsiptptBlks = differentiated(pPhiThePsiptBlks);
}

void EndFrameqct::evalInto(const SymColPtr& blks, const ColPtr& values) {
    if (blks == nullptr) {
        return;
    }
    for (size_t i = 0; i < 3; i++) {
        values->at(i) = blks->at(i)->getValue();
    }
}

void EndFrameqct::evalrmem() {
    evalInto(rmemBlks, rmem);
}

void EndFrameqct::evalprmempt() {
    if (rmemBlks != nullptr) {
        evalInto(prmemptBlks, prmempt);
    }
}

void EndFrameqct::evalpprmemptpt() {
    if (rmemBlks != nullptr) {
        evalInto(pprmemptptBlks, pprmemptpt);
    }
}

void EndFrameqct::evalAme() {
    if (phiThePsiBlks == nullptr) {
        return;
    }
    auto phiThePsi = CREATE<EulerAngleszxz<double>>::With();
    evalInto(phiThePsiBlks, phiThePsi);
    phiThePsi->calc();
    aAme = phiThePsi->aA;
}

void EndFrameqct::evalpAmept() {
    if (phiThePsiBlks == nullptr) {
        return;
    }
    auto phiThePsi = CREATE<EulerAngleszxz<double>>::With();
    auto phiThePsiDot = CREATE<EulerAngleszxzDot<double>>::With();
    evalInto(phiThePsiBlks, phiThePsi);
    evalInto(pPhiThePsiptBlks, phiThePsiDot);
    phiThePsiDot->phiThePsi = phiThePsi;
    phiThePsi->calc();
    phiThePsiDot->calc();
    pAmept = phiThePsiDot->aAdot;
}

void EndFrameqct::evalppAmeptpt() {
    if (phiThePsiBlks == nullptr) {
        return;
    }
    auto phiThePsi = CREATE<EulerAngleszxz<double>>::With();
    auto phiThePsiDot = CREATE<EulerAngleszxzDot<double>>::With();
    auto phiThePsiDDot = CREATE<EulerAngleszxzDDot<double>>::With();
    evalInto(phiThePsiBlks, phiThePsi);
    evalInto(pPhiThePsiptBlks, phiThePsiDot);
    evalInto(ppPhiThePsiptptBlks, phiThePsiDDot);
    phiThePsiDot->phiThePsi = phiThePsi;
    phiThePsiDDot->phiThePsiDot = phiThePsiDot;
    phiThePsi->calc();
    phiThePsiDot->calc();
    phiThePsiDDot->calc();
    ppAmeptpt = phiThePsiDDot->aAddot;
}

namespace {

// Element by element the same bits, so that a result made from the one equals one made from the other.
bool sameBits(double x, double y) {
    return std::bit_cast<std::uint64_t>(x) == std::bit_cast<std::uint64_t>(y);
}

bool sameElements(const FullColumn<double>& a, const FullColumn<double>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); i++) {
        if (!sameBits(a[i], b[i])) {
            return false;
        }
    }
    return true;
}

bool sameElements(const FullMatrix<double>& a, const FullMatrix<double>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); i++) {
        const FullRow<double>& ra = a.rowAt(i);
        const FullRow<double>& rb = b.rowAt(i);
        if (ra.size() != rb.size()) {
            return false;
        }
        for (size_t j = 0; j < ra.size(); j++) {
            if (!sameBits(ra[j], rb[j])) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

void EndFrameqct::calcPostDynCorrectorIteration() {
    if (markerFrame == nullptr) {
        return;
    }
    auto& mkr = marker();
    auto& rOmO = mkr.rOmO;
    auto& aAOm = mkr.aAOm;
    auto& prOmOpE = mkr.prOmOpE;
    auto& pAOmpE = mkr.pAOmpE;
    // rOeO = rOmO + aAOm·rmem; d rOeO/dE[k] = d rOmO/dE[k] + d aAOm/dE[k]·rmem.
    rOeO = rOmO->plusFullColumn(aAOm->timesFullColumn(rmem));
    for (size_t k = 0; k < 4; k++) {
        auto pAOmpEkrmem = pAOmpE->at(k)->timesFullColumn(rmem);
        for (size_t i = 0; i < 3; i++) {
            prOeOpE->atijput(i, k, prOmOpE->at(i)->at(k) + pAOmpEkrmem->at(i));
        }
    }
    // A is quadratic in E: the second partials act on the origin in part axes, rpmp + aApm·rmem.
    auto rpepNow = rpep();
    if (!rpepOfSecondPartials || !sameElements(*rpepNow, *rpepOfSecondPartials)) {
        pprOeOpEpE = EulerParameters<double>::ppApEpEtimesColumn(rpepNow);
        rpepOfSecondPartials = rpepNow;
    }
    // aAOe = aAOm·aAme; d aAOe/dE[k] = d aAOm/dE[k]·aAme.
    aAOe = aAOm->timesFullMatrix(aAme);
    for (size_t k = 0; k < 4; k++) {
        pAOepE->at(k) = pAOmpE->at(k)->timesFullMatrix(aAme);
    }
    auto aApmAme = mkr.aApm->timesFullMatrix(aAme);
    if (!aApmAmeOfSecondPartials || !sameElements(*aApmAme, *aApmAmeOfSecondPartials)) {
        ppAOepEpE = EulerParameters<double>::ppApEpEtimesMatrix(aApmAme);
        aApmAmeOfSecondPartials = aApmAme;
    }
}

void EndFrameqct::postInput() {
    evalrmem();
    evalAme();
    calcPostDynCorrectorIteration();
}

void EndFrameqct::prePosIC() {
    System* sys = root();
    if (sys != nullptr) {
        time = sys->qorTimeValue();
    }
    evalrmem();
    evalAme();
    calcPostDynCorrectorIteration();
}

void EndFrameqct::preVelIC() {
    EndFrameqct::prePosIC();
    evalprmempt();
    evalpAmept();
    auto& aAOm = marker().aAOm;
    prOeOpt = aAOm->timesFullColumn(prmempt);
    pAOept = aAOm->timesFullMatrix(pAmept);
}

void EndFrameqct::preAccIC() {
    EndFrameqct::preVelIC();
    calcPostDynCorrectorIteration();
    evalpprmemptpt();
    evalppAmeptpt();
    auto& aAOm = marker().aAOm;
    pprOeOptpt = aAOm->timesFullColumn(pprmemptpt);
    ppAOeptpt = aAOm->timesFullMatrix(ppAmeptpt);
}

void EndFrameqct::postVelIC() {
    auto& pAOmpE = marker().pAOmpE;
    // d2 rOeO/dE[k]dt = d aAOm/dE[k]·d rmem/dt; d2 aAOe/dE[k]dt = d aAOm/dE[k]·d aAme/dt.
    for (size_t k = 0; k < 4; k++) {
        auto pAOmpEkprmempt = pAOmpE->at(k)->timesFullColumn(prmempt);
        for (size_t i = 0; i < 3; i++) {
            pprOeOpEpt->atijput(i, k, pAOmpEkprmempt->at(i));
        }
        ppAOepEpt->at(k) = pAOmpE->at(k)->timesFullMatrix(pAmept);
    }
}

EndFrameqct::ColPtr EndFrameqct::rmeO() {
    return marker().aAOm->timesFullColumn(rmem);
}

EndFrameqct::ColPtr EndFrameqct::rpep() {
    auto& mkr = marker();
    return mkr.rpmp->plusFullColumn(mkr.aApm->timesFullColumn(rmem));
}

bool EndFrameqct::isEndFrameqc() {
    return false;
}

double EndFrameqct::priOeOpt(size_t i) {
    return prOeOpt->at(i);
}

double EndFrameqct::ppriOeOptpt(size_t i) {
    return pprOeOptpt->at(i);
}

EndFrameqct::RowPtr EndFrameqct::ppriOeOpEpt(size_t i) {
    return pprOeOpEpt->at(i);
}

EndFrameqct::ColPtr EndFrameqct::pAjOept(size_t j) {
    return pAOept->column(j);
}

EndFrameqct::ColPtr EndFrameqct::ppAjOeptpt(size_t j) {
    return ppAOeptpt->column(j);
}

EndFrameqct::MatPtr EndFrameqct::ppAjOepETpt(size_t j) {
    auto answer = std::make_shared<FullMatrix<double>>(4, 3);
    for (size_t k = 0; k < 4; k++) {
        auto& ppAOepEptk = ppAOepEpt->at(k);
        for (size_t m = 0; m < 3; m++) {
            answer->atijput(k, m, ppAOepEptk->at(m)->at(j));
        }
    }
    return answer;
}

} // namespace Qor
