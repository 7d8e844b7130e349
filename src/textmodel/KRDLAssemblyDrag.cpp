// Dragging: re-assembling a mechanism around parts that the user moves, and the dragging log.

#include <cmath>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <utility>
#include <vector>

#include "model/Part.h"
#include "model/System.h"
#include "model/Units.h"
#include "numerics/EulerParameters.h"
#include "numerics/FullColumn.h"
#include "numerics/FullMatrix.h"
#include "numerics/FullRow.h"
#include "textmodel/KRDLAssembly.h"
#include "textmodel/KRDLLineReader.h"

namespace Qor {

// Keeps the whole log in memory and rewrites dragging.log from it on each call, so the file holds
// the full log up to the latest step. While a log is replayed the text is still gathered but the
// file is not touched. A failed write is logged and does not stop the drag.
void KRDLAssembly::appendToDraggingLog(const std::string& text) {
    draggingLogText += text;
    if (replayingDraggingLog) {
        return;
    }
    try {
        writeFileAtomically("dragging.log", [this](std::ostream& os) { os << draggingLogText; });
    } catch (const std::exception& e) {
        logString(std::string("Qor: dragging log not written: ") + e.what());
    }
}

void KRDLAssembly::writeSnapshot(const std::string& path) {
    // A snapshot holds the model as it stands now, the dragged parts where the host put them: the
    // writer takes a pose from the series' input state when there are series, so the series and
    // the output times are set aside while it writes (and put back whatever happens).
    struct SetAside {
        // Each entry pairs the address of a row member with the pointer it held. The destructor
        // writes through these addresses, so the assembly and its parts have to outlive this
        // object.
        std::vector<std::pair<std::shared_ptr<FullRow<double>>*, std::shared_ptr<FullRow<double>>>> rows;
        void take(std::shared_ptr<FullRow<double>>& row) {
            rows.emplace_back(&row, row);
            row = std::make_shared<FullRow<double>>();
        }
        void takePoseSeries(KRDLSpatialContainer& c) {
            for (auto* row : {&c.xs, &c.ys, &c.zs, &c.bryxs, &c.bryys, &c.bryzs, &c.vxs, &c.vys, &c.vzs,
                              &c.omexs, &c.omeys, &c.omezs}) {
                take(*row);
            }
        }
        ~SetAside() {
            for (auto& [row, kept] : rows) {
                *row = kept;
            }
        }
    } aside;
    // With an empty row of times, storeOnTimeSeries returns at once and the snapshot gets no
    // TimeSeries section.
    aside.take(times);
    aside.takePoseSeries(*this);
    for (const auto& part : *parts) {
        aside.takePoseSeries(*part);
    }
    try {
        outputFile(path);
    } catch (const std::exception& e) {
        logString("Qor: dragging snapshot " + path + " not written: " + e.what());
    }
}

void KRDLAssembly::runPreDrag() {
    // Cleared first, so that when assembling throws, later drag steps are ignored until a call
    // succeeds.
    dragReady = false;
    if (debug) {
        // Written before the solve, so the snapshot is the starting model from which the log can
        // be replayed. The log text is then cleared because a log has to begin with the line
        // runPreDrag, which runDraggingLog checks.
        writeSnapshot("runPreDrag.krdl");
        draggingLogText.clear();
        appendToDraggingLog("runPreDrag\n");
    }
    alignTimesWithSeries();
    auto sys = newLinkedSystem();
    sys->runPreDrag(sys);
    dragReady = true;
}

// Assembles again in a newly linked system, starting from the poses the drag left. It sets
// dragReady at the end, so a further drag step is accepted without another runPreDrag.
void KRDLAssembly::runPostDrag() {
    dragReady = false;
    if (debug) {
        appendToDraggingLog("runPostDrag\n");
    }
    alignTimesWithSeries();
    auto sys = newLinkedSystem();
    sys->runPreDrag(sys);
    dragReady = true;
}

// Each part of the assembly gets the call, dragged or not; the list of dragged parts is not used.
void KRDLAssembly::preQorrunDragStep(std::shared_ptr<System> sys,
                                     std::shared_ptr<QorPartList> /*dragQorParts*/) {
    for (const auto& part : *parts) {
        part->preQorrunDragStep(sys, units);
    }
}

void KRDLAssembly::restorePosRot() {
    for (const auto& part : *parts) {
        part->restorePosRot();
    }
}

void KRDLAssembly::runDragStep(std::shared_ptr<PartList> dragParts) {
    // A drag step never raises: what cannot be done is logged and the model stays as it was.
    if (!dragParts) {
        logString("Qor: drag step ignored: no list of parts");
        return;
    }
    if (!dragReady || !system) {
        logString("Qor: drag step ignored: runPreDrag has not assembled the model");
        return;
    }
    // The whole list is checked before anything is logged or solved, so one null part or one part
    // without a solver part cancels the step for all of them.
    auto qorParts = std::make_shared<QorPartList>();
    for (const auto& part : *dragParts) {
        auto qorPart = part ? part->qorPart() : nullptr;
        if (!qorPart) {
            logString("Qor: drag step ignored: " + (part ? part->fullName("") : std::string("a null part")) +
                      " has no solver part");
            return;
        }
        qorParts->push_back(qorPart);
    }
    if (debug) {
        // The block is built in memory first, so an exception midway adds no half block to the
        // log. The classic locale keeps the decimal point a dot, and 17 significant digits are
        // enough to give a double back exactly.
        std::ostringstream block;
        block.imbue(std::locale::classic());
        block.precision(17);
        block << "runDragStep\n";
        try {
            for (const auto& part : *dragParts) {
                part->storeOnLevelName(block, 1);
                part->storeOnLevelPositionRaw(block, 1);
                part->storeOnLevelRotationMatrixRaw(block, 1);
            }
            appendToDraggingLog(block.str());
        } catch (const std::exception& e) {
            logString(std::string("Qor: dragging log not written: ") + e.what());
        }
    }

    struct Move {
        std::shared_ptr<KRDLPart> part;
        ColPtr oldPosition, newPosition;
        EulerParsPtr oldRotation, newRotation;
    };
    // Both ends of each move are kept before the first try, because later tries overwrite the
    // poses of the parts. Each fraction is thus measured from the original ends and not from the
    // previous try.
    std::vector<Move> moves;
    moves.reserve(dragParts->size());
    for (const auto& part : *dragParts) {
        moves.push_back({part, part->savedPosition3D, part->position3D,
                         part->savedRotationMatrix->asEulerParameters(),
                         part->rotationMatrix->asEulerParameters()});
    }

    bool solved = false;
    // The first try uses the poses as the host set them; the next four use 1/2, 1/4, 1/8 and 1/16
    // of the move. For a move from x = 0 to x = 0.8 the tries aim at 0.8, 0.4, 0.2, 0.1 and 0.05.
    // The first one that solves ends the loop, so a dragged part can stop short of where the host
    // put it.
    for (int i = 0; i < 5 && !solved; i++) {
        if (i > 0) {
            // A fraction f = 2^-i of the move: positions on the straight line, rotations on the
            // shorter great arc between the two orientations.
            double f = std::ldexp(1.0, -i);
            for (auto& move : moves) {
                move.part->setPosition3D(
                    move.oldPosition->times(1.0 - f)->plusFullColumn(move.newPosition->times(f)));
                move.part->setRotationMatrix(
                    KRDLSpatialItem::slerp(move.oldRotation, move.newRotation, f)->aA);
            }
        }
        if (debug) {
            writeSnapshot("runDragStep.krdl");
        }
        try {
            system->runDragStep(system, qorParts);
            solved = true;
        } catch (const std::exception&) {
            // The next try takes a smaller part of the move.
        }
    }
    if (!solved) {
        restorePosRot();
    }
}

void KRDLAssembly::runDraggingLog(const std::string& path) {
    // The whole log is read first; when it is the log this assembly would write, it is not
    // written while it is replayed.
    KRDLLines lines = KRDLLines::fromFile(path);
    lines.setLogSink(logSink_);
    if (lines.empty() || krdlTrim(lines.frontText("")) != "runPreDrag")
        throw std::invalid_argument(path + ": not a dragging log (its first line is not \"runPreDrag\")");
    // With an error code passed in, a missing file makes the comparison false instead of raising
    // an exception.
    std::error_code ec;
    replayingDraggingLog = debug && std::filesystem::equivalent(path, "dragging.log", ec);
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{replayingDraggingLog};

    auto frontContains = [&lines](const char* text) {
        return !lines.empty() && lines.frontText(text).find(text) != std::string::npos;
    };
    auto popRow = [&lines](const char* after) {
        auto values = lines.popNumbers(after, 3);
        return std::make_shared<FullColumn<double>>(values);
    };
    runPreDrag();
    lines.popOffTop("runPreDrag");
    while (frontContains("runDragStep")) {
        lines.popOffTop("runDragStep");
        auto dragParts = std::make_shared<PartList>();
        while (frontContains("Name")) {
            lines.popOffTop("Name");
            size_t nameLine = lines.frontNumber();
            std::string partName = krdlTrim(lines.popOffTop("a part name").text);
            // The pose is read before the part is looked up, so that a block with an unknown name
            // is consumed whole and the next block starts at the front.
            lines.popKeyword(1, "Position3D");
            auto position = popRow("Position3D");
            lines.popKeyword(1, "RotationMatrix");
            auto rotation = std::make_shared<FullMatrix<double>>(3);
            for (size_t i = 0; i < 3; i++) {
                (*rotation)[i] = popRow("RotationMatrix")->transpose();
            }
            // The log holds the bare part name, so the path is built here: Part1 in Assembly1
            // becomes /Assembly1/Part1.
            auto part = partAt("/" + name + "/" + partName);
            if (!part) {
                logString("Qor: " + lines.where(nameLine) + "no part " + krdlQuoted(partName) + "; its block is skipped");
                continue;
            }
            part->setPosition3D(position);
            part->setRotationMatrix(rotation);
            dragParts->push_back(part);
        }
        runDragStep(dragParts);
    }
    runPostDrag();
}

} // namespace Qor
