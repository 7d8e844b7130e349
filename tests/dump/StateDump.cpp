// Writes the complete numerical state of a set of runs in hexadecimal floating point (%a), so that
// two builds can be compared bit for bit with diff: after every accelerated step (and every drag
// step) each part's coordinates and rates, each constraint's equation number, residual and
// multiplier, interleaved with the solver's log lines. The shipped models are read and run through
// the text model and dumped from their result series and the final solver state.
//
//   state_dump OUT [MODELS_DIR ...]

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "dump/DumpModels.h"
#include "model/Constraint.h"
#include "numerics/EulerParameters.h"
#include "numerics/EulerParametersDot.h"
#include "solvers/SystemSolver.h"
#include "textmodel/KRDLAssembly.h"
#include "textmodel/KRDLItemIJ.h"
#include "textmodel/KRDLSpatialItem.h"

namespace {

using namespace Qor;
using namespace Qor::testing;

// Keeps the exact value of a double: %a prints the binary significand and exponent without decimal
// rounding, so 0.5 becomes 0x1p-1 in the usual form, and two values that differ in the last bit,
// or 0.0 and -0.0, give different text. The longest result fits well within 64 characters.
std::string hex(double x) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%a", x);
    return buffer;
}

// Starts with a space and writes no newline, so several vectors can be chained on one line; the
// caller ends the line. An empty vector leaves only its label.
template <typename V> void putVector(std::ostream& os, const char* label, const V& v) {
    os << ' ' << label;
    for (size_t i = 0; i < v.size(); i++) {
        os << ' ' << hex(v.at(i));
    }
}

// Everything the solver leaves in the model's items; written to std::cout, which holds the log.
void dumpSystem(System& system, const char* when) {
    std::ostream& os = std::cout;
    os << "== state " << when << " t " << hex(system.qorTimeValue()) << '\n';
    for (const auto& part : *system.parts) {
        auto& frame = *part->partFrame;
        os << "part " << part->getName();
        putVector(os, "qX", *frame.qX);
        putVector(os, "qE", *frame.qE);
        putVector(os, "qXdot", *frame.qXdot);
        putVector(os, "qEdot", *frame.qEdot);
        putVector(os, "qXddot", *frame.qXddot);
        putVector(os, "qEddot", *frame.qEddot);
        os << '\n';
    }
    auto constraints = system.allConstraints();
    for (const auto& con : *constraints) {
        // The cast gives the equation number one fixed signed integer form in the text.
        os << "con " << con->classname() << " iG " << static_cast<long long>(con->iG) << " aG "
           << hex(con->aG) << " lam " << hex(con->lam) << '\n';
    }
    // Only the number of redundant constraints is written here, not which ones they are.
    auto removed = system.allRedundantConstraints();
    os << "removed " << removed->size() << '\n';
}

// Redirects std::cout into a string for the lifetime of the object, so that solver log lines and
// state dumps land in one text in the order they were written. The destructor hands that text to
// out on a normal exit and when an exception unwinds the scope.
class Capture {
public:
    // Calling rdbuf with a new buffer returns the previous one, which is kept for the destructor.
    // The initialisation relies on text being declared before saved, because text.rdbuf() is used
    // to set saved.
    explicit Capture(std::ostream& out) : out(out), saved(std::cout.rdbuf(text.rdbuf())) {}
    ~Capture() {
        // The old buffer must go back before text is destroyed, or std::cout would be left
        // pointing at a dead buffer.
        std::cout.rdbuf(saved);
        out << text.str();
    }

private:
    std::ostream& out;
    std::ostringstream text;
    std::streambuf* saved;
};

