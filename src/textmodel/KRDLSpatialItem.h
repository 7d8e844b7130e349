#pragma once

// Spatial items of the text model: where things are, how they are turned and how they move.
//   KRDLSpatialItem          a pose (position3D, rotationMatrix) relative to the owner, the saved
//                            pose of the last solve, and the position / Bryant-angle series
//   KRDLSpatialContainer     + reference points, a principal mass marker, velocities and their
//                            series; builds a solver Part (the parts and the assembly)
//   KRDLPart                 + the fixed flag and the feature order
//   KRDLPrincipalMassMarker  the centre of mass and principal axes, mass, density, moments
//   KRDLRefItem, KRDLRefPoint  a frame on a container that holds markers; adds no level to names
//   KRDLMarker               a frame on a reference point; builds a solver MarkerFrame
//
// Notation: r = position, aA = rotation matrix (its columns the axes of the rotated frame), O the
// global frame, p the part frame, m a marker, cm the centre of mass. A container's solver part sits
// at the centre of mass with the principal axes:
//   rOcmO = position3D + rotationMatrix·massMarker.position3D
//   aAOp  = rotationMatrix·massMarker.rotationMatrix

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "numerics/DiagonalMatrix.h"
#include "numerics/EulerParameters.h"
#include "numerics/FullMatrix.h"
#include "textmodel/KRDLItem.h"

namespace Qor {

class Part;
class KRDLRefPoint;
class KRDLMarker;
class KRDLPrincipalMassMarker;

class KRDLSpatialItem : public KRDLItem {
public:
    using ColPtr = std::shared_ptr<FullColumn<double>>;
    using RowPtr = std::shared_ptr<FullRow<double>>;
    using MatPtr = std::shared_ptr<FullMatrix<double>>;
    using EulerParsPtr = std::shared_ptr<EulerParameters<double>>;

    KRDLSpatialItem();

    // The setters replace the member by a new object; the saved pose keeps its own objects.
    void setPosition3D(double x, double y, double z);
    void setPosition3D(ColPtr position);
    // Row by row.
    void setRotationMatrix(double a11, double a12, double a13, double a21, double a22, double a23, double a31,
                           double a32, double a33);
    void setRotationMatrix(MatPtr matrix);
    void getPosition3D(double& x, double& y, double& z);
    ColPtr getPosition3D() const { return position3D; }
    MatPtr getRotationMatrix() const { return rotationMatrix; }
    // Euler parameters of rotationMatrix, scalar first (q0 is the solver's fourth parameter).
    void getQuarternions(double& q0, double& q1, double& q2, double& q3);
    // rotationMatrix := the rotation of the Euler parameters (q1, q2, q3, q0), scalar last.
    void setQuarternions(double q0, double q1, double q2, double q3);
    // The current pose := the saved pose (the pose of the last solve).
    void restorePosRot();
    // The pose of output number i: a new column of xs[i], ys[i], zs[i]; the rotation of the Bryant
    // angles (x, then y, then z) at entry i. An index beyond the series raises std::out_of_range.
    ColPtr getPosition3D(size_t i);
    MatPtr getRotationMatrix(size_t i);

    // Interpolation between two orientations by the shorter arc: with d = qold·qnew (sign of qnew
    // flipped when d < 0, since q and -q are the same rotation), theta = acos(d),
    //   q(f) = qold·sin((1 - f)·theta)/sin(theta) + qnew·sin(f·theta)/sin(theta),
    // normalised; qold itself when |d| >= 1 (the two rotations coincide).
    static EulerParsPtr slerp(const EulerParsPtr& qold, const EulerParsPtr& qnew, double f);

    // ---- Reading and writing the .krdl text form ----
    void parseKRDL(KRDLLines& lines) override;
    void storeOnLevel(std::ostream& os, int level) override;
    void readPosition3D(KRDLLines& lines);
    void readRotationMatrix(KRDLLines& lines);
    // The input-state pose (entry 0 of the series) when there are series, else the members.
    void storeOnLevelPosition(std::ostream& os, int level);
    void storeOnLevelRotationMatrix(std::ostream& os, int level);
    // Always the members.
    void storeOnLevelPositionRaw(std::ostream& os, int level);
    void storeOnLevelRotationMatrixRaw(std::ostream& os, int level);
    // The rotation matrix of the input state (entry 0 of the series), kept as it was when the
    // first output was recorded so that it is written exactly (rebuilding it from the Bryant
    // angles loses digits near a pitch of 90°); null when there are no series.
    MatPtr inputRotationMatrix;
    // ---- end of reading and writing ----

