#pragma once

// Connectors of the text model: a named solver item between the end frames of two markers, I and J,
// each given by its full name ("/Assembly1/Part1/Marker1").
//   KRDLItemIJ          the two marker names, the reaction series, connector building
//   KRDLConstraintSet   reactions read back after each output
//   KRDLJoint           joint building (the solver joint is added to the system)
//   the grouping classes KRDLAtPointJoint, KRDLInLineJoint, KRDLInPlaneJoint (offset),
//                        KRDLCompoundJoint (distanceIJ), and the 22 joint kinds
//   KRDLForceTorque     a force/torque connector (not built by this solver)
// Motions and limits, also constraint sets, are in KRDLMotion.h and KRDLLimit.h.
//
// Reactions: F and T act on I, global components; the torque series hold the torque about the
// global origin, T_O = T + rOeO × F, with rOeO the global position of end frame I's origin.

#include <memory>
#include <string>

#include "textmodel/KRDLItem.h"

namespace Qor {

class ItemIJ;
class EndFramec;
class KRDLMarker;

class KRDLItemIJ : public KRDLItem {
public:
    using RowPtr = std::shared_ptr<FullRow<double>>;

    // Makes the six result series.
    void initialize() override;
    // Connector building: qorClassNew, named by the full name, connected to the first end frames
    // of the solver frames of markerI and markerJ. Adds nothing to the system.
    void createQor(std::shared_ptr<System> system, std::shared_ptr<Units> units) override;
    // A new solver object of the kind's class, initialised, not yet named or connected.
    // Default: raises.
    virtual std::shared_ptr<ItemIJ> qorClassNew();

    void setMarkerI(const std::string& str) { markerI = str; }
    void setMarkerJ(const std::string& str) { markerJ = str; }
    const std::string& getMarkerI() const { return markerI; }
    const std::string& getMarkerJ() const { return markerJ; }
    // The text markers of markerI / markerJ; std::out_of_range naming this item and the missing
    // marker when the assembly holds none of that name.
    std::shared_ptr<KRDLMarker> markerIAt();
    std::shared_ptr<KRDLMarker> markerJAt();

    // ---- Reading and writing the .krdl text form ----
    void parseKRDL(KRDLLines& lines) override;
    void storeOnLevel(std::ostream& os, int level) override;
    void storeOnTimeSeries(std::ostream& os) override;
    void readMarkerI(KRDLLines& lines);
    void readMarkerJ(KRDLLines& lines);
    void readFXonIs(KRDLLines& lines);
    void readFYonIs(KRDLLines& lines);
    void readFZonIs(KRDLLines& lines);
    void readTXonIs(KRDLLines& lines);
    void readTYonIs(KRDLLines& lines);
    void readTZonIs(KRDLLines& lines);
    // The series block of a joint or motion: the line "<kind>Series\t<full name>" and the six
    // reaction rows; its reader pops the header and reads the six rows.
    void storeOnTimeSeriesWithHeader(std::ostream& os, const char* nameWhat);
    void readReactionSeries(KRDLLines& lines, const char* headerWhat);
    // ---- end of reading and writing ----

    std::string markerI;
    std::string markerJ;
    // Reaction force on I and torque about the global origin, one value per output, model units.
    RowPtr fxs, fys, fzs, txs, tys, tzs;
    // The same series read from a file; only read, never computed.
    RowPtr infxs, infys, infzs, intxs, intys, intzs;

protected:
    std::shared_ptr<KRDLMarker> markerNamed(const std::string& markerName);
};

class KRDLConstraintSet : public KRDLItemIJ {
public:
    // Appends F·force unit and (T + rOeO × F) scaled to the six series.
    void updateFromQor() override;
    // Nothing is compared.
    void compareResults(AnalysisType analysisType) override;
    void outputResults(AnalysisType analysisType) override;
};

class KRDLJoint : public KRDLConstraintSet {
public:
    // Connector building, then System::addJoint.
    void createQor(std::shared_ptr<System> system, std::shared_ptr<Units> units) override;

    // ---- Reading and writing the .krdl text form ----
    // Kind line (classname less "KRDL"), then the connector block.
    void storeOnLevel(std::ostream& os, int level) override;
    void storeOnTimeSeries(std::ostream& os) override;
    void readJointSeries(KRDLLines& lines);
    // ---- end of reading and writing ----
};

class KRDLAtPointJoint : public KRDLJoint {};

class KRDLInLineJoint : public KRDLJoint {};

class KRDLInPlaneJoint : public KRDLJoint {
public:
    // Joint building, then offset, divided by the length unit, is copied into the solver joint.
    void createQor(std::shared_ptr<System> system, std::shared_ptr<Units> units) override;