// A kinematic run with a dump after every acceleration solve.
void kinematicRun(std::ostream& out, const char* title, BuiltModel model, double tend, double hout) {
    // Goes straight to out before the capture starts, so the heading stands ahead of the captured
    // text, which is appended only when capture is destroyed.
    out << "#### " << title << '\n';
    Capture capture(out);
    auto& mech = *model.mech;
    // The probe holds a plain pointer; it stays valid because model, taken by value, lives until
    // this function returns.
    System* system = mech.system.get();
    mech.addProbe([system] { dumpSystem(*system, "acc"); });
    setRun(mech.solver(), tend, hout);
    try {
        mech.system->runKINEMATIC(mech.system);
    } catch (const std::exception& e) {
        // A failure becomes part of the dump, so it is compared like other output and the later
        // runs still take place.
        std::cout << "exception " << e.what() << '\n';
    }
    // Stands outside the try block, so the state reached is dumped after a failed run too.
    dumpSystem(*system, "end");
}

// A ladder assembled for dragging, then bar 0 dragged by 0.01 rad a step.
void ladderDrag(std::ostream& out, const char* title, int loops, int steps) {
    out << "#### " << title << '\n';
    Capture capture(out);
    const double phi0 = 0.3;
    auto model = uprightLadder(loops, phi0, false);
    auto& mech = *model.mech;
    try {
        mech.system->runPreDrag(mech.system);
        dumpSystem(*mech.system, "predrag");
        auto dragged = std::make_shared<std::vector<std::shared_ptr<Part>>>(1, model.parts[0]);
        for (int k = 1; k <= steps; k++) {
            // Each angle is computed from phi0 rather than added to the last pose, so rounding
            // does not build up in the input: with 20 steps the bar goes from 0.31 to 0.5 rad.
            placeBar0(model.parts[0], phi0 + 0.01 * k);
            mech.system->runDragStep(mech.system, dragged);
            dumpSystem(*mech.system, "drag");
        }
        // Another part dragged: the weights change.
        auto other = std::make_shared<std::vector<std::shared_ptr<Part>>>(1, model.parts[loops + 1]);
        // The index is not checked, so model.parts needs at least loops + 2 entries; for 6 loops
        // this is part 7.
        auto coupler = model.parts[loops + 1];
        // A copy is changed and then set, so the part receives its new position through setqX.
        auto x = std::make_shared<FullColumn<double>>(*coupler->qX());
        x->at(1) += 0.01;
        coupler->setqX(x);
        mech.system->runDragStep(mech.system, other);
        dumpSystem(*mech.system, "drag other");
    } catch (const std::exception& e) {
        std::cout << "exception " << e.what() << '\n';
    }
}

// A link on a revolute joint with a rotation limit of 30 degrees, dragged to 60 degrees and back
// inside the bound.
void limitDrag(std::ostream& out) {
    out << "#### limit drag\n";
    Capture capture(out);
    Mechanism mech;
    // The centre lies at unit distance along the link's own x axis, so the End marker at (-1, 0,
    // 0) falls on the origin, where Pivot is: the hinge already holds at 0.2 rad.
    auto link = mech.addPart("Link", col3(std::cos(0.2), std::sin(0.2), 0), FullMatrix<double>::rotatez(0.2));
    auto pivot = mech.addMarker(mech.ground, "Pivot", col3(0, 0, 0));
    auto end = mech.addMarker(link, "End", col3(-1, 0, 0));
    mech.addJoint<RevoluteJoint>("Hinge", end, pivot);
    // The bound is about 0.524 rad, so the starting angle of 0.2 is inside it.
    mech.addLimit<RotationLimitIJ>("Stop", pivot, end, std::numbers::pi / 6, "=<", 1e-9);
    try {
        mech.system->runPreDrag(mech.system);
        dumpSystem(*mech.system, "predrag");
        auto dragged = std::make_shared<std::vector<std::shared_ptr<Part>>>(1, link);
        // First about 1.047 rad, past the bound, then 0.3 rad, inside it again.
        for (double angle : {std::numbers::pi / 3, 0.3}) {
            // Position and rotation are set together so that End stays on Pivot; the requested
            // pose then conflicts with the limit alone, not with the hinge.
            link->setqX(col3(std::cos(angle), std::sin(angle), 0));
            link->setaAap(FullMatrix<double>::rotatez(angle));
            mech.system->runDragStep(mech.system, dragged);
            dumpSystem(*mech.system, "drag");
        }
    } catch (const std::exception& e) {
        std::cout << "exception " << e.what() << '\n';
    }
}