    ColPtr position3D;
    MatPtr rotationMatrix;
    // The pose to go back to after a failed drag.
    ColPtr savedPosition3D;
    MatPtr savedRotationMatrix;
    // One entry per output: position and Bryant angles.
    RowPtr xs, ys, zs, bryxs, bryys, bryzs;
    // The same quantities read from a file's time series; null or empty when there are none.
    RowPtr inxs, inys, inzs, inbryxs, inbryys, inbryzs;
};

class KRDLSpatialContainer : public KRDLSpatialItem {
public:
    using RefPointList = std::vector<std::shared_ptr<KRDLRefPoint>>;
    using ItemList = std::vector<std::shared_ptr<KRDLItem>>;
    using MarkerList = std::vector<std::shared_ptr<KRDLMarker>>;

    KRDLSpatialContainer();

    KRDLSpatialContainer* partOrAssembly() override;
    // New empty reference lists and result series, and the default mass marker owned by this.
    void initialize() override;
    // Also drops the solver objects of the markers.
    void deleteQor() override;
    // The solver Part at the centre of mass, then the markers of the reference points.
    void createQor(std::shared_ptr<System> system, std::shared_ptr<Units> units) override;
    void updateForFrame(size_t index) override;
    void updateFromQor() override;
    void compareResults(AnalysisType analysisType) override;
    void outputResults(AnalysisType analysisType) override;

    // Velocity of the centre of mass and angular velocity, global. Plain container: raise.
    virtual ColPtr vOcmO();
    virtual ColPtr omeOpO();

    void addRefPoint(std::shared_ptr<KRDLRefPoint> refPoint);
    // Puts the marker on a new reference point at the container's origin.
    void addMarker(std::shared_ptr<KRDLMarker> marker);
    // The markers of all reference points, in order (a new list).
    std::shared_ptr<MarkerList> markerList();
    // "Marker" + the smallest i = 0, 1, 2 ... not yet taken by a marker's name.
    std::string generateUniqueMarkerName();
    void setVelocity3D(double vx, double vy, double vz);
    void setVelocity3D(ColPtr velocity);
    void setOmega3D(double omex, double omey, double omez);
    void setOmega3D(ColPtr omega);
    void setPrincipalMassMarker(std::shared_ptr<KRDLPrincipalMassMarker> massMarker);
    ColPtr getVelocity3D() const { return velocity3D; }
    ColPtr getOmega3D() const { return omega3D; }
    // Centre of mass, global: position3D + rotationMatrix·massMarker.position3D.
    ColPtr rOcmO();
    // Euler parameters of the principal axes: of rotationMatrix·massMarker.rotationMatrix.
    EulerParsPtr qEp();
    // New columns from entry i of the series.
    ColPtr getVelocity3D(size_t i);
    ColPtr getOmega3D(size_t i);
    ColPtr getAcceleration3D(size_t i);
    ColPtr getAlpha3D(size_t i);
    // Move the pose and the solver part with it.
    void updateQorFromPosition3D(double x, double y, double z);
    void updateQorFromPosition3D(ColPtr position);
    void updateQorFromRotationMatrix(double a11, double a12, double a13, double a21, double a22, double a23,
                                     double a31, double a32, double a33);
    void updateQorFromRotationMatrix(MatPtr matrix);
    // The solver part of this container (null before createQor).
    std::shared_ptr<Part> qorPart() const;

    // ---- Reading and writing the .krdl text form ----
    void storeOnTimeSeries(std::ostream& os) override;
    void readRefPoints(KRDLLines& lines);
    void readRefPoint(KRDLLines& lines);
    void readRefCurves(KRDLLines& lines);
    void readRefSurfaces(KRDLLines& lines);
    void readVelocity3D(KRDLLines& lines);
    void readOmega3D(KRDLLines& lines);
    void storeOnLevelRefPoints(std::ostream& os, int level);
    void storeOnLevelRefCurves(std::ostream& os, int level);
    void storeOnLevelRefSurfaces(std::ostream& os, int level);
    void storeOnLevelVelocity(std::ostream& os, int level);
    void storeOnLevelOmega(std::ostream& os, int level);
    // The 18 rows of the time series, each from the front line; readSeriesRows reads them all.
    void readSeriesRows(KRDLLines& lines);
    void readXs(KRDLLines& lines);
    void readYs(KRDLLines& lines);
    void readZs(KRDLLines& lines);
    void readBryantxs(KRDLLines& lines);
    void readBryantys(KRDLLines& lines);
    void readBryantzs(KRDLLines& lines);
    void readVXs(KRDLLines& lines);
    void readVYs(KRDLLines& lines);
    void readVZs(KRDLLines& lines);
    void readOmegaXs(KRDLLines& lines);
    void readOmegaYs(KRDLLines& lines);
    void readOmegaZs(KRDLLines& lines);
    void readAXs(KRDLLines& lines);
    void readAYs(KRDLLines& lines);
    void readAZs(KRDLLines& lines);
    void readAlphaXs(KRDLLines& lines);
    void readAlphaYs(KRDLLines& lines);
    void readAlphaZs(KRDLLines& lines);
    // ---- end of reading and writing ----

