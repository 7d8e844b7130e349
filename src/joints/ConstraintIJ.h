#pragma once

// Constraints between two end frames: one scalar equation G = f(measures) - constant = 0, where the
// measures are kinematic measures between end frame I and end frame J (kinematics/KinematicIeJe.h).
//
// Every family is a chain of four classes, each deriving from the previous one:
//   <Family>IJ       the family's parameters, its measure(s), the value G, the forwarding of the
//                    phase hooks to the measure(s) and the constraint type
//   <Family>IqcJc    frame I moves with its part: the partials of G by I's coordinates, I's equation
//                    numbers, every fill that involves only frame I, and the reaction shares
//   <Family>IqcJqc   frame J moves too: the partials by J's coordinates, the I-J cross partials, J's
//                    equation numbers, their fills, and the constraint spec text
//   <Family>IqctJqc  frame I is also an explicit function of time: the time partials, the velocity
//                    error and the time terms of the acceleration error; the type becomes essential
// Only the IqcJqc and IqctJqc classes are built. Each level creates the measure kind of its own
// level, so the object built at the leaf holds the leaf's measure kind.
// What the families share is written once here: ConstraintIJ forwards the phase hooks to the
// measures a family lists in measures(), the families whose G follows the block scheme below take
// their IqcJc and IqcJqc fills from ConstraintIqcJcLevel and ConstraintIqcJqcLevel, and every
// time-driven level its time terms from ConstraintIqctJqcLevel (end of this header); the family's
// own classes make the measures and compute the blocks.
//
// Notation (as in the measures): p / pp = first / second partial, X = the 3 position coordinates
// of a part, E = its 4 Euler parameters (scalar last), t = time, I / J = the end frames,
// dot / ddot = first / second time derivative, lam = the Lagrange multiplier, iG = the equation
// index of the constraint, iqXI / iqEI = the equation numbers of the first position coordinate and
// of the first Euler parameter of frame I's part (likewise for J).
// Shapes: pGpXI is a row of 3, pGpEI a row of 4; ppGpApB is a matrix whose rows run over the
// coordinates of A and whose columns over those of B (ppGpEIpXJ is 4x3). The same-block matrices
// (XIXI, EIEI, XJXJ, EJEJ) are symmetric. A family keeps only the blocks that are not identically
// zero for its equation.
//
// Kept state (the rule in model/Item.h): the blocks a constraint computes are result storage; the
// type tests of its frames are kept while the watched frames live (FrameAsqc).
//
// The scheme of the fills (every family follows it over the blocks it keeps):
//   position error        err[iG] += G;  err[iq_a + k] += lam·dG/da[k]
//   position Jacobian     row dG/da at (iG, iq_a), its column at (iq_a, iG); lam·d2G/da2 at
//                         (iq_a, iq_a); lam·d2G/dadb at (iq_a, iq_b) and its transpose at (iq_b, iq_a)
//   kinematic Jacobian    the rows dG/da at (iG, iq_a) only
//   velocity Jacobian     rows and columns, no second partials
//   velocity error        err[iG] -= pGpt (time-driven levels only)
//   acceleration error    err[iq_a + k] += lam·dG/da[k];
//                         err[iG] += Σ dG/da·qddot_a + Σ qdot_aᵀ·d2G/da2·qdot_a
//                                  + 2 Σ qdot_aᵀ·d2G/dadb·qdot_b
//                                  (+ 2 Σ d2G/dadt·qdot_a + d2G/dt2 at the time-driven level)
// The acceleration error row is d2G/dt2 along the motion minus the term in qddot that the
// Jacobian carries: with the Jacobian equal to the velocity Jacobian, the solve gives the
// accelerations for which d2G/dt2 = 0.
//
// Reaction shares (a joint sums them over its constraints): the force on frame I's part is
// lam·pGpXI; the torque about end frame I's origin is 0.5·B·(lam·pGpEI - c), c[l] = f·(P_l·r),
// with f = lam·pGpXI, r = rpep (I's origin in part axes), P_l = dA/dE_l of I's part and B the
// part's 3x4 matrix (ω = 2·B·Edot). Removing c takes out the Euler-parameter share of the force
// acting at r; what is left is the pure couple, which B maps to global axes for a unit E.

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "kinematics/KinematicIeJe.h"
#include "model/Constraint.h"
#include "model/EndFramec.h"
#include "model/EndFrameqc.h"
#include "model/EndFrameqct.h"
#include "numerics/CREATE.h"
#include "numerics/EulerParametersDot.h"
#include "numerics/FullColumn.h"
#include "numerics/FullMatrix.h"
#include "numerics/FullRow.h"
#include "numerics/SparseMatrix.h"