    // ---- Reading and writing the .krdl text form ----
    void parseKRDL(KRDLLines& lines) override;
    void storeOnLevel(std::ostream& os, int level) override;
    void readOffset(KRDLLines& lines);
    // ---- end of reading and writing ----

    double offset = 0.0;
};

class KRDLCompoundJoint : public KRDLJoint {
public:
    // Joint building, then distanceIJ, divided by the length unit, is copied into the solver joint.
    void createQor(std::shared_ptr<System> system, std::shared_ptr<Units> units) override;

    // ---- Reading and writing the .krdl text form ----
    void parseKRDL(KRDLLines& lines) override;
    void storeOnLevel(std::ostream& os, int level) override;
    void readDistanceIJ(KRDLLines& lines);
    // ---- end of reading and writing ----

    double distanceIJ = 0.0;
};

class KRDLConstantVelocityJoint : public KRDLAtPointJoint {
public:
    static std::shared_ptr<KRDLConstantVelocityJoint> With();
    std::string classname() override;
    std::shared_ptr<ItemIJ> qorClassNew() override;
};

class KRDLFixedJoint : public KRDLAtPointJoint {
public:
    static std::shared_ptr<KRDLFixedJoint> With();
    std::string classname() override;
    std::shared_ptr<ItemIJ> qorClassNew() override;
};

class KRDLRevoluteJoint : public KRDLAtPointJoint {
public:
    static std::shared_ptr<KRDLRevoluteJoint> With();
    std::string classname() override;
    std::shared_ptr<ItemIJ> qorClassNew() override;
};

class KRDLSphericalJoint : public KRDLAtPointJoint {
public:
    static std::shared_ptr<KRDLSphericalJoint> With();
    std::string classname() override;
    std::shared_ptr<ItemIJ> qorClassNew() override;
};

class KRDLUniversalJoint : public KRDLAtPointJoint {
public:
    static std::shared_ptr<KRDLUniversalJoint> With();
    std::string classname() override;
    std::shared_ptr<ItemIJ> qorClassNew() override;
};

class KRDLCylindricalJoint : public KRDLInLineJoint {
public:
    static std::shared_ptr<KRDLCylindricalJoint> With();
    std::string classname() override;
    std::shared_ptr<ItemIJ> qorClassNew() override;
};

class KRDLPointInLineJoint : public KRDLInLineJoint {
public:
    static std::shared_ptr<KRDLPointInLineJoint> With();
    std::string classname() override;
    std::shared_ptr<ItemIJ> qorClassNew() override;
};

class KRDLTranslationalJoint : public KRDLInLineJoint {
public:
    static std::shared_ptr<KRDLTranslationalJoint> With();
    std::string classname() override;
    std::shared_ptr<ItemIJ> qorClassNew() override;
};

class KRDLLineInPlaneJoint : public KRDLInPlaneJoint {
public:
    static std::shared_ptr<KRDLLineInPlaneJoint> With();
    std::string classname() override;
    std::shared_ptr<ItemIJ> qorClassNew() override;
};

class KRDLPlanarJoint : public KRDLInPlaneJoint {
public:
    static std::shared_ptr<KRDLPlanarJoint> With();
    std::string classname() override;
    std::shared_ptr<ItemIJ> qorClassNew() override;
};

class KRDLPointInPlaneJoint : public KRDLInPlaneJoint {
public:
    static std::shared_ptr<KRDLPointInPlaneJoint> With();
    std::string classname() override;
    std::shared_ptr<ItemIJ> qorClassNew() override;
};

class KRDLCylSphJoint : public KRDLCompoundJoint {
public:
    static std::shared_ptr<KRDLCylSphJoint> With();
    std::string classname() override;
    std::shared_ptr<ItemIJ> qorClassNew() override;
};

class KRDLRevCylJoint : public KRDLCompoundJoint {
public:
    static std::shared_ptr<KRDLRevCylJoint> With();
    std::string classname() override;
    std::shared_ptr<ItemIJ> qorClassNew() override;
};

class KRDLRevRevJoint : public KRDLCompoundJoint {
public:
    static std::shared_ptr<KRDLRevRevJoint> With();
    std::string classname() override;
    std::shared_ptr<ItemIJ> qorClassNew() override;
};

class KRDLSphSphJoint : public KRDLCompoundJoint {
public:
    static std::shared_ptr<KRDLSphSphJoint> With();
    std::string classname() override;
    std::shared_ptr<ItemIJ> qorClassNew() override;
};

class KRDLAngleJoint : public KRDLJoint {
public:
    static std::shared_ptr<KRDLAngleJoint> With();
    std::string classname() override;
    std::shared_ptr<ItemIJ> qorClassNew() override;
    // Joint building, then theIzJz is copied.
    void createQor(std::shared_ptr<System> system, std::shared_ptr<Units> units) override;

