/*
 * Builds assemblies in code, turns them into .krdl text and reads such text back, so that a test
 * can compare what went in with what came out. fullModel and smallModel make the assemblies,
 * fillSeries gives them results as if they had run, written produces the text and readText parses
 * it. fillSeries fills only the parts, joints and motions already added, so it comes after the
 * model is complete. Joints, motions and limits refer to markers and joints by path strings, which
 * must be kept in step by hand with the names set here.
 */
#pragma once

// Models for the tests of the .krdl format, built in code, and the text they are written as.

#include <cmath>
#include <limits>
#include <locale>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "numerics/FullMatrix.h"
#include "numerics/FullRow.h"
#include "textmodel/KRDLAssembly.h"
#include "textmodel/KRDLItemIJ.h"
#include "textmodel/KRDLLimit.h"
#include "textmodel/KRDLLineReader.h"
#include "textmodel/KRDLMotion.h"
#include "textmodel/KRDLSettings.h"
#include "textmodel/KRDLSpatialItem.h"

namespace Qor::krdlformat {

// Gives π/4, about 0.785, because tan(π/4) = 1. Used as it is it turns a marker by 45 degrees, and
// 2.0 * kPiQuarter() makes 90 degrees.
inline double kPiQuarter() {
    return std::atan(1.0);
}

// The rotation by angle theta about the axis (a, b, c) (normalised here), by Rodrigues' formula
// R = cos θ·I + sin θ·[n]x + (1 − cos θ)·n·nᵀ; its entries carry all 17 digits.
inline std::shared_ptr<FullMatrix<double>> rotation(double a, double b, double c, double theta) {
    // The axis must not be zero, since its length is a divisor: (0, 0, 0) would fill the matrix
    // with NaN.
    const double len = std::sqrt(a * a + b * b + c * c);
    const double n[3] = {a / len, b / len, c / len};
    const double co = std::cos(theta), si = std::sin(theta);
    auto m = std::make_shared<FullMatrix<double>>(3, 3);
    // The matrix [n]x of the formula: multiplied by a vector v it gives the cross product n × v.
    const double cross[3][3] = {{0, -n[2], n[1]}, {n[2], 0, -n[0]}, {-n[1], n[0], 0}};
    // For the axis (0, 0, 1) and theta 0.5 the first row is cos 0.5 = 0.8776, -sin 0.5 = -0.4794,
    // 0, and the last diagonal entry is co + (1 - co) = 1. With theta 0 the result is the
    // identity, whatever the axis.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            (*(*m)[i])[j] = (i == j ? co : 0.0) + si * cross[i][j] + (1 - co) * n[i] * n[j];
    return m;
}

// The marker belongs to nothing yet; the caller hands it to a reference point, a part or the
// assembly.
inline std::shared_ptr<KRDLMarker> marker(const std::string& name, double x, double y, double z,
                                          std::shared_ptr<FullMatrix<double>> aA) {
    auto m = KRDLMarker::With();
    m->setName(name);
    m->setPosition3D(x, y, z);
    m->setRotationMatrix(aA);
    return m;
}

// Returns the joint's own type and not a common base, so that the caller can still set fields that
// only this kind has, such as radiusI or pitch, before adding it.
template <typename J>
std::shared_ptr<J> connect(const std::string& name, const std::string& markerI, const std::string& markerJ) {
    auto joint = J::With();
    joint->setName(name);
    joint->setMarkerI(markerI);
    joint->setMarkerJ(markerJ);
    return joint;
}

// A model with every joint kind, every motion kind and both limit kinds, reference points on the
// assembly and on two parts, rotations about skew axes, mass properties, a feature order and
// names that hold the words the section boundaries are made of.
inline std::shared_ptr<KRDLAssembly> fullModel() {
    auto a = KRDLAssembly::With();
    a->setName("Assembly1");
    // Free text with a tab and section words inside: a reader that looked for such words anywhere
    // in a line would take this note for the start of a section.
    a->setNotes("Notes with\ttabs and RefPoint, Part, JointSeries inside");
    // -1/3 has no finite decimal form, so it comes back unchanged only if enough digits are
    // written.
    a->setPosition3D(0.5, -1.0 / 3.0, 2.0);
    a->setRotationMatrix(rotation(1, 2, 3, 0.7));
    auto groundPoint = KRDLRefPoint::With();
    // 0.30000000000000004 is the double right after the one written 0.3. With 16 digits both print
    // alike, so this value shows a loss of precision.
    groundPoint->setPosition3D(0.1, 0.2, 0.30000000000000004);
    groundPoint->setRotationMatrix(rotation(-1, 0.5, 2, 1.1));
    // Very small and very large values bring exponents of two and three digits into the text.
    groundPoint->addMarker(marker("Marker1", 1e-17, -2.5e149, 3.0, rotation(0, 0, 1, kPiQuarter())));
    groundPoint->addMarker(marker("Marker RefCurves", 0, 0, 0, rotation(1, 0, 0, 0)));
    a->addRefPoint(groundPoint);

    auto part1 = KRDLPart::With();
    part1->setName("Part1");
    part1->setPosition3D(1.0, 2.0, 3.0);
    part1->setRotationMatrix(rotation(3, -2, 1, 2.5));
    part1->setVelocity3D(0.1, 0.2, 0.3);
    part1->setOmega3D(-0.01, 0.02, 1.0 / 7.0);
    auto mass = KRDLPrincipalMassMarker::With();
    mass->setName("MassMarker");
    mass->setPosition3D(0.1, 0.2, 0.3);
    mass->setRotationMatrix(rotation(0, 1, 1, 0.3));
    mass->setMass(2.5);
    mass->setMomentOfInertias(1.25, 2.5, 1.0 / 3.0);
    mass->setDensity(7.85);
    part1->setPrincipalMassMarker(mass);
    // These entries carry their own tabs. Among them are one with a trailing blank, an empty one
    // and one that ends in a section word, so trimming, skipping empty lines or searching for
    // words would change the list.
    part1->featureOrder = std::make_shared<std::vector<std::string>>(std::vector<std::string>{
        "\t\t\t\tExtrude1", "\t\t\t\t\tSketch 2 ", "", "\t\t\t\tFillet PrincipalMassMarker"});
    auto point1 = KRDLRefPoint::With();
    point1->setPosition3D(0, 2, 0);
    point1->setRotationMatrix(rotation(1, 1, 1, 2.0 * kPiQuarter()));
    point1->addMarker(marker("Marker1", 1, 0, 0, rotation(1, 0, 0, 0)));
    point1->addMarker(marker("Marker2", -1, 0.25, 4, rotation(2, 1, -1, 0.9)));
    part1->addRefPoint(point1);
    a->addPart(part1);

    // A name with the section words and a trailing blank.
    auto part2 = KRDLPart::With();
    // The trailing blank is part of the name. The path given to ScrewJoint1 below repeats it
    // before the slash, and the two must agree.
    part2->setName("Part RefPoint RefSurfaces tionSeries ");
    part2->setPosition3D(-4, 5, -6);
    // Neither position nor rotation is set, so this point is written with what a new reference
    // point holds. Part2 likewise gets no mass marker, velocities or feature order.
    auto point2 = KRDLRefPoint::With();
    point2->addMarker(marker("PrincipalMassMarker", 0, 0, 1, rotation(0, 1, 0, 1.5)));
    part2->addRefPoint(point2);
    a->addPart(part2);

    // Both markers are called "Marker1"; only the path tells the one on the assembly from the one
    // on Part1.
    const std::string mI = "/Assembly1/Marker1", mJ = "/Assembly1/Part1/Marker1";
    // The parameter is auto so that the joint keeps its concrete type and its offset can be
    // reached. The same holds for distanceIJ in the next lambda.
    auto inPlane = [&](auto joint) {
        joint->offset = 0.25;
        a->addJoint(joint);
    };
    auto compound = [&](auto joint) {
        joint->distanceIJ = 1.5;
        a->addJoint(joint);
    };
    // Nearly all joints connect the same two markers, so in the text they differ by kind, name and
    // their own parameters.
    a->addJoint(connect<KRDLRevoluteJoint>("RevoluteJoint1", mI, mJ));
    a->addJoint(connect<KRDLSphericalJoint>("SphericalJoint1", mI, mJ));
    a->addJoint(connect<KRDLFixedJoint>("FixedJoint1", mI, mJ));
    a->addJoint(connect<KRDLUniversalJoint>("UniversalJoint1", mI, mJ));
    a->addJoint(connect<KRDLConstantVelocityJoint>("ConstantVelocityJoint1", mI, mJ));
    a->addJoint(connect<KRDLCylindricalJoint>("CylindricalJoint1", mI, mJ));
    a->addJoint(connect<KRDLTranslationalJoint>("TranslationalJoint1", mI, mJ));
    a->addJoint(connect<KRDLPointInLineJoint>("PointInLineJoint1", mI, mJ));
    inPlane(connect<KRDLPlanarJoint>("PlanarJoint1", mI, mJ));
    inPlane(connect<KRDLPointInPlaneJoint>("PointInPlaneJoint1", mI, mJ));
    inPlane(connect<KRDLLineInPlaneJoint>("LineInPlaneJoint1", mI, mJ));
    a->addJoint(connect<KRDLParallelAxesJoint>("ParallelAxesJoint1", mI, mJ));
    a->addJoint(connect<KRDLPerpendicularJoint>("PerpendicularJoint1", mI, mJ));
    a->addJoint(connect<KRDLNoRotationJoint>("NoRotationJoint1", mI, mJ));
    auto angle = connect<KRDLAngleJoint>("AngleJoint1", mI, mJ);
    angle->theIzJz = 0.3;
    a->addJoint(angle);
    compound(connect<KRDLRevCylJoint>("RevCylJoint1", mI, mJ));
    compound(connect<KRDLRevRevJoint>("RevRevJoint1", mI, mJ));
    compound(connect<KRDLCylSphJoint>("CylSphJoint1", mI, mJ));
    compound(connect<KRDLSphSphJoint>("SphSphJoint1", mI, mJ));
    auto gear = connect<KRDLGearJoint>("GearJoint1", mI, mJ);
    gear->radiusI = 2.0;
    gear->radiusJ = 3.0;
    a->addJoint(gear);
    auto rack = connect<KRDLRackPinionJoint>("RackPinionJoint1", mI, mJ);
    rack->pitchRadius = 0.75;
    a->addJoint(rack);
    auto screw = connect<KRDLScrewJoint>(
        "ScrewJoint1", mI, "/Assembly1/Part RefPoint RefSurfaces tionSeries /PrincipalMassMarker");
    screw->pitch = 0.125;
    a->addJoint(screw);

    auto rotational = KRDLRotationalMotion::With();
    rotational->setName("Motion1");
    // Must repeat the name given to the joint above. This motion names a joint and no markers,
    // while the general motion below names two markers and no joint.
    rotational->setMotionJoint("/Assembly1/RevoluteJoint1");
    rotational->setRotationZ("2.0*pi*time");
    a->addMotion(rotational);
    auto translational = KRDLTranslationalMotion::With();
    translational->setName("Motion2");
    translational->setMotionJoint("/Assembly1/TranslationalJoint1");
    translational->setTranslationZ("0.5*sin(time)");
    a->addMotion(translational);
    auto general = KRDLGeneralMotion::With();
    general->setName("Motion3");
    general->setMarkerI(mI);
    general->setMarkerJ(mJ);
    general->setrIJI("0.1*time", "0.0", "-time");
    general->setangIJJ("time", "2.0*time", "0.5");
    // An order other than 1, 2, 3, so axes that are written or read in the wrong order show up.
    general->setRotationOrder(3, 1, 2);
    a->addMotion(general);
    auto allow = KRDLAllowRotation::With();
    allow->setName("Motion4");
    allow->setMotionJoint("/Assembly1/CylindricalJoint1");
    a->addMotion(allow);

    auto rotationLimit = KRDLRotationLimit::With();
    rotationLimit->setName("Limit1");
    rotationLimit->setmotionJoint("/Assembly1/RevoluteJoint1");
    // A limit is an expression kept as text, blanks included. The two limits also cover both
    // comparison signs, "=<" here and "=>" below.
    rotationLimit->setlimit("30.0 * pi/180.0");
    rotationLimit->settype("=<");
    rotationLimit->settol("1.0e-9");
    a->addLimit(rotationLimit);
    auto translationLimit = KRDLTranslationLimit::With();
    translationLimit->setName("Limit2");
    translationLimit->setmotionJoint("/Assembly1/TranslationalJoint1");
    translationLimit->setlimit("0.5");
    translationLimit->settype("=>");
    translationLimit->settol("1.0e-6");
    a->addLimit(translationLimit);

    auto gravity = KRDLConstantGravity::With();
    gravity->setg(0.0, -9.81, 0.0);
    a->setConstantGravity(gravity);
    auto parameters = KRDLSimulationParameters::With();
    parameters->settstart(0.0);
    parameters->settend(2.0);
    parameters->sethmin(1e-8);
    parameters->sethmax(0.5);
    parameters->sethout(0.05);
    parameters->seterrorTol(1e-7);
    a->setSimulationParameters(parameters);
    auto animation = KRDLAnimationParameters::With();
    animation->nframe = 51;
    animation->icurrent = 3;
    animation->iend = 51;
    animation->isForward = false;
    animation->framesPerSecond = 25;
    a->animationParameters = animation;
    // The parameters are assigned straight to the field, so their owner is set by hand. It is a
    // plain pointer that does not keep the assembly alive.
    animation->owner = a.get();
    return a;
}

// A small model with one of each section: a marker on the assembly, a part, a joint with and one
// without parameters, a rotational and a general motion, a limit.
inline std::shared_ptr<KRDLAssembly> smallModel() {
    auto a = KRDLAssembly::With();
    a->setName("A");
    // Added straight to the assembly, without a reference point made here, unlike the markers of
    // fullModel.
    a->addMarker(marker("M", 0, 0, 0, rotation(0, 0, 1, 0.5)));
    auto p = KRDLPart::With();
    p->setName("P");
    p->addMarker(marker("M", 1, 0, 0, rotation(1, 0, 0, 0)));
    a->addPart(p);
    a->addJoint(connect<KRDLRevoluteJoint>("J", "/A/M", "/A/P/M"));
    auto g = connect<KRDLGearJoint>("G", "/A/M", "/A/P/M");
    g->radiusI = 1;
    g->radiusJ = 2;
    a->addJoint(g);
    auto m = KRDLRotationalMotion::With();
    m->setName("R");
    m->setMotionJoint("/A/J");
    m->setRotationZ("time");
    a->addMotion(m);
    // Only the markers are set; the expressions and the rotation order stay as With leaves them.
    auto gm = KRDLGeneralMotion::With();
    gm->setName("GM");
    gm->setMarkerI("/A/M");
    gm->setMarkerJ("/A/P/M");
    a->addMotion(gm);
    auto l = KRDLRotationLimit::With();
    l->setName("L");
    l->setmotionJoint("/A/J");
    l->setlimit("1");
    l->settype("=<");
    l->settol("1e-9");
    a->addLimit(l);
    return a;
}

// Series set as a run leaves them: times with the input state first, one value per time in every
// row, values that are not finite among them.
inline void fillSeries(KRDLAssembly& a) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Time 0.0 stands twice, once for the input state and once for the start of the run. The four
    // entries fix the length of each row below.
    a.times = std::make_shared<FullRow<double>>(std::vector<double>{0.0, 0.0, 0.05, 0.1});
    double v = 0.125;
    // v is captured by reference and keeps growing, so no two rows are equal and a swapped pair is
    // noticed. It is 0.458, 0.792, then 1.125, so the last value is -inf in the first two rows and
    // +inf from the third on. NaN is unequal to itself, so filled rows cannot be compared with ==.
    auto row = [&] {
        v += 1.0 / 3.0;
        return std::make_shared<FullRow<double>>(std::vector<double>{v, -v, nan, inf * (v > 1 ? 1 : -1)});
    };
    auto fillContainer = [&](KRDLSpatialContainer& c) {
        // The list holds the addresses of the row pointers, because the assignment has to replace
        // the rows inside the object; a list of the pointers themselves would hold copies.
        for (auto* r : {&c.xs, &c.ys, &c.zs, &c.bryxs, &c.bryys, &c.bryzs, &c.vxs, &c.vys, &c.vzs, &c.omexs,
                        &c.omeys, &c.omezs, &c.axs, &c.ays, &c.azs, &c.alpxs, &c.alpys, &c.alpzs})
            *r = row();
    };
    fillContainer(a);
    for (auto& part : *a.parts)
        fillContainer(*part);
    // Takes the common base, so one lambda serves joints and motions. Limits get no series.
    auto fillConnector = [&](KRDLItemIJ& c) {
        for (auto* r : {&c.fxs, &c.fys, &c.fzs, &c.txs, &c.tys, &c.tzs})
            *r = row();
    };
    for (auto& joint : *a.joints)
        fillConnector(*joint);
    for (auto& motion : *a.motions)
        fillConnector(*motion);
}