namespace Qor {

class ConstraintIJ : public Constraint {
public:
    using RowPtr = std::shared_ptr<FullRow<double>>;
    using ColPtr = std::shared_ptr<FullColumn<double>>;
    using MatPtr = std::shared_ptr<FullMatrix<double>>;
    using SpMatPtr = std::shared_ptr<SparseMatrix<double>>;
    using EndFramePtr = std::shared_ptr<EndFramec>;

    ConstraintIJ(EndFramePtr frmi, EndFramePtr frmj);

    // Clock-based name (Constraint::initialize), then constant := 0.0.
    void initialize() override;

    // The family's measures, in the order every phase hook reaches them; null past the last one.
    using Measures = std::array<KinematicIeJe*, 2>;
    virtual Measures measures() = 0;

    // The phase hooks reach the measures first, then do the constraint's own step:
    void initializeGlobally() override; // nothing more
    void initializeLocally() override;  // nothing more
    void postInput() override;          // Constraint::postInput (multiplier 0, recomputation)
    void prePosIC() override;           // Constraint::prePosIC
    void postPosICIteration() override; // calcPostDynCorrectorIteration
    void preVelIC() override;           // calcPostDynCorrectorIteration
    void preAccIC() override;           // Constraint::preAccIC
    void simUpdateAll() override;       // Constraint::simUpdateAll

    EndFramePtr frmI;
    EndFramePtr frmJ;

protected:
    // The end frame as a frame that moves with its part. Every built level has moving frames; a
    // frame of a poorer kind is a fault of the model and stops the run with a message naming this
    // constraint. The answer for frmI and for frmJ is kept (see FrameAsqc) and found again without
    // a type test while the member holds the frame it was found for.
    EndFrameqc* qcFrame(const EndFramePtr& frm);
    // Calls the phase hook on each measure, in order.
    void forEachMeasure(void (Item::*hook)());
    // The measures are made by initialize(): a constraint made outside its factory has none, and
    // an operation that reads them raises std::invalid_argument "<class>::<operation> needs the
    // constraint initialised." (one test, at the top of the operation).
    void requireMeasures(const char* operation) {
        if (measures()[0] == nullptr) [[unlikely]] {
            notInitialised(operation);
        }
    }
    [[noreturn]] void notInitialised(const char* operation);

    // A frame's type test kept for the fills of every step: valid while the frame it was made for
    // lives at the same address, which the watch tells (a frame that the member no longer holds
    // may die, and another be made at its address).
    struct FrameAsqc {
        std::weak_ptr<const EndFramec> watch;
        const EndFramec* frame = nullptr;
        EndFrameqc* qc = nullptr;
    };
    FrameAsqc frmIAsqc, frmJAsqc;

