#pragma once

// Limits of the text model: an inequality on the rotation angle (KRDLRotationLimit, solver
// RotationLimitIJ) or the translation along z (KRDLTranslationLimit, solver TranslationLimitIJ)
// between the markers of a joint. "=<" keeps the measured value at or below the limit, "=>" at or
// above. The limit value and its tolerance are expression texts, evaluated once when the solver
// limit is built, in solver units (the angle unit for rotations, the length unit for translations).

#include <memory>
#include <string>

#include "textmodel/KRDLItemIJ.h"

namespace Qor {

class KRDLLimit : public KRDLConstraintSet {
public:
    // Connector building, System::addLimit, then the limit value, the type and the tolerance.
    // A type other than "=<" or "=>" raises std::invalid_argument naming the limit and the text.
    void createQor(std::shared_ptr<System> system, std::shared_ptr<Units> units) override;
    // markerI, markerJ := copies of those of the joint motionJoint (empty: the block's own stand; a
    // joint the assembly does not hold: they stand too, and the assembly reports it).
    virtual void initMarkers();

    void setmotionJoint(const std::string& str) { motionJoint = str; }
    void settype(const std::string& str) { type = str; }
    void setlimit(const std::string& str) { limit = str; }
    void settol(const std::string& str) { tol = str; }

    // ---- Reading and writing the .krdl text form ----
    void parseKRDL(KRDLLines& lines) override;
    // The connector block and the four pairs (the kind line is the subclass's).
    void storeOnLevel(std::ostream& os, int level) override;
    void readMotionJoint(KRDLLines& lines);
    void readLimit(KRDLLines& lines);
    void readType(KRDLLines& lines);
    void readTol(KRDLLines& lines);
    // ---- end of reading and writing ----

    std::string motionJoint;
    std::string type;
    std::string limit;
    std::string tol;

protected:
    // The unit of the limit value and the tolerance.
    virtual double limitUnit(const Units& units) = 0;
};

class KRDLRotationLimit : public KRDLLimit {
public:
    static std::shared_ptr<KRDLRotationLimit> With();
    std::string classname() override;
    std::shared_ptr<ItemIJ> qorClassNew() override;

    // ---- Reading and writing the .krdl text form ----
    void storeOnLevel(std::ostream& os, int level) override;
    // ---- end of reading and writing ----

protected:
    double limitUnit(const Units& units) override;
};

class KRDLTranslationLimit : public KRDLLimit {
public:
    static std::shared_ptr<KRDLTranslationLimit> With();
    std::string classname() override;
    std::shared_ptr<ItemIJ> qorClassNew() override;

    // ---- Reading and writing the .krdl text form ----
    void storeOnLevel(std::ostream& os, int level) override;
    // ---- end of reading and writing ----

protected:
    double limitUnit(const Units& units) override;
};

} // namespace Qor