    std::shared_ptr<RefPointList> refPoints;
    std::shared_ptr<ItemList> refCurves;
    std::shared_ptr<ItemList> refSurfaces;
    std::shared_ptr<KRDLPrincipalMassMarker> principalMassMarker;
    // Velocity of the container's origin, angular velocity, and their rates; global.
    ColPtr velocity3D, omega3D, acceleration3D, alpha3D;
    RowPtr vxs, vys, vzs, omexs, omeys, omezs, axs, ays, azs, alpxs, alpys, alpzs;
    RowPtr invxs, invys, invzs, inomexs, inomeys, inomezs, inaxs, inays, inazs, inalpxs, inalpys, inalpzs;
};

class KRDLPart : public KRDLSpatialContainer {
public:
    static std::shared_ptr<KRDLPart> With();

    KRDLPart* part() override;
    std::string classname() override;
    // As the container, then held by six absolute constraints when fixed.
    void createQor(std::shared_ptr<System> system, std::shared_ptr<Units> units) override;
    // velocity3D + omega3D × (rOcmO() - position3D).
    ColPtr vOcmO() override;
    ColPtr omeOpO() override;

    // Before a drag solve: the solver part starts from the text pose.
    void preQorrunDragStep(std::shared_ptr<System> system, std::shared_ptr<Units> units);
    void setFixed(bool fixed) { isFixed = fixed; }

    // ---- Reading and writing the .krdl text form ----
    void parseKRDL(KRDLLines& lines) override;
    void storeOnLevel(std::ostream& os, int level) override;
    void storeOnTimeSeries(std::ostream& os) override;
    void readFeatureOrder(KRDLLines& lines);
    void readPrincipalMassMarker(KRDLLines& lines);
    void storeOnLevelMassMarker(std::ostream& os, int level);
    void readPartSeries(KRDLLines& lines);
    // ---- end of reading and writing ----

    bool isFixed = false;
    // The feature order read from a file; kept, not used by any computation.
    std::shared_ptr<std::vector<std::string>> featureOrder;
};

class KRDLPrincipalMassMarker : public KRDLSpatialItem {
public:
    KRDLPrincipalMassMarker();
    static std::shared_ptr<KRDLPrincipalMassMarker> With();

    std::string classname() override;
    void setMass(double m) { mass = m; }
    void setDensity(double rho) { density = rho; }
    void setMomentOfInertias(double a, double b, double c);
    void setMomentOfInertias(std::shared_ptr<DiagonalMatrix<double>> diag);

    // ---- Reading and writing the .krdl text form ----
    void parseKRDL(KRDLLines& lines) override;
    void storeOnLevel(std::ostream& os, int level) override;
    // ---- end of reading and writing ----

    double mass = 1.0;
    double density = 10.0;
    std::shared_ptr<DiagonalMatrix<double>> momentOfInertias;
};

class KRDLRefItem : public KRDLSpatialItem {
public:
    using MarkerList = std::vector<std::shared_ptr<KRDLMarker>>;

    KRDLRefItem();
    // Appends, owner := this.
    void addMarker(std::shared_ptr<KRDLMarker> marker);
    void deleteQor() override;
    // The markers' solver frames.
    void createQor(std::shared_ptr<System> system, std::shared_ptr<Units> units) override;

    // ---- Reading and writing the .krdl text form ----
    void readMarkers(KRDLLines& lines);
    void readMarker(KRDLLines& lines);
    // ---- end of reading and writing ----

    std::shared_ptr<MarkerList> markers;
};

class KRDLRefPoint : public KRDLRefItem {
public:
    static std::shared_ptr<KRDLRefPoint> With();

    std::string classname() override;
    // Adds no level: the text goes to the owner unchanged.
    std::string fullName(const std::string& partialName) override;

    // ---- Reading and writing the .krdl text form ----
    void parseKRDL(KRDLLines& lines) override;
    void storeOnLevel(std::ostream& os, int level) override;
    // ---- end of reading and writing ----
};

class KRDLMarker : public KRDLSpatialItem {
public:
    static std::shared_ptr<KRDLMarker> With();

    std::string classname() override;
    // A solver MarkerFrame on the part frame of partOrAssembly(); the solver object is its first
    // end frame, which connectors join.
    void createQor(std::shared_ptr<System> system, std::shared_ptr<Units> units) override;
    // With R the reference point and M the mass marker of R's container:
    //   p = R.position3D + R.rotationMatrix·position3D,   rpmp = M.rotationMatrixᵀ·(p - M.position3D)
    ColPtr rpmp();
    // M.rotationMatrixᵀ·R.rotationMatrix·rotationMatrix.
    MatPtr aApm();

    // ---- Reading and writing the .krdl text form ----
    void parseKRDL(KRDLLines& lines) override;
    void storeOnLevel(std::ostream& os, int level) override;
    // ---- end of reading and writing ----
};

} // namespace Qor