    // The fills below treat a null row or matrix (a block a family does not keep) as zero.
    // err[i + k] += f·row[k]
    static void addRowTimes(const ColPtr& col, size_t i, const RowPtr& row, double f);
    // (i, j + k) += row[k]
    static void addRow(const SpMatPtr& mat, size_t i, size_t j, const RowPtr& row);
    // (i, j + k) += row[k] and (j + k, i) += row[k]
    static void addRowAndColumn(const SpMatPtr& mat, size_t i, size_t j, const RowPtr& row);
    // (i + a, j + b) += f·M(a, b)
    static void addMatrixTimes(const SpMatPtr& mat, size_t i, size_t j, const MatPtr& m, double f);
    // (i + a, j + b) += f·M(a, b) and (j + b, i + a) += f·M(a, b)
    static void addMatrixAndTransposeTimes(const SpMatPtr& mat, size_t i, size_t j, const MatPtr& m,
                                           double f);
    // row · v over the row's length
    template <typename V> static double dot(const RowPtr& row, const V& v) {
        double sum = 0.0;
        for (size_t k = 0; k < row->size(); k++) {
            sum += row->at(k) * v->at(k);
        }
        return sum;
    }
    // uᵀ·M·v
    template <typename U, typename V> static double quad(const U& u, const MatPtr& m, const V& v) {
        double sum = 0.0;
        for (size_t a = 0; a < m->size(); a++) {
            const auto& row = m->at(a);
            double rv = 0.0;
            for (size_t b = 0; b < row->size(); b++) {
                rv += row->at(b) * v->at(b);
            }
            sum += u->at(a) * rv;
        }
        return sum;
    }
    // Sums terms left to right, as t1 + t2 + ... would, leaving out those of null blocks: the
    // present terms are summed in the same order and so to the same last bit.
    class TermSum {
    public:
        void add(double x) {
            sum = any ? sum + x : x;
            any = true;
        }
        // + row·v
        template <typename V> void addDot(const RowPtr& row, const V& v) {
            if (row) {
                add(dot(row, v));
            }
        }
        // + f·uᵀ·M·v
        template <typename U, typename V> void addQuad(double f, const U& u, const MatPtr& m, const V& v) {
            if (m) {
                add(f * quad(u, m, v));
            }
        }
        double value() const { return sum; }

    private:
        double sum = 0.0;
        bool any = false;
    };
    // True when every entry of the row is exactly 0.0 (or the row is null).
    static bool isZeroRow(const RowPtr& row);
    // a + b as a new row; Mᵀ as a new matrix.
    static RowPtr sumRows(const RowPtr& a, const RowPtr& b);
    static MatPtr transposed(const MatPtr& m);
    // Σ coefficient_i·M_i as a new matrix (all of one shape); a null M_i counts as zero.
    static MatPtr combine(std::initializer_list<std::pair<double, MatPtr>> terms);
    static RowPtr combineRows(std::initializer_list<std::pair<double, RowPtr>> terms);
    // The same values written into a member of the constraint: into the object it has while the
    // constraint alone holds it and it has the result's shape, else into a new one (null where
    // the result is null). A term of combineInto may stand for Mᵀ, as transposed(M) would.
    struct Term {
        double f;
        MatPtr m;
        bool transpose = false;
    };
    static void sumRowsInto(RowPtr& target, const RowPtr& a, const RowPtr& b);
    static void transposedInto(MatPtr& target, const MatPtr& m);
    static void combineInto(MatPtr& target, std::initializer_list<Term> terms);
    static void combineRowsInto(RowPtr& target, std::initializer_list<std::pair<double, RowPtr>> terms);