    // ---- Reading and writing the .krdl text form ----
    void parseKRDL(KRDLLines& lines) override;
    void storeOnLevel(std::ostream& os, int level) override;
    void readTheIzJz(KRDLLines& lines);
    // ---- end of reading and writing ----

    double theIzJz = 0.0;
};

class KRDLGearJoint : public KRDLJoint {
public:
    static std::shared_ptr<KRDLGearJoint> With();
    std::string classname() override;
    std::shared_ptr<ItemIJ> qorClassNew() override;
    // "Gear radius is zero." when either radius is exactly 0 (nothing built); else joint building,
    // then both radii, divided by the length unit, are copied.
    void createQor(std::shared_ptr<System> system, std::shared_ptr<Units> units) override;

    // ---- Reading and writing the .krdl text form ----
    void parseKRDL(KRDLLines& lines) override;
    void storeOnLevel(std::ostream& os, int level) override;
    void readRadiusI(KRDLLines& lines);
    void readRadiusJ(KRDLLines& lines);
    // ---- end of reading and writing ----

    double radiusI = 0.0;
    double radiusJ = 0.0;
};

class KRDLRackPinionJoint : public KRDLJoint {
public:
    static std::shared_ptr<KRDLRackPinionJoint> With();
    std::string classname() override;
    std::shared_ptr<ItemIJ> qorClassNew() override;
    // "Rack pinion radius is zero." when pitchRadius is exactly 0 (nothing built); else joint
    // building, then pitchRadius, divided by the length unit, is copied.
    void createQor(std::shared_ptr<System> system, std::shared_ptr<Units> units) override;

    // ---- Reading and writing the .krdl text form ----
    void parseKRDL(KRDLLines& lines) override;
    void storeOnLevel(std::ostream& os, int level) override;
    void readPitchRadius(KRDLLines& lines);
    // ---- end of reading and writing ----

    double pitchRadius = 0.0;
};

class KRDLScrewJoint : public KRDLJoint {
public:
    static std::shared_ptr<KRDLScrewJoint> With();
    std::string classname() override;
    std::shared_ptr<ItemIJ> qorClassNew() override;
    // Joint building, then pitch, divided by the length unit, is copied (a zero pitch is allowed).
    void createQor(std::shared_ptr<System> system, std::shared_ptr<Units> units) override;

    // ---- Reading and writing the .krdl text form ----
    void parseKRDL(KRDLLines& lines) override;
    void storeOnLevel(std::ostream& os, int level) override;
    void readPitch(KRDLLines& lines);
    // ---- end of reading and writing ----

    double pitch = 0.0;
};

class KRDLNoRotationJoint : public KRDLJoint {
public:
    static std::shared_ptr<KRDLNoRotationJoint> With();
    std::string classname() override;
    std::shared_ptr<ItemIJ> qorClassNew() override;
};

class KRDLParallelAxesJoint : public KRDLJoint {
public:
    static std::shared_ptr<KRDLParallelAxesJoint> With();
    std::string classname() override;
    std::shared_ptr<ItemIJ> qorClassNew() override;
};

class KRDLPerpendicularJoint : public KRDLJoint {
public:
    static std::shared_ptr<KRDLPerpendicularJoint> With();
    std::string classname() override;
    std::shared_ptr<ItemIJ> qorClassNew() override;
};

// Not built by this solver: qorClassNew and the result operations raise.
class KRDLForceTorque : public KRDLItemIJ {
public:
    static std::shared_ptr<KRDLForceTorque> With();
    std::string classname() override;
};

} // namespace Qor
