#pragma once

// Motions of the text model: marker I driven relative to marker J by expressions of time.
//   KRDLMotion               initMarkers: the markers of a named joint
//   KRDLRotationalMotion     rotation about the common z axis  (solver ZRotation)
//   KRDLTranslationalMotion  translation along z               (solver ZTranslation)
//   KRDLGeneralMotion        three translations, three angles  (solver FullMotion)
//   KRDLAllowRotation        frees the z rotation               (solver AllowZRotation)
// An expression text e with unit u becomes, in solver units, simplified(parse(e) × 1/u), its symbol
// "time" bound to the assembly's time symbol.

#include <memory>
#include <string>
#include <vector>

#include "textmodel/KRDLItemIJ.h"

namespace Qor {

class SymbolicParser;

class KRDLMotion : public KRDLConstraintSet {
public:
    // Joint building (the solver motion enters the system through System::addJoint).
    void createQor(std::shared_ptr<System> system, std::shared_ptr<Units> units) override;
    // Called when the motion joins the assembly. Default: nothing.
    virtual void initMarkers();

    // An expression of the drive as the file gives it: the slot of the time-driven frame it
    // drives (0 to 2 the offset x, y, z; 3 to 5 the three angles), its keyword and its text.
    struct DrivenExpression {
        size_t slot;
        std::string label;
        std::string text;
    };
    // The kind's expressions; none by default.
    virtual std::vector<DrivenExpression> drivenExpressions() const;
    // For a report on a failed solve: the first expression of this motion whose value or first
    // or second time derivative is not finite at the solver's present time, as
    // `RotationZ "(0.5-time)^0.5" of /Assembly1/Motion1 has a first time derivative of inf`;
    // "" when every one is finite, or the motion has no time-driven solver frame.
    std::string nonFiniteExpression();
    // The first expression of this motion that a run cannot differentiate twice with respect to
    // time, with the function at fault, as
    // `RotationZ "abs(time)" of /Assembly1/Motion1 uses abs, which a run cannot differentiate`;
    // "" when every one can be differentiated.
    std::string undifferentiableExpression();
    // The name of the joint whose markers the motion takes; "" for the kinds without one.
    virtual std::string motionJointName() const;
    // The checks of a motion just read, before initMarkers: one warning line through logString
    // for each expression a run cannot differentiate, and one when the block gives its own
    // markers and a motion joint whose markers differ (the joint's are used). `where` is the
    // "file:line: " of the motion's kind line.
    void logReadWarnings(const std::string& where);

    // ---- Reading and writing the .krdl text form ----
    void storeOnTimeSeries(std::ostream& os) override;
    void readMotionSeries(KRDLLines& lines);
    // ---- end of reading and writing ----

protected:
    // The parser of this motion's expressions: "time" is the assembly's time symbol.
    std::shared_ptr<SymbolicParser> newParser();
    // simplified(parse(text) × 1/unit), bound to the system.
    std::shared_ptr<Symbolic> parseExpression(SymbolicParser& parser, const std::string& text, double unit,
                                              std::shared_ptr<System> system, std::shared_ptr<Units> units);
    // For the kinds with a motion joint: markerI and markerJ := copies of that joint's. An empty
    // name keeps the block's markers; a name the assembly does not hold keeps them too (the
    // assembly reports it before the model is built).
    void initMarkersFromJoint(const std::string& jointName);
};

class KRDLRotationalMotion : public KRDLMotion {
public:
    static std::shared_ptr<KRDLRotationalMotion> With();
    std::string classname() override;
    std::shared_ptr<ItemIJ> qorClassNew() override;
    // Joint building, rotationZ parsed with the angle unit, printed, and made the rotation about z.
    void createQor(std::shared_ptr<System> system, std::shared_ptr<Units> units) override;
    void initMarkers() override;
    std::string motionJointName() const override { return motionJoint; }
    void setMotionJoint(const std::string& str) { motionJoint = str; }
    void setRotationZ(const std::string& str) { rotationZ = str; }
    std::vector<DrivenExpression> drivenExpressions() const override;

    // ---- Reading and writing the .krdl text form ----
    void parseKRDL(KRDLLines& lines) override;
    void storeOnLevel(std::ostream& os, int level) override;
    void readMotionJoint(KRDLLines& lines);
    void readRotationZ(KRDLLines& lines);
    // ---- end of reading and writing ----

    std::string motionJoint;
    std::string rotationZ;
};

class KRDLTranslationalMotion : public KRDLMotion {
public:
    static std::shared_ptr<KRDLTranslationalMotion> With();
    std::string classname() override;
    std::shared_ptr<ItemIJ> qorClassNew() override;
    // Joint building, translationZ parsed with the length unit, made the translation along z.
    void createQor(std::shared_ptr<System> system, std::shared_ptr<Units> units) override;
    void initMarkers() override;
    std::string motionJointName() const override { return motionJoint; }
    void setMotionJoint(const std::string& str) { motionJoint = str; }
    void setTranslationZ(const std::string& str) { translationZ = str; }
    std::vector<DrivenExpression> drivenExpressions() const override;

    // ---- Reading and writing the .krdl text form ----
    void parseKRDL(KRDLLines& lines) override;
    void storeOnLevel(std::ostream& os, int level) override;
    void readMotionJoint(KRDLLines& lines);
    void readTranslationZ(KRDLLines& lines);
    // ---- end of reading and writing ----

    std::string motionJoint;
    std::string translationZ;
};

class KRDLGeneralMotion : public KRDLMotion {
public:
    using TextColPtr = std::shared_ptr<std::vector<std::string>>;

    KRDLGeneralMotion();
    static std::shared_ptr<KRDLGeneralMotion> With();
    std::string classname() override;
    std::shared_ptr<ItemIJ> qorClassNew() override;
    // Joint building; rIJI parsed with the length unit, angIJJ with the angle unit into Euler
    // angles of rotationOrder (shared).
    void createQor(std::shared_ptr<System> system, std::shared_ptr<Units> units) override;
    void setrIJI(const std::string& x, const std::string& y, const std::string& z);
    void setangIJJ(const std::string& ang0, const std::string& ang1, const std::string& ang2);
    void setRotationOrder(size_t i, size_t j, size_t k);
    std::vector<DrivenExpression> drivenExpressions() const override;

    // ---- Reading and writing the .krdl text form ----
    void parseKRDL(KRDLLines& lines) override;
    void storeOnLevel(std::ostream& os, int level) override;
    void readrIJI(KRDLLines& lines);
    void readangIJJ(KRDLLines& lines);
    void readRotationOrder(KRDLLines& lines);
    // ---- end of reading and writing ----

    // Translation expressions x, y, z and the three angle expressions.
    TextColPtr rIJI;
    TextColPtr angIJJ;
    // The axes of the three rotations (1 = x, 2 = y, 3 = z), {1, 2, 3} at construction.
    std::shared_ptr<std::vector<size_t>> rotationOrder;
};

class KRDLAllowRotation : public KRDLMotion {
public:
    static std::shared_ptr<KRDLAllowRotation> With();
    std::string classname() override;
    std::shared_ptr<ItemIJ> qorClassNew() override;
    void initMarkers() override;
    std::string motionJointName() const override { return motionJoint; }
    void setMotionJoint(const std::string& str) { motionJoint = str; }

    // ---- Reading and writing the .krdl text form ----
    void parseKRDL(KRDLLines& lines) override;
    void storeOnLevel(std::ostream& os, int level) override;
    void readMotionJoint(KRDLLines& lines);
    // ---- end of reading and writing ----

    std::string motionJoint;
};

} // namespace Qor