    // Adds to col the torque about end frame I's origin of the reaction of this constraint, from
    // its Euler-parameter row pGpEI and, for families that depend on positions, its position row
    // pGpXI (null when G has none).
    void addTorqueShare(const ColPtr& col, const RowPtr& pGpXI, const RowPtr& pGpEI);
    // lam·pGpXI into col.
    void addForceShare(const ColPtr& col, const RowPtr& pGpXI) const;
};

// The two moving levels of the block scheme, shared by the families whose G follows it. A family
// derives its IqcJc class from ConstraintIqcJcLevel<its IJ class> and its IqcJqc class from
// ConstraintIqcJqcLevel<its IqcJc class>; its own levels compute the blocks (in
// calcPostDynCorrectorIteration) and these levels do every fill, block by block in the order of the
// scheme. A block that is identically zero for the family is never set and stays null: every fill
// skips it, so a family of orientations alone leaves pGpXI and the position blocks null and has no
// force share. pGpEI and pGpEJ are kept by every family.

// Frame I moves with its part: the blocks of G by I's coordinates, I's equation numbers, the fills
// of those blocks and the reaction shares on frame I.
template <typename IJ> class ConstraintIqcJcLevel : public IJ {
public:
    using RowPtr = ConstraintIJ::RowPtr;
    using ColPtr = ConstraintIJ::ColPtr;
    using MatPtr = ConstraintIJ::MatPtr;
    using SpMatPtr = ConstraintIJ::SpMatPtr;
    using IJ::IJ;
    using Item::fillPosICJacob;

    // iqXI, iqEI := the equation numbers of frame I's part.
    void useEquationNumbers() override;
    // err[iG] += G; err[iqXI + k] += lam·pGpXI[k]; err[iqEI + k] += lam·pGpEI[k]
    void fillPosICError(ColPtr col) override;
    // The rows and columns of pGpXI and pGpEI at iG; lam·ppGpXIpXI, lam·ppGpXIpEI (and its
    // transpose), lam·ppGpEIpEI in the coordinate blocks.
    void fillPosICJacob(SpMatPtr mat) override;
    // The rows pGpXI and pGpEI at iG.
    void fillPosKineJacob(SpMatPtr mat) override;
    // The rows and columns of pGpXI and pGpEI at iG.
    void fillVelICJacob(SpMatPtr mat) override;
    // The coordinate rows as in the position error; err[iG] += pGpXI·qXddotI + pGpEI·qEddotI
    //   + qXdotIᵀ·ppGpXIpXI·qXdotI + 2·qXdotIᵀ·ppGpXIpEI·qEdotI + qEdotIᵀ·ppGpEIpEI·qEdotI
    void fillAccICIterError(ColPtr col) override;
    // lam·pGpXI (nothing when G has no position blocks).
    void addToJointForceI(ColPtr col) override;
    // See addTorqueShare.
    void addToJointTorqueI(ColPtr col) override;

    RowPtr pGpXI;     // 3
    RowPtr pGpEI;     // 4
    MatPtr ppGpXIpXI; // 3x3, symmetric
    MatPtr ppGpXIpEI; // 3x4
    MatPtr ppGpEIpEI; // 4x4, symmetric
    size_t iqXI = SIZE_MAX;
    size_t iqEI = SIZE_MAX;
};

// Frame J moves too: the blocks by J's coordinates and the I-J cross blocks, J's equation
// numbers and their fills, each after the frame-I fills of the level below.
template <typename IqcJc> class ConstraintIqcJqcLevel : public IqcJc {
public:
    using RowPtr = ConstraintIJ::RowPtr;
    using ColPtr = ConstraintIJ::ColPtr;
    using MatPtr = ConstraintIJ::MatPtr;
    using SpMatPtr = ConstraintIJ::SpMatPtr;
    using IqcJc::IqcJc;
    using Item::fillPosICJacob;

    void useEquationNumbers() override;
    void fillPosICError(ColPtr col) override;
    // The cross blocks go in with their transposes, in the order XI-XJ, EI-XJ, XJ-XJ, XI-EJ, EI-EJ,
    // XJ-EJ, EJ-EJ.
    void fillPosICJacob(SpMatPtr mat) override;
    void fillPosKineJacob(SpMatPtr mat) override;
    void fillVelICJacob(SpMatPtr mat) override;
    // err[iG] += pGpXJ·qXddotJ + pGpEJ·qEddotJ + 2·qdotIᵀ·(cross blocks)·qdotJ + qdotJᵀ·(J blocks)·qdotJ,
    // term by term in the order of the Jacobian fill.
    void fillAccICIterError(ColPtr col) override;

    RowPtr pGpXJ;     // 3
    RowPtr pGpEJ;     // 4
    MatPtr ppGpXIpXJ; // 3x3
    MatPtr ppGpXIpEJ; // 3x4
    MatPtr ppGpEIpXJ; // 4x3
    MatPtr ppGpEIpEJ; // 4x4
    MatPtr ppGpXJpXJ; // 3x3, symmetric
    MatPtr ppGpXJpEJ; // 3x4
    MatPtr ppGpEJpEJ; // 4x4, symmetric
    size_t iqXJ = SIZE_MAX;
    size_t iqEJ = SIZE_MAX;

protected:
    // True when G is not zero while every first partial is: such a row cannot be solved, and a
    // family whose direction can vanish stops the run on it instead of letting it be dropped.
    bool lacksDirection() const;
};

// Frame I is also an explicit function of time: the time partials of G, the velocity error and
// the time terms of the acceleration error; the type becomes essential. The family's own class
// takes pGpt at preVelIC and the rest at preAccIC; a mixed row it does not have stays null.
template <typename IqcJqc> class ConstraintIqctJqcLevel : public IqcJqc {
public:
    using RowPtr = ConstraintIJ::RowPtr;
    using ColPtr = ConstraintIJ::ColPtr;
    using IqcJqc::IqcJqc;

    // err[iG] -= pGpt
    void fillVelICError(ColPtr col) override;
    // The level below, then err[iG] += 2·ppGpXIpt·qXdotI + 2·ppGpEIpt·qEdotI + 2·ppGpXJpt·qXdotJ
    //   + 2·ppGpEJpt·qEdotJ + ppGptpt
    void fillAccICIterError(ColPtr col) override;
    ConstraintType type() override;

    double pGpt = 0.0;
    RowPtr ppGpXIpt; // 3
    RowPtr ppGpEIpt; // 4
    RowPtr ppGpXJpt; // 3
    RowPtr ppGpEJpt; // 4
    double ppGptpt = 0.0;
};

template <typename IJ> void ConstraintIqcJcLevel<IJ>::useEquationNumbers() {
    auto* efrmI = this->qcFrame(this->frmI);
    iqXI = efrmI->iqX();
    iqEI = efrmI->iqE();
}

template <typename IJ> void ConstraintIqcJcLevel<IJ>::fillPosICError(ColPtr col) {
    Constraint::fillPosICError(col);
    ConstraintIJ::addRowTimes(col, iqXI, pGpXI, this->lam);
    ConstraintIJ::addRowTimes(col, iqEI, pGpEI, this->lam);
}

template <typename IJ> void ConstraintIqcJcLevel<IJ>::fillPosICJacob(SpMatPtr mat) {
    double lam = this->lam;
    ConstraintIJ::addRowAndColumn(mat, this->iG, iqXI, pGpXI);
    ConstraintIJ::addRowAndColumn(mat, this->iG, iqEI, pGpEI);
    ConstraintIJ::addMatrixTimes(mat, iqXI, iqXI, ppGpXIpXI, lam);
    ConstraintIJ::addMatrixAndTransposeTimes(mat, iqXI, iqEI, ppGpXIpEI, lam);
    ConstraintIJ::addMatrixTimes(mat, iqEI, iqEI, ppGpEIpEI, lam);
}

template <typename IJ> void ConstraintIqcJcLevel<IJ>::fillPosKineJacob(SpMatPtr mat) {
    ConstraintIJ::addRow(mat, this->iG, iqXI, pGpXI);
    ConstraintIJ::addRow(mat, this->iG, iqEI, pGpEI);
}

template <typename IJ> void ConstraintIqcJcLevel<IJ>::fillVelICJacob(SpMatPtr mat) {
    ConstraintIJ::addRowAndColumn(mat, this->iG, iqXI, pGpXI);
    ConstraintIJ::addRowAndColumn(mat, this->iG, iqEI, pGpEI);
}

template <typename IJ> void ConstraintIqcJcLevel<IJ>::fillAccICIterError(ColPtr col) {
    ConstraintIJ::addRowTimes(col, iqXI, pGpXI, this->lam);
    ConstraintIJ::addRowTimes(col, iqEI, pGpEI, this->lam);
    auto* efrmI = this->qcFrame(this->frmI);
    auto qXdotI = efrmI->qXdot();
    auto qEdotI = efrmI->qEdot();
    ConstraintIJ::TermSum sum;
    sum.addDot(pGpXI, efrmI->qXddot());
    sum.addDot(pGpEI, efrmI->qEddot());
    sum.addQuad(1.0, qXdotI, ppGpXIpXI, qXdotI);
    sum.addQuad(2.0, qXdotI, ppGpXIpEI, qEdotI);
    sum.addQuad(1.0, qEdotI, ppGpEIpEI, qEdotI);
    col->at(this->iG) += sum.value();
}

template <typename IJ> void ConstraintIqcJcLevel<IJ>::addToJointForceI(ColPtr col) {
    if (pGpXI) {
        this->addForceShare(col, pGpXI);
    }
}

template <typename IJ> void ConstraintIqcJcLevel<IJ>::addToJointTorqueI(ColPtr col) {
    this->addTorqueShare(col, pGpXI, pGpEI);
}

template <typename IqcJc> void ConstraintIqcJqcLevel<IqcJc>::useEquationNumbers() {
    IqcJc::useEquationNumbers();
    auto* efrmJ = this->qcFrame(this->frmJ);
    iqXJ = efrmJ->iqX();
    iqEJ = efrmJ->iqE();
}

template <typename IqcJc> void ConstraintIqcJqcLevel<IqcJc>::fillPosICError(ColPtr col) {
    IqcJc::fillPosICError(col);
    ConstraintIJ::addRowTimes(col, iqXJ, pGpXJ, this->lam);
    ConstraintIJ::addRowTimes(col, iqEJ, pGpEJ, this->lam);
}

template <typename IqcJc> void ConstraintIqcJqcLevel<IqcJc>::fillPosICJacob(SpMatPtr mat) {
    IqcJc::fillPosICJacob(mat);
    double lam = this->lam;
    size_t iqXI = this->iqXI;
    size_t iqEI = this->iqEI;
    ConstraintIJ::addRowAndColumn(mat, this->iG, iqXJ, pGpXJ);
    ConstraintIJ::addRowAndColumn(mat, this->iG, iqEJ, pGpEJ);
    ConstraintIJ::addMatrixAndTransposeTimes(mat, iqXI, iqXJ, ppGpXIpXJ, lam);
    ConstraintIJ::addMatrixAndTransposeTimes(mat, iqEI, iqXJ, ppGpEIpXJ, lam);
    ConstraintIJ::addMatrixTimes(mat, iqXJ, iqXJ, ppGpXJpXJ, lam);
    ConstraintIJ::addMatrixAndTransposeTimes(mat, iqXI, iqEJ, ppGpXIpEJ, lam);
    ConstraintIJ::addMatrixAndTransposeTimes(mat, iqEI, iqEJ, ppGpEIpEJ, lam);
    ConstraintIJ::addMatrixAndTransposeTimes(mat, iqXJ, iqEJ, ppGpXJpEJ, lam);
    ConstraintIJ::addMatrixTimes(mat, iqEJ, iqEJ, ppGpEJpEJ, lam);
}

template <typename IqcJc> void ConstraintIqcJqcLevel<IqcJc>::fillPosKineJacob(SpMatPtr mat) {
    IqcJc::fillPosKineJacob(mat);
    ConstraintIJ::addRow(mat, this->iG, iqXJ, pGpXJ);
    ConstraintIJ::addRow(mat, this->iG, iqEJ, pGpEJ);
}

template <typename IqcJc> void ConstraintIqcJqcLevel<IqcJc>::fillVelICJacob(SpMatPtr mat) {
    IqcJc::fillVelICJacob(mat);
    ConstraintIJ::addRowAndColumn(mat, this->iG, iqXJ, pGpXJ);
    ConstraintIJ::addRowAndColumn(mat, this->iG, iqEJ, pGpEJ);
}

template <typename IqcJc> bool ConstraintIqcJqcLevel<IqcJc>::lacksDirection() const {
    return this->aG != 0.0 && ConstraintIJ::isZeroRow(this->pGpXI) && ConstraintIJ::isZeroRow(this->pGpEI) &&
           ConstraintIJ::isZeroRow(pGpXJ) && ConstraintIJ::isZeroRow(pGpEJ);
}

template <typename IqcJc> void ConstraintIqcJqcLevel<IqcJc>::fillAccICIterError(ColPtr col) {
    IqcJc::fillAccICIterError(col);
    ConstraintIJ::addRowTimes(col, iqXJ, pGpXJ, this->lam);
    ConstraintIJ::addRowTimes(col, iqEJ, pGpEJ, this->lam);
    auto* efrmI = this->qcFrame(this->frmI);
    auto* efrmJ = this->qcFrame(this->frmJ);
    auto qXdotI = efrmI->qXdot();
    auto qEdotI = efrmI->qEdot();
    auto qXdotJ = efrmJ->qXdot();
    auto qEdotJ = efrmJ->qEdot();
    ConstraintIJ::TermSum sum;
    sum.addDot(pGpXJ, efrmJ->qXddot());
    sum.addDot(pGpEJ, efrmJ->qEddot());
    sum.addQuad(2.0, qXdotI, ppGpXIpXJ, qXdotJ);
    sum.addQuad(2.0, qEdotI, ppGpEIpXJ, qXdotJ);
    sum.addQuad(1.0, qXdotJ, ppGpXJpXJ, qXdotJ);
    sum.addQuad(2.0, qXdotI, ppGpXIpEJ, qEdotJ);
    sum.addQuad(2.0, qEdotI, ppGpEIpEJ, qEdotJ);
    sum.addQuad(2.0, qXdotJ, ppGpXJpEJ, qEdotJ);
    sum.addQuad(1.0, qEdotJ, ppGpEJpEJ, qEdotJ);
    col->at(this->iG) += sum.value();
}

template <typename IqcJqc> void ConstraintIqctJqcLevel<IqcJqc>::fillVelICError(ColPtr col) {
    col->at(this->iG) -= pGpt;
}

template <typename IqcJqc> void ConstraintIqctJqcLevel<IqcJqc>::fillAccICIterError(ColPtr col) {
    IqcJqc::fillAccICIterError(col);
    auto* efrmI = this->qcFrame(this->frmI);
    auto* efrmJ = this->qcFrame(this->frmJ);
    // Doubling is exact, so 2·a + 2·b is the very double 2·(a + b).
    ConstraintIJ::TermSum sum;
    if (ppGpXIpt) {
        sum.add(2.0 * ConstraintIJ::dot(ppGpXIpt, efrmI->qXdot()));
    }
    if (ppGpEIpt) {
        sum.add(2.0 * ConstraintIJ::dot(ppGpEIpt, efrmI->qEdot()));
    }
    if (ppGpXJpt) {
        sum.add(2.0 * ConstraintIJ::dot(ppGpXJpt, efrmJ->qXdot()));
    }
    if (ppGpEJpt) {
        sum.add(2.0 * ConstraintIJ::dot(ppGpEJpt, efrmJ->qEdot()));
    }
    sum.add(ppGptpt);
    col->at(this->iG) += sum.value();
}

template <typename IqcJqc> ConstraintType ConstraintIqctJqcLevel<IqcJqc>::type() {
    return ConstraintType::essential;
}

// The time-driven level of a constraint family, picked by CREATE<T>::ConstraintWith when end frame I
// is an EndFrameqct. Families without a time-driven level keep T.
template <typename T> struct TimeDrivenConstraint { using type = T; };

namespace constraint_detail {

template <typename Tqc, typename Tqct, typename F, typename... Rest>
std::shared_ptr<Constraint> constraintWith(const F& frmI, const Rest&... rest) {
    std::shared_ptr<Constraint> inst;
    if (std::dynamic_pointer_cast<EndFrameqct>(frmI)) {
        inst = std::make_shared<Tqct>(frmI, rest...);
    } else {
        inst = std::make_shared<Tqc>(frmI, rest...);
    }
    inst->initialize();
    return inst;
}

} // namespace constraint_detail

// CREATE<TIqcJqc>::ConstraintWith(frmI, frmJ, parameters...): the family's time-driven class when
// end frame I is time-driven (run-time type test), the IqcJqc class otherwise; initialised.
template <typename T>
template <typename... Args>
std::shared_ptr<Constraint> CREATE<T>::ConstraintWith(Args&&... args) {
    return constraint_detail::constraintWith<T, typename TimeDrivenConstraint<T>::type>(args...);
}

} // namespace Qor
