#include "kinematics/DispCompIecJecKec.h"

#include "model/EndFrameqc.h"
#include "model/EndFrameqct.h"

namespace Qor {

using kine::dot3;
using kine::dotColumn;

// ---- DispCompIecJecKec -----------------------------------------------------

DispCompIecJecKec::DispCompIecJecKec() = default;

DispCompIecJecKec::DispCompIecJecKec(EndFramePtr frmi, EndFramePtr frmj, EndFramePtr frmk, size_t axisk)
    : KinematicIeJe(frmi, frmj), frmK(frmk), axisK(axisk) {}

void DispCompIecJecKec::calcPostDynCorrectorIteration() {
    if (!frmI || !frmJ || !frmK) [[unlikely]] {
        outOfOrder("calcPostDynCorrectorIteration", "end frames I, J and K");
    }
    kine::axisInto(*frmK, axisK, aAjOKe);
    kine::differenceInto(*frmJ->rOeO, *frmI->rOeO, rIeJeO);
    riIeJeKe = dot3(aAjOKe, rIeJeO);
}

double DispCompIecJecKec::value() {
    return riIeJeKe;
}

// ---- DispCompIecJecKeqc ----------------------------------------------------

DispCompIecJecKeqc::DispCompIecJecKeqc() = default;

DispCompIecJecKeqc::DispCompIecJecKeqc(EndFramePtr frmi, EndFramePtr frmj, EndFramePtr frmk, size_t axisk)
    : DispCompIecJecKec(frmi, frmj, frmk, axisk) {}

// The constructors of this family allocate nothing, so the rows first exist after this call. Each
// level that adds partials does the same for its own rows after calling the level below.
void DispCompIecJecKeqc::initialize() {
    DispCompIecJecKec::initialize();
    priIeJeKepEK = kine::zeroRow(4);
    ppriIeJeKepEKpEK = kine::zeroMatrix(4, 4);
}

// UK and UUK are taken afresh at every recomputation, so a time-driven K needs no further care
// (its axis second partials vary with time).
void DispCompIecJecKeqc::calcPostDynCorrectorIteration() {
    // The first row allocated by initialize serves as the sign that it has run. The levels above
    // test a row of their own in the same way.
    requireInitialised(priIeJeKepEK, "calcPostDynCorrectorIteration");
    DispCompIecJecKec::calcPostDynCorrectorIteration();
    auto efrmK = std::static_pointer_cast<EndFrameqc>(frmK);
    efrmK->pAjOepETKept(axisK, pAjOKepEKT);
    efrmK->ppAjOepEpEKept(axisK, ppAjOKepEKpEK);
    // r does not depend on EK, so first and second partials come from differentiating the axis
    // alone, with no product-rule terms. The second partials are symmetric and are computed for l
    // >= k only.
    for (size_t k = 0; k < 4; k++) {
        priIeJeKepEK->at(k) = dot3(pAjOKepEKT->at(k), rIeJeO);
        for (size_t l = k; l < 4; l++) {
            double term = dot3(ppAjOKepEKpEK->at(k)->at(l), rIeJeO);
            ppriIeJeKepEKpEK->at(k)->at(l) = term;
            ppriIeJeKepEKpEK->at(l)->at(k) = term;
        }
    }
}

KinematicIeJe::RowPtr DispCompIecJecKeqc::pvaluepEK() {
    return priIeJeKepEK;
}
KinematicIeJe::MatPtr DispCompIecJecKeqc::ppvaluepEKpEK() {
    return ppriIeJeKepEKpEK;
}

// ---- DispCompIeqcJecKeqc ---------------------------------------------------

DispCompIeqcJecKeqc::DispCompIeqcJecKeqc() = default;

DispCompIeqcJecKeqc::DispCompIeqcJecKeqc(EndFramePtr frmi, EndFramePtr frmj, EndFramePtr frmk, size_t axisk)
    : DispCompIecJecKeqc(frmi, frmj, frmk, axisk) {}

void DispCompIeqcJecKeqc::initialize() {
    DispCompIecJecKeqc::initialize();
    priIeJeKepXI = kine::zeroRow(3);
    priIeJeKepEI = kine::zeroRow(4);
    ppriIeJeKepXIpEK = kine::zeroMatrix(3, 4);
    ppriIeJeKepEIpEI = kine::zeroMatrix(4, 4);
    ppriIeJeKepEIpEK = kine::zeroMatrix(4, 4);
}

void DispCompIeqcJecKeqc::calcPostDynCorrectorIteration() {
    requireInitialised(priIeJeKepXI, "calcPostDynCorrectorIteration");
    // Has to come before the loops, which read the uK and UK it refreshes.
    DispCompIecJecKeqc::calcPostDynCorrectorIteration();
    auto efrmI = std::static_pointer_cast<EndFrameqc>(frmI);
    auto& prIeOpEI = efrmI->prOeOpE;
    auto& pprIeOpEIpEI = efrmI->pprOeOpEpE;
    for (size_t i = 0; i < 3; i++) {
        // Negative because r subtracts the origin of I. uK does not depend on XI, so this is the
        // whole partial.
        priIeJeKepXI->at(i) = -aAjOKe->at(i);
        auto& row = ppriIeJeKepXIpEK->at(i);
        for (size_t k = 0; k < 4; k++) {
            row->at(k) = -pAjOKepEKT->at(k)->at(i);
        }
    }
    for (size_t k = 0; k < 4; k++) {
        priIeJeKepEI->at(k) = -dotColumn(aAjOKe, prIeOpEI, k);
        for (size_t l = k; l < 4; l++) {
            double term = -dot3(aAjOKe, pprIeOpEIpEI->at(k)->at(l));
            ppriIeJeKepEIpEI->at(k)->at(l) = term;
            ppriIeJeKepEIpEI->at(l)->at(k) = term;
        }
        auto& rowEK = ppriIeJeKepEIpEK->at(k);
        // Rows run over EI and columns over EK, so the matrix is not symmetric in general and all
        // 16 entries are computed. Entry (1, 3) is -(UK(3) · P_I(1)): l picks the axis partial and
        // k the column of the origin partial.
        for (size_t l = 0; l < 4; l++) {
            rowEK->at(l) = -dotColumn(pAjOKepEKT->at(l), prIeOpEI, k);
        }
    }
}

KinematicIeJe::RowPtr DispCompIeqcJecKeqc::pvaluepXI() {
    return priIeJeKepXI;
}
KinematicIeJe::RowPtr DispCompIeqcJecKeqc::pvaluepEI() {
    return priIeJeKepEI;
}
KinematicIeJe::MatPtr DispCompIeqcJecKeqc::ppvaluepXIpEK() {
    return ppriIeJeKepXIpEK;
}
KinematicIeJe::MatPtr DispCompIeqcJecKeqc::ppvaluepEIpEI() {
    return ppriIeJeKepEIpEI;
}
KinematicIeJe::MatPtr DispCompIeqcJecKeqc::ppvaluepEIpEK() {
    return ppriIeJeKepEIpEK;
}

// ---- DispCompIeqcJeqcKeqc --------------------------------------------------

DispCompIeqcJeqcKeqc::DispCompIeqcJeqcKeqc() = default;

DispCompIeqcJeqcKeqc::DispCompIeqcJeqcKeqc(EndFramePtr frmi, EndFramePtr frmj, EndFramePtr frmk, size_t axisk)
    : DispCompIeqcJecKeqc(frmi, frmj, frmk, axisk) {}

void DispCompIeqcJeqcKeqc::initialize() {
    DispCompIeqcJecKeqc::initialize();
    priIeJeKepXJ = kine::zeroRow(3);
    priIeJeKepEJ = kine::zeroRow(4);
    ppriIeJeKepXJpEK = kine::zeroMatrix(3, 4);
    ppriIeJeKepEJpEJ = kine::zeroMatrix(4, 4);
    ppriIeJeKepEJpEK = kine::zeroMatrix(4, 4);
}

void DispCompIeqcJeqcKeqc::calcPostDynCorrectorIteration() {
    requireInitialised(priIeJeKepXJ, "calcPostDynCorrectorIteration");
    DispCompIeqcJecKeqc::calcPostDynCorrectorIteration();
    auto efrmJ = std::static_pointer_cast<EndFrameqc>(frmJ);
    auto& prJeOpEJ = efrmJ->prOeOpE;
    auto& pprJeOpEJpEJ = efrmJ->pprOeOpEpE;
    for (size_t i = 0; i < 3; i++) {
        // J's origin enters r with a plus sign, so these entries are the negatives of those by XI.
        priIeJeKepXJ->at(i) = aAjOKe->at(i);
        auto& row = ppriIeJeKepXJpEK->at(i);
        for (size_t k = 0; k < 4; k++) {
            row->at(k) = pAjOKepEKT->at(k)->at(i);
        }
    }
    for (size_t k = 0; k < 4; k++) {
        priIeJeKepEJ->at(k) = dotColumn(aAjOKe, prJeOpEJ, k);
        for (size_t l = k; l < 4; l++) {
            double term = dot3(aAjOKe, pprJeOpEJpEJ->at(k)->at(l));
            ppriIeJeKepEJpEJ->at(k)->at(l) = term;
            ppriIeJeKepEJpEJ->at(l)->at(k) = term;
        }
        auto& rowEK = ppriIeJeKepEJpEK->at(k);
        for (size_t l = 0; l < 4; l++) {
            rowEK->at(l) = dotColumn(pAjOKepEKT->at(l), prJeOpEJ, k);
        }
    }
}

KinematicIeJe::RowPtr DispCompIeqcJeqcKeqc::pvaluepXJ() {
    return priIeJeKepXJ;
}
KinematicIeJe::RowPtr DispCompIeqcJeqcKeqc::pvaluepEJ() {
    return priIeJeKepEJ;
}
KinematicIeJe::MatPtr DispCompIeqcJeqcKeqc::ppvaluepXJpEK() {
    return ppriIeJeKepXJpEK;
}
KinematicIeJe::MatPtr DispCompIeqcJeqcKeqc::ppvaluepEJpEJ() {
    return ppriIeJeKepEJpEJ;
}
KinematicIeJe::MatPtr DispCompIeqcJeqcKeqc::ppvaluepEJpEK() {
    return ppriIeJeKepEJpEK;
}

// ---- DispCompIeqcJeqcKeqct -------------------------------------------------

DispCompIeqcJeqcKeqct::DispCompIeqcJeqcKeqct() = default;

DispCompIeqcJeqcKeqct::DispCompIeqcJeqcKeqct(EndFramePtr frmi, EndFramePtr frmj, EndFramePtr frmk,
                                             size_t axisk)
    : DispCompIeqcJeqcKeqc(frmi, frmj, frmk, axisk) {}

// Only the rows by coordinate and time are allocated; the pure time partials are plain numbers and
// need no storage.
void DispCompIeqcJeqcKeqct::initialize() {
    DispCompIeqcJeqcKeqc::initialize();
    ppriIeJeKepXIpt = kine::zeroRow(3);
    ppriIeJeKepEIpt = kine::zeroRow(4);
    ppriIeJeKepXJpt = kine::zeroRow(3);
    ppriIeJeKepEJpt = kine::zeroRow(4);
    ppriIeJeKepEKpt = kine::zeroRow(4);
}

// d/dt = uK_t · r (frame K driven, origins fixed in time)
void DispCompIeqcJeqcKeqct::preVelIC() {
    Item::preVelIC();
    // r comes from the last position recomputation, which must therefore precede this step. Frame
    // K must be an EndFrameqct, as the cast does not check it.
    auto pAjOKept = std::static_pointer_cast<EndFrameqct>(frmK)->pAjOeptKept(axisK);
    priIeJeKept = dot3(pAjOKept, rIeJeO);
}

void DispCompIeqcJeqcKeqct::preAccIC() {
    // The loops write into rows that initialize creates, unlike preVelIC, which sets a single
    // number.
    requireInitialised(ppriIeJeKepXIpt, "preAccIC");
    Item::preAccIC();
    auto efrmK = std::static_pointer_cast<EndFrameqct>(frmK);
    auto pAjOKept = efrmK->pAjOeptKept(axisK);
    auto ppAjOKepEKTpt = efrmK->ppAjOepETptKept(axisK);
    auto ppAjOKeptpt = efrmK->ppAjOeptptKept(axisK);
    auto& prIeOpEI = std::static_pointer_cast<EndFrameqc>(frmI)->prOeOpE;
    auto& prJeOpEJ = std::static_pointer_cast<EndFrameqc>(frmJ)->prOeOpE;
    // The first partials by XI and XJ are -uK and +uK, so their time derivatives are -uK_t and
    // +uK_t.
    for (size_t i = 0; i < 3; i++) {
        ppriIeJeKepXIpt->at(i) = -pAjOKept->at(i);
        ppriIeJeKepXJpt->at(i) = pAjOKept->at(i);
    }
    for (size_t k = 0; k < 4; k++) {
        // With the origins fixed in time, P_I and P_J do not vary explicitly with time, and
        // differentiating ±uK · P(k) leaves only the uK_t product.
        ppriIeJeKepEIpt->at(k) = -dotColumn(pAjOKept, prIeOpEI, k);
        ppriIeJeKepEJpt->at(k) = dotColumn(pAjOKept, prJeOpEJ, k);
        // The partial by EK is UK(k) · r, and here only UK(k) varies explicitly with time.
        ppriIeJeKepEKpt->at(k) = dot3(ppAjOKepEKTpt->at(k), rIeJeO);
    }
    ppriIeJeKeptpt = dot3(ppAjOKeptpt, rIeJeO);
}

double DispCompIeqcJeqcKeqct::pvaluept() {
    return priIeJeKept;
}
double DispCompIeqcJeqcKeqct::ppvalueptpt() {
    return ppriIeJeKeptpt;
}
KinematicIeJe::RowPtr DispCompIeqcJeqcKeqct::ppvaluepXIpt() {
    return ppriIeJeKepXIpt;
}
KinematicIeJe::RowPtr DispCompIeqcJeqcKeqct::ppvaluepEIpt() {
    return ppriIeJeKepEIpt;
}
KinematicIeJe::RowPtr DispCompIeqcJeqcKeqct::ppvaluepXJpt() {
    return ppriIeJeKepXJpt;
}
KinematicIeJe::RowPtr DispCompIeqcJeqcKeqct::ppvaluepEJpt() {
    return ppriIeJeKepEJpt;
}
KinematicIeJe::RowPtr DispCompIeqcJeqcKeqct::ppvaluepEKpt() {
    return ppriIeJeKepEKpt;
}

// ---- DispCompIeqctJeqcKeqct ------------------------------------------------

DispCompIeqctJeqcKeqct::DispCompIeqctJeqcKeqct() = default;

DispCompIeqctJeqcKeqct::DispCompIeqctJeqcKeqct(EndFramePtr frmi, EndFramePtr frmj, EndFramePtr frmk,
                                               size_t axisk)
    : DispCompIeqcJeqcKeqct(frmi, frmj, frmk, axisk) {}

// The driven origin of I adds -uK · p_t: r = rOeO(J) - rOeO(I) moves with I.
void DispCompIeqctJeqcKeqct::preVelIC() {
    // The base call assigns a fresh value, so the subtraction below does not accumulate over
    // repeated calls. If uK_t · r is 0.5 and uK · p_t is 2, the result is -1.5.
    DispCompIeqcJeqcKeqct::preVelIC();
    auto efrmI = std::static_pointer_cast<EndFrameqct>(frmI);
    priIeJeKept -= dot3(aAjOKe, efrmI->prOeOpt);
}

//   d2/dEI[k]dt -= uK · PP_t(k),  d2/dEK[k]dt -= UK(k) · p_t,  d2/dt2 += -uK · pp_tt - 2 uK_t · p_t
void DispCompIeqctJeqcKeqct::preAccIC() {
    DispCompIeqcJeqcKeqct::preAccIC();
    auto efrmI = std::static_pointer_cast<EndFrameqct>(frmI);
    auto& prIeOpt = efrmI->prOeOpt;
    auto& pprIeOpEIpt = efrmI->pprOeOpEpt;
    auto pAjOKept = std::static_pointer_cast<EndFrameqct>(frmK)->pAjOeptKept(axisK);
    // Only EI and EK need correcting. The partials by XI, XJ and EJ contain neither r nor the
    // origin partials of I, so driving that origin leaves their time derivatives as the base
    // computed them.
    for (size_t k = 0; k < 4; k++) {
        ppriIeJeKepEIpt->at(k) -= dotColumn(aAjOKe, pprIeOpEIpt, k);
        ppriIeJeKepEKpt->at(k) -= dot3(pAjOKepEKT->at(k), prIeOpt);
    }
    // The base supplied uK_tt · r. Differentiating uK_t·r - uK·p_t produces -uK_t·p_t from each
    // product, hence the factor 2.
    ppriIeJeKeptpt += -dot3(aAjOKe, efrmI->pprOeOptpt) - 2.0 * dot3(pAjOKept, prIeOpt);
}

} // namespace Qor