// The text outputFile writes, from a stream.
inline std::string written(KRDLAssembly& assembly) {
    // The classic locale fixes the decimal point and leaves out digit grouping, whatever the
    // global locale is. With 17 digits each finite double reads back as the same value.
    std::ostringstream os;
    os.imbue(std::locale::classic());
    os.precision(17);
    os << "BrisalSolver" << '\n';
    assembly.storeOnLevel(os, 0);
    return os.str();
}

// Reads a text as assemblyFromFile reads a file.
inline std::shared_ptr<KRDLAssembly> readText(const std::string& text,
                                              const std::string& fileName = "m.krdl") {
    // The file name is used for messages only; nothing is opened.
    auto lines = KRDLLines::fromBytes(text, fileName);
    // Null means that the second line is not exactly "Assembly"; a text that ends within the
    // header throws instead. After success the reader stands on the third line, where parseKRDL
    // goes on.
    if (!lines.popFileHeader())
        return nullptr;
    auto assembly = KRDLAssembly::With();
    assembly->parseKRDL(lines);
    return assembly;
}

// A final line end does not add an empty last line: "a\n\nb\n" gives "a", "" and "b", the same as
// without the last "\n".
inline std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

// Gives the first count lines, each with a line end: {"a", "b", "c"} with 2 gives "a\nb\n". A
// count beyond the list takes the whole list, and 0 gives an empty text.
inline std::string joinLines(const std::vector<std::string>& lines, std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count && i < lines.size(); ++i)
        text += lines[i] + "\n";
    return text;
}

} // namespace Qor::krdlformat