// A null row writes nothing, not even its label, so a series that was not filled shows up as a
// missing label.
void putRow(std::ostream& os, const char* label, const std::shared_ptr<FullRow<double>>& row) {
    if (row) {
        putVector(os, label, *row);
    }
}

// A shipped model read and run through the text model.
void shippedModel(std::ostream& out, const std::filesystem::path& file) {
    // Only the file name is written, so dumps made from different model directories can still
    // match.
    out << "#### model " << file.filename().string() << '\n';
    Capture capture(out);
    try {
        auto assembly = KRDLAssembly::assemblyFromFile(file.string());
        assembly->runKINEMATIC();
        std::cout << "stopped " << assembly->lastRunStopped() << ' ' << assembly->lastRunMessage() << '\n';
        for (const auto& part : *assembly->parts) {
            std::cout << "series " << part->getName();
            putRow(std::cout, "x", part->xs);
            putRow(std::cout, "y", part->ys);
            putRow(std::cout, "z", part->zs);
            putRow(std::cout, "bx", part->bryxs);
            putRow(std::cout, "by", part->bryys);
            putRow(std::cout, "bz", part->bryzs);
            putRow(std::cout, "vx", part->vxs);
            putRow(std::cout, "vy", part->vys);
            putRow(std::cout, "vz", part->vzs);
            putRow(std::cout, "wx", part->omexs);
            putRow(std::cout, "wy", part->omeys);
            putRow(std::cout, "wz", part->omezs);
            putRow(std::cout, "ax", part->axs);
            putRow(std::cout, "ay", part->ays);
            putRow(std::cout, "az", part->azs);
            putRow(std::cout, "alx", part->alpxs);
            putRow(std::cout, "aly", part->alpys);
            putRow(std::cout, "alz", part->alpzs);
            std::cout << '\n';
        }
        for (const auto& joint : *assembly->joints) {
            std::cout << "reaction " << joint->getName();
            putRow(std::cout, "fx", joint->fxs);
            putRow(std::cout, "fy", joint->fys);
            putRow(std::cout, "fz", joint->fzs);
            putRow(std::cout, "tx", joint->txs);
            putRow(std::cout, "ty", joint->tys);
            putRow(std::cout, "tz", joint->tzs);
            std::cout << '\n';
        }
        // Without a system there is no final state to write, and the section ends after the
        // series.
        if (auto system = assembly->getSystem()) {
            dumpSystem(*system, "end");
        }
    } catch (const std::exception& e) {
        std::cout << "exception " << e.what() << '\n';
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: state_dump OUT [MODELS_DIR ...]\n");
        return 2;
    }
    // All sections are gathered in memory, and the output file is opened only after the last run.
    std::ostringstream out;
    kinematicRun(out, "chain 10", drivenChain(10), 0.3, 0.01);
    kinematicRun(out, "ladder 3", uprightLadder(3, -1.0, true), 0.4, 0.01);
    kinematicRun(out, "ladder 12", uprightLadder(12, 0.2, true), 0.3, 0.01);
    ladderDrag(out, "ladder 6 drag", 6, 20);
    kinematicRun(out, "screw", drivenScrew(), 0.5, 0.02);
    kinematicRun(out, "spherical bob", sphericalBob(), 0.5, 0.05);
    limitDrag(out);
    for (int d = 2; d < argc; d++) {
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(argv[d])) {
            if (entry.path().extension() == ".krdl") {
                files.push_back(entry.path());
            }
        }
        // Directory iteration has no specified order; sorting keeps the sections in the same order
        // in both dumps. Directories themselves follow the argument order.
        std::sort(files.begin(), files.end());
        for (const auto& file : files) {
            shippedModel(out, file);
        }
    }
    // Replaces the contents of an existing file.
    FILE* f = std::fopen(argv[1], "w");
    if (!f) {
        std::perror(argv[1]);
        return 1;
    }
    const std::string text = out.str();
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    return 0;
}
