/*
 * Supplies what the constraint families share: forwarding of phase hooks to the measures, the
 * check that an end frame moves with its part, and arithmetic on partial blocks. The measures are
 * updated before the constraint's own step, because G and its partials are computed from them. The
 * block helpers either add into the global column or sparse matrix or form new blocks from
 * existing ones, and the global fills skip a null block. The last two methods turn the multiplier
 * and the partial rows into the reaction force and torque on frame I.
 */
#include "joints/ConstraintIJ.h"

#include <stdexcept>

#include "numerics/Exceptions.h"
#include "numerics/KeptStorage.h"

namespace Qor {

ConstraintIJ::ConstraintIJ(EndFramePtr frmi, EndFramePtr frmj)
    : frmI(std::move(frmi)), frmJ(std::move(frmj)) {}

void ConstraintIJ::initialize() {
    Constraint::initialize();
    aConstant = 0.0;
}

void ConstraintIJ::forEachMeasure(void (Item::*hook)()) {
    for (KinematicIeJe* measure : measures()) {
        // A family with one measure leaves the second entry null. Before the measures are made
        // they are all null, and the hook then reaches nothing.
        if (measure != nullptr) {
            (measure->*hook)();
        }
    }
}

void ConstraintIJ::initializeGlobally() {
    forEachMeasure(&Item::initializeGlobally);
}

void ConstraintIJ::initializeLocally() {
    forEachMeasure(&Item::initializeLocally);
}

void ConstraintIJ::postInput() {
    forEachMeasure(&Item::postInput);
    Constraint::postInput();
}

void ConstraintIJ::prePosIC() {
    forEachMeasure(&Item::prePosIC);
    Constraint::prePosIC();
}

void ConstraintIJ::postPosICIteration() {
    forEachMeasure(&Item::postPosICIteration);
    // Comes after the measures' own hook: run earlier, G and its partials would be formed from the
    // values of the previous iterate.
    calcPostDynCorrectorIteration();
}

void ConstraintIJ::preVelIC() {
    forEachMeasure(&Item::preVelIC);
    calcPostDynCorrectorIteration();
}

void ConstraintIJ::preAccIC() {
    forEachMeasure(&Item::preAccIC);
    Constraint::preAccIC();
}

void ConstraintIJ::simUpdateAll() {
    forEachMeasure(&Item::simUpdateAll);
    Constraint::simUpdateAll();
}

void ConstraintIJ::notInitialised(const char* operation) {
    throw std::invalid_argument(classname() + "::" + operation + " needs the constraint initialised.");
}

EndFrameqc* ConstraintIJ::qcFrame(const EndFramePtr& frm) {
    // The slot is chosen by the address of the argument, not by the frame it points to. Passing
    // frmI or frmJ itself uses the kept answer; passing a copy of the pointer still gives the
    // right frame but repeats the type test each time.
    FrameAsqc* found = &frm == &frmI ? &frmIAsqc : &frm == &frmJ ? &frmJAsqc : nullptr;
    if (found != nullptr && found->qc != nullptr && found->frame == frm.get() && !found->watch.expired()) {
        return found->qc;
    }
    auto* qc = dynamic_cast<EndFrameqc*>(frm.get());
    // A null frame ends here too, since dynamic_cast of null gives null. The throw precedes the
    // update of the slot, so a failed lookup is not kept.
    if (qc == nullptr) {
        throw SimulationStoppingError("Qor: " + classname() + " " + name +
                                      " needs end frames that move with their parts.");
    }
    if (found != nullptr) {
        *found = {frm, frm.get(), qc};
    }
    return qc;
}

void ConstraintIJ::addRowTimes(const ColPtr& col, size_t i, const RowPtr& row, double f) {
    if (!row) {
        return;
    }
    for (size_t k = 0; k < row->size(); k++) {
        // Index i is where the block starts: a row of 4 with i = 10 adds to entries 10 to 13.
        col->at(i + k) += f * row->at(k);
    }
}

void ConstraintIJ::addRow(const SpMatPtr& mat, size_t i, size_t j, const RowPtr& row) {
    if (!row) {
        return;
    }
    for (size_t k = 0; k < row->size(); k++) {
        mat->atijplusNumber(i, j + k, row->at(k));
    }
}

void ConstraintIJ::addRowAndColumn(const SpMatPtr& mat, size_t i, size_t j, const RowPtr& row) {
    if (!row) {
        return;
    }
    for (size_t k = 0; k < row->size(); k++) {
        mat->atijplusNumber(i, j + k, row->at(k));
        // The mirrored entry keeps the global matrix symmetric. With i = 9, j = 4 and row {2, 3},
        // 2 goes to (9, 4) and (4, 9), and 3 to (9, 5) and (5, 9).
        mat->atijplusNumber(j + k, i, row->at(k));
    }
}

void ConstraintIJ::addMatrixTimes(const SpMatPtr& mat, size_t i, size_t j, const MatPtr& m, double f) {
    if (!m) {
        return;
    }
    for (size_t a = 0; a < m->size(); a++) {
        const auto& row = m->at(a);
        for (size_t b = 0; b < row->size(); b++) {
            mat->atijplusNumber(i + a, j + b, f * row->at(b));
        }
    }
}

// Meant for blocks between two different coordinate sets. A block on the diagonal, with i equal to
// j, would be added twice, which is why the fills send those through addMatrixTimes.
void ConstraintIJ::addMatrixAndTransposeTimes(const SpMatPtr& mat, size_t i, size_t j, const MatPtr& m,
                                              double f) {
    if (!m) {
        return;
    }
    for (size_t a = 0; a < m->size(); a++) {
        const auto& row = m->at(a);
        for (size_t b = 0; b < row->size(); b++) {
            double x = f * row->at(b);
            mat->atijplusNumber(i + a, j + b, x);
            mat->atijplusNumber(j + b, i + a, x);
        }
    }
}

bool ConstraintIJ::isZeroRow(const RowPtr& row) {
    if (!row) {
        return true;
    }
    for (size_t k = 0; k < row->size(); k++) {
        // The comparison is exact, with no tolerance: -0.0 counts as zero, while 1e-300 or a NaN
        // makes the row nonzero.
        if (row->at(k) != 0.0) {
            return false;
        }
    }
    return true;
}

// Neither row may be null, and b needs at least as many entries as a.
ConstraintIJ::RowPtr ConstraintIJ::sumRows(const RowPtr& a, const RowPtr& b) {
    auto row = std::make_shared<FullRow<double>>(a->size());
    for (size_t k = 0; k < a->size(); k++) {
        row->at(k) = a->at(k) + b->at(k);
    }
    return row;
}

ConstraintIJ::MatPtr ConstraintIJ::transposed(const MatPtr& m) {
    size_t nrow = m->size();
    // A matrix without rows has no row 0 to ask for its length, so its column count is taken as 0.
    size_t ncol = nrow == 0 ? 0 : m->at(0)->size();
    auto t = std::make_shared<FullMatrix<double>>(ncol, nrow);
    for (size_t a = 0; a < nrow; a++) {
        for (size_t b = 0; b < ncol; b++) {
            t->at(b)->at(a) = m->at(a)->at(b);
        }
    }
    return t;
}

ConstraintIJ::MatPtr ConstraintIJ::combine(std::initializer_list<std::pair<double, MatPtr>> terms) {
    MatPtr answer;
    for (const auto& [f, m] : terms) {
        if (!m) {
            continue;
        }
        // The first term that is present fixes the shape. If every term is null the answer stays
        // null, which the fills read as a zero block.
        if (!answer) {
            answer = std::make_shared<FullMatrix<double>>(m->size(), m->size() == 0 ? 0 : m->at(0)->size());
        }
        for (size_t a = 0; a < m->size(); a++) {
            const auto& row = m->at(a);
            auto& target = answer->at(a);
            for (size_t b = 0; b < row->size(); b++) {
                target->at(b) += f * row->at(b);
            }
        }
    }
    return answer;
}

ConstraintIJ::RowPtr ConstraintIJ::combineRows(std::initializer_list<std::pair<double, RowPtr>> terms) {
    RowPtr answer;
    for (const auto& [f, r] : terms) {
        if (!r) {
            continue;
        }
        if (!answer) {
            answer = std::make_shared<FullRow<double>>(r->size());
        }
        for (size_t k = 0; k < r->size(); k++) {
            answer->at(k) += f * r->at(k);
        }
    }
    return answer;
}

namespace {

// The member's own row / matrix of the given shape (result storage, KeptStorage.h), zeroed, for
// results that are summed into.
FullRow<double>& ownZeroRow(ConstraintIJ::RowPtr& target, size_t n) {
    if (kept::resultRow(target, n)) {
        // The callers accumulate with +=, so values left from an earlier step would otherwise be
        // counted again.
        target->zeroSelf();
    }
    return *target;
}

FullMatrix<double>& ownZeroMatrix(ConstraintIJ::MatPtr& target, size_t nrow, size_t ncol) {
    if (kept::resultMatrix(target, nrow, ncol)) {
        target->zeroSelf();
    }
    return *target;
}

size_t columnCount(const FullMatrix<double>& m) {
    return m.size() == 0 ? 0 : m.at(0)->size();
}

} // namespace

void ConstraintIJ::sumRowsInto(RowPtr& target, const RowPtr& a, const RowPtr& b) {
    // Every element is written: no zeroing.
    kept::resultRow(target, a->size());
    FullRow<double>& row = *target;
    for (size_t k = 0; k < a->size(); k++) {
        row.at(k) = a->at(k) + b->at(k);
    }
}

// The source must not be the target pointer itself, because entries would be overwritten while
// they are still being read.
void ConstraintIJ::transposedInto(MatPtr& target, const MatPtr& m) {
    size_t nrow = m->size();
    size_t ncol = columnCount(*m);
    kept::resultMatrix(target, ncol, nrow);
    FullMatrix<double>& t = *target;
    for (size_t a = 0; a < nrow; a++) {
        for (size_t b = 0; b < ncol; b++) {
            t.at(b)->at(a) = m->at(a)->at(b);
        }
    }
}

void ConstraintIJ::combineInto(MatPtr& target, std::initializer_list<Term> terms) {
    // The shape of the first term that is set, as combine takes it.
    FullMatrix<double>* answer = nullptr;
    for (const Term& term : terms) {
        if (!term.m) {
            continue;
        }
        const FullMatrix<double>& m = *term.m;
        if (answer == nullptr) {
            // The shape is that of the term as it is used: a 3x4 matrix taken as its transpose
            // gives a 4x3 target, and later terms have to match it.
            answer = term.transpose ? &ownZeroMatrix(target, columnCount(m), m.size())
                                    : &ownZeroMatrix(target, m.size(), columnCount(m));
        }
        if (term.transpose) {
            // Row a of Mᵀ has M's row count; its element b is M(b, a).
            const size_t nrow = m.size(), ncol = columnCount(m);
            for (size_t a = 0; a < ncol; a++) {
                auto& row = answer->at(a);
                for (size_t b = 0; b < nrow; b++) {
                    // With f = 2 and M(2, 1) = 5, this adds 10 to the target's entry (1, 2).
                    row->at(b) += term.f * m.at(b)->at(a);
                }
            }
        } else {
            for (size_t a = 0; a < m.size(); a++) {
                const auto& row = m.at(a);
                auto& targetRow = answer->at(a);
                for (size_t b = 0; b < row->size(); b++) {
                    targetRow->at(b) += term.f * row->at(b);
                }
            }
        }
    }
    if (answer == nullptr) {
        // Dropping the old block matters: left in place, its values from an earlier call would
        // still be added by the fills.
        target = nullptr;
    }
}

void ConstraintIJ::combineRowsInto(RowPtr& target, std::initializer_list<std::pair<double, RowPtr>> terms) {
    FullRow<double>* answer = nullptr;
    for (const auto& [f, r] : terms) {
        if (!r) {
            continue;
        }
        if (answer == nullptr) {
            answer = &ownZeroRow(target, r->size());
        }
        for (size_t k = 0; k < r->size(); k++) {
            answer->at(k) += f * r->at(k);
        }
    }
    if (answer == nullptr) {
        target = nullptr;
    }
}

// Dereferences pGpXI without a test; addToJointForceI calls it only when the row is set.
void ConstraintIJ::addForceShare(const ColPtr& col, const RowPtr& pGpXI) const {
    for (size_t i = 0; i < 3; i++) {
        col->at(i) += lam * pGpXI->at(i);
    }
}

void ConstraintIJ::addTorqueShare(const ColPtr& col, const RowPtr& pGpXI, const RowPtr& pGpEI) {
    auto* efrmI = qcFrame(frmI);
    // d = lam·pGpEI - c, c[l] = f·(P_l·r): the generalised Euler-parameter force less the share of
    // the force f acting at the end frame's origin r.
    double d[4];
    for (size_t l = 0; l < 4; l++) {
        d[l] = lam * pGpEI->at(l);
    }
    // Without a position row there is no force, so c is zero and d stays lam·pGpEI.
    if (pGpXI) {
        auto rpep = efrmI->rpep();
        auto pAOppE = efrmI->pAOppE();
        for (size_t l = 0; l < 4; l++) {
            const auto& pAOppEl = pAOppE->at(l);
            double c = 0.0;
            for (size_t i = 0; i < 3; i++) {
                double pr = 0.0;
                for (size_t j = 0; j < 3; j++) {
                    // Builds component i of dA/dE_l·r, the rate at which the end frame's origin
                    // shifts when Euler parameter l changes. Its product with the force is that
                    // parameter's share of the force's work.
                    pr += pAOppEl->at(i)->at(j) * rpep->at(j);
                }
                c += lam * pGpXI->at(i) * pr;
            }
            d[l] -= c;
        }
    }
    auto aBOp = efrmI->aBOp();
    for (size_t i = 0; i < 3; i++) {
        double bd = 0.0;
        for (size_t l = 0; l < 4; l++) {
            bd += aBOp->at(i)->at(l) * d[l];
        }
        // The factor follows from ω = 2·B·Edot: a torque T does the work of the Euler-parameter
        // force 2·Bᵀ·T, and B·Bᵀ is the identity for a unit E, so T = 0.5·B·d. If B·d is (0, 0,
        // 8), the torque added is (0, 0, 4).
        col->at(i) += 0.5 * bd;
    }
}

} // namespace Qor
