/*
 * Turns each motion's expression texts into symbolic functions of time and hangs them on the
 * matching solver joint, and checks those texts both before and after a solve. Joint building runs
 * from the base class outward: the shared step creates the solver object and adds it to the
 * system, then the driven kinds parse their texts with one parser and store the results on that
 * same object. The marker names have to be settled before that, since a kind with a motion joint
 * takes them from the joint. The checks go through the list of slot, label and text that each kind
 * supplies, so they need no knowledge of the kind.
 */
#include "textmodel/KRDLMotion.h"

#include <cmath>
#include <locale>
#include <map>
#include <sstream>
#include <stack>

#include "joints/PrescribedMotion.h"
#include "model/EndFrameqct.h"
#include "model/System.h"
#include "model/Units.h"
#include "numerics/CREATE.h"
#include "numerics/EulerAngles.h"
#include "numerics/Exceptions.h"
#include "numerics/FullColumn.h"
#include "symbolic/Symbolic.h"
#include "symbolic/SymbolicParser.h"
#include "symbolic/UserFunction.h"
#include "textmodel/KRDLAssembly.h"
#include "textmodel/KRDLLineReader.h"
#include "textmodel/KRDLSettings.h"

namespace Qor {

namespace {

// Also throws when qorItem is empty, because the cast of an empty pointer gives an empty pointer.
// Callers can therefore use the result without a test of their own.
template <typename T> std::shared_ptr<T> solverMotion(KRDLItem& item) {
    auto motion = std::dynamic_pointer_cast<T>(item.qorItem);
    if (!motion) {
        throw std::logic_error(item.fullName("") + ": solver motion of an unexpected kind");
    }
    return motion;
}

} // namespace

// ---- KRDLMotion ----

void KRDLMotion::createQor(std::shared_ptr<System> system, std::shared_ptr<Units> units) {
    // Has to come first: the cast on the next line throws unless qorItem holds a joint by then.
    // The joint enters the system before the derived kinds set their expressions, which works
    // because both sides share the one object.
    KRDLItemIJ::createQor(system, units);
    system->addJoint(solverMotion<Joint>(*this));
}

// The general motion keeps this empty version, since its block always carries its own markers.
void KRDLMotion::initMarkers() {}

// With an empty list the loops of the checks below do not run, so a kind such as KRDLAllowRotation
// reports nothing.
std::vector<KRDLMotion::DrivenExpression> KRDLMotion::drivenExpressions() const {
    return {};
}

// Goes through the expressions in slot order and, within one, from the value to the second
// derivative, so the lowest order that fails is the one named.
std::string KRDLMotion::nonFiniteExpression() {
    auto motion = std::dynamic_pointer_cast<PrescribedMotion>(qorItem);
    // A solver joint that is not a PrescribedMotion, or whose frmI is another kind of frame, ends
    // here with the empty answer.
    auto frame = motion ? std::dynamic_pointer_cast<EndFrameqct>(motion->frmI) : nullptr;
    if (!frame) {
        return "";
    }
    // The value, the first and the second time derivative of each slot, as the frame holds them.
    const EndFrameqct::SymColPtr offsets[] = {frame->rmemBlks, frame->prmemptBlks, frame->pprmemptptBlks};
    const EndFrameqct::SymColPtr angles[] = {frame->phiThePsiBlks, frame->pPhiThePsiptBlks,
                                            frame->ppPhiThePsiptptBlks};
    const char* const what[] = {" has the value ", " has a first time derivative of ",
                                " has a second time derivative of "};
    for (const auto& expression : drivenExpressions()) {
        for (size_t order = 0; order < 3; order++) {
            // Slots 0 to 2 pick an offset and 3 to 5 an angle. RotationZ has slot 3, so it reads
            // angles at k = 3 % 3 = 0; TranslationZ has slot 2 and reads offsets at k = 2.
            const auto& blocks = expression.slot < 3 ? offsets[order] : angles[order];
            const size_t k = expression.slot % 3;
            // A block that is not set up yet is passed over, so the report can be asked for at any
            // stage of a solve.
            if (!blocks || k >= blocks->size() || !blocks->at(k)) {
                continue;
            }
            double value = 0.0;
            try {
                value = blocks->at(k)->getValue();
            } catch (const std::exception&) {
                // An evaluation that throws yields no number to report; the search goes on with
                // the next order.
                continue;
            }
            if (!std::isfinite(value)) {
                std::ostringstream text;
                // The classic locale keeps the number's format independent of the user's global
                // locale.
                text.imbue(std::locale::classic());
                text << expression.label << " \"" << expression.text << "\" of " << fullName("") << what[order]
                     << value;
                return text.str();
            }
        }
    }
    return "";
}

// Works on the texts alone, so it needs no solver object. It stops at the first hit, while
// logReadWarnings logs one line per hit.
std::string KRDLMotion::undifferentiableExpression() {
    for (const auto& expression : drivenExpressions()) {
        const std::string function = krdlUndifferentiableFunction(expression.text);
        if (!function.empty()) {
            return expression.label + " " + krdlQuoted(expression.text) + " of " + fullName("") + " uses " +
                   function + ", which a run cannot differentiate";
        }
    }
    return "";
}

std::string KRDLMotion::motionJointName() const {
    return "";
}

void KRDLMotion::logReadWarnings(const std::string& where) {
    for (const auto& expression : drivenExpressions()) {
        const std::string function = krdlUndifferentiableFunction(expression.text);
        if (!function.empty()) {
            logString("Qor: " + where + "warning: the motion " + krdlQuoted(fullName("")) + ": " + expression.label +
                      " " + krdlQuoted(expression.text) + " uses " + function +
                      ", which a run cannot differentiate: a run stops with \"To be implemented.\"");
        }
    }
    // This comparison needs the markers as the block gave them. After initMarkers they equal the
    // joint's, and the warning could no longer appear.
    const std::string jointName = motionJointName();
    KRDLAssembly* assembly = root();
    auto joint = jointName.empty() || assembly == nullptr ? nullptr : assembly->jointAt(jointName);
    const bool ownMarkers = !markerI.empty() || !markerJ.empty();
    // One given marker is enough to compare: with MarkerI set and MarkerJ empty, the empty name
    // differs from the joint's and the warning is logged. An unknown joint leaves joint null and
    // is passed over here.
    if (joint && ownMarkers && (markerI != joint->markerI || markerJ != joint->markerJ)) {
        logString("Qor: " + where + "warning: the motion " + krdlQuoted(fullName("")) + " gives the MotionJoint " +
                  krdlQuoted(jointName) + ", so it acts between that joint's markers " + krdlQuoted(joint->markerI) +
                  " and " + krdlQuoted(joint->markerJ) + "; its own MarkerI " + krdlQuoted(markerI) +
                  " and MarkerJ " + krdlQuoted(markerJ) + " are not used");
    }
}

void KRDLMotion::initMarkersFromJoint(const std::string& jointName) {
    if (jointName.empty()) {
        return;
    }
    KRDLAssembly* assembly = root();
    auto joint = assembly != nullptr ? assembly->jointAt(jointName) : nullptr;
    if (!joint) {
        return;
    }
    // The names are taken as they are now; a later change to the joint's markers does not reach
    // this motion until this runs again.
    markerI = joint->markerI;
    markerJ = joint->markerJ;
}

// Call it after the base createQor, because the owner is taken from qorItem. Without a time symbol
// in the assembly, "time" stays out of the variables.
std::shared_ptr<SymbolicParser> KRDLMotion::newParser() {
    auto parser = std::make_shared<SymbolicParser>();
    parser->owner = qorItem.get();
    parser->variables = std::make_shared<std::map<std::string, std::shared_ptr<Symbolic>>>();
    KRDLAssembly* assembly = root();
    if (assembly != nullptr && assembly->geoTime()) {
        (*parser->variables)["time"] = assembly->geoTime();
    }
    return parser;
}

std::shared_ptr<Symbolic> KRDLMotion::parseExpression(SymbolicParser& parser, const std::string& text,
                                                      double unit, std::shared_ptr<System> system,
                                                      std::shared_ptr<Units> units) {
    parser.parseUserFunction(std::make_shared<BasicUserFunction>(text, 1.0));
    // The parser leaves its result on top of the stack. It is popped so that the same parser can
    // take the next text; a general motion sends six through one parser.
    auto result = parser.stack->top();
    parser.stack->pop();
    // Divides by the unit to reach solver units: with a unit of 2, the text "6" becomes 6 × 0.5 =
    // 3. The unit must not be zero.
    result = Symbolic::times(result, sptrConstant(1.0 / unit));
    result->createQor(system, units);
    return result->simplified(result);
}

// ---- KRDLRotationalMotion ----

std::shared_ptr<KRDLRotationalMotion> KRDLRotationalMotion::With() {
    return CREATE<KRDLRotationalMotion>::With();
}

std::string KRDLRotationalMotion::classname() {
    return "KRDLRotationalMotion";
}

// The class made here must match the one createQor casts to, or solverMotion throws. The same
// pairing holds for the other driven kinds.
std::shared_ptr<ItemIJ> KRDLRotationalMotion::qorClassNew() {
    return CREATE<ZRotation>::With();
}

void KRDLRotationalMotion::createQor(std::shared_ptr<System> system, std::shared_ptr<Units> units) {
    KRDLMotion::createQor(system, units);
    auto parser = newParser();
    auto expression = parseExpression(*parser, rotationZ, units->angle, system, units);
    std::ostringstream line;
    line.imbue(std::locale::classic());
    // Logs the simplified expression in solver units, which can look different from the text in
    // the file.
    expression->printOn(line);
    logString(line.str());
    solverMotion<ZRotation>(*this)->phiBlk = expression;
}

void KRDLRotationalMotion::initMarkers() {
    initMarkersFromJoint(motionJoint);
}

// The rotation about z is the frame's first angle.
std::vector<KRDLMotion::DrivenExpression> KRDLRotationalMotion::drivenExpressions() const {
    return {{3, "RotationZ", rotationZ}};
}

// ---- KRDLTranslationalMotion ----

std::shared_ptr<KRDLTranslationalMotion> KRDLTranslationalMotion::With() {
    return CREATE<KRDLTranslationalMotion>::With();
}

std::string KRDLTranslationalMotion::classname() {
    return "KRDLTranslationalMotion";
}

std::shared_ptr<ItemIJ> KRDLTranslationalMotion::qorClassNew() {
    return CREATE<ZTranslation>::With();
}

void KRDLTranslationalMotion::createQor(std::shared_ptr<System> system, std::shared_ptr<Units> units) {
    KRDLMotion::createQor(system, units);
    auto parser = newParser();
    // The length unit applies here, where the rotational motion uses the angle unit.
    solverMotion<ZTranslation>(*this)->zBlk =
        parseExpression(*parser, translationZ, units->length, system, units);
}

void KRDLTranslationalMotion::initMarkers() {
    initMarkersFromJoint(motionJoint);
}

std::vector<KRDLMotion::DrivenExpression> KRDLTranslationalMotion::drivenExpressions() const {
    return {{2, "TranslationZ", translationZ}};
}

// ---- KRDLGeneralMotion ----

KRDLGeneralMotion::KRDLGeneralMotion() {
    // Parentheses give three empty strings, so the indices 0 to 2 used by createQor exist from the
    // start.
    rIJI = std::make_shared<std::vector<std::string>>(3);
    angIJJ = std::make_shared<std::vector<std::string>>(3);
    rotationOrder = std::make_shared<std::vector<size_t>>(std::vector<size_t>{1, 2, 3});
}

std::shared_ptr<KRDLGeneralMotion> KRDLGeneralMotion::With() {
    return CREATE<KRDLGeneralMotion>::With();
}

std::string KRDLGeneralMotion::classname() {
    return "KRDLGeneralMotion";
}

std::shared_ptr<ItemIJ> KRDLGeneralMotion::qorClassNew() {
    return CREATE<FullMotion>::With();
}

void KRDLGeneralMotion::createQor(std::shared_ptr<System> system, std::shared_ptr<Units> units) {
    KRDLMotion::createQor(system, units);
    auto motion = solverMotion<FullMotion>(*this);
    auto parser = newParser();
    auto translation = std::make_shared<FullColumn<std::shared_ptr<Symbolic>>>(3);
    for (size_t i = 0; i < 3; i++) {
        (*translation)[i] = parseExpression(*parser, rIJI->at(i), units->length, system, units);
    }
    // Set once all three texts have parsed, so an exception in the loop leaves the solver motion's
    // translation as it was.
    motion->rIJI = translation;
    auto angles = std::make_shared<EulerAngles<std::shared_ptr<Symbolic>>>();
    for (size_t i = 0; i < 3; i++) {
        (*angles)[i] = parseExpression(*parser, angIJJ->at(i), units->angle, system, units);
    }
    // The order vector is shared, not copied. setRotationOrder puts a new vector in place, so
    // calling it later leaves these angles with the old order, whereas editing the vector in place
    // would change both.
    angles->rotOrder = rotationOrder;
    motion->angIJJ = angles;
}

std::vector<KRDLMotion::DrivenExpression> KRDLGeneralMotion::drivenExpressions() const {
    const char* const labels[] = {"TranslationX", "TranslationY", "TranslationZ", "Angle1", "Angle2", "Angle3"};
    std::vector<DrivenExpression> expressions;
    for (size_t slot = 0; slot < 6; slot++) {
        const auto& texts = slot < 3 ? rIJI : angIJJ;
        // A missing or short column drops its slots, and the rest keep their own slot and label:
        // slot 4 is always "Angle2" with angIJJ->at(1).
        if (texts && slot % 3 < texts->size()) {
            expressions.push_back({slot, labels[slot], texts->at(slot % 3)});
        }
    }
    return expressions;
}

void KRDLGeneralMotion::setrIJI(const std::string& x, const std::string& y, const std::string& z) {
    rIJI = std::make_shared<std::vector<std::string>>(std::vector<std::string>{x, y, z});
}

void KRDLGeneralMotion::setangIJJ(const std::string& ang0, const std::string& ang1, const std::string& ang2) {
    angIJJ = std::make_shared<std::vector<std::string>>(std::vector<std::string>{ang0, ang1, ang2});
}

// Takes the axes unchecked; storeOnLevel throws for one outside 1 to 3.
void KRDLGeneralMotion::setRotationOrder(size_t i, size_t j, size_t k) {
    rotationOrder = std::make_shared<std::vector<size_t>>(std::vector<size_t>{i, j, k});
}

// ---- KRDLAllowRotation ----

std::shared_ptr<KRDLAllowRotation> KRDLAllowRotation::With() {
    return CREATE<KRDLAllowRotation>::With();
}

std::string KRDLAllowRotation::classname() {
    return "KRDLAllowRotation";
}

// This kind has no createQor of its own: the shared joint building is enough, as there is no
// expression to parse.
std::shared_ptr<ItemIJ> KRDLAllowRotation::qorClassNew() {
    return CREATE<AllowZRotation>::With();
}

void KRDLAllowRotation::initMarkers() {
    initMarkersFromJoint(motionJoint);
}

} // namespace Qor
